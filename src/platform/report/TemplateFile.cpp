#include "platform/report/TemplateFile.h"

#include "platform/report/ObjectRegistry.h"
#include "platform/report/Report.h"
#include "platform/report/TemplateError.h"
#include "platform/report/UnknownView.h"
#include "platform/report/XmlNode.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace report
{

namespace
{

constexpr qint64 MaxTemplateBytes = 64 * 1024 * 1024;
constexpr int MaxCopies = 9999;

const QString PrintOptionsElement = QStringLiteral("PrintOptions");
const QString StartListElement = QStringLiteral("StartList");
const QString ExpressionElement = QStringLiteral("Expression");

bool IsOurRoot(const XmlNode &root)
{
    return root.name == QLatin1String(TemplateRootElement) &&
           root.Attr(QStringLiteral("format")) == QLatin1String(TemplateFormatId);
}

void LoadObject(const XmlNode &node, ReportComponent &parent)
{
    std::unique_ptr<ReportComponent> object = ObjectRegistry::Instance().Create(node.name);
    if (!object)
        object = std::make_unique<UnknownView>(node);
    object->Load(node);
    parent.AddChild(std::move(object));
}

void LoadPage(const XmlNode &node, Page &page)
{
    page.Load(node);
    for (const XmlNode &child : node.children) {
        BandKind kind;
        if (Band::KindFromName(child.name, kind)) {
            auto band = std::make_unique<Band>(kind);
            band->Load(child);
            for (const XmlNode &object : child.children)
                LoadObject(object, *band);
            page.AddChild(std::move(band));
        } else {
            LoadObject(child, page);
        }
    }
}

void LoadReport(const XmlNode &root, Report &report)
{
    const int version = root.Integer(QStringLiteral("version"), 0);
    if (version < 1 || version > TemplateFormatVersion)
        throw TemplateError(
            QStringLiteral("模板格式版本 %1 不受支持").arg(root.Attr(QStringLiteral("version"))));
    for (const XmlNode &child : root.children) {
        if (child.name == PrintOptionsElement) {
            report.printOptions.printer = child.Attr(QStringLiteral("printer"));
            report.printOptions.showDialog = child.Flag(QStringLiteral("showDialog"), true);
            report.printOptions.copies = child.Integer(QStringLiteral("copies"), 1);
            if (report.printOptions.copies < 1 || report.printOptions.copies > MaxCopies)
                throw TemplateError(QStringLiteral("打印份数无效"));
        } else if (child.name == StartListElement) {
            for (const XmlNode &item : child.children)
                if (item.name == ExpressionElement)
                    report.startList.append(item.text);
        } else if (child.name == QLatin1String("Page")) {
            // Named by the file: naming it anew would scan every object read so far, for every page.
            auto page = std::make_unique<Page>();
            LoadPage(child, *page);
            report.AddPage(std::move(page));
        } else {
            throw TemplateError(QStringLiteral("未知的元素 %1").arg(child.name));
        }
    }
}

} // namespace

TemplateReadResult ReadTemplate(const QByteArray &data, Report &report, QString &error)
{
    XmlNode root;
    switch (ReadXml(data, root, error)) {
    case XmlReadResult::NotXml:
        return TemplateReadResult::Foreign;
    case XmlReadResult::Malformed:
        return IsOurRoot(root) ? TemplateReadResult::Malformed : TemplateReadResult::Foreign;
    case XmlReadResult::Ok:
        break;
    }
    if (!IsOurRoot(root))
        return TemplateReadResult::Foreign;
    try {
        LoadReport(root, report);
    } catch (const TemplateError &e) {
        error = e.Message();
        return TemplateReadResult::Malformed;
    }
    return TemplateReadResult::Ok;
}

QByteArray WriteTemplate(const Report &report)
{
    QByteArray data;
    QXmlStreamWriter writer(&data);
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
    return data;
}

bool ReadTemplateFile(const QString &path, QByteArray &data, QString &error)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile())
        return false;
    data.clear();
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("无法写入模板文件 %1：%2").arg(path, file.errorString());
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return QStringLiteral("无法写入模板文件 %1：%2").arg(path, file.errorString());
    }
    if (!file.commit())
        return QStringLiteral("无法保存模板文件 %1：%2").arg(path, file.errorString());
    return {};
}

} // namespace report
