#pragma once

#include "platform/report/ReportComponent.h"
#include "platform/report/Units.h"

#include <QSizeF>

// A page of a template: the paper, its margins and the label stock on it. Bands and objects placed
// directly on the page are its children. Paper and stock measures are millimetres.
namespace report
{

class Band;

class Page : public ReportComponent
{
  public:
    QString ClassName() const override { return QStringLiteral("Page"); }
    bool IsContainer() const override { return true; }
    void SaveAttributes(QXmlStreamWriter &writer) const override;
    void LoadProperties(const XmlNode &node) override;

    // Label stock: labels of labelWidth x labelHeight, columnsAcross by rowsDown per sheet with the gaps
    // between them. Without a label size the master data band is stacked down the page at its own height.
    bool IsLabelStock() const
    {
        return labelWidth > 0 && labelHeight > 0 && columnsAcross > 0 && rowsDown > 0;
    }

    // The printable area inside the margins, in report units from the paper's top-left corner.
    QRectF PrintableRect() const;
    QSizeF PaperSizeMm() const { return QSizeF(paperWidth, paperHeight); }
    std::vector<Band *> Bands() const;

    double paperWidth = 210;
    double paperHeight = 297;
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;
    double labelWidth = 0;
    double labelHeight = 0;
    int columnsAcross = 1;
    int rowsDown = 1;
    double columnGap = 0;
    double rowGap = 0;
};

} // namespace report
