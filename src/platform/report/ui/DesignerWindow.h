#pragma once

#include "platform/report/Property.h"
#include "platform/report/TemplateFile.h"

#include <QDialog>
#include <QUndoStack>

#include <functional>
#include <vector>

class QComboBox;
class QGraphicsView;
class QLabel;
class QListWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

// The report designer: the template's page over a QGraphicsScene (label stock, bands, objects with move
// and resize handles snapping to a grid), the object palette by category, the fields of dataset 1 that
// drag onto the page as text objects, the user functions by category with their descriptions, the
// property inspector, page and label-stock setup, undo and redo, and saving back to the loaded file.
namespace report
{

class Band;
class DesignScene;
enum class BandKind;
class PropertyInspector;
class Ruler;
class Report;
class ReportComponent;

class DesignerWindow : public QDialog
{
    Q_OBJECT
  public:
    explicit DesignerWindow(Report &report, QWidget *parent = nullptr);

    DesignScene *Scene() const { return scene_; }
    QGraphicsView *View() const { return view_; }
    PropertyInspector *Inspector() const { return inspector_; }
    QUndoStack &UndoStack() { return undo_; }
    bool IsModified() const { return !undo_.isClean(); }

    // The operator's commands, also reachable from tests and tools. Those that make objects return them;
    // nullptr or an empty list when the change was refused (the operator is told why), for then it was
    // taken back and what it made is gone.
    ReportComponent *InsertObject(const QString &className, int flag, const QPointF &scenePoint);
    ReportComponent *InsertField(const QString &field, const QPointF &scenePoint);
    // A field dropped on the page: onto an object bound to data (a barcode) it binds that object to the
    // field, anywhere else it becomes a new text object printing it.
    void DropField(const QString &field, const QPointF &scenePoint);
    // Gives the selected object's property (a dotted path) a value; false when refused (the operator is
    // told why).
    bool SetProperty(const QString &path, const QVariant &value);
    void DeleteSelection();
    void MoveSelection(double dx, double dy);
    // The clipboard: the selected objects as a template fragment; pasted copies get names of their own and
    // are selected.
    void CopySelection();
    std::vector<ReportComponent *> Paste();
    std::vector<ReportComponent *> DuplicateSelection();
    // Aligns, spreads or restacks the selected objects as one step.
    void ArrangeSelection(const QString &text,
                          const std::function<void(const std::vector<ReportComponent *> &)> &operation);
    // The status line, with a warning naming the objects that lie outside the label.
    QString StatusText() const;
    // Takes the places and sizes the items show into the objects (after a drag with the mouse).
    void CommitItemGeometry();
    void InsertFunction(const QString &name);
    // Adds a band of the kind to the page (a title, header or footer strip, or a master data band); nullptr
    // when the change was refused.
    Band *InsertBand(BandKind kind);
    void OpenPageSetup();
    void PreviewReport();
    // Saves to the loaded file (or asks for one); true when written.
    bool Save();
    void SetZoom(double zoom);
    void FitPage();
    void SelectObject(ReportComponent *object);
    // The page of the template the designer shows and edits.
    int PageIndex() const { return pageIndex_; }
    void ShowPage(int index);

    // Esc and the close button: asks whether to save a changed template.
    void reject() override;

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    friend class SnapshotCommand;

    QWidget *BuildPalette();
    QWidget *BuildFieldList();
    QWidget *BuildFunctionList();
    void BuildToolBar(QVBoxLayout *layout);
    // Runs a change of the template as one step that undo takes back. A change whose copy would not read
    // back whole is taken back at once, with a message; false then. Without a sound copy of the template
    // from before the change, there is nothing to go back to: the change stays, with a message, and true.
    bool Change(const QString &text, const std::function<void()> &mutate);
    void Restore(const TemplateCopy &copy, const QStringList &selection);
    // Whether the copy reads back as the template in the designer.
    bool IsFaithfulCopy(const TemplateCopy &copy);
    void RebuildScene(const QStringList &selection);
    // A value given in the inspector, for the object it shows.
    void ApplyInspectorEdit(const QString &path, const QVariant &value);
    // SetProperty for the given object, chosen or not.
    bool SetProperty(ReportComponent *object, const QString &path, const QVariant &value);
    void RefreshInspector();
    void UpdateStatus();
    void UpdateTitle();
    QStringList SelectionNames() const;
    QPointF DefaultInsertPoint() const;
    // The arrow keys move the selected objects by a grid step; false for other keys.
    bool MoveSelectionByKey(int key);

    Report &report_;
    QUndoStack undo_;
    TemplateCopy faithfulCopy_; // the last copy known to read back whole
    int pageIndex_ = 0;
    double zoom_ = 1;
    bool fitting_ = true; // the zoom follows the view's size (整页)
    DesignScene *scene_ = nullptr;
    QGraphicsView *view_ = nullptr;
    PropertyInspector *inspector_ = nullptr;
    QTreeWidget *palette_ = nullptr;
    QListWidget *fields_ = nullptr;
    QTreeWidget *functions_ = nullptr;
    QTextBrowser *functionHelp_ = nullptr;
    QComboBox *zoomBox_ = nullptr;
    QComboBox *pageBox_ = nullptr;
    Ruler *topRuler_ = nullptr;
    Ruler *leftRuler_ = nullptr;
    QLabel *status_ = nullptr;
    int insertCount_ = 0;
};

} // namespace report
