#include "dictionaries/BaseList.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "base/Workers.h"
#include "common/DeleteRows.h"
#include "common/FailedRowsDialog.h"
#include "common/GridExport.h"
#include "common/RightPrompts.h"
#include "dictionaries/BaseEdit.h"
#include "dictionaries/DictionaryKinds.h"
#include "dictionaries/FormParts.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridView.h"
#include "records/FailureText.h"
#include "records/RecordQuery.h"
#include "startup/DataModuleGridLook.h"
#include "uikit/BusyState.h"
#include "uikit/GridBusy.h"
#include "uikit/Messages.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// The busy step of one worker: entered when made, left when destroyed.
class GridBusyScope
{
  public:
    GridBusyScope(QPointer<TFrm_AA_BaseList> form, const QString &text, bool keepPosition)
        : form_(std::move(form)), keepPosition_(keepPosition)
    {
        QueueSync(form_, [&](TFrm_AA_BaseList *list) { list->SetGridBusy(true, text, keepPosition); });
    }
    ~GridBusyScope()
    {
        try {
            QueueSync(form_, [keep = keepPosition_](TFrm_AA_BaseList *list) {
                list->SetGridBusy(false, QString(), keep);
            });
        } catch (const std::exception &failure) {
            WriteErrorLog(FailureText(failure), logcode::Query);
        }
    }
    GridBusyScope(const GridBusyScope &) = delete;
    GridBusyScope &operator=(const GridBusyScope &) = delete;

  private:
    QPointer<TFrm_AA_BaseList> form_;
    bool keepPosition_;
};

} // namespace

TFrm_AA_BaseList::TFrm_AA_BaseList(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TFrm_AA_BaseList"));
    setWindowTitle(QStringLiteral("系统字典"));
    resize(664, 687);

    auto *panel2 = new QWidget(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    SpBtAdd = MakeCommandButton(panel2, "SpBtAdd", "新增", 90, QStyle::SP_FileDialogNewFolder);
    SpBtEdit = MakeCommandButton(panel2, "SpBtEdit", "修改", 90, QStyle::SP_FileDialogDetailedView);
    SpBtDelete = MakeCommandButton(panel2, "SpBtDelete", "删除", 90, QStyle::SP_TrashIcon);
    SpBtClose = MakeCommandButton(panel2, "SpBtClose", "退出", 90, QStyle::SP_DialogCloseButton);
    auto *top = new QHBoxLayout(panel2);
    top->setContentsMargins(4, 0, 4, 0);
    top->addWidget(SpBtAdd);
    top->addWidget(SpBtEdit);
    top->addWidget(SpBtDelete);
    top->addStretch();
    top->addWidget(SpBtClose);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    TreeView1 = new QTreeWidget(Splitter1);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setFrameShape(QFrame::NoFrame);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QIcon nodeIcon = QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
    nodeIcon.addPixmap(QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16),
                       QIcon::Selected);
    for (const DictionaryKind &kind : DictionaryKinds()) {
        auto *node = new QTreeWidgetItem(TreeView1, QStringList{kind.caption});
        node->setIcon(0, nodeIcon);
    }
    cxGrid1 = new ui::Grid(Splitter1);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setToolTip(QStringLiteral("单击右键更多操作......"));
    cxGDBTV_M = cxGrid1->View();
    cxGDBTV_M->setObjectName(QStringLiteral("cxGDBTV_M"));
    cxGDBTV_M->SetTable(&FDM_Master1);
    cxGDBTV_M->SetCheckBoxSelection(true);
    cxGDBTV_M->SetColumns({ui::GridColumnSpec(QStringLiteral("name"), QStringLiteral("名称"), 168),
                           ui::GridColumnSpec(QStringLiteral("namecode"), QStringLiteral("助记码"), 120),
                           ui::GridColumnSpec(QStringLiteral("defaultflag"), QStringLiteral("默认标志"), 90,
                                              ui::GridEditorKind::CheckBox),
                           ui::GridColumnSpec(QStringLiteral("useflag"), QStringLiteral("停用标志"), 90,
                                              ui::GridEditorKind::CheckBox)});
    ApplyDataModuleGridLook(*cxGrid1);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({145, 519});

    AutoResfreshPop1 = MakeViewMenu(this, cxGDBTV_M);
    N6 = AddMenuCommand(AutoResfreshPop1, "N6", "刷新");
    N6->setShortcut(QKeySequence(Qt::Key_F5));
    addAction(N6);
    AutoResfreshPop1->addSeparator()->setObjectName(QStringLiteral("N5"));
    N8 = AddMenuCommand(AutoResfreshPop1, "N8", "导出数据");
    LayOutListDialog(this, panel2, Splitter1);

    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { TreeView1Click(); });
    connect(SpBtAdd, &QToolButton::clicked, this, &TFrm_AA_BaseList::SpBtAddClick);
    connect(SpBtEdit, &QToolButton::clicked, this, &TFrm_AA_BaseList::SpBtEditClick);
    connect(cxGDBTV_M, &QAbstractItemView::doubleClicked, this, &TFrm_AA_BaseList::SpBtEditClick);
    connect(SpBtDelete, &QToolButton::clicked, this, &TFrm_AA_BaseList::SpBtDeleteClick);
    connect(SpBtClose, &QToolButton::clicked, this, &QDialog::close);
    connect(N6, &QAction::triggered, this, &TFrm_AA_BaseList::Refresh);
    connect(N8, &QAction::triggered, this, &TFrm_AA_BaseList::ExportRows);
}

TFrm_AA_BaseList::~TFrm_AA_BaseList()
{
    // The grid's model watches FDM_Master1, which goes before the child widgets do.
    cxGDBTV_M->SetTable(nullptr);
}

void TFrm_AA_BaseList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    TreeView1Click();
}

void TFrm_AA_BaseList::closeEvent(QCloseEvent *event)
{
    FDM_Master1.Close();
    QDialog::closeEvent(event);
}

void TFrm_AA_BaseList::TreeView1Click()
{
    const QTreeWidgetItem *node = TreeView1->currentItem();
    if (node == nullptr)
        return;
    WhereCondition.clear();
    KindCaption = node->text(0);
    if (const DictionaryKind *kind = FindDictionaryKindByCaption(KindCaption)) {
        KeyField = kind->keyField;
        KindName = kind->kindName;
        TableName = kind->table;
    }
    cxGDBTV_M->SetKeyFieldNames(KeyField);
    NameField = QStringLiteral("name");
    StartLoad();
}

void TFrm_AA_BaseList::Refresh()
{
    StartLoad();
}

void TFrm_AA_BaseList::StartLoad()
{
    if (TableName.isEmpty())
        return;
    const QString order =
        QStringLiteral("defaultflag asc,useflag desc,") + KeyField + QStringLiteral(" desc");
    StartLoaderThread([form = QPointer<TFrm_AA_BaseList>(this), table = TableName, key = KeyField,
                       condition = WhereCondition, order] {
        {
            GridBusyScope busy(form, WaitLoadingText, false);
            try {
                db::MemTable rows;
                QueryToMemTable(rows, table, QStringLiteral("*"), order, key, condition);
                QueueSync(form, [&rows](TFrm_AA_BaseList *list) {
                    list->cxGDBTV_M->SwapTable(rows);
                    list->cxGDBTV_M->ResetSorting();
                });
            } catch (const std::exception &failure) {
                WriteErrorLog(FailureText(failure), logcode::Query);
            }
        }
        QueueSync(form, [](TFrm_AA_BaseList *list) { emit list->ItemsLoaded(); });
    });
}

void TFrm_AA_BaseList::SetGridBusy(bool busy, const QString &text, bool keepPosition)
{
    ::SetGridBusy(this, cxGDBTV_M, busy, text, keepPosition);
}

void TFrm_AA_BaseList::SpBtAddClick()
{
    if (CheckRight(this, QStringLiteral("0100103")))
        OpenEditor(0);
}

void TFrm_AA_BaseList::SpBtEditClick()
{
    if (!CheckRight(this, QStringLiteral("0100104")))
        return;
    if (FDM_Master1.Active() && !FDM_Master1.IsEmpty())
        OpenEditor(1);
}

void TFrm_AA_BaseList::OpenEditor(int mode)
{
    TFrm_AA_BaseEdit1 editor(this);
    editor.KindCaption = KindCaption;
    editor.KindName = KindName;
    editor.TableName = TableName;
    editor.NameField = NameField;
    editor.KeyField = KeyField;
    editor.EditMode = mode;
    editor.CallerView = cxGDBTV_M;
    editor.exec();
}

void TFrm_AA_BaseList::SpBtDeleteClick()
{
    if (!CheckRight(this, QStringLiteral("0100105")))
        return;
    if (!FDM_Master1.Active() || FDM_Master1.IsEmpty())
        return;
    if (cxGDBTV_M->SelectedDisplayRows().empty()) {
        ShowInfoMessage(this, QStringLiteral("请先勾选要删除的数据！"));
        return;
    }
    if (!AskQuestion(this, QStringLiteral("是否确定删除？")))
        return;
    StartLoaderThread([form = QPointer<TFrm_AA_BaseList>(this), table = TableName, key = KeyField] {
        QString failures;
        {
            GridBusyScope busy(form, WaitDeletingText, true);
            try {
                failures = DeleteSelectedGridRows(QPointer<QWidget>(form.data()), QStringLiteral("cxGDBTV_M"),
                                                  table, key);
            } catch (const std::exception &failure) {
                WriteErrorLog(FailureText(failure), logcode::Delete);
            }
        }
        QueueSync(form, [&failures](TFrm_AA_BaseList *list) {
            if (!failures.isEmpty())
                ShowFailedRows(list, failures);
            emit list->ItemsDeleted();
        });
    });
}

void TFrm_AA_BaseList::ExportRows()
{
    ExportGridToFile(this, cxGDBTV_M, QStringLiteral("0100106"));
}
