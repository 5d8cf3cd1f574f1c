/*
 * Loads label templates from XML into a report, writes them back, and checks that what was written
 * reads as the same template. A load parses the bytes, confirms the root, builds pages, bands and
 * objects, then writes the result again to hold its saved form to the limits before pictures are
 * decoded. The check does such a load into a second report and compares the two object by object.
 * Copies for undo run through the same functions while a local PictureReferences is alive, and
 * clipboard fragments share the object loader.
 */
#include "platform/report/TemplateFile.h"

#include "platform/report/MatchingBuffer.h"
#include "platform/report/ObjectRegistry.h"
#include "platform/report/Picture.h"
#include "platform/report/PictureReferences.h"
#include "platform/report/PictureView.h"
#include "platform/report/Report.h"
#include "platform/report/TemplateBounds.h"
#include "platform/report/TemplateError.h"
#include "platform/report/TemplateLimits.h"
#include "platform/report/UnknownView.h"
#include "platform/report/XmlNode.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace report
{

namespace
{

// Bounds what a file may ask for: 9999 copies load, while 0 or 10000 refuse the template instead
// of being clamped.
constexpr int MaxCopies = 9999;

const QString PrintOptionsElement = QStringLiteral("PrintOptions");
const QString StartListElement = QStringLiteral("StartList");
const QString ExpressionElement = QStringLiteral("Expression");

// Name and format must both match. ReadTemplate also asks this of the root left by a failed parse,
// to tell a damaged template from a foreign file.
bool IsOurRoot(const XmlNode &root)
{
    return root.name == QLatin1String(TemplateRootElement) &&
           root.Attr(QStringLiteral("format")) == QLatin1String(TemplateFormatId);
}

// Takes the element: it is gone once its object is made, so that a template's pictures are not held as
// their text and as their bytes at once.
void LoadObject(XmlNode node, ReportComponent &parent)
{
    // A name the registry does not know is not an error: the element is kept as an UnknownView.
    // Either way the object is loaded before the parent gets it, so one whose Load throws never
    // becomes a child.
    std::unique_ptr<ReportComponent> object = ObjectRegistry::Instance().Create(node.name);
    if (!object)
        object = std::make_unique<UnknownView>(node);
    object->Load(node);
    parent.AddChild(std::move(object));
}

// Makes two passes over the children, one to count and one to build. The page counts as one object
// and so does each band: a page with two bands of 3 objects and one object of its own gives 1 + 3
// + 3 + 3 = 10.
void LoadPage(XmlNode node, Page &page)
{
    page.Load(node);
    // Counted before any object is made, so that a page of a hundred thousand objects is refused at once.
    qsizetype objects = 1 + qsizetype(node.children.size());
    for (const XmlNode &child : node.children) {
        // Filled by KindFromName but not used in this pass; only whether the name is a band's
        // matters for the count.
        BandKind kind;
        if (Band::KindFromName(child.name, kind))
            objects += qsizetype(child.children.size());
    }
    CheckPageObjects(page.name, objects);
    // File order is kept, for bands and objects alike, which CheckWrittenTemplate relies on when
    // it pairs objects by position.
    for (XmlNode &child : node.children) {
        BandKind kind;
        if (Band::KindFromName(child.name, kind)) {
            auto band = std::make_unique<Band>(kind);
            // Must come before the loop below, which moves the band's child elements away and
            // leaves them empty.
            band->Load(child);
            for (XmlNode &object : child.children)
                LoadObject(std::move(object), *band);
            page.AddChild(std::move(band));
        } else {
            // Anything that is not a band sits directly on the page, elements of unknown name
            // included.
            LoadObject(std::move(child), page);
        }
    }
}

// Takes the document's elements, each gone once its page is made.
void LoadReport(XmlNode root, Report &report)
{
    // A missing version reads as 0 and is refused. The message quotes the attribute as the file
    // has it, not the number made of it.
    const int version = root.Integer(QStringLiteral("version"), 0);
    if (version < 1 || version > TemplateFormatVersion)
        throw TemplateError(
            QStringLiteral("模板格式版本 %1 不受支持").arg(root.Attr(QStringLiteral("version"))));
    // Counted before any page is made.
    CheckPageCount(std::ranges::count_if(
        root.children, [](const XmlNode &child) { return child.name == QLatin1String("Page"); }));
    // The elements may come in any order. A second StartList adds to the first, a second
    // PrintOptions replaces the first, and without one the report keeps the options it came with.
    for (XmlNode &child : root.children) {
        if (child.name == PrintOptionsElement) {
            report.printOptions.printer = child.Attr(QStringLiteral("printer"));
            report.printOptions.showDialog = child.Flag(QStringLiteral("showDialog"), true);
            report.printOptions.copies = child.Integer(QStringLiteral("copies"), 1);
            if (report.printOptions.copies < 1 || report.printOptions.copies > MaxCopies)
                throw TemplateError(QStringLiteral("打印份数无效"));
        } else if (child.name == StartListElement) {
            for (const XmlNode &item : child.children)
                if (item.name == ExpressionElement)
                    report.startList.append(item.Text());
        } else if (child.name == QLatin1String("Page")) {
            // Named by the file: naming it anew would scan every object read so far, for every page.
            auto page = std::make_unique<Page>();
            // The page joins the report only once it is complete. If loading it throws, it is
            // dropped, while pages added earlier stay in the report.
            LoadPage(std::move(child), *page);
            report.AddPage(std::move(page));
        } else {
            // Stricter than inside a page, where an unknown element becomes an UnknownView: here
            // there is no object to keep it in, so the load fails.
            throw TemplateError(QStringLiteral("未知的元素 %1").arg(child.name));
        }
    }
}

// Each picture box's picture decoded for its box, once the pictures together are within their bounds: a
// picture whose header reads but whose data does not decode is refused at load.
void DecodePictureBoxes(const Report &report)
{
    // Stops at the first picture that fails. Its name comes from the file and may be long, so the
    // message takes no more than 64 characters of it.
    for (ReportComponent *object : report.AllObjects()) {
        if (const auto *picture = dynamic_cast<const PictureView *>(object)) {
            const QString error = picture->DecodeForBox();
            if (!error.isEmpty())
                throw TemplateError(QStringLiteral("图片 %1：%2").arg(picture->name.left(64), error));
        }
    }
}

// Whether XML 1.0 can hold the text: tab, line breaks and the characters from U+0020 on, without the
// non-characters U+FFFE and U+FFFF and with surrogates only in pairs.
bool IsXmlText(const QString &text)
{
    // Works on UTF-16 units. D83D DE00 passes as one pair; D83D at the end of the text or before
    // an ordinary letter fails. Empty text passes.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate())
                return false;
            // Steps over the low half just checked, which the next turn would otherwise take for
            // an unpaired surrogate and refuse.
            ++i;
        } else if (QChar::isLowSurrogate(c) || c == 0xfffe || c == 0xffff ||
                   (c < 0x20 && c != 0x09 && c != 0x0a && c != 0x0d)) {
            return false;
        }
    }
    return true;
}

// The path of the first text property that XML cannot hold, or empty.
QString FirstUnwritableText(const PropertyList &list, const QString &prefix)
{
    // Goes depth first in list order and joins names with dots, so a text b inside a group a is
    // reported as a.b. A group without a children function counts as empty.
    for (const Property &property : list) {
        const QString path = prefix.isEmpty() ? property.name : prefix + QLatin1Char('.') + property.name;
        if (property.kind == PropertyKind::Group) {
            const QString inner =
                FirstUnwritableText(property.children ? property.children() : PropertyList{}, path);
            if (!inner.isEmpty())
                return inner;
        } else {
            const QVariant value = property.Value();
            if (value.typeId() == QMetaType::QString && !IsXmlText(value.toString()))
                return path;
        }
    }
    return {};
}

// The tolerance is relative above 1 and absolute below: values near 1000 may differ by 1e-9,
// values near 0 by 1e-12. Rounding to 15 digits shifts a number by at most about 5e-15 of itself,
// well inside that. A NaN differs even from itself, so a property holding one is reported.
bool SameValue(const QVariant &a, const QVariant &b)
{
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double) {
        // Numbers are written with 15 significant digits.
        const double x = a.toDouble(), y = b.toDouble();
        return std::abs(x - y) <= 1e-12 * std::max({1.0, std::abs(x), std::abs(y)});
    }
    return a == b;
}

// The path of the first property whose value differs, or empty.
QString FirstDifference(const PropertyList &a, const PropertyList &b, const QString &prefix)
{
    // Properties are compared by position, so the lengths must agree before b is indexed. At the
    // top level there is no path to name, hence the general word.
    if (a.size() != b.size())
        return prefix.isEmpty() ? QStringLiteral("属性") : prefix;
    for (size_t i = 0; i < a.size(); ++i) {
        const QString path = prefix.isEmpty() ? a[i].name : prefix + QLatin1Char('.') + a[i].name;
        if (a[i].name != b[i].name)
            return path;
        if (a[i].kind == PropertyKind::Group) {
            const QString inner = FirstDifference(a[i].children ? a[i].children() : PropertyList{},
                                                  b[i].children ? b[i].children() : PropertyList{}, path);
            if (!inner.isEmpty())
                return inner;
        } else if (!SameValue(a[i].Value(), b[i].Value())) {
            return path;
        }
    }
    return {};
}

// Writes the template to the device; the size of the file it stands for: what it wrote, with the text of
// the pictures it wrote as references (PictureReferences) in place of the references.
qint64 WriteTemplate(const Report &report, QIODevice &device)
{
    const qint64 start = device.pos();
    // A running count that earlier writes may have raised, so only its growth during this write is
    // used. With 5 000 bytes written here and references standing for 70 000 more, the result is
    // 75 000.
    const qint64 beyondBefore = PictureReferences::FileBytesBeyondWritten();
    QXmlStreamWriter writer(&device);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(1);
    writer.writeStartDocument();
    writer.writeStartElement(QLatin1String(TemplateRootElement));
    writer.writeAttribute(QStringLiteral("format"), QLatin1String(TemplateFormatId));
    writer.writeAttribute(QStringLiteral("version"), QString::number(TemplateFormatVersion));

    writer.writeStartElement(PrintOptionsElement);
    writer.writeAttribute(QStringLiteral("printer"), report.printOptions.printer);
    writer.writeAttribute(QStringLiteral("showDialog"),
                          report.printOptions.showDialog ? QStringLiteral("1") : QStringLiteral("0"));
    writer.writeAttribute(QStringLiteral("copies"), QString::number(report.printOptions.copies));
    writer.writeEndElement();

    // An empty list writes no element at all, and a file without one loads as an empty list, so
    // the two still compare equal.
    if (!report.startList.isEmpty()) {
        writer.writeStartElement(StartListElement);
        for (const QString &expression : report.startList)
            writer.writeTextElement(ExpressionElement, expression);
        writer.writeEndElement();
    }
    for (const auto &page : report.Pages())
        page->WriteXml(writer);
    writer.writeEndElement();
    writer.writeEndDocument();
    // Taken after the document is ended, so that the closing tags are counted too.
    return device.pos() - start + PictureReferences::FileBytesBeyondWritten() - beyondBefore;
}

} // namespace

// Returns the first problem found. The texts are checked on the report itself, before data is
// read; the later comparisons need data to have been written from this report in its present
// state.
QString CheckWrittenTemplate(const Report &report, const QByteArray &data)
{
    // Named first, so the operator learns which text to mend; the writer would drop such characters or
    // break the file from there on.
    const QString unwritable = QStringLiteral("%1 %2 的属性 %3 含有模板文件不能保存的控制字符或无效字符");
    for (ReportComponent *object : report.AllObjects()) {
        const QString path = FirstUnwritableText(object->Properties(), {});
        if (!path.isEmpty())
            return unwritable.arg(object->ClassName(), object->name, path);
    }
    for (const QString &expression : report.startList)
        if (!IsXmlText(expression))
            return QStringLiteral("开始时计算的表达式含有模板文件不能保存的控制字符或无效字符");
    if (!IsXmlText(report.printOptions.printer))
        return QStringLiteral("打印机名称含有模板文件不能保存的控制字符或无效字符");
    // A fresh report, since ReadTemplate adds to what it is given. Reading also applies the
    // template limits, so a report that grew past one of them is refused here with that reason.
    Report copy;
    QString error;
    // A root that is not ours returns Foreign without a reason being set, so a general text stands
    // in for it.
    if (ReadTemplate(data, copy, error) != TemplateReadResult::Ok)
        return error.isEmpty() ? QStringLiteral("写出的模板无法读取") : error;
    if (copy.printOptions.printer != report.printOptions.printer ||
        copy.printOptions.showDialog != report.printOptions.showDialog ||
        copy.printOptions.copies != report.printOptions.copies)
        return QStringLiteral("打印设置无法保存");
    if (copy.startList != report.startList)
        return QStringLiteral("开始时计算的表达式无法保存");
    const std::vector<ReportComponent *> original = report.AllObjects();
    const std::vector<ReportComponent *> read = copy.AllObjects();
    // Equal sizes make read[i] valid for each i below.
    if (original.size() != read.size())
        return QStringLiteral("对象数目不同");
    for (size_t i = 0; i < original.size(); ++i) {
        const QString what = QStringLiteral("%1 %2").arg(original[i]->ClassName(), original[i]->name);
        // Checked before the properties, so that a changed class is named as such and not as some
        // property that differs.
        if (original[i]->ClassName() != read[i]->ClassName())
            return QStringLiteral("%1 读回后是另一种对象").arg(what);
        const QString difference = FirstDifference(original[i]->Properties(), read[i]->Properties(), {});
        if (!difference.isEmpty())
            return QStringLiteral("%1 的属性 %2 读回后不同").arg(what, difference);
    }
    return {};
}

// The order of steps matters: cheap counts come before the objects they guard against, and
// decoding pictures comes last, so a template over a limit is refused without it. Only
// TemplateError becomes Malformed; other exceptions pass through to the caller.
TemplateReadResult ReadTemplate(const QByteArray &data, Report &report, QString &error)
{
    XmlNode root;
    switch (ReadXml(data, root, error)) {
    case XmlReadResult::NotXml:
        return TemplateReadResult::Foreign;
    case XmlReadResult::Malformed:
        // Judged by whatever root the parser had reached: a template cut off halfway is Malformed,
        // broken XML of another kind is Foreign.
        return IsOurRoot(root) ? TemplateReadResult::Malformed : TemplateReadResult::Foreign;
    case XmlReadResult::Ok:
        break;
    }
    if (!IsOurRoot(root))
        return TemplateReadResult::Foreign;
    try {
        // Has to precede LoadReport, which takes the elements away.
        CheckTemplateSymbols(root);
        LoadReport(std::move(root), report);
        // Saved as it was read, the template must load again. Written as the data, it is the data.
        MatchingBuffer written(data);
        // While picture references are in use, what is written holds only references, so this size
        // and not the length of the buffer tells how large the real file would be.
        const qint64 fileBytes = WriteTemplate(report, written);
        CheckTemplateBounds(report, written.Written(), fileBytes);
        DecodePictureBoxes(report);
    } catch (const TemplateError &e) {
        error = e.Message();
        return TemplateReadResult::Malformed;
    }
    return TemplateReadResult::Ok;
}

// Pictures are compared position by position, and their number must agree too. The XML goes first,
// so a difference there spares comparing pictures.
bool TemplateCopy::operator==(const TemplateCopy &other) const
{
    return xml == other.xml && std::ranges::equal(pictures, other.pictures, SamePicture);
}

// The local is not passed on: its being alive is what makes the writer put references in place of
// pictures. It must therefore exist before the write, and its list is collected after it.
TemplateCopy CopyTemplate(const Report &report)
{
    PictureReferences references;
    TemplateCopy copy;
    copy.xml = WriteTemplate(report);
    copy.pictures = references.Pictures();
    return copy;
}

TemplateReadResult ReadTemplate(const TemplateCopy &copy, Report &report, QString &error)
{
    // Must be made from the list that belongs to this XML, because the references in it are
    // numbers into that list.
    PictureReferences references(copy.pictures);
    return ReadTemplate(copy.xml, report, error);
}

QString CheckWrittenTemplate(const Report &report, const TemplateCopy &copy)
{
    // Stays alive through the whole check, since ReadTemplate both resolves the references and
    // writes them out again to measure the template.
    PictureReferences references(copy.pictures);
    return CheckWrittenTemplate(report, copy.xml);
}

namespace
{
// Differs from the template's root name, so neither reader accepts the other's data.
const QString ObjectsElement = QStringLiteral("VorlaLabelObjects");
}

// Each entry is dereferenced unchecked, so none may be null. An empty list still gives a valid
// fragment, which reads back as no objects.
QByteArray WriteObjects(const std::vector<const ReportComponent *> &objects)
{
    QByteArray data;
    QXmlStreamWriter writer(&data);
    writer.writeStartDocument();
    writer.writeStartElement(ObjectsElement);
    writer.writeAttribute(QStringLiteral("format"), QLatin1String(TemplateFormatId));
    for (const ReportComponent *object : objects)
        object->WriteXml(writer);
    writer.writeEndElement();
    writer.writeEndDocument();
    return data;
}

std::vector<std::unique_ptr<ReportComponent>> ReadObjects(const QByteArray &data, QString &error)
{
    XmlNode root;
    // Well-formed XML with another root or format leaves no reason from the parser, so one is
    // supplied below.
    if (ReadXml(data, root, error) != XmlReadResult::Ok || root.name != ObjectsElement ||
        root.Attr(QStringLiteral("format")) != QLatin1String(TemplateFormatId)) {
        if (error.isEmpty())
            error = QStringLiteral("不是标签对象");
        return {};
    }
    // LoadObject needs a parent to add to; this band is only a holder and is gone when the
    // function returns. If an object throws, those loaded before it go with the band, so the
    // caller gets all objects or none.
    Band holder(BandKind::MasterData);
    try {
        CheckTemplateSymbols(root);
        for (XmlNode &node : root.children)
            LoadObject(std::move(node), holder);
    } catch (const TemplateError &e) {
        error = e.Message();
        return {};
    }
    std::vector<std::unique_ptr<ReportComponent>> objects;
    // Taking the front child each time keeps the order of the fragment: A, B, C come out as A, B,
    // C. The loop ends because TakeChild removes what it returns.
    while (!holder.Children().empty())
        objects.push_back(holder.TakeChild(holder.Children().front().get()));
    return objects;
}

QByteArray WriteTemplate(const Report &report)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    WriteTemplate(report, buffer);
    // The buffer grew by doubling: a template of pictures is megabytes, and it is kept while it is checked.
    data.squeeze();
    return data;
}

// The caller passes an empty error: it is set on failure but not cleared on success, and with a
// true result it is the only sign that reading failed. When the result is false, data and error
// are untouched.
bool ReadTemplateFile(const QString &path, QByteArray &data, QString &error)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile())
        return false;
    data.clear();
    // Checked before opening, so an oversized file is never read into memory. Exactly 67 108 864
    // bytes still passes.
    if (info.size() > MaxTemplateBytes) {
        error = QStringLiteral("文件过大");
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return true;
    }
    data = file.readAll();
    return true;
}

QString WriteTemplateFile(const QString &path, const QByteArray &data)
{
    // The existing file stays as it was until commit puts the new one in its place; each earlier
    // return leaves it unchanged.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("无法写入模板文件 %1：%2").arg(path, file.errorString());
    // A failed write gives -1 and a short one fewer bytes; both abandon the temporary file, so a
    // truncated template cannot replace a whole one.
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return QStringLiteral("无法写入模板文件 %1：%2").arg(path, file.errorString());
    }
    if (!file.commit())
        return QStringLiteral("无法保存模板文件 %1：%2").arg(path, file.errorString());
    return {};
}

} // namespace report
