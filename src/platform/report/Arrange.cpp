/*
 * Arranges selected report objects, finds those that reach beyond their printable area and names
 * copies. Aligning and spreading change only the stored left and top, and compare them as they
 * stand, without converting between parents. Bringing to front and sending to back change no
 * coordinates but reorder each parent's list of children. ObjectsOutside only reports and moves
 * nothing.
 */
#include "platform/report/Arrange.h"

#include "platform/report/Band.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"

#include <QRegularExpression>

#include <algorithm>

namespace report
{

namespace
{

constexpr double Tolerance = 0.01; // report units; rounding of stored places

QRectF OwnRect(const ReportComponent *object)
{
    return QRectF(object->left, object->top, object->width, object->height);
}

void MoveTo(ReportComponent *object, double left, double top)
{
    object->left = left;
    object->top = top;
}

// Each parent's objects of the list, in the parent's order.
void Restack(const std::vector<ReportComponent *> &objects, bool toFront)
{
    std::vector<ReportComponent *> ordered;
    for (ReportComponent *object : objects)
        if (object->Parent())
            ordered.push_back(object);
    // The parent's own order decides: take them in that order, then add them in it.
    std::stable_sort(ordered.begin(), ordered.end(), [](ReportComponent *a, ReportComponent *b) {
        // Comparing parent addresses merely groups siblings together; the order of the groups has
        // no effect on the result.
        if (a->Parent() != b->Parent())
            return a->Parent() < b->Parent();
        const auto &children = a->Parent()->Children();
        // Positions are looked up in the live child list, so sorting must finish before the first
        // object is taken out below.
        const auto index = [&](ReportComponent *c) {
            return std::find_if(children.begin(), children.end(),
                                [c](const auto &o) { return o.get() == c; }) -
                   children.begin();
        };
        return index(a) < index(b);
    });
    if (toFront) {
        for (ReportComponent *object : ordered) {
            ReportComponent *parent = object->Parent();
            // Appending in the existing order keeps the selection's own stacking: with children A
            // B C D and B, D selected, the result is A C B D.
            parent->AddChild(parent->TakeChild(object));
        }
    } else {
        // Each object goes in front of the previous one, so the walk runs backwards: D first, then
        // B, gives B D A C.
        for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
            ReportComponent *parent = (*it)->Parent();
            parent->AddChildFirst(parent->TakeChild(*it));
        }
    }
}

} // namespace

void AlignObjects(const std::vector<ReportComponent *> &objects, AlignEdge edge)
{
    if (objects.size() < 2)
        return;
    // The box is complete before anything moves, so all objects align to the same edges. The union
    // ignores a rectangle whose width and height are both zero. Objects at left 10 (width 20) and
    // left 30 (width 40) give a box from 10 to 70: Right moves them to 50 and 30, HorizontalCenter
    // to 30 and 20.
    QRectF box = OwnRect(objects.front());
    for (const ReportComponent *object : objects)
        box |= OwnRect(object);
    for (ReportComponent *object : objects) {
        switch (edge) {
        case AlignEdge::Left:
            object->left = box.left();
            break;
        case AlignEdge::HorizontalCenter:
            object->left = box.center().x() - object->width / 2;
            break;
        case AlignEdge::Right:
            object->left = box.right() - object->width;
            break;
        case AlignEdge::Top:
            object->top = box.top();
            break;
        case AlignEdge::VerticalCenter:
            object->top = box.center().y() - object->height / 2;
            break;
        case AlignEdge::Bottom:
            object->top = box.bottom() - object->height;
            break;
        }
    }
}

void SpreadObjects(const std::vector<ReportComponent *> &objects, SpreadAxis axis)
{
    // The first and last objects keep their places, so with fewer than three there is nothing to
    // move.
    if (objects.size() < 3)
        return;
    const bool horizontal = axis == SpreadAxis::Horizontal;
    // Sorted in a copy, which leaves the caller's selection order alone.
    std::vector<ReportComponent *> sorted = objects;
    std::stable_sort(sorted.begin(), sorted.end(), [horizontal](ReportComponent *a, ReportComponent *b) {
        return horizontal ? a->left < b->left : a->top < b->top;
    });
    const auto start = [horizontal](const ReportComponent *o) { return horizontal ? o->left : o->top; };
    const auto extent = [horizontal](const ReportComponent *o) { return horizontal ? o->width : o->height; };
    double occupied = 0;
    for (const ReportComponent *object : sorted)
        occupied += extent(object);
    const double span = start(sorted.back()) + extent(sorted.back()) - start(sorted.front());
    // Three objects of width 10 at 0, 15 and 50 span 60 and occupy 30, so each gap is 15 and the
    // middle one moves to 25. When the objects need more room than the span, the gap is negative
    // and they overlap evenly.
    const double gap = (span - occupied) / static_cast<double>(sorted.size() - 1);
    double next = start(sorted.front()) + extent(sorted.front()) + gap;
    // Stops before the last object, which already stands where the gaps lead.
    for (size_t i = 1; i + 1 < sorted.size(); ++i) {
        if (horizontal)
            MoveTo(sorted[i], next, sorted[i]->top);
        else
            MoveTo(sorted[i], sorted[i]->left, next);
        next += extent(sorted[i]) + gap;
    }
}

void BringToFront(const std::vector<ReportComponent *> &objects)
{
    Restack(objects, true);
}

void SendToBack(const std::vector<ReportComponent *> &objects)
{
    Restack(objects, false);
}

std::vector<ReportComponent *> ObjectsOutside(const Page &page)
{
    std::vector<ReportComponent *> outside;
    // Compares the painted bounds, not the stored rectangle, with a room whose origin is the
    // parent's top left corner. Containers and hidden objects are not reported.
    const auto check = [&](ReportComponent *object, const QSizeF &room) {
        if (object->IsContainer() || !object->visible)
            return;
        const QRectF rect = object->PaintedBounds(QRectF(QPointF(0, 0), room));
        if (rect.left() < -Tolerance || rect.top() < -Tolerance || rect.right() > room.width() + Tolerance ||
            rect.bottom() > room.height() + Tolerance)
            outside.push_back(object);
    };
    const QRectF printable = page.PrintableRect();
    for (const auto &child : page.Children()) {
        if (auto *band = dynamic_cast<Band *>(child.get())) {
            // A master band on label stock is one label; other bands are strips across the page.
            const bool label = band->Kind() == BandKind::MasterData && page.IsLabelStock();
            const QSizeF room = label ? QSizeF(MmToUnits(page.labelWidth), MmToUnits(page.labelHeight))
                                      : QSizeF(printable.width(), band->height);
            // The band itself is not checked, only its direct children, against the band's own
            // room.
            for (const auto &object : band->Children())
                check(object.get(), room);
        } else {
            check(child.get(), printable.size());
        }
    }
    return outside;
}

QString CopyName(const Report &report, const QString &originalName)
{
    // Trailing digits are dropped before a unique name is requested: "Text12" asks for one based
    // on "Text". A name of digits alone leaves nothing, so "Object" stands in.
    static const QRegularExpression number(QStringLiteral("\\d+$"));
    QString base = originalName;
    base.remove(number);
    return report.CreateUniqueName(base.isEmpty() ? QStringLiteral("Object") : base);
}

} // namespace report
