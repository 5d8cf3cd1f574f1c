#pragma once

#include "platform/report/Property.h"

#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <QXmlStreamWriter>

#include <memory>
#include <vector>

class QPainter;

namespace report
{

struct XmlNode;
class PdfDrawnText;
class RowScope;

// Where an object sits in its parent besides its own left and width.
enum class ObjectAlign { None, Left, Right, Center, Width };

// What an object needs to draw itself for one label row. Coordinates are report units (1/96 inch); the
// painter's transform maps them onto the device.
struct DrawContext {
    QPainter &painter;
    RowScope &scope;        // expressions and field values of the row being drawn
    QRectF parentRect;      // the parent band or page area, in page coordinates
    double deviceDpi;       // logical resolution of the paint device, for font sizes
    bool designing = false; // the designer's page: objects show their texts unevaluated, data is not read
    bool printing = false;  // paged output (printer, PDF) rather than a preview on screen or an image
    PdfDrawnText *drawnText = nullptr; // a PDF export's record of the texts drawn (PdfDrawnText.h)
};

// What a spreadsheet export puts into the cell of an object.
struct SheetContent {
    QString text; // the printed text; for a picture the text the picture stands for (a barcode's data)
    bool hasText = false;
    bool picture = false; // the object is exported as a picture of itself where the format holds pictures
};

// A node of a template: page, band or object. Geometry is relative to the parent, in report units.
class ReportComponent
{
  public:
    virtual ~ReportComponent();

    // The kind's name, also its element name in the template file.
    virtual QString ClassName() const = 0;
    virtual bool IsContainer() const { return false; }

    // Kind-specific properties. SaveAttributes runs before SaveContent (XML attributes come first); Load
    // reads both from the element and throws TemplateError on a malformed value.
    virtual void SaveAttributes(QXmlStreamWriter &) const {}
    virtual void SaveContent(QXmlStreamWriter &) const {}
    virtual void LoadProperties(const XmlNode &) {}
    // Reads the common attributes (name, bounds, visibility, align), then the kind's own.
    void Load(const XmlNode &node);
    // Writes the whole element with its children; a kind that keeps foreign content overrides it.
    virtual void WriteXml(QXmlStreamWriter &writer) const;

    // Draws this object (not its children) for the row in the context.
    virtual void Draw(DrawContext &) const {}
    // The object's content for a spreadsheet export, for the row in the context.
    virtual SheetContent Sheet(DrawContext &) const { return {}; }

    // The properties the designer's inspector shows: the common ones (name, position, size, visibility,
    // alignment), then the kind's own.
    virtual PropertyList Properties();

    // How far the object's drawing reaches beyond its rectangle on each side, in report units (a
    // barcode's human-readable text wider than its symbol). Align places the rectangle grown by these;
    // the designer selects and handles the object by it.
    virtual QMarginsF PaintedMargins() const { return {}; }

    // The rectangle in page coordinates for a parent rectangle, honouring Align.
    QRectF BoundsIn(const QRectF &parentRect) const { return BoundsIn(parentRect, width); }
    QRectF BoundsIn(const QRectF &parentRect, double actualWidth) const
    {
        const bool placed =
            align == ObjectAlign::Left || align == ObjectAlign::Right || align == ObjectAlign::Center;
        return BoundsIn(parentRect, actualWidth, placed ? PaintedMargins() : QMarginsF());
    }
    // For a drawing that reaches out by the margins given (those of the row being printed).
    QRectF BoundsIn(const QRectF &parentRect, double actualWidth, const QMarginsF &painted) const;
    // The box the object paints: its rectangle grown by its painted margins.
    QRectF PaintedBounds(const QRectF &parentRect) const
    {
        return BoundsIn(parentRect).marginsAdded(PaintedMargins());
    }

    ReportComponent *Parent() const { return parent_; }
    const std::vector<std::unique_ptr<ReportComponent>> &Children() const { return children_; }
    ReportComponent *AddChild(std::unique_ptr<ReportComponent> child);
    // Adds the child first, below every other in drawing order.
    ReportComponent *AddChildFirst(std::unique_ptr<ReportComponent> child);
    std::unique_ptr<ReportComponent> TakeChild(ReportComponent *child);
    // This component and every descendant, depth first, in list order.
    void CollectAll(std::vector<ReportComponent *> &out);

    QString name;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool visible = true;
    ObjectAlign align = ObjectAlign::None;

  protected:
    ReportComponent() = default;
    // After a child was added or taken away: a kind that places its children (a composite barcode its
    // parts) lays them out again.
    virtual void ChildrenChanged() {}

  private:
    ReportComponent *parent_ = nullptr;
    std::vector<std::unique_ptr<ReportComponent>> children_;
};

} // namespace report
