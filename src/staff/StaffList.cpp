/*
 * Builds the staff list page and turns its controls into the condition of one page query. The
 * search box leaves its result in SearchCondition, while the status buttons and the department
 * tree are read afresh by ListCondition, so a handler just changes state and calls LoadFirstPage.
 * FirstShow starts two independent loads: the department tree, and the table's column names
 * followed by the grid layout, which decides the query's select list. Database work started here
 * runs in workers that hold the form through a QPointer and hand results back with QueueSync. The
 * buttons check a right, then pass on to the editor, the shared delete or the password reset.
 */
#include "staff/StaffList.h"

#include "base/Globals.h"
#include "base/Workers.h"
#include "common/IndicatedLoad.h"
#include "common/RightCodes.h"
#include "common/RightPrompts.h"
#include "dictionaries/FormParts.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridView.h"
#include "records/RecordQuery.h"
#include "settings/GridLayoutDialog.h"
#include "settings/GridLayoutStore.h"
#include "settings/ListColumnLoad.h"
#include "staff/StaffEdit.h"
#include "staff/StaffRecords.h"
#include "startup/DataModule.h"
#include "startup/DataModuleGridLook.h"
#include "uikit/BusyState.h"
#include "uikit/EnterKey.h"
#include "uikit/ListGridLook.h"
#include "uikit/Messages.h"
#include "uikit/NoDataHint.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

// Initial values are set before the matching signals are connected, so building the page starts no
// query; loading begins in FirstShow.
TFrm_Clt_StaffList::TFrm_Clt_StaffList(QWidget *parent) : TListForm(parent)
{
    setObjectName(QStringLiteral("TFrm_Clt_StaffList"));
    setWindowTitle(QStringLiteral("员工目录"));
    // The main window's client size is used once it is known; a width or height of 0 falls back to
    // 915 or 508.
    resize(MainClientWidth > 0 ? MainClientWidth : 915, MainClientHeight > 0 ? MainClientHeight : 508);

    PageControl1 = new QTabWidget(SidePanel());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setFixedWidth(200);
    auto *treePage = new QWidget;
    TreeView1 = new QTreeWidget(treePage);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setToolTip(QStringLiteral("单击右键更多操作......"));
    RadioButton1 = new QRadioButton(QStringLiteral("全部"), treePage);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("在职"), treePage);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setChecked(true);
    RadioButton3 = new QRadioButton(QStringLiteral("离职"), treePage);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    // Shown while the departments load.
    AID_Tree = new QLabel(QStringLiteral("正在加载部门..."), treePage);
    AID_Tree->setObjectName(QStringLiteral("AID_Tree"));
    AID_Tree->hide();
    auto *treeLayout = new QVBoxLayout(treePage);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addWidget(TreeView1, 1);
    treeLayout->addWidget(AID_Tree);
    auto *status = new QHBoxLayout;
    for (QRadioButton *button : {RadioButton1, RadioButton2, RadioButton3}) {
        status->addWidget(button);
        // The clicked signal is used rather than toggled: setChecked does not emit it, and toggled
        // would fire twice per change, once for the button going off and once for the one going
        // on. Changing the status drops the last search but leaves the text in Edit1.
        connect(button, &QRadioButton::clicked, this, [this] {
            SearchCondition = QStringLiteral("1=1");
            LoadFirstPage();
        });
    }
    treeLayout->addLayout(status);
    PageControl1->addTab(treePage, QStringLiteral("部门"));
    auto *side = new QVBoxLayout(SidePanel());
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(PageControl1);
    PopupMenu1 = MakeViewMenu(this, TreeView1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MenuItem13 = AddMenuCommand(PopupMenu1, "MenuItem13", "刷新");
    PopupMenu1->addSeparator();
    connect(AddMenuCommand(PopupMenu1, "MenuItem16", "展开"), &QAction::triggered, TreeView1,
            &QTreeView::expandAll);
    connect(AddMenuCommand(PopupMenu1, "MenuItem17", "收拢"), &QAction::triggered, TreeView1,
            &QTreeView::collapseAll);
    // Rebuilding the tree loses the selected department and does not reload the list. The rows
    // shown stay as they are, and the next load covers all departments unless one has been
    // selected again.
    connect(MenuItem13, &QAction::triggered, this, &TFrm_Clt_StaffList::LoadDepartmentTree);
    // A click loads even when the item was already current, which also makes it a way to drop a
    // search. Moving through the tree with the keys loads nothing by itself, but the next load
    // uses the item reached.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] {
        SearchCondition = QStringLiteral("1=1");
        LoadFirstPage();
    });

    auto *label6 = new QLabel(QStringLiteral("字段名："), TopPanel());
    label6->setObjectName(QStringLiteral("Label6"));
    ComboBox1 = new QComboBox(TopPanel());
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(StaffSearchModes());
    ComboBox1->setMaxVisibleItems(int(StaffSearchModes().size()));
    auto *label7 = new QLabel(QStringLiteral("条件："), TopPanel());
    label7->setObjectName(QStringLiteral("Label7"));
    Edit1 = new QLineEdit(TopPanel());
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(160);
    SpeedButton3 =
        MakeCommandButton(TopPanel(), "SpeedButton3", "查询", 80, QStyle::SP_FileDialogContentsView);
    SpBtAdd = MakeCommandButton(TopPanel(), "SpBtAdd", "新增", 90, QStyle::SP_FileDialogNewFolder);
    SpBtEdit = MakeCommandButton(TopPanel(), "SpBtEdit", "修改", 90, QStyle::SP_FileDialogDetailedView);
    SpBtDelete = MakeCommandButton(TopPanel(), "SpBtDelete", "删除", 90, QStyle::SP_TrashIcon);
    SpBtClose = MakeCommandButton(TopPanel(), "SpBtClose", "退出", 90, QStyle::SP_DialogCloseButton);
    auto *top = new QHBoxLayout(TopPanel());
    for (QWidget *widget : std::initializer_list<QWidget *>{label6, ComboBox1, label7, Edit1, SpeedButton3})
        top->addWidget(widget);
    top->addStretch();
    for (QToolButton *button : {SpBtAdd, SpBtEdit, SpBtDelete, SpBtClose})
        top->addWidget(button);
    // Connected after addItems, because the first item added becomes current and would fire this
    // at once. The last entry of StaffSearchModes needs no search text and lists without a search
    // condition straight away, so the order of that list matters here; other entries just move the
    // focus to the text field.
    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this](const QString &mode) {
        if (mode == StaffSearchModes().last()) {
            SearchCondition = QStringLiteral("1=1");
            LoadFirstPage();
        } else {
            Edit1->setFocus();
        }
    });
    OnEnterKey(ComboBox1, [this] { Edit1->setFocus(); });
    connect(SpeedButton3, &QToolButton::clicked, this, &TFrm_Clt_StaffList::SpeedButton3Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFrm_Clt_StaffList::SpeedButton3Click);
    connect(SpBtAdd, &QToolButton::clicked, this, &TFrm_Clt_StaffList::SpBtAddClick);
    connect(SpBtEdit, &QToolButton::clicked, this, &TFrm_Clt_StaffList::SpBtEditClick);
    // A double click takes the same path as the edit button, so the right is checked there too.
    connect(cxGDBTV_M, &QAbstractItemView::doubleClicked, this, &TFrm_Clt_StaffList::SpBtEditClick);
    connect(SpBtDelete, &QToolButton::clicked, this, &TFrm_Clt_StaffList::SpBtDeleteClick);
    connect(SpBtClose, &QToolButton::clicked, this, &QWidget::close);
    CloseOnEscape();

    // Must stay the same field as ListKey and the first argument of LayoutSelectList, since
    // N3Click reads the row's key from the view by this name.
    cxGDBTV_M->SetKeyFieldNames(QStringLiteral("staffid"));
    cxGDBTV_M->SetCheckBoxSelection(true);
    cxGrid1->setToolTip(QStringLiteral("单击右键更多操作......"));
    ApplyDataModuleGridLook(*cxGrid1);
    ShowNoDataHint(cxGDBTV_M);
    AutoResfreshPop1 = MakeViewMenu(this, cxGDBTV_M);
    N6 = AddRefreshCommand(this, AutoResfreshPop1);
    AutoResfreshPop1->addSeparator();
    N3 = AddMenuCommand(AutoResfreshPop1, "N3", "重置密码");
    AutoResfreshPop1->addSeparator();
    N8 = AddMenuCommand(AutoResfreshPop1, "N8", "导出数据");
    AutoResfreshPop1->addSeparator();
    N1 = AddMenuCommand(AutoResfreshPop1, "N1", "表格列配置");
    connect(N1, &QAction::triggered, this, &TFrm_Clt_StaffList::N1Click);
    connect(N6, &QAction::triggered, this, &TListForm::Refresh);
    connect(N3, &QAction::triggered, this, &TFrm_Clt_StaffList::N3Click);
    connect(N8, &QAction::triggered, this, [this] { ExportRows(QStringLiteral("0100306")); });
}

void TFrm_Clt_StaffList::FirstShow()
{
    ComboBox1->setCurrentIndex(0);
    SearchCondition = QStringLiteral("1=1");
    // The tree and the columns may arrive in either order: while the tree is empty
    // SelectedDepartment is empty, so a first page loaded by then is not narrowed by department.
    LoadDepartmentTree();
    StartLoaderThread([form = QPointer<TFrm_Clt_StaffList>(this)] {
        const QStringList columns = SourceColumnNames(QStringLiteral("aa_staff a"));
        QueueSync(form, [&columns](TFrm_Clt_StaffList *list) {
            // The names must be stored before SetupGrid, which measures the layout's fields
            // against them. The lambda refers to the worker's local list, so it has to run while
            // the worker is still inside this function.
            list->sourceColumns_ = columns;
            list->SetupGrid();
        });
    });
}

void TFrm_Clt_StaffList::SetupGrid()
{
    // The shown page is loaded again with the new columns (at the first show, the first page).
    StartListColumnLoad(
        this, StaffGridName, [](TListForm &list) { list.Refresh(); },
        [this](ui::GridView &view, const db::MemTable &layout) {
            view.SetColumns(GridColumnsFromLayout(layout));
            // Set together with the view's columns because ListFields returns it for the next page
            // query; a column whose field is not selected would have no value to show. Until a
            // layout has arrived the query selects just staffid.
            SelectFields = LayoutSelectList(QStringLiteral("staffid"), layout, sourceColumns_);
        });
}

void TFrm_Clt_StaffList::LoadDepartmentTree()
{
    StartIndicatedLoad(this, AID_Tree, [form = QPointer<TFrm_Clt_StaffList>(this)] {
        db::MemTable departments;
        QueryToMemTable(departments, QStringLiteral("aa_department"), QStringLiteral("departmentid,name"),
                        QStringLiteral("name asc"), QString(), QStringLiteral("useflag=0"));
        QueueSync(form, [&departments](TFrm_Clt_StaffList *list) {
            list->TreeView1->clear();
            auto *root = new QTreeWidgetItem(list->TreeView1, QStringList{QStringLiteral("全部")});
            // Column 1 is the name, the second field of "departmentid,name". If the query left the
            // table closed, the tree holds the root alone and TreeLoaded is still emitted.
            if (departments.Active())
                for (int row = 0; row < departments.RecordCount(); ++row)
                    new QTreeWidgetItem(root, QStringList{db::ValueAsString(departments.Value(row, 1))});
            list->TreeView1->expandAll();
            emit list->TreeLoaded();
        });
    });
}

QString TFrm_Clt_StaffList::SelectedDepartment() const
{
    const QTreeWidgetItem *node = TreeView1->currentItem();
    // Departments have the root as parent, while the root has none; that, and not its text, tells
    // them apart. The result is the department's name, not its departmentid.
    return node != nullptr && node->parent() != nullptr ? node->text(0) : QString();
}

// Evaluated from the controls as they stand at the time of the load. On a fresh page this gives
// StaffListCondition("1=1", Serving, ""), since RadioButton2 starts checked and no department is
// selected.
QString TFrm_Clt_StaffList::ListCondition()
{
    const StaffStatus status = RadioButton1->isChecked()   ? StaffStatus::All
                               : RadioButton2->isChecked() ? StaffStatus::Serving
                                                           : StaffStatus::Left;
    return StaffListCondition(SearchCondition, status, SelectedDepartment());
}

void TFrm_Clt_StaffList::SpeedButton3Click()
{
    const std::optional<QString> condition =
        StaffSearchCondition(ComboBox1->currentText(), Edit1->text(), SearchCondition);
    // Without a condition the list and the previous SearchCondition stay as they were. A new one
    // still combines with the chosen status and department, which a search does not reset.
    if (!condition)
        return;
    SearchCondition = *condition;
    LoadFirstPage();
}

void TFrm_Clt_StaffList::SpBtAddClick()
{
    if (CheckRight(this, QStringLiteral("0100303")))
        OpenEditor(0);
}

void TFrm_Clt_StaffList::SpBtEditClick()
{
    // The right comes first, so the table is not looked at without it. A closed or empty table
    // opens nothing, as there would be no current row to change.
    if (CheckRight(this, QStringLiteral("0100304")) && FDM_Master1.Active() && !FDM_Master1.IsEmpty())
        OpenEditor(1);
}

// The editor lives on the stack, so its fields must be set before RunRowEditor and it is gone when
// this returns. A new member starts with the department selected in the tree, or none at the root;
// a change works on the view's current row, whatever rows are ticked.
void TFrm_Clt_StaffList::OpenEditor(int mode)
{
    TFrm_AA_StaffEdit1 editor(this);
    editor.FormMode = mode;
    editor.SourceGridView = cxGDBTV_M;
    if (mode == 0)
        editor.PresetDepartmentName = SelectedDepartment();
    else
        editor.BitBtn1->hide();
    RunRowEditor(editor);
}

void TFrm_Clt_StaffList::SpBtDeleteClick()
{
    // Each row is checked inside its own delete, against the rows as they stand after the rows deleted
    // before it: of two administrators who can log in, one goes and the other is listed as refused.
    DeleteSelected(QStringLiteral("aa_staff"), QStringLiteral("staffid"), QStringLiteral("0100305"),
                   QStringLiteral("是否确定删除？"), {}, [](db::Connection &connection, const QString &key) {
                       // The check uses the connection it is handed, the delete's own, and an
                       // empty text lets the row go.
                       return StaffRowDeleteRefusal(connection, key.toInt());
                   });
}

void TFrm_Clt_StaffList::N3Click()
{
    if (!IsAdministrator()) {
        ShowInfoMessage(this, PasswordResetRefusalText());
        return;
    }
    if (!FDM_Master1.Active() || FDM_Master1.IsEmpty())
        return;
    if (!AskQuestion(this, QStringLiteral("是否确定重置登录密码为空？")))
        return;
    // The focused row counts here, not the ticked ones. Without a current index row() is -1 and
    // max makes it 0, the first row, which exists because an empty table has already returned
    // above.
    const int row = std::max(cxGDBTV_M->currentIndex().row(), 0);
    // Read before the worker starts and captured by value, so moving the focus meanwhile does not
    // change whose password is reset.
    const int staffId = cxGDBTV_M->Value(row, QStringLiteral("staffid")).toInt();
    StartLoaderThread([form = QPointer<TFrm_Clt_StaffList>(this), staffId] {
        BusyScope busy(QPointer<QWidget>(form.data()), WaitSavingText);
        const QString result = ResetStaffPassword(staffId);
        // Ended before the message is queued, so the waiting text is not still up while the result
        // is shown.
        busy.End();
        QueueSync(form, [&result](TFrm_Clt_StaffList *list) {
            // An empty result means success; otherwise it is the text to show. PasswordReset
            // follows in both cases.
            ShowInfoMessage(list, result.isEmpty() ? QStringLiteral("重置密码成功！") : result);
            emit list->PasswordReset();
        });
    });
}

void TFrm_Clt_StaffList::N1Click()
{
    if (!CheckRight(this, QStringLiteral("0101403")))
        return;
    TFrm_Clt_GridCfg dialog;
    dialog.GridName = StaffGridName;
    dialog.exec();
    // The layout alone is loaded again; sourceColumns_ keeps the names read at the first show.
    if (dialog.LayoutChanged != 0)
        SetupGrid();
}
