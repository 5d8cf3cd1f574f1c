/*
 * Ties band kinds to their element names and carries a band's dataset name between the template,
 * the designer and the object; name lookup runs through KindName, so both directions use one
 * table.
 */
#include "platform/report/Band.h"

#include "platform/report/XmlNode.h"

namespace report
{

QString Band::KindName(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle:
        return QStringLiteral("ReportTitle");
    case BandKind::PageHeader:
        return QStringLiteral("PageHeader");
    case BandKind::MasterData:
        return QStringLiteral("MasterData");
    case BandKind::PageFooter:
        return QStringLiteral("PageFooter");
    }
    return {};
}

bool Band::KindFromName(const QString &name, BandKind &kind)
{
    // A new kind must be added here as well as in KindName. Without a match, kind keeps its old
    // value.
    for (BandKind candidate :
         {BandKind::ReportTitle, BandKind::PageHeader, BandKind::MasterData, BandKind::PageFooter})
        if (KindName(candidate) == name) {
            kind = candidate;
            return true;
        }
    return false;
}

void Band::SaveAttributes(QXmlStreamWriter &writer) const
{
    if (!datasetName.isEmpty())
        writer.writeAttribute(QStringLiteral("dataset"), datasetName);
}

PropertyList Band::Properties()
{
    PropertyList list;
    // Only these three inherited properties are offered; the rest are dropped.
    for (Property &p : ReportComponent::Properties())
        if (p.name == QLatin1String("Name") || p.name == QLatin1String("Height") ||
            p.name == QLatin1String("Visible"))
            list.push_back(std::move(p));
    // The callbacks capture this, so the list must not outlive the band.
    if (kind_ == BandKind::MasterData)
        list.push_back(TextProperty(
            QStringLiteral("DataSet"), [this] { return datasetName; },
            [this](const QString &v) { datasetName = v; }));
    return list;
}

void Band::LoadProperties(const XmlNode &node)
{
    datasetName = node.Attr(QStringLiteral("dataset"));
}

} // namespace report
