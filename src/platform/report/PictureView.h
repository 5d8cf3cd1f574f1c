#pragma once

#include "platform/report/ReportComponent.h"
#include "platform/report/Style.h"

#include <QImage>

// A picture embedded in the template (stored as PNG inside the file).
namespace report
{

class PictureView : public ReportComponent
{
  public:
    QString ClassName() const override { return QStringLiteral("Picture"); }
    void SaveAttributes(QXmlStreamWriter &writer) const override;
    void SaveContent(QXmlStreamWriter &writer) const override;
    void LoadProperties(const XmlNode &node) override;
    void Draw(DrawContext &context) const override;
    SheetContent Sheet(DrawContext &) const override { return SheetContent{{}, false, true}; }
    PropertyList Properties() override;

    QImage image;
    bool keepAspectRatio = true;
    bool center = true; // with the aspect ratio kept: centred in the rectangle, else at its top-left
    FrameSpec frame;
};

} // namespace report
