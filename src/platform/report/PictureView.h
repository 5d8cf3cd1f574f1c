#pragma once

#include "platform/report/ReportComponent.h"
#include "platform/report/Style.h"
#include "platform/report/TemplateBounds.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <memory>

class QImageReader;

// A picture embedded in the template. It keeps the bytes the file holds (PNG or JPEG) and writes them back as
// they were; it draws from an image decoded at no more pixels than its box needs at the finest resolution
// the program draws at, so that a camera's photo costs what its box costs, not what the camera took. The
// bytes and the decoded image are a Picture, which copies of the template share.
namespace report
{

// The finest resolution the program draws at: PDF exports (PdfResolution) and printers, which Qt drives at
// 1 200 dpi (QPrinter::HighResolution). Picture exports draw at 300 dpi, spreadsheets at 192, the designer
// and the preview at 96 dpi times their zoom (at most 800 %) and the screen's pixel ratio.
inline constexpr double FinestDrawResolution = 1200;

class Picture;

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

    // The picture as the template holds it: its bytes and their format, "png" or "jpeg"; empty for none.
    const QByteArray &Data() const;
    const QByteArray &Format() const;
    // The picture's own size, as its header gives it.
    QSize SourceSize() const;

    // Takes the bytes of a picture file, decoded for the object's box: PNG and JPEG as they are, any other
    // format Qt reads as PNG; empty bytes clear the picture. Throws PropertyError for bytes that are no
    // picture or that a picture may not hold (Picture::Read); the picture then stays as it was.
    void SetPicture(const QByteArray &bytes);

    // The picture and the size it is decoded at for the object's box; a null picture for none.
    PictureUse Drawn() const;
    // Decodes the picture for the object's box, as a template read from a file does once its pictures
    // together are within their bounds: empty, else why it does not decode.
    QString DecodeForBox() const;

    // The image drawn into a box of this size (report units): decoded at the pixels the box needs at
    // FinestDrawResolution, at most the picture's own, and kept with the picture until a box needs another
    // size. Null without a picture.
    QImage DecodedFor(const QSizeF &box) const;

    bool keepAspectRatio = true;
    bool center = true; // with the aspect ratio kept: centred in the rectangle, else at its top-left
    FrameSpec frame;

  private:
    // Takes the bytes in the format, decoded for the object's box when decode is set. Empty text on success,
    // else why they are refused; the picture then stays as it was.
    QString Take(const QByteArray &bytes, const QByteArray &format, bool decode);
    // The same for a picture of another format, kept as PNG, which the template holds without loss.
    QString TakeAsPng(QImageReader &reader, const PictureHeader &header);

    std::shared_ptr<const Picture> picture_; // null for none
};

} // namespace report
