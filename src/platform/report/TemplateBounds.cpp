#include "platform/report/TemplateBounds.h"

#include "platform/report/ObjectRegistry.h"
#include "platform/report/Picture.h"
#include "platform/report/PictureReferences.h"
#include "platform/report/PictureView.h"
#include "platform/report/Report.h"
#include "platform/report/TemplateError.h"
#include "platform/report/TemplateFile.h"
#include "platform/report/TemplateLimits.h"
#include "platform/report/XmlNode.h"

#include <algorithm>
#include <functional>
#include <set>
#include <tuple>

namespace report
{

namespace
{

struct PageLoad {
    qsizetype objects = 0;
    qsizetype text = 0;
    std::vector<PictureUse> pictures;
};

// what names the text for the operator; made only when the text is refused.
void ChargeText(const QString &text, PageLoad &load, const std::function<QString()> &what)
{
    if (text.size() > MaxTextLength)
        throw TemplateError(QStringLiteral("%1 的文字超过 %2 个字符").arg(what()).arg(MaxTextLength));
    load.text += text.size();
}

// The texts an operator sees (the 2D barcode's hidden HexData repeats its Text), and the pictures (a QR
// code's logo, at the pixels it covers at the finest resolution). Unstored groups only gather what the
// object's children hold, which are charged on their own. Each picture property holds a Picture, checked
// against the bounds of one picture when it was read (Picture::Read); here they are counted together.
void ChargeProperties(const PropertyList &list, PageLoad &load, const ReportComponent &object)
{
    const auto what = [&](const Property &property) {
        return QStringLiteral("%1 %2 的 %3").arg(object.ClassName(), object.name.left(64), property.name);
    };
    for (const Property &property : list) {
        switch (property.kind) {
        case PropertyKind::Group:
            if (property.stored && property.children)
                ChargeProperties(property.children(), load, object);
            break;
        case PropertyKind::Picture:
            if (property.stored && property.picture)
                if (std::shared_ptr<const Picture> picture = property.picture())
                    load.pictures.push_back(
                        {picture, property.drawnSize ? property.drawnSize() : picture->Size()});
            break;
        case PropertyKind::Text:
        case PropertyKind::Expression:
        case PropertyKind::DataField:
            if (property.visible)
                ChargeText(property.Value().toString(), load, [&] { return what(property); });
            break;
        default:
            break;
        }
    }
}

void ChargeObject(ReportComponent &object, PageLoad &load)
{
    ++load.objects;
    ChargeProperties(object.Properties(), load, object);
    if (const auto *picture = dynamic_cast<const PictureView *>(&object))
        if (PictureUse drawn = picture->Drawn(); drawn.picture)
            load.pictures.push_back(std::move(drawn));
    for (const auto &child : object.Children())
        ChargeObject(*child, load);
}

struct SymbolLoad {
    qsizetype symbols = 0;
    qsizetype text = 0;
};

// The attribute values and texts of every element inside a barcode, its settings' elements included.
void ChargeSymbols(const XmlNode &node, const QSet<QString> &symbolKinds, bool inSymbol, SymbolLoad &load)
{
    if (symbolKinds.contains(node.name)) {
        ++load.symbols;
        inSymbol = true;
    }
    if (inSymbol) {
        for (const auto &attribute : node.attributes)
            load.text += attribute.second.size();
        load.text += node.TextLength();
    }
    for (const XmlNode &child : node.children)
        ChargeSymbols(child, symbolKinds, inSymbol, load);
}

// Empty when the barcodes under root, and text more characters of them held elsewhere, are within the
// template's share.
QString SymbolsOverLimits(const XmlNode &root, const QSet<QString> &symbolKinds, qsizetype text = 0)
{
    SymbolLoad load;
    load.text = text;
    ChargeSymbols(root, symbolKinds, false, load);
    if (load.symbols > MaxTemplateSymbols)
        return QStringLiteral("模板中的条码超过 %1 个").arg(MaxTemplateSymbols);
    if (load.text > MaxTemplateSymbolText)
        return QStringLiteral("模板中条码的数据和设置超过 %1 个字符").arg(MaxTemplateSymbolText);
    return {};
}

// The outermost barcodes: a barcode's parts are written with it.
void CollectSymbols(const ReportComponent &object, const QSet<QString> &symbolKinds,
                    std::vector<const ReportComponent *> &symbols)
{
    if (symbolKinds.contains(object.ClassName())) {
        symbols.push_back(&object);
        return;
    }
    for (const auto &child : object.Children())
        CollectSymbols(*child, symbolKinds, symbols);
}

// The barcodes as the saver writes them, counted as a file's are when it loads.
void CheckSavedSymbols(const Report &report, const QSet<QString> &symbolKinds)
{
    std::vector<const ReportComponent *> symbols;
    for (const auto &page : report.Pages())
        CollectSymbols(*page, symbolKinds, symbols);
    if (symbols.empty())
        return;
    // A copy of a template writes its pictures (a QR code's logo) as references: the text they have in the
    // file beyond them is counted as well.
    const qint64 pictureTextBefore = PictureReferences::FileBytesBeyondWritten();
    const QByteArray written = WriteObjects(symbols);
    const qint64 pictureText = PictureReferences::FileBytesBeyondWritten() - pictureTextBefore;
    XmlNode saved;
    QString error;
    if (ReadXml(written, saved, error) != XmlReadResult::Ok)
        throw TemplateError(QStringLiteral("模板保存后") + error);
    const QString overLimit = SymbolsOverLimits(saved, symbolKinds, pictureText);
    if (!overLimit.isEmpty())
        throw TemplateError(QStringLiteral("模板保存后") + overLimit);
}

} // namespace

namespace
{

QString Seconds(qint64 work)
{
    return QString::number(work / 1e9, 'f', 1);
}

QString Megabytes(qint64 bytes)
{
    return QString::number(bytes / 1048576.0, 'f', 1);
}

} // namespace

QString PictureOverLimit(const PictureHeader &header)
{
    const QString size = QStringLiteral("%1×%2").arg(header.size.width()).arg(header.size.height());
    const QString kind = QString::fromLatin1(header.format.toUpper());
    if (qint64(header.size.width()) * header.size.height() > MaxPicturePixels)
        return QStringLiteral("图片有 %1 像素，超过 %2 像素").arg(size).arg(MaxPicturePixels);
    if (header.decodeWork == 0)
        return QStringLiteral("不支持 %1 格式的图片：其绘制代价无法预先确定，请先转为 PNG 或 JPEG").arg(kind);
    const bool jpeg = header.format == "jpeg";
    if (header.wholeDecodeBytes > MaxWholeDecodeBytes)
        return QStringLiteral("%1 图片有 %2 像素，须%3解码，需要 %4 MB 内存，超过 %5 MB")
            .arg(kind, size, jpeg ? QStringLiteral("整幅") : QStringLiteral("按原尺寸"),
                 Megabytes(header.wholeDecodeBytes))
            .arg(MaxWholeDecodeBytes >> 20);
    if (header.scanPassBytes > MaxWholeDecodeScanBytes)
        return QStringLiteral("JPEG 图片有 %1 像素，须整幅解码，各次扫描共需处理 %2 MB 数据，超过 %3 MB")
            .arg(size, Megabytes(header.scanPassBytes))
            .arg(MaxWholeDecodeScanBytes >> 20);
    // The pixels a JPEG's decode puts out come with the size it is decoded at (CheckTemplatePictures), at
    // most what Qt's reader allocates.
    const qint64 work = header.decodeWork;
    if (work > MaxDecodeWork) {
        QString cause;
        if (header.arithmeticCoefficients > 0)
            cause = QStringLiteral("为算术编码，各次扫描共需解码 %1 百万个系数、重新开始 %2 次，")
                        .arg(QString::number(header.arithmeticCoefficients / 1e6, 'f', 1))
                        .arg(header.restarts);
        else if (!jpeg)
            cause = QStringLiteral("须按原尺寸解码，");
        return QStringLiteral("%1 图片有 %2 像素，%3估计解码需 %4 秒，超过 %5 秒")
            .arg(kind, size, cause, Seconds(work), Seconds(MaxDecodeWork));
    }
    return {};
}

void CheckTemplatePictures(const std::vector<PictureUse> &uses)
{
    // Each picture is decoded once for each size it is drawn at.
    std::vector<PictureUse> decodes;
    std::set<std::tuple<const Picture *, int, int>> seen;
    for (const PictureUse &use : uses) {
        if (!use.picture)
            continue;
        const std::tuple<const Picture *, int, int> key{use.picture.get(), use.size.width(),
                                                        use.size.height()};
        if (seen.insert(key).second)
            decodes.push_back(use);
    }
    // The images are kept for drawing; while one is decoded, the others stay and the decode holds, at its
    // peak, the coefficients libjpeg keeps and the image it puts out, or that image and what Qt scales it
    // into (the coefficients are let go by then), or a format's whole image and its converted copy.
    qint64 work = 0;
    qint64 kept = 0;
    qint64 mostBesides = 0; // the most a decode holds beyond what it keeps
    for (const auto &[picture, size] : decodes) {
        const PictureHeader &header = picture->Header();
        work += DecodeWorkAt(header, size);
        const qint64 image = ImageBytes(size, header.decodedFormat);
        kept += image;
        qint64 peak = image;
        if (header.format == "jpeg") {
            const QSize intermediate = IntermediateDecodeSize(header.size, header.format, size);
            const qint64 putOut =
                intermediate.isEmpty() ? image : ImageBytes(intermediate, header.decodedFormat);
            peak =
                std::max(header.wholeDecodeBytes + putOut, intermediate.isEmpty() ? image : putOut + image);
        } else if (size != header.size) {
            peak = header.wholeDecodeBytes + image;
        }
        mostBesides = std::max(mostBesides, peak - image);
    }
    if (work > MaxDecodeWork)
        throw TemplateError(QStringLiteral("模板中的图片共 %1 次解码，估计需 %2 秒，超过 %3 秒")
                                .arg(decodes.size())
                                .arg(Seconds(work), Seconds(MaxDecodeWork)));
    if (kept + mostBesides > MaxTemplatePictureBytes)
        throw TemplateError(QStringLiteral("模板中的图片共 %1 次解码，解码时需要 %2 MB 内存，超过 %3 MB")
                                .arg(decodes.size())
                                .arg(Megabytes(kept + mostBesides))
                                .arg(MaxTemplatePictureBytes >> 20));
}

void CheckTemplateSymbols(const XmlNode &root)
{
    const QString overLimit = SymbolsOverLimits(root, ObjectRegistry::Instance().SymbolClassNames());
    if (!overLimit.isEmpty())
        throw TemplateError(overLimit);
}

void CheckPageCount(qsizetype pages)
{
    if (pages > MaxTemplatePages)
        throw TemplateError(QStringLiteral("模板中的页面超过 %1 个").arg(MaxTemplatePages));
}

void CheckPageObjects(const QString &pageName, qsizetype objects)
{
    if (objects > MaxObjectsPerPage)
        throw TemplateError(
            QStringLiteral("页面 %1 的对象超过 %2 个").arg(pageName.left(64)).arg(MaxObjectsPerPage));
}

void CheckTemplateBounds(const Report &report, const QByteArray &written, qint64 fileBytes)
{
    const QSet<QString> symbolKinds = ObjectRegistry::Instance().SymbolClassNames();
    PageLoad start;
    for (const QString &expression : report.startList)
        ChargeText(expression, start, [] { return QStringLiteral("开始时计算的表达式"); });
    if (start.text > MaxPageText)
        throw TemplateError(QStringLiteral("开始时计算的表达式超过 %1 个字符").arg(MaxPageText));
    CheckPageCount(qsizetype(report.Pages().size()));
    PageLoad all;
    for (const auto &page : report.Pages()) {
        PageLoad load;
        ChargeObject(*page, load);
        CheckPageObjects(page->name, load.objects);
        if (load.text > MaxPageText)
            throw TemplateError(
                QStringLiteral("页面 %1 的文字超过 %2 个字符").arg(page->name.left(64)).arg(MaxPageText));
        all.text += load.text;
        all.pictures.insert(all.pictures.end(), load.pictures.begin(), load.pictures.end());
    }
    if (all.text > MaxTemplateText)
        throw TemplateError(QStringLiteral("模板中的文字超过 %1 个字符").arg(MaxTemplateText));
    CheckTemplatePictures(all.pictures);
    if (fileBytes > MaxTemplateBytes)
        throw TemplateError(QStringLiteral("模板保存后超过 %1 MB").arg(MaxTemplateBytes >> 20));
    qsizetype cut = 0;
    const QString overLimit = XmlOverLimits(written, cut);
    if (!overLimit.isEmpty())
        throw TemplateError(QStringLiteral("模板保存后") + overLimit);
    CheckSavedSymbols(report, symbolKinds);
}

} // namespace report
