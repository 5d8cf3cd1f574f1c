#pragma once

#include "platform/report/ReportComponent.h"

#include <QColor>

// A rectangle with an outline, an optional fill and optionally rounded corners.
namespace report
{

class RectangleView : public ReportComponent
{
  public:
    QString ClassName() const override { return QStringLiteral("Rectangle"); }
    void SaveAttributes(QXmlStreamWriter &writer) const override;
    void LoadProperties(const XmlNode &node) override;
    void Draw(DrawContext &context) const override;
    PropertyList Properties() override;

    double lineWidth = 1; // report units; 0 draws no outline
    QColor lineColor = Qt::black;
    QColor fillColor; // invalid: no fill
    double cornerRadius = 0;
};

} // namespace report
