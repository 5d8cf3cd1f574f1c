/*
 * Shows one report page as an editable drawing: it works out where each band lies, gives each
 * object on the page or in a band its own item, and paints paper, labels and bands behind them.
 * Rebuild creates the items from the model, and SyncFromModel later refreshes an item's place and
 * size. A drag or resize changes just the item, which runs ahead of the model until the mouse is
 * released; the scene is then notified, and moved_ tells a real edit from a plain click. An object
 * that holds parts stays one item, which remembers the chosen part. Positions snap relative to the
 * containing band or page area, not to the paper.
 */
#include "platform/report/ui/DesignScene.h"

#include "platform/report/Band.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"
#include "platform/report/RowScope.h"

#include <QCursor>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace report
{

namespace
{

constexpr double Desk = 40;        // units of grey desk around the paper
constexpr double HandlePixels = 7; // a handle's size on screen
const QColor PaperColor(Qt::white);
const QColor DeskColor(0xd9, 0xdc, 0xe1);
const QColor MarginColor(0xb0, 0xb8, 0xc4);
const QColor CellColor(0xc8, 0xd4, 0xe6);
const QColor BandColor(0x4a, 0x7f, 0xc1);
const QColor SelectionColor(0x1e, 0x6f, 0xd9);
const QColor PartHighlight(0xa6, 0xca, 0xf0, 0x90); // sky blue, the part under it showing through
constexpr double MoveHandleWidth = 16;              // pixels, above the object's top left corner
constexpr double MoveHandleHeight = 20;
constexpr double MoveHandleOverlap = 2; // pixels of the handle over the object, so the mouse passes on

QString BandCaption(const Band &band)
{
    switch (band.Kind()) {
    case BandKind::ReportTitle:
        return QStringLiteral("报表标题");
    case BandKind::PageHeader:
        return QStringLiteral("页眉");
    case BandKind::MasterData:
        return band.datasetName.isEmpty() ? QStringLiteral("主数据")
                                          : QStringLiteral("主数据：%1").arg(band.datasetName);
    case BandKind::PageFooter:
        return QStringLiteral("页脚");
    }
    return {};
}

} // namespace

// Title and header bands stack down from the printable top, whatever their order in the page, then
// the master bands follow, and footers are measured up from the bottom. The order of the result
// matters: ContainerAt takes the first band that holds a point, so a master band tall enough to
// reach into the footer wins there.
std::vector<DesignBand> DesignBands(const Page &page)
{
    std::vector<DesignBand> result;
    const QRectF printable = page.PrintableRect();
    double y = printable.top();
    for (BandKind kind : {BandKind::ReportTitle, BandKind::PageHeader})
        for (Band *band : page.Bands())
            if (band->Kind() == kind) {
                result.push_back({band, QRectF(printable.left(), y, printable.width(), band->height)});
                y += band->height;
            }
    // The footers' total height is needed before the first one can be placed, so that the last one
    // ends exactly at the printable bottom.
    double footerHeight = 0;
    for (Band *band : page.Bands())
        if (band->Kind() == BandKind::PageFooter)
            footerHeight += band->height;
    int cell = 0;
    for (Band *band : page.Bands()) {
        if (band->Kind() != BandKind::MasterData)
            continue;
        if (page.IsLabelStock()) {
            // The master band is the first label of the sheet (a second one the next label).
            const double w = MmToUnits(page.labelWidth), h = MmToUnits(page.labelHeight);
            // Cells fill row by row: with 3 columns across, cell 4 is column 1, row 1.
            // columnsAcross must not be zero here.
            const int column = cell % page.columnsAcross, row = cell / page.columnsAcross;
            // On label stock the band takes the label's size, not its own height, and y stays
            // where it is, because the cell number alone moves the next band on.
            result.push_back({band, QRectF(printable.left() + column * (w + MmToUnits(page.columnGap)),
                                           y + row * (h + MmToUnits(page.rowGap)), w, h)});
            ++cell;
        } else {
            result.push_back({band, QRectF(printable.left(), y, printable.width(), band->height)});
            y += band->height;
        }
    }
    // With a printable bottom of 800 and footers of 30 and 20, the first starts at 750 and the
    // second at 780.
    double footerY = printable.bottom() - footerHeight;
    for (Band *band : page.Bands())
        if (band->Kind() == BandKind::PageFooter) {
            result.push_back({band, QRectF(printable.left(), footerY, printable.width(), band->height)});
            footerY += band->height;
        }
    return result;
}

// --- ObjectItem ---

ObjectItem::ObjectItem(ReportComponent *object, const QRectF &parentRect)
    : object_(object), parentRect_(parentRect)
{
    // ItemSendsGeometryChanges is what makes Qt call itemChange for moves, where snapping happens
    // and moved_ is set. Code that places the item itself switches the flag off for the moment.
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges | ItemIsFocusable);
    setAcceptHoverEvents(true);
    SyncFromModel();
}

DesignScene *ObjectItem::Scene() const
{
    // The cast holds as long as the item is put into a DesignScene and no other scene. The result
    // is null before the item is added, so callers that may run that early test scene() first.
    return static_cast<DesignScene *>(scene());
}

// Takes place, size and painted margins from the model again and drops whatever a drag had changed
// in the item. parentRect_ stays as given to the constructor, so an item whose band has moved or
// grown needs a new item, not this call.
void ObjectItem::SyncFromModel()
{
    // Qt must hear of the change while boundingRect still gives the old area, or the old picture
    // may stay on screen.
    prepareGeometryChange();
    const QRectF rect = object_->BoundsIn(parentRect_);
    size_ = rect.size();
    painted_ = object_->PaintedMargins();
    moved_ = false;
    if (selectedPart_ && selectedPart_->Parent() != object_)
        selectedPart_ = nullptr;
    setFlag(ItemSendsGeometryChanges, false); // a place from the model is not snapped again
    setPos(rect.topLeft());
    setFlag(ItemSendsGeometryChanges, true);
    update();
}

QRectF ObjectItem::SceneRect() const
{
    return QRectF(pos(), size_);
}

// How many scene units one screen pixel covers, so that handles keep their size on screen at any
// zoom. At a scale of 2 it is 0.5, and a 7 pixel handle is 3.5 units. The first view decides when
// there are several; the lower limit of 0.05 caps the result at 20 units and rules out a division
// by zero.
double ObjectItem::UnitsPerPixel() const
{
    double scale = 1;
    if (scene() && !scene()->views().isEmpty())
        scale = scene()->views().constFirst()->transform().m11();
    return 1 / std::max(0.05, scale);
}

double ObjectItem::HandleSize() const
{
    return HandlePixels * UnitsPerPixel();
}

// The object's box widened by the margins it paints outside itself, in item coordinates. The frame
// and the handles stand on this box, while SceneRect is the object's own box without them.
QRectF ObjectItem::PaintedRect() const
{
    return QRectF(QPointF(0, 0), size_).marginsAdded(painted_);
}

// Children of a container have items of their own; children of any other object are parts, drawn
// and picked through their holder's item.
bool ObjectItem::HoldsParts() const
{
    return !object_->IsContainer() && !object_->Children().empty();
}

QRectF ObjectItem::MoveHandleRect() const
{
    const double unit = UnitsPerPixel();
    // At a scale of 1 this reaches from 18 units above the object's top edge to 2 below it, 16
    // wide.
    return QRectF(0, (MoveHandleOverlap - MoveHandleHeight) * unit, MoveHandleWidth * unit,
                  MoveHandleHeight * unit);
}

// Laid out in the item's current size, which during a resize is already ahead of the model's.
QRectF ObjectItem::PartRect(const ReportComponent &part) const
{
    return part.BoundsIn(QRectF(QPointF(0, 0), size_));
}

// Where visible parts overlap, the first in the holder's child order is found. Null means that the
// point belongs to the holder itself.
ReportComponent *ObjectItem::PartAt(const QPointF &itemPoint) const
{
    if (!HoldsParts())
        return nullptr;
    for (const auto &part : object_->Children())
        if (part->visible && PartRect(*part).contains(itemPoint))
            return part.get();
    return nullptr;
}

// Null gives the selection back to the whole object. The scene is told only if the item is already
// selected, so a caller that wants the notice must call setSelected(true) first, as the callers
// here do.
void ObjectItem::SelectPart(ReportComponent *part)
{
    if (part == selectedPart_)
        return;
    selectedPart_ = part;
    update();
    if (isSelected() && scene())
        Scene()->NotifyPartSelected();
}

// Has to cover everything paint draws. Handles are centred on the frame and stick out by half
// their size; a whole handle size of margin leaves room for that and for the lines.
QRectF ObjectItem::boundingRect() const
{
    const double margin = HandleSize();
    // Lines and other objects without width or height still get a place to grab.
    QRectF rect = PaintedRect().adjusted(-margin, -margin, margin, margin);
    if (MoveHandleShown())
        rect |= MoveHandleRect();
    return rect;
}

QPainterPath ObjectItem::shape() const
{
    // Only a selected item has handles to grab around it; any other is grabbed on the object itself, with
    // a thin line made wide enough to hit.
    QPainterPath path;
    if (isSelected() && !selectedPart_) {
        path.addRect(boundingRect());
    } else {
        // At a scale of 1 the grip is 3.5 units: a line of no height becomes 7 units high to the
        // mouse, while an object 4 units high stays as it is.
        const double grip = HandleSize() / 2;
        const QRectF painted = PaintedRect();
        path.addRect(painted.adjusted(painted.width() < grip ? -grip : 0, painted.height() < grip ? -grip : 0,
                                      painted.width() < grip ? grip : 0, painted.height() < grip ? grip : 0));
    }
    if (MoveHandleShown())
        path.addRect(MoveHandleRect());
    // The move handle overlaps the rectangle added before it, and under the path's default
    // odd-even rule the shared area would count as outside. Merging the outlines keeps it
    // clickable.
    return path.simplified();
}

// Tests the eight squares clockwise from the top left corner. The index becomes the Handle, so
// this order must match the enum's and that of the cursors in hoverMoveEvent. On an object so
// small that handles overlap, the earlier one wins. While a part is chosen there are no handles,
// as a part cannot be resized here.
ObjectItem::Handle ObjectItem::HandleAt(const QPointF &itemPoint) const
{
    if (!isSelected() || selectedPart_)
        return None;
    const double h = HandleSize();
    const QRectF r = PaintedRect();
    const QPointF points[] = {
        r.topLeft(),     {r.center().x(), r.top()},    r.topRight(),   {r.right(), r.center().y()},
        r.bottomRight(), {r.center().x(), r.bottom()}, r.bottomLeft(), {r.left(), r.center().y()}};
    for (int i = 0; i < 8; ++i)
        if (QRectF(points[i] - QPointF(h / 2, h / 2), QSizeF(h, h)).contains(itemPoint))
            return static_cast<Handle>(i);
    return None;
}

void ObjectItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // The model's rectangle may lag behind the item's during a drag, and the difference in size is
    // made up by scaling below.
    const QRectF modelRect = object_->BoundsIn(parentRect_);
    painter->save();
    painter->setClipRect(boundingRect());
    // The object draws itself where the model puts it; the item shows it where it is being dragged.
    painter->translate(-modelRect.topLeft());
    const double scaleX = size_.width() > 0 && modelRect.width() > 0 ? size_.width() / modelRect.width() : 1;
    const double scaleY =
        size_.height() > 0 && modelRect.height() > 0 ? size_.height() / modelRect.height() : 1;
    // Together with the shift above, this scales about the item's corner. With a model rectangle
    // at x 10, 100 wide, and the item dragged to 150, the factor is 1.5, and the model's right
    // edge at 110 lands on 150 in the item.
    if (scaleX != 1 || scaleY != 1) {
        painter->translate(modelRect.topLeft());
        painter->scale(scaleX, scaleY);
        painter->translate(-modelRect.topLeft());
    }
    RowScope scope(Scene()->TheReport());
    const double dpi = painter->device() ? painter->device()->logicalDpiY() : UnitsPerInch;
    DrawContext context{*painter, scope, parentRect_, dpi, true};
    object_->Draw(context);
    // Ends the clip, shift and scale, so that the frame and handles below are drawn in plain item
    // coordinates and are not stretched during a resize.
    painter->restore();

    const QRectF frame = PaintedRect();
    painter->save();
    if (isSelected() && selectedPart_) {
        // The chosen part in sky blue, a pixel inside its edges; the holder in a dashed line.
        const double pixel = UnitsPerPixel();
        painter->fillRect(PartRect(*selectedPart_).adjusted(pixel, pixel, -pixel, -pixel), PartHighlight);
        // A pen of width 0 is cosmetic: it stays one pixel wide at every zoom.
        painter->setPen(QPen(SelectionColor, 0, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(frame);
    } else if (isSelected()) {
        QPen pen(SelectionColor, 0, Qt::DashLine);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(frame);
        const double h = HandleSize();
        painter->setPen(QPen(SelectionColor, 0));
        painter->setBrush(Qt::white);
        const QRectF r = frame;
        // These squares stand exactly where HandleAt looks for them; the two lists have to change
        // together.
        for (const QPointF &p :
             {r.topLeft(), QPointF(r.center().x(), r.top()), r.topRight(), QPointF(r.right(), r.center().y()),
              r.bottomRight(), QPointF(r.center().x(), r.bottom()), r.bottomLeft(),
              QPointF(r.left(), r.center().y())})
            painter->drawRect(QRectF(p - QPointF(h / 2, h / 2), QSizeF(h, h)));
    } else {
        // A faint outline so that empty and white objects can be found.
        painter->setPen(QPen(QColor(0xc0, 0xc0, 0xc0), 0, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(frame);
    }
    if (MoveHandleShown()) {
        // A four-way arrow on a small plate: pressing it takes the whole object.
        const QRectF plate = MoveHandleRect().adjusted(0, 0, 0, -MoveHandleOverlap * UnitsPerPixel());
        painter->setPen(QPen(SelectionColor, 0));
        painter->setBrush(QColor(0xf4, 0xf7, 0xfc));
        painter->drawRect(plate);
        const QPointF c = plate.center();
        // On a plate 16 units wide the arms reach 5.6 units from the centre, and the arrowheads
        // are 2.24 long.
        const double arm = plate.width() * 0.35, tip = arm * 0.4;
        painter->drawLine(c - QPointF(arm, 0), c + QPointF(arm, 0));
        painter->drawLine(c - QPointF(0, arm), c + QPointF(0, arm));
        for (const QPointF &d : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)}) {
            const QPointF end = c + d * arm;
            // Swapping the coordinates gives a direction across the arm, since each d lies along
            // one axis: (1, 0) gives (0, 1). The two strokes then run back from the end to either
            // side.
            const QPointF side(d.y(), d.x());
            painter->drawLine(end, end - d * tip + side * tip);
            painter->drawLine(end, end - d * tip - side * tip);
        }
    }
    painter->restore();
}

QVariant ObjectItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Qt asks before the move and uses the returned position instead. The distance from the
    // container's corner is snapped, not the scene position: with a step of 4 and a container
    // starting at 5, a wanted 14 is 9 inside, snaps to 8 and becomes 13.
    if (change == ItemPositionChange && scene() && Scene()->SnapToGrid()) {
        const QPointF wanted = value.toPointF();
        moved_ = true;
        return QPointF(parentRect_.left() + Scene()->Snap(wanted.x() - parentRect_.left()),
                       parentRect_.top() + Scene()->Snap(wanted.y() - parentRect_.top()));
    }
    // Catches the moves made with snapping off, which the branch above lets through.
    if (change == ItemPositionHasChanged)
        moved_ = true;
    if (change == ItemSelectedHasChanged) {
        // A chosen part lasts only as long as its holder is selected, so selecting the holder
        // again starts with the whole object.
        if (!value.toBool())
            selectedPart_ = nullptr;
        prepareGeometryChange();           // the shape grows or loses the handles
        setZValue(value.toBool() ? 1 : 0); // handles above the neighbours
    }
    return QGraphicsItem::itemChange(change, value);
}

void ObjectItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    if (HoldsParts()) {
        prepareGeometryChange(); // the move handle joins the shape
        hovered_ = true;
        update();
    }
    QGraphicsItem::hoverEnterEvent(event);
}

void ObjectItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    // Asks hovered_ rather than HoldsParts, so the hover state is cleared even if the object's
    // parts changed while the mouse was over it.
    if (hovered_) {
        prepareGeometryChange();
        hovered_ = false;
        update();
    }
    QGraphicsItem::hoverLeaveEvent(event);
}

void ObjectItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    // Indexed by Handle, clockwise from the top left; opposite handles share a cursor. None is no
    // index, hence the test before the lookup.
    static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor,
                                             Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                             Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    const Handle handle = HandleAt(event->pos());
    const bool onPart =
        !(MoveHandleShown() && MoveHandleRect().contains(event->pos())) && PartAt(event->pos());
    setCursor(handle != None ? QCursor(shapes[handle])
              : onPart       ? QCursor(Qt::ArrowCursor)
                             : QCursor(Qt::SizeAllCursor));
    QGraphicsItem::hoverMoveEvent(event);
}

// Decides what the whole gesture does, in this order: a resize handle, the move handle, a part,
// and last the object as a whole, which Qt's own handler selects and drags. mouseMoveEvent and
// mouseReleaseEvent follow the choice through resizing_ and holdingPart_.
void ObjectItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    resizing_ = event->button() == Qt::LeftButton ? HandleAt(event->pos()) : None;
    // Cleared at each press, so that a click without a move reports no edit on release.
    moved_ = false;
    holdingPart_ = false;
    // Returning before the base handler keeps Qt from starting a move of its own; accepting the
    // event makes the later moves and the release come to this item.
    if (resizing_ != None) {
        event->accept();
        return;
    }
    if (HoldsParts()) {
        const bool onMoveHandle = MoveHandleShown() && MoveHandleRect().contains(event->pos());
        ReportComponent *part = onMoveHandle ? nullptr : PartAt(event->pos());
        if (part) {
            // The part is chosen; it keeps the place its holder gives it, so the drag moves nothing.
            holdingPart_ = true;
            // The base handler is skipped for a part, so its rule is repeated here: a plain press
            // drops the other selected items, and Ctrl keeps them.
            if (!(event->modifiers() & Qt::ControlModifier) && scene())
                for (QGraphicsItem *other : scene()->selectedItems())
                    if (other != this)
                        other->setSelected(false);
            // Selected first, because SelectPart gives no notice for an item that is not selected.
            setSelected(true);
            SelectPart(part);
            event->accept();
            return;
        }
        // A press on the move handle, or beside the parts, means the whole object again.
        SelectPart(nullptr);
    }
    QGraphicsItem::mousePressEvent(event);
}

// Moves the edges that belong to the handle to the snapped mouse position; a corner matches two of
// the tests below, one for each direction. Each edge stops at the opposite one, so a size can
// shrink to zero but not turn negative.
void ObjectItem::ResizeTo(Handle handle, const QPointF &scenePoint)
{
    QRectF rect = SceneRect();
    const DesignScene *designScene = Scene();
    const double x = parentRect_.left() + designScene->Snap(scenePoint.x() - parentRect_.left());
    const double y = parentRect_.top() + designScene->Snap(scenePoint.y() - parentRect_.top());
    // The handles stand on the painted box: the object's own edge is inside it by the painted margin.
    if (handle == TopLeft || handle == Left || handle == BottomLeft)
        rect.setLeft(std::min(x + painted_.left(), rect.right()));
    // With a painted margin of 2 on the right and the mouse snapped to 100, the object's own edge
    // goes to 98 and its painted box ends at 100.
    if (handle == TopRight || handle == Right || handle == BottomRight)
        rect.setRight(std::max(x - painted_.right(), rect.left()));
    if (handle == TopLeft || handle == Top || handle == TopRight)
        rect.setTop(std::min(y + painted_.top(), rect.bottom()));
    if (handle == BottomLeft || handle == Bottom || handle == BottomRight)
        rect.setBottom(std::max(y - painted_.bottom(), rect.top()));
    prepareGeometryChange();
    size_ = rect.size();
    // With the flag on, itemChange would snap the top left corner as well, and dragging the right
    // edge of an object that lies off the grid would shift its left edge.
    setFlag(ItemSendsGeometryChanges, false);
    setPos(rect.topLeft());
    setFlag(ItemSendsGeometryChanges, true);
    // Set by hand, as itemChange is not called while the flag is off.
    moved_ = true;
    update();
}

void ObjectItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (resizing_ != None) {
        // Scene coordinates, because the item's own origin shifts when a left or top handle is
        // dragged.
        ResizeTo(resizing_, event->scenePos());
        return;
    }
    if (holdingPart_)
        return;
    QGraphicsItem::mouseMoveEvent(event);
}

void ObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // Read before the base handler runs, since that may change the selection and so set off other
    // code.
    const bool changed = moved_;
    resizing_ = None;
    if (holdingPart_) {
        holdingPart_ = false;
        return;
    }
    QGraphicsItem::mouseReleaseEvent(event);
    // The release comes only to the item that was pressed, so a drag of several selected items
    // gives one notice for them all. It comes last, when the item's own state is settled.
    if (changed && scene())
        Scene()->NotifyGeometryEdited();
}

// --- DesignScene ---

DesignScene::DesignScene(Report &report, QObject *parent)
    : QGraphicsScene(parent), report_(report), gridStep_(MmToUnits(1))
{
}

DesignScene::~DesignScene()
{
    // The items go with the scene; nobody hears of the selection they take along.
    items_.clear();
    blockSignals(true);
}

// Replaces all items, so ObjectItem pointers obtained earlier are no longer valid. The new items
// and bands point into the page, so this has to run again when objects are added or removed or
// when bands change size. Selection is restored by name, for parts too; a null page leaves an
// empty desk.
void DesignScene::Rebuild(Page *page, const QStringList &selectedNames)
{
    items_.clear(); // before the items go, so that a selection signal finds none of them
    clear();
    page_ = page;
    bands_.clear();
    if (!page) {
        setSceneRect(QRectF(0, 0, 400, 300));
        return;
    }
    const QRectF paper(0, 0, MmToUnits(page->paperWidth), MmToUnits(page->paperHeight));
    setSceneRect(paper.adjusted(-Desk, -Desk, Desk, Desk));
    bands_ = DesignBands(*page);
    const auto add = [&](ReportComponent *object, const QRectF &parentRect) {
        if (object->IsContainer())
            return;
        auto *item = new ObjectItem(object, parentRect);
        addItem(item);
        // Listed before it is selected, so that a listener to the selection signal already finds
        // the item through SelectedItems.
        items_.push_back(item);
        if (selectedNames.contains(object->name))
            item->setSelected(true);
        for (const auto &part : object->Children())
            if (selectedNames.contains(part->name)) {
                // The holder is selected first, for SelectPart's notice. If several of its parts
                // are named, the last one stays chosen, as an item keeps a single part.
                item->setSelected(true);
                item->SelectPart(part.get());
            }
    };
    // Added before the bands' objects, so where they overlap the page's own objects lie
    // underneath.
    for (const auto &child : page->Children())
        add(child.get(), page->PrintableRect());
    for (const DesignBand &band : bands_)
        for (const auto &child : band.band->Children())
            add(child.get(), band.rect);
    update();
}

// Refreshes the objects inside their bands but not the band rectangles, which are worked out in
// Rebuild alone.
void DesignScene::SyncAll()
{
    for (ObjectItem *item : items_)
        item->SyncFromModel();
    update();
}

// Null for a part, which has no item of its own; look up its Parent() for that, as SelectObjects
// does.
ObjectItem *DesignScene::ItemOf(const ReportComponent *object) const
{
    for (ObjectItem *item : items_)
        if (item->Object() == object)
            return item;
    return nullptr;
}

// In the order the items were created, not the order in which they were selected.
std::vector<ObjectItem *> DesignScene::SelectedItems() const
{
    std::vector<ObjectItem *> selected;
    for (ObjectItem *item : items_)
        if (item->isSelected())
            selected.push_back(item);
    return selected;
}

std::vector<ReportComponent *> DesignScene::SelectedObjects() const
{
    std::vector<ReportComponent *> objects;
    // A chosen part stands in for its holder, so the holder itself is not in the list then.
    for (ObjectItem *item : SelectedItems())
        objects.push_back(item->SelectedPart() ? item->SelectedPart() : item->Object());
    return objects;
}

// Objects with neither an item nor a holder's item are passed over. Of two parts of one holder,
// the later in the list is the one chosen.
void DesignScene::SelectObjects(const std::vector<ReportComponent *> &objects)
{
    clearSelection();
    for (ReportComponent *object : objects) {
        if (ObjectItem *item = ItemOf(object)) {
            item->setSelected(true);
        } else if (ObjectItem *holder = object->Parent() ? ItemOf(object->Parent()) : nullptr) {
            holder->setSelected(true);
            holder->SelectPart(object);
        }
    }
}

ReportComponent *DesignScene::ContainerAt(const QPointF &scenePoint) const
{
    for (const DesignBand &band : bands_)
        if (band.rect.contains(scenePoint))
            return band.band;
    // Outside every band: the master band when there is one, else the page.
    for (const DesignBand &band : bands_)
        if (band.band->Kind() == BandKind::MasterData)
            return band.band;
    // Null when no page is loaded.
    return page_;
}

ReportComponent *DesignScene::ObjectAt(const QPointF &scenePoint) const
{
    // items() goes by shape, which for a selected item includes its handles. The test against
    // SceneRect drops such hits, so a point on a handle outside the object finds what lies
    // beneath.
    for (QGraphicsItem *item : items(scenePoint)) { // topmost first
        const auto *objectItem = dynamic_cast<const ObjectItem *>(item);
        if (!objectItem || !objectItem->SceneRect().contains(scenePoint))
            continue;
        if (ReportComponent *part = objectItem->PartAt(objectItem->mapFromScene(scenePoint)))
            return part;
        return objectItem->Object();
    }
    return nullptr;
}

QRectF DesignScene::ContainerRect(const ReportComponent *container) const
{
    for (const DesignBand &band : bands_)
        if (band.band == container)
            return band.rect;
    // Everything that is not a band gets the printable area, the same rectangle Rebuild gives the
    // page's own objects.
    return page_ ? page_->PrintableRect() : QRectF();
}

// Takes a distance from the container's corner, not a scene coordinate. With a step of 4, 9
// becomes 8 and 10 becomes 12, as halves round away from zero.
double DesignScene::Snap(double value) const
{
    return snap_ ? std::round(value / gridStep_) * gridStep_ : value;
}

void DesignScene::drawBackground(QPainter *painter, const QRectF &rect)
{
    painter->fillRect(rect, DeskColor);
    if (!page_)
        return;
    const QRectF paper(0, 0, MmToUnits(page_->paperWidth), MmToUnits(page_->paperHeight));
    // A shadow 3 units to the right and below; the paper painted over it leaves just its edge
    // showing.
    painter->fillRect(paper.translated(3, 3), QColor(0xa0, 0xa4, 0xab));
    painter->fillRect(paper, PaperColor);
    painter->setPen(QPen(QColor(0x70, 0x70, 0x70), 0));
    painter->drawRect(paper);
    const QRectF printable = page_->PrintableRect();
    if (printable != paper) {
        painter->setPen(QPen(MarginColor, 0, Qt::DashLine));
        painter->drawRect(printable);
    }
    // The label stock: every label of the sheet in outline, the first one holding the master band.
    if (page_->IsLabelStock()) {
        const double w = MmToUnits(page_->labelWidth), h = MmToUnits(page_->labelHeight);
        painter->setPen(QPen(CellColor, 0));
        for (int row = 0; row < page_->rowsDown; ++row)
            for (int column = 0; column < page_->columnsAcross; ++column) {
                const QRectF cell(printable.left() + column * (w + MmToUnits(page_->columnGap)),
                                  printable.top() + row * (h + MmToUnits(page_->rowGap)), w, h);
                // Half a unit of tolerance keeps a last row that overruns the printable area by
                // rounding alone. The break ends this row; the next is tested afresh.
                if (cell.bottom() > printable.bottom() + 0.5)
                    break;
                painter->drawRoundedRect(cell, 4, 4);
            }
    }
    // The grid of the first master band, faint, where objects snap.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    // In scene units, so the captions grow with the zoom and fit their 10 unit box.
    font.setPixelSize(7);
    painter->setFont(font);
    for (const DesignBand &band : bands_) {
        if (snap_ && band.band->Kind() == BandKind::MasterData) {
            painter->setPen(QPen(QColor(0xe4, 0xe8, 0xee), 0));
            // One line for every five snap steps, counted from the band's corner as snapping is:
            // with a step of 4 and a band starting at 5, lines stand at 25, 45 and so on.
            const double step = gridStep_ * 5;
            for (double x = band.rect.left() + step; x < band.rect.right(); x += step)
                painter->drawLine(QPointF(x, band.rect.top()), QPointF(x, band.rect.bottom()));
            for (double y = band.rect.top() + step; y < band.rect.bottom(); y += step)
                painter->drawLine(QPointF(band.rect.left(), y), QPointF(band.rect.right(), y));
        }
        painter->setPen(QPen(BandColor, 0));
        painter->drawRect(band.rect);
        // The band's name above its top left corner, on the desk or the margin.
        painter->setPen(BandColor);
        // The box ends 1 unit above the band, and the text sits at its bottom.
        painter->drawText(QRectF(band.rect.left(), band.rect.top() - 11, 200, 10),
                          Qt::AlignLeft | Qt::AlignBottom, BandCaption(*band.band));
    }
}

void DesignScene::dragEnterEvent(QGraphicsSceneDragDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    event->setAccepted(mime->hasFormat(FieldMimeType) || mime->hasFormat(ObjectMimeType));
}

void DesignScene::dragMoveEvent(QGraphicsSceneDragDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    // Answered again for each move, because the default handler would pass the event to the items
    // and refuse it where none takes drops.
    event->setAccepted(mime->hasFormat(FieldMimeType) || mime->hasFormat(ObjectMimeType));
}

// Changes nothing in the report itself: it passes on what was dropped and where, in scene
// coordinates, as a signal. Data carrying both formats counts as a field.
void DesignScene::dropEvent(QGraphicsSceneDragDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (mime->hasFormat(FieldMimeType)) {
        emit FieldDropped(QString::fromUtf8(mime->data(FieldMimeType)), event->scenePos());
        event->acceptProposedAction();
    } else if (mime->hasFormat(ObjectMimeType)) {
        // The data is a text and a whole number on two lines: "A" and "3" give A and 3. A second
        // line that is no number gives 0, and any other count of lines sends no signal.
        const QList<QByteArray> parts = mime->data(ObjectMimeType).split('\n');
        if (parts.size() == 2)
            emit ObjectDropped(QString::fromUtf8(parts[0]), parts[1].toInt(), event->scenePos());
        event->acceptProposedAction();
    }
}

} // namespace report
