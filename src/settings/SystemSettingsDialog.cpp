/*
 * Builds the settings window with its two grids and runs the loads and the save on workers. Each
 * load fills a table of its own, which is swapped into the grid's view once the worker is done. An
 * edit comes back through the model's dataChanged to the normalising functions, which may correct
 * the row just changed. A save first posts what is still open, then works on copies of both
 * tables, and the dialog closes only when the returned text is empty. Busy steps come in pairs:
 * what one freezes at the start it has to release at the end.
 */
#include "settings/SystemSettingsDialog.h"

#include "base/Globals.h"
#include "platform/db/MemTableModel.h"
#include "platform/os/Clock.h"
#include "platform/ui/Grid.h"
#include "settings/SystemSettings.h"
#include "uikit/BusyState.h"
#include "uikit/Messages.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace
{

// Fills a tab with one grid that shows `table`. The tab owns the grid and the layout as their Qt
// parent, so the returned pointer is not to be deleted.
ui::Grid *SettingsGrid(QWidget *tab, const char *gridName, const char *viewName, db::MemTable *table,
                       const std::vector<ui::GridColumnSpec> &columns)
{
    auto *grid = new ui::Grid(tab);
    grid->setObjectName(QString::fromLatin1(gridName));
    grid->View()->setObjectName(QString::fromLatin1(viewName));
    grid->View()->SetTable(table);
    SetUpSettingsGrid(*grid, columns);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    return grid;
}

// Normalises every row the operator changed, after its post.
template <class Normalise>
void NormaliseAfterEdits(ui::GridView *view, db::MemTable &table, Normalise normalise)
{
    // The view is the connection's context object, so the connection ends with the view.
    QObject::connect(view->TableModel(), &QAbstractItemModel::dataChanged, view,
                     [&table, normalise](const QModelIndex &topLeft) {
                         // A closed table has no row to correct, and a row equal to RecordCount()
                         // is already one past the end.
                         if (!table.Active() || topLeft.row() >= table.RecordCount())
                             return;
                         // The normalising functions work on the current row, so the table has to
                         // stand on the changed row first.
                         table.MoveTo(topLeft.row());
                         normalise(table);
                     });
}

using LoadedRows = std::shared_ptr<db::MemTable>;

} // namespace

TFrm_Clt_SysCfg::TFrm_Clt_SysCfg(QWidget *parent) : TSettingsDialog(parent)
{
    setObjectName(QStringLiteral("TFrm_Clt_SysCfg"));
    setWindowTitle(QStringLiteral("系统设置"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Created without a parent; addTab below hands both pages over to the tab widget.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("功能设置"));
    PageControl1->addTab(TabSheet2, QStringLiteral("编号设置"));

    using ui::GridEditorKind;
    // The remark column is more than an explanation: PostedSettingValue decides by its text
    // whether the row is a switch, so it stays read-only.
    cxGrid1 = SettingsGrid(TabSheet1, "cxGrid1", "cxGDBTV_M1", &FDM_Master1,
                           {SettingsColumn(QStringLiteral("name"), QStringLiteral("功能名称"), 300, false,
                                           GridEditorKind::Text, true),
                            SettingsColumn(QStringLiteral("cfgvalues"), QStringLiteral("值"), 200, true),
                            SettingsColumn(QStringLiteral("remark"), QStringLiteral("说明"), 400, false)});
    cxGDBTV_M1 = cxGrid1->View();
    cxGrid2 =
        SettingsGrid(TabSheet2, "cxGrid2", "cxGDBTV_M2", &FDM_Master2,
                     {SettingsColumn(QStringLiteral("billtype"), QStringLiteral("单据类型"), 100, false,
                                     GridEditorKind::Text, true),
                      SettingsColumn(QStringLiteral("billmark"), QStringLiteral("单据单号"), 100, true),
                      SettingsColumn(QStringLiteral("codetype"), QStringLiteral("编号方式"), 120, true,
                                     GridEditorKind::Combo),
                      SettingsColumn(QStringLiteral("separator"), QStringLiteral("分隔符"), 90, true,
                                     GridEditorKind::Combo),
                      SettingsColumn(QStringLiteral("startno"), QStringLiteral("起始编号"), 140, true,
                                     GridEditorKind::Combo),
                      SettingsColumn(QStringLiteral("dateseparator"), QStringLiteral("日期包含分隔符"), 100,
                                     true, GridEditorKind::CheckBox),
                      SettingsColumn(QStringLiteral("notype"), QStringLiteral("当日日期连续流水"), 120, true,
                                     GridEditorKind::CheckBox),
                      SettingsColumn(QStringLiteral("departmentlimit"), QStringLiteral("按部门生成编号"), 100,
                                     true, GridEditorKind::CheckBox),
                      SettingsColumn(QStringLiteral("example"), QStringLiteral("示例"), 200, false)});
    cxGDBTV_M2 = cxGrid2->View();
    // The same six patterns as in PostedCodeType; an entry added only here would be replaced by
    // "自定义" after the post.
    cxGDBTV_M2->SetComboItems(QStringLiteral("codetype"),
                              {QStringLiteral("年"), QStringLiteral("年月"), QStringLiteral("月年"),
                               QStringLiteral("年月日"), QStringLiteral("月日年"), QStringLiteral("自定义")});
    // No posting rule corrects the separator: NormaliseBillConfigRow passes it to the example as
    // it stands.
    cxGDBTV_M2->SetComboItems(QStringLiteral("separator"),
                              {QString(), QStringLiteral("-"), QStringLiteral(".")});
    // Two to eight digits, exactly the strings PostedStartNo accepts. Any other entry would fall
    // back to "0001".
    cxGDBTV_M2->SetComboItems(QStringLiteral("startno"),
                              {QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("0001"),
                               QStringLiteral("00001"), QStringLiteral("000001"), QStringLiteral("0000001"),
                               QStringLiteral("00000001")});
    // Header clicks do not reorder the rows, which keep the order of the load's query.
    for (ui::GridView *view : {cxGDBTV_M1, cxGDBTV_M2})
        view->setSortingEnabled(false);
    NormaliseAfterEdits(cxGDBTV_M1, FDM_Master1, [](db::MemTable &rows) { NormaliseAccountSetRow(rows); });
    // The date and TwoYear are read at each edit and not captured here, so a dialog left open past
    // midnight forms its examples with the new day.
    NormaliseAfterEdits(cxGDBTV_M2, FDM_Master2,
                        [](db::MemTable &rows) { NormaliseBillConfigRow(rows, os::CurrentDate(), TwoYear); });

    AID_Tree = new QProgressBar(this);
    AID_Tree->setObjectName(QStringLiteral("AID_Tree"));
    // An empty range makes the bar a moving busy indicator without a percentage, as the length of
    // the load is not known.
    AID_Tree->setRange(0, 0);
    AID_Tree->setTextVisible(false);
    AID_Tree->setFixedSize(120, 12);
    AID_Tree->hide();
    BitBtn4 = DialogButton(this, "BitBtn4", QStringLiteral("保存(&S)"));
    BitBtn1 = DialogButton(this, "BitBtn1", QStringLiteral("退出(&C)"));
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(60);
    auto *buttons = new QWidget(panel);
    buttons->setObjectName(QStringLiteral("Panel2"));
    auto *right = new QHBoxLayout(buttons);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(BitBtn4);
    right->addWidget(BitBtn1);
    auto *bottom = new QHBoxLayout(panel);
    bottom->addWidget(AID_Tree);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(panel);

    connect(BitBtn4, &QPushButton::clicked, this, &TFrm_Clt_SysCfg::StartSysCfgSave);
    // Leaving goes through reject(), so the button obeys the same rule about running workers as
    // Esc does.
    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_Clt_SysCfg::reject);
}

TFrm_Clt_SysCfg::~TFrm_Clt_SysCfg() = default;

// Starts two independent loads that may end in either order. StartSysCfgSave does nothing until
// both have ended.
void TFrm_Clt_SysCfg::FirstShow()
{
    SizeToThreeQuarters(this);
    // Wraps a loader for the worker: it fills a new table there, untouched by the grids, and
    // returns it by shared pointer. If the loader throws, the worker's result stays a null
    // pointer.
    const auto load = [](void (*loader)(db::MemTable &)) {
        return [loader] {
            auto rows = std::make_shared<db::MemTable>();
            loader(*rows);
            return rows;
        };
    };
    RunDialogWorker(this, WaitTextBusy<TFrm_Clt_SysCfg>(WaitLoadingText), load(&LoadAccountSet),
                    [](TFrm_Clt_SysCfg *dialog, const LoadedRows &rows) {
                        // Null only after an exception in the load; the view then keeps the table
                        // it has.
                        if (rows != nullptr)
                            dialog->cxGDBTV_M1->SwapTable(*rows);
                        dialog->cxGDBTV_M1->ResetSorting();
                    });
    RunDialogWorker(
        this, [](TFrm_Clt_SysCfg *dialog, bool on) { dialog->ShowBillConfigLoading(on); },
        load(&LoadBillConfig),
        [](TFrm_Clt_SysCfg *dialog, const LoadedRows &rows) {
            if (rows != nullptr)
                dialog->cxGDBTV_M2->SwapTable(*rows);
            dialog->cxGDBTV_M2->ResetSorting();
        });
}

// While both loads run, cxGDBTV_M2 is frozen twice, here and in ShowBillConfigLoading. Each
// BeginUpdate has its own EndUpdate, so neither busy step may release more than it froze.
void TFrm_Clt_SysCfg::SetWorkBusy(bool busy, const QString &text)
{
    SetBusy(this, busy, text);
    for (ui::GridView *view : {cxGDBTV_M1, cxGDBTV_M2}) {
        if (busy)
            view->BeginUpdate();
        else
            view->EndUpdate();
    }
}

void TFrm_Clt_SysCfg::ShowBillConfigLoading(bool on)
{
    AID_Tree->setVisible(on);
    if (on)
        cxGDBTV_M2->BeginUpdate();
    else
        cxGDBTV_M2->EndUpdate();
}

void TFrm_Clt_SysCfg::StartSysCfgSave()
{
    // Ignores the click while a load or an earlier save is running. Without this the save could
    // copy a table that is not loaded yet, or the same changes could be sent twice.
    if (!Workers.Idle())
        return;
    // The open editors come first: their text has to be in the tables before the copies below are
    // taken.
    for (ui::GridView *view : {cxGDBTV_M1, cxGDBTV_M2})
        CommitOpenEditor(view);
    // Posts a row still in edit or insert state. A table that is not open, as after a failed load,
    // is passed over.
    for (db::MemTable *table : {&FDM_Master1, &FDM_Master2})
        if (table->Active() && table->State() != db::TableState::Browse)
            table->Post();
    // The worker reads copies: the shown tables stay with the UI thread.
    RunDialogWorker(
        this, WaitTextBusy<TFrm_Clt_SysCfg>(WaitSavingText),
        [accountSet = FDM_Master1, billConfig = FDM_Master2] { return SaveSysCfg(accountSet, billConfig); },
        [](TFrm_Clt_SysCfg *dialog, const QString &result) {
            // Refused or failed: the dialog stays open with the edits in its own tables, so the
            // operator can correct a value and save again.
            if (!result.isEmpty()) {
                ShowInfoMessage(dialog, result);
                return;
            }
            // Set before accept(), so code that reacts to the closing already sees it. The worker
            // has been counted as ended by then.
            dialog->SavedFlag = 1;
            dialog->accept();
        });
}
