/*
 * Shows the backup log as a grid beside a tree of date ranges, and lets the operator delete rows
 * with their archives or export them. The tree only supplies the current node: a click starts a
 * load, and the list then asks the tree for its condition. Loading, deleting and exporting are
 * done by TListForm. While such work runs, the dialog refuses to close, because the worker still
 * uses the list.
 */
#include "backup/BackupLogDialog.h"

#include "backup/BackupLogRows.h"

#include "common/DateRangeTree.h"
#include "common/ListForm.h"
#include "dictionaries/FormParts.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridView.h"
#include "startup/DataModule.h"
#include "startup/DataModuleGridLook.h"
#include "uikit/BusyState.h"
#include "uikit/ListGridLook.h"
#include "uikit/NoDataHint.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// The list of xt_baklog rows; its date range comes from the dialog's tree when a load starts.
class BackupLogList : public TListForm
{
  public:
    // The tree is only borrowed and must live as long as the list can start a load.
    BackupLogList(QTreeWidget *tree, QWidget *parent) : TListForm(parent), tree_(tree) {}
    using TListForm::SidePanel;
    using TListForm::TopPanel;

  protected:
    QString ListFrom() const override { return QStringLiteral("xt_baklog"); }
    QString ListFields() const override { return QStringLiteral("*"); }
    QString ListKey() const override { return QStringLiteral("baklogid"); }
    // The highest id comes first, so the rows added last stand at the top.
    QString ListOrder() const override { return QStringLiteral("baklogid desc"); }
    QString ListCondition() override
    {
        // Read afresh each time the condition is asked for, so a refresh follows the current
        // selection. Without a current node the condition is built from an empty text.
        const QTreeWidgetItem *node = tree_->currentItem();
        return BackupLogCondition(node != nullptr ? node->text(0) : QString());
    }

  private:
    QTreeWidget *tree_;
};

} // namespace

// The tree is made before the list because the list's constructor stores the pointer to it.
TFrm_Clt_BakLog::TFrm_Clt_BakLog(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TFrm_Clt_BakLog"));
    setWindowTitle(QStringLiteral("备份日志"));
    setMinimumSize(835, 500);

    TreeView1 = MakeDateRangeTree([this] { TreeView1Click(); });
    TreeView1->setFrameShape(QFrame::NoFrame);

    // The local pointer keeps the BackupLogList type, whose side and top panels are filled below.
    auto *list = new BackupLogList(TreeView1, this);
    List = list;
    List->setObjectName(QStringLiteral("Panel2"));
    List->setWindowTitle(windowTitle()); // the export names its file after it

    PageControl1 = new QTabWidget(list->SidePanel());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setFixedWidth(160);
    // The tab widget becomes the tree's parent here and so takes care of deleting it.
    PageControl1->addTab(TreeView1, QStringLiteral("日期"));
    // The tab widget's parent is the list's side panel, so this layout belongs to that panel and
    // not to the dialog.
    auto *side = new QVBoxLayout(PageControl1->parentWidget());
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(PageControl1);

    QWidget *top = list->TopPanel();
    top->setFixedHeight(60);
    SpBtDel = MakeCommandButton(top, "SpBtDel", "删除", 90, QStyle::SP_TrashIcon);
    SpBtClose = MakeCommandButton(top, "SpBtClose", "退出", 90, QStyle::SP_DialogCloseButton);
    auto *commands = new QHBoxLayout(top);
    commands->addStretch();
    commands->addWidget(SpBtDel);
    commands->addWidget(SpBtClose);
    connect(SpBtDel, &QToolButton::clicked, this, &TFrm_Clt_BakLog::SpBtDelClick);
    // reject leads to done, so the check for running work holds for this button as well.
    connect(SpBtClose, &QToolButton::clicked, this, &QDialog::reject);

    ui::GridView *view = List->cxGDBTV_M;
    // The same column as ListKey, and the one SpBtDelClick uses to match rows to archives; the
    // three must agree.
    view->SetKeyFieldNames(QStringLiteral("baklogid"));
    // The time whole; the archive path takes what is left of the width.
    view->SetColumns({{QStringLiteral("bakdate"), QStringLiteral("备份时间"), 150},
                      {QStringLiteral("accountname"), QStringLiteral("类型"), 100},
                      {QStringLiteral("operator"), QStringLiteral("操作员"), 100},
                      {QStringLiteral("bakfile"), QStringLiteral("备份文件"), 300}});
    view->horizontalHeader()->setStretchLastSection(true);
    List->cxGrid1->setToolTip(QStringLiteral("单击右键更多操作......"));
    ApplyDataModuleGridLook(*List->cxGrid1);
    ShowNoDataHint(view);

    AutoResfreshPop1 = MakeViewMenu(this, view);
    N6 = AddRefreshCommand(this, AutoResfreshPop1);
    AutoResfreshPop1->addSeparator()->setObjectName(QStringLiteral("N3"));
    N1 = AddMenuCommand(AutoResfreshPop1, "N1", "导出数据");
    connect(N6, &QAction::triggered, List, &TListForm::Refresh);
    connect(N1, &QAction::triggered, this, &TFrm_Clt_BakLog::N1Click);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(List);
}

void TFrm_Clt_BakLog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can be shown again after hiding. The size, the selection and the first load belong
    // to the first time only, so later the operator finds the dialog as it was left.
    if (shown_)
        return;
    shown_ = true;
    if (const QScreen *screen = this->screen()) {
        const QSize area = screen->availableGeometry().size();
        // Three quarters of the free screen area, but never below the minimum size: 1920 x 1080
        // gives 1440 x 810, while 1024 x 700 gives 768 x 525, whose width is raised to 835.
        resize(std::max(area.width() / 4 * 3, 835), std::max(area.height() / 4 * 3, 500));
    }
    // Today's backups first; selecting the node from here loads once.
    TreeView1->setCurrentItem(TodayNode(TreeView1));
    List->LoadFirstPage();
}

void TFrm_Clt_BakLog::TreeView1Click()
{
    // A click that leaves no current node keeps the rows on show.
    if (TreeView1->currentItem() != nullptr)
        List->LoadFirstPage();
}

void TFrm_Clt_BakLog::SpBtDelClick()
{
    // The archives of the rows on show, read here on the UI thread for the worker.
    QHash<QString, QString> archives;
    const ui::GridView *view = List->cxGDBTV_M;
    // Takes in each row of the view, selected or not, keyed by its id as plain decimal text.
    for (int row = 0; row < view->RowCount(); ++row)
        archives.insert(QString::number(view->Value(row, QStringLiteral("baklogid")).toLongLong()),
                        view->Value(row, QStringLiteral("bakfile")).toString());
    // The map is moved into the callback, which therefore needs no access to the grid while the
    // delete runs.
    List->DeleteSelected(QStringLiteral("xt_baklog"), QStringLiteral("baklogid"), QString(),
                         BackupLogDeleteQuestion, RemoveArchiveOfRow(std::move(archives)));
}

void TFrm_Clt_BakLog::N1Click()
{
    List->ExportRows(QString());
}

// Accepting, rejecting and closing the window all come through here, so returning without calling
// the base keeps the dialog open until the work is over.
void TFrm_Clt_BakLog::done(int result)
{
    // While a load or a delete runs, its worker still refers to the list.
    if (BusyOverlayFor(this) != nullptr)
        return;
    // The list's data is closed only once no worker is running, and before the dialog hides.
    List->FDM_Master1.Close();
    QDialog::done(result);
}
