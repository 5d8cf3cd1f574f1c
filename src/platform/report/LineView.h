#pragma once

#include "platform/report/ReportComponent.h"

#include <QColor>

// A straight line from the object's top-left corner to its bottom-right corner; a width or height of 0
// makes it vertical or horizontal.
namespace report
{

enum class LineStyle { Solid, Dash, Dot };

class LineView : public ReportComponent
{
  public:
    QString ClassName() const override { return QStringLiteral("Line"); }
    void SaveAttributes(QXmlStreamWriter &writer) const override;
    void LoadProperties(const XmlNode &node) override;
    void Draw(DrawContext &context) const override;
    PropertyList Properties() override;

    double lineWidth = 1; // report units
    QColor color = Qt::black;
    LineStyle style = LineStyle::Solid;
};

} // namespace report
