#pragma once

#include <QGraphicsItem>
#include <QGraphicsScene>

#include <vector>

// The designer's page: the paper with its margins and label stock, the bands, and one item per object that
// draws the object itself and can be moved and resized with handles that snap to a grid.
namespace report
{

class Band;
class Page;
class Report;
class ReportComponent;

// Where a band stands on the designer's page, in report units from the paper's corner.
struct DesignBand {
    Band *band = nullptr;
    QRectF rect;
};
std::vector<DesignBand> DesignBands(const Page &page);

// The mime types the field list and the object palette drag onto the page.
inline const QString FieldMimeType = QStringLiteral("application/x-vorla-report-field");
inline const QString ObjectMimeType = QStringLiteral("application/x-vorla-report-object");

class DesignScene;

class ObjectItem : public QGraphicsItem
{
  public:
    enum Handle { None = -1, TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };

    ObjectItem(ReportComponent *object, const QRectF &parentRect);

    ReportComponent *Object() const { return object_; }
    const QRectF &ParentRect() const { return parentRect_; }
    // The object's rectangle in scene units as the item shows it (after a move or a resize in progress).
    QRectF SceneRect() const;
    // Takes the place and size back from the object.
    void SyncFromModel();
    // A resize as the handles make it: the handle dragged to the scene point, snapped.
    void ResizeTo(Handle handle, const QPointF &scenePoint);
    Handle HandleAt(const QPointF &itemPoint) const;
    // The box the object paints (its rectangle grown where its drawing reaches out), in item coordinates.
    QRectF PaintedRect() const;

    // An object that holds parts (a composite barcode): a click selects the part under it, which keeps the
    // place its holder gives it; the whole object moves by the handle shown above its corner while the
    // mouse is over it.
    bool HoldsParts() const;
    ReportComponent *SelectedPart() const { return selectedPart_; }
    void SelectPart(ReportComponent *part);
    ReportComponent *PartAt(const QPointF &itemPoint) const;
    bool MoveHandleShown() const { return hovered_ && HoldsParts(); }
    QRectF MoveHandleRect() const;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

  protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

  private:
    DesignScene *Scene() const;
    double HandleSize() const; // report units that make a handle a few screen pixels wide
    double UnitsPerPixel() const;
    QRectF PartRect(const ReportComponent &part) const;

    ReportComponent *object_;
    QRectF parentRect_;
    QSizeF size_;
    QMarginsF painted_;
    Handle resizing_ = None;
    bool moved_ = false;
    ReportComponent *selectedPart_ = nullptr;
    bool holdingPart_ = false; // pressed on a part: the drag moves nothing
    bool hovered_ = false;
};

class DesignScene : public QGraphicsScene
{
    Q_OBJECT
  public:
    DesignScene(Report &report, QObject *parent = nullptr);
    ~DesignScene() override;

    Report &TheReport() const { return report_; }
    Page *CurrentPage() const { return page_; }
    // Builds the items of a page; selects the objects of the names given.
    void Rebuild(Page *page, const QStringList &selectedNames = {});
    // Places and sizes every item after a change of the objects.
    void SyncAll();
    ObjectItem *ItemOf(const ReportComponent *object) const;
    std::vector<ObjectItem *> SelectedItems() const;
    std::vector<ReportComponent *> SelectedObjects() const;
    void SelectObjects(const std::vector<ReportComponent *> &objects);

    // The band (or the page) that holds a scene point, and the rectangle of a holder.
    ReportComponent *ContainerAt(const QPointF &scenePoint) const;
    // The topmost object at a scene point (the part under it for an object of parts); null when none.
    ReportComponent *ObjectAt(const QPointF &scenePoint) const;
    QRectF ContainerRect(const ReportComponent *container) const;

    double GridStep() const { return gridStep_; }
    bool SnapToGrid() const { return snap_; }
    void SetSnapToGrid(bool snap) { snap_ = snap; }
    // A length from the holder's origin, on the grid when snapping is on.
    double Snap(double value) const;

    // The items tell the scene when the operator has moved or resized objects.
    void NotifyGeometryEdited() { emit GeometryEdited(); }
    // A part of a selected object was chosen: the selection is another object now.
    void NotifyPartSelected() { emit selectionChanged(); }

  signals:
    void GeometryEdited();
    void FieldDropped(const QString &field, const QPointF &scenePoint);
    void ObjectDropped(const QString &className, int flag, const QPointF &scenePoint);

  protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent *event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent *event) override;
    void dropEvent(QGraphicsSceneDragDropEvent *event) override;

  private:
    Report &report_;
    Page *page_ = nullptr;
    std::vector<DesignBand> bands_;
    std::vector<ObjectItem *> items_;
    double gridStep_;
    bool snap_ = true;
};

} // namespace report
