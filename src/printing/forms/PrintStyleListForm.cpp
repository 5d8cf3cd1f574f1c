/*
 * Lists the print styles of one type and runs the operator's actions on them: edit, add, import,
 * export, restore, delete and preview. StartLoad reads the rows on a worker and swaps them into
 * the grid; FDM_Master1, iStyleFlag and the grid's focused row are the state the button handlers
 * share. Most actions use the focused row through HasCurrentStyle and CurrentValue, while deletion
 * uses the selected rows. Workers reach the grid only through QueueSync, and each BeginUpdate and
 * busy state set before the work is ended in the last step on the UI thread.
 */
#include "printing/forms/PrintStyleListForm.h"

#include "base/Globals.h"
#include "base/Workers.h"
#include "common/FailedRowsDialog.h"
#include "common/RightPrompts.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridView.h"
#include "printing/PrintStyles.h"
#include "printing/StyleFiles.h"
#include "printing/forms/PrintStyleEditDialog.h"
#include "printing/forms/StyleRuns.h"
#include "records/RecordQuery.h"
#include "startup/DataModule.h"
#include "startup/DataModuleGridLook.h"
#include "uikit/BusyState.h"
#include "uikit/EnterKey.h"
#include "uikit/ListGridLook.h"
#include "uikit/Messages.h"
#include "uikit/NoDataHint.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

const QString addRight = QStringLiteral("0101003");
// Covers three actions: editing the template, changing the header and restoring the file. In the
// same way addRight covers both a new style and an import.
const QString changeRight = QStringLiteral("0101004");
const QString deleteRight = QStringLiteral("0101005");
const QString exportRight = QStringLiteral("0101006");
const QString lbtFilter = QStringLiteral("*.lbt *.LBT");

// A copy of what the deletion needs from one selected row, taken while the grid may be read.
// displayRow serves only the failure text; the grid row is found again by printCfgId.
struct DeleteTarget {
    int displayRow;
    int printCfgId;
    QString printFile;
};

} // namespace

TFrm_PR_PrintCfgList::TFrm_PR_PrintCfgList(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_PR_PrintCfgList"));
    setWindowTitle(QStringLiteral("打印配置"));
    resize(769, 561);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setFixedWidth(145);
    TreeView1->addTopLevelItem(new QTreeWidgetItem({printing::ProductLabelTypeName}));

    cxGrid1 = new ui::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGDBTV_M = cxGrid1->View();
    cxGDBTV_M->setObjectName(QStringLiteral("cxGDBTV_M"));
    cxGDBTV_M->SetTable(&FDM_Master1);
    // KeyValue and FindDisplayRowByKey depend on this key, and the deletion uses both to find its
    // rows again.
    cxGDBTV_M->SetKeyFieldNames(QStringLiteral("printcfgid"));
    cxGDBTV_M->SetCheckBoxSelection(true);
    cxGDBTV_M->SetColumns(
        {{QStringLiteral("stylename"), QStringLiteral("样式名称"), 160},
         {QStringLiteral("MydefineName"), QStringLiteral("自定义抬头"), 160},
         {QStringLiteral("remark"), QStringLiteral("说明"), 260, ui::GridEditorKind::Popup},
         {QStringLiteral("defaultstyle"), QStringLiteral("默认"), 80, ui::GridEditorKind::CheckBox},
         {QStringLiteral("PrintFile"), QStringLiteral("打印文件名称"), 130}});
    cxGDBTV_M->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch); // the columns fill the width
    ApplyDataModuleGridLook(*cxGrid1);
    ShowNoDataHint(cxGDBTV_M);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedWidth(150);
    auto *buttons = new QVBoxLayout(panel);
    // Builds one action button and stores it in the member passed by reference. The calls below
    // also fix the order from top to bottom, because each button is added to the layout at once.
    const auto button = [&](QPushButton *&target, const char *name, const QString &caption,
                            void (TFrm_PR_PrintCfgList::*handler)()) {
        target = new QPushButton(caption, panel);
        target->setObjectName(QString::fromLatin1(name));
        target->setFixedSize(120, 36);
        PressOnlyWhenFocused(target);
        connect(target, &QPushButton::clicked, this, handler);
        buttons->addWidget(target);
    };
    button(BitBtn1, "BitBtn1", QStringLiteral("编辑样式"), &TFrm_PR_PrintCfgList::BitBtn1Click);
    button(BitBtn2, "BitBtn2", QStringLiteral("新增样式"), &TFrm_PR_PrintCfgList::BitBtn2Click);
    button(BitBtn8, "BitBtn8", QStringLiteral("修改抬头"), &TFrm_PR_PrintCfgList::BitBtn8Click);
    BitBtn8->setToolTip(QStringLiteral("点击修改自定义抬头、默认样式"));
    button(BitBtn10, "BitBtn10", QStringLiteral("导入样式"), &TFrm_PR_PrintCfgList::BitBtn10Click);
    button(BitBtn4, "BitBtn4", QStringLiteral("导出样式"), &TFrm_PR_PrintCfgList::BitBtn4Click);
    button(BitBtn9, "BitBtn9", QStringLiteral("恢复默认"), &TFrm_PR_PrintCfgList::BitBtn9Click);
    button(BitBtn7, "BitBtn7", QStringLiteral("删除样式"), &TFrm_PR_PrintCfgList::BitBtn7Click);
    button(BitBtn5, "BitBtn5", QStringLiteral("预览样式"), &TFrm_PR_PrintCfgList::BitBtn5Click);
    // The stretch takes up the free height, which keeps the exit button at the bottom, apart from
    // the actions.
    buttons->addStretch();
    BitBtn3 = new QPushButton(QStringLiteral("退出(&C)"), panel);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setFixedSize(120, 36);
    PressOnlyWhenFocused(BitBtn3);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(BitBtn3);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(TreeView1);
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(panel);

    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (!item)
            return;
        // The position in the tree is the style type itself: the first item gives 0 and so loads
        // flag=0. New items therefore have to be added in the order of the type numbers.
        iStyleFlag = TreeView1->indexOfTopLevelItem(item);
        sBaseWhere = QStringLiteral(" 1=1");
        StartLoad();
    });
    // A double click takes the same way as the header button, including its check of the right.
    connect(cxGDBTV_M, &QAbstractItemView::doubleClicked, this, &TFrm_PR_PrintCfgList::BitBtn8Click);
}

TFrm_PR_PrintCfgList::~TFrm_PR_PrintCfgList()
{
    // The grid's model watches FDM_Master1, which goes before the child widgets do.
    cxGDBTV_M->SetTable(nullptr);
}

// Loads and sizes the form on the first show only, so showing it again keeps the rows and the size
// the operator chose.
void TFrm_PR_PrintCfgList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    iStyleFlag = 0;
    sBaseWhere = QStringLiteral(" 1=1");
    TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    StartLoad();
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // The division comes first and drops the remainder: a width of 1366 gives 341 * 3 = 1023,
        // and 1920 gives 1440.
        resize(area.width() / 4 * 3, area.height() / 4 * 3);
    }
}

// Enforces a minimum of 835 by 500. The constructor's 769 by 561 becomes 835 by 561; the inner
// resize brings a second resizeEvent, which finds both limits met and stops there.
void TFrm_PR_PrintCfgList::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (width() < 835 || height() < 500)
        resize(std::max(width(), 835), std::max(height(), 500));
}

// Works in three steps: the UI thread locks the grid and builds the condition, the worker queries,
// and the UI thread swaps the rows in. The steps share locals by reference, so QueueSync must not
// return before its function has run.
void TFrm_PR_PrintCfgList::StartLoad()
{
    StartLoaderThread([form = QPointer<TFrm_PR_PrintCfgList>(this)] {
        QString where;
        QueueSync(form, [&](TFrm_PR_PrintCfgList *f) {
            SetBusy(f, true, WaitLoadingText);
            f->cxGDBTV_M->BeginUpdate();
            // For style type 0 this gives " 1=1 and flag=0"; the condition that is always true
            // lets further parts be joined with "and".
            f->sWhere = f->sBaseWhere + QStringLiteral(" and flag=") + QString::number(f->iStyleFlag);
            where = f->sWhere;
        });
        db::MemTable rows;
        // Default styles come first, then the others by number.
        QueryToMemTable(rows, QStringLiteral("pr_printcfg"), QStringLiteral("*"),
                        QStringLiteral("defaultstyle desc,curno asc"), QString(), where);
        QueueSync(form, [&](TFrm_PR_PrintCfgList *f) {
            // The rows change while the grid is still locked by BeginUpdate, and Loaded is emitted
            // last, when the grid is usable again.
            f->cxGDBTV_M->SwapTable(rows);
            f->cxGDBTV_M->ResetSorting();
            f->cxGDBTV_M->EndUpdate();
            SetBusy(f, false, QString());
            // Focusing a row gives HasCurrentStyle a valid index, so the buttons work right after
            // a load.
            if (f->cxGDBTV_M->RowCount() > 0)
                f->cxGDBTV_M->FocusFirstRow();
            emit f->Loaded();
        });
    });
}

// Has to hold before CurrentValue is called, which reads the focused row without a check of its
// own.
bool TFrm_PR_PrintCfgList::HasCurrentStyle() const
{
    return FDM_Master1.Active() && !FDM_Master1.IsEmpty() && cxGDBTV_M->currentIndex().isValid();
}

QString TFrm_PR_PrintCfgList::CurrentValue(const QString &field) const
{
    return cxGDBTV_M->Value(cxGDBTV_M->currentIndex().row(), field).toString();
}

// Tells two cases apart: a row without a file name shows the caller's text, and a name whose file
// cannot be found shows the missing-file text. True means the template exists on disk.
bool TFrm_PR_PrintCfgList::CurrentTemplateReady(const QString &noFileText)
{
    const QString printFile = CurrentValue(QStringLiteral("PrintFile"));
    if (printFile.isEmpty()) {
        ShowInfoMessage(this, noFileText);
        return false;
    }
    const QString path = printing::StyleTemplatePath(printFile);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        ShowInfoMessage(this, QStringLiteral("样式文件不存在或丢失！"));
        return false;
    }
    return true;
}

// The editor's fields are set before exec because its showEvent reads them. With the grid in
// pListView the editor writes the saved row itself, so no reload follows.
void TFrm_PR_PrintCfgList::OpenEditor(int editFlag, const QString &importFile)
{
    TFrm_PR_PrintCfgEdit1 editor(this);
    editor.iEditFlag = editFlag;
    editor.iStyleFlag = iStyleFlag;
    editor.sImportFile = importFile;
    editor.pListView = cxGDBTV_M;
    // Suggests a name taken from the file; the editor's load for a new style leaves this box
    // alone.
    if (!importFile.isEmpty())
        editor.Edit1->setText(printing::StyleNameFromFile(importFile));
    editor.exec();
}

void TFrm_PR_PrintCfgList::BitBtn1Click()
{
    // The right is checked before the row, so an operator without it is refused even when the list
    // is empty.
    if (!CheckRight(this, changeRight) || !HasCurrentStyle())
        return;
    if (CurrentTemplateReady(QStringLiteral("请选择您要编辑的样式！")))
        printing::DesignStyle(this, CurrentValue(QStringLiteral("printcfgid")).toInt());
}

void TFrm_PR_PrintCfgList::BitBtn2Click()
{
    if (CheckRight(this, addRight))
        OpenEditor(0, QString());
}

void TFrm_PR_PrintCfgList::BitBtn8Click()
{
    if (CheckRight(this, changeRight) && HasCurrentStyle())
        OpenEditor(1, QString());
}

void TFrm_PR_PrintCfgList::BitBtn10Click()
{
    if (!CheckRight(this, addRight))
        return;
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("导入样式"), QString(), lbtFilter);
    if (!file.isEmpty())
        ImportPrintStyle(file);
}

// An import is a new style, mode 0, whose template is the chosen file and not the sample.
void TFrm_PR_PrintCfgList::ImportPrintStyle(const QString &file)
{
    OpenEditor(0, file);
}

void TFrm_PR_PrintCfgList::BitBtn4Click()
{
    if (!CheckRight(this, exportRight) || !HasCurrentStyle())
        return;
    // Proposes the style name plus ".lbt". DontConfirmOverwrite keeps the dialog from asking when
    // the chosen file already exists.
    const QString target = QFileDialog::getSaveFileName(
        this, QStringLiteral("导出样式"), CurrentValue(QStringLiteral("stylename")) + QStringLiteral(".lbt"),
        lbtFilter, nullptr, QFileDialog::DontConfirmOverwrite);
    if (!target.isEmpty())
        ExportPrintStyle(target);
}

void TFrm_PR_PrintCfgList::ExportPrintStyle(const QString &target)
{
    ShowInfoMessage(this, printing::ExportStyleFile(CurrentValue(QStringLiteral("PrintFile")), target)
                              ? QStringLiteral("导出成功！")
                              : QStringLiteral("导出失败！"));
}

void TFrm_PR_PrintCfgList::BitBtn9Click()
{
    if (!CheckRight(this, changeRight) || !HasCurrentStyle())
        return;
    if (!AskQuestion(this, QStringLiteral("是否确定恢复默认样式？")))
        return;
    const QString printFile = CurrentValue(QStringLiteral("PrintFile"));
    if (printFile.isEmpty())
        return ShowInfoMessage(this, QStringLiteral("请选择您要恢复的样式！"));
    // The returned text is empty on success and otherwise holds the message for the operator.
    const QString error = printing::RestoreStyleFile(printFile, iStyleFlag);
    ShowInfoMessage(this, error.isEmpty() ? QStringLiteral("恢复成功！") : error);
}

// Deletes in two halves: the worker removes the styles and notes which ones succeeded, then the UI
// thread takes just those rows out of the grid. A style that could not be deleted stays in the
// list.
void TFrm_PR_PrintCfgList::BitBtn7Click()
{
    if (!CheckRight(this, deleteRight) || !HasCurrentStyle())
        return;
    if (!AskQuestion(this, QStringLiteral("是否确定删除？")))
        return;
    std::vector<DeleteTarget> targets;
    // Collected before the worker starts, since the grid may only be read on the UI thread.
    for (int row : cxGDBTV_M->SelectedDisplayRows())
        targets.push_back({row, cxGDBTV_M->KeyValue(row).toInt(),
                           cxGDBTV_M->Value(row, QStringLiteral("PrintFile")).toString()});
    SetBusy(this, true, WaitDeletingText);
    cxGDBTV_M->BeginUpdate();
    StartLoaderThread([form = QPointer<TFrm_PR_PrintCfgList>(this), targets] {
        QString failures;
        std::vector<int> deleted;
        // From the last selected row to the first, each row on its own.
        for (auto target = targets.rbegin(); target != targets.rend(); ++target) {
            const Outcome outcome = printing::DeletePrintStyle(target->printCfgId, target->printFile);
            // A failure does not end the loop; it adds a line to the report. Display rows count
            // from 0 and the text from 1, so row 2 is reported as 序号3.
            if (outcome)
                deleted.push_back(target->printCfgId);
            else
                failures += QStringLiteral("序号") + QString::number(target->displayRow + 1) +
                            QStringLiteral("：") + outcome.error + QStringLiteral("\r\n");
        }
        QueueSync(form, [&](TFrm_PR_PrintCfgList *f) {
            for (int key : deleted) {
                // Looked up anew for each key because every deletion shifts the rows behind it:
                // once row 1 is gone, the former row 2 is row 1. A key no longer in the grid is
                // skipped.
                const int row = f->cxGDBTV_M->FindDisplayRowByKey(key);
                if (row < 0)
                    continue;
                // Deselected first, while the display row still points to this style, so that the
                // selection does not pass to the row that moves up.
                f->cxGDBTV_M->SetRowSelected(row, false);
                f->FDM_Master1.MoveTo(f->cxGDBTV_M->TableRow(row));
                f->FDM_Master1.Delete();
            }
            f->cxGDBTV_M->EndUpdate();
            SetBusy(f, false, QString());
            if (!failures.isEmpty())
                ShowFailedRows(f, failures);
            // Emitted after every run, also when some or all of the deletions failed.
            emit f->Deleted();
        });
    });
}

// Needs a focused row and an existing template file; no right is asked for here.
void TFrm_PR_PrintCfgList::BitBtn5Click()
{
    if (!HasCurrentStyle())
        return;
    if (CurrentTemplateReady(QStringLiteral("请选择您要预览的样式！")))
        printing::PreviewStyle(this, CurrentValue(QStringLiteral("printcfgid")).toInt());
}
