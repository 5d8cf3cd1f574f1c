/*
 * Lets the operator edit the layout rows of one grid and passes them to the layout store. Each
 * load, save and restore goes through RunDialogWorker in two halves: a worker lambda that captures
 * only values taken from the dialog, and a result lambda that receives the dialog and updates it.
 * FDM_Master1 is shared by the grid and these steps, so a pending edit is posted before a save or
 * restore starts. A successful save or restore ends in a new load, which shows what the store now
 * holds.
 */
#include "settings/GridLayoutDialog.h"

#include "base/Globals.h"
#include "base/Workers.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScreenFit.h"
#include "settings/GridLayoutStore.h"
#include "uikit/BusyState.h"
#include "uikit/Messages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TFrm_Clt_GridCfg::TFrm_Clt_GridCfg(QWidget *parent) : TSettingsDialog(parent)
{
    setObjectName(QStringLiteral("TFrm_Clt_GridCfg"));
    setWindowTitle(QStringLiteral("表格列配置"));
    ui::ResizeToFitScreen(this, QSize(839, 425));

    cxGrid1 = new ui::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGDBTV_M = cxGrid1->View();
    cxGDBTV_M->setObjectName(QStringLiteral("cxGDBTV_M"));
    cxGDBTV_M->SetTable(&FDM_Master1);
    // The grid shows five fields of a layout row. The other fields stay unseen in FDM_Master1 and
    // go back to the store with a save, so they must remain in the table.
    SetUpSettingsGrid(
        *cxGrid1, {SettingsColumn(QStringLiteral("d_colcaption"), QStringLiteral("系统列名"), 120, false,
                                  ui::GridEditorKind::Text, true),
                   SettingsColumn(QStringLiteral("m_colcaption"), QStringLiteral("自定义列名"), 120, true),
                   SettingsColumn(QStringLiteral("m_colwidth"), QStringLiteral("自定义列宽"), 90, true),
                   SettingsColumn(QStringLiteral("m_colno"), QStringLiteral("自定义顺序"), 90, true),
                   SettingsColumn(QStringLiteral("m_showflag"), QStringLiteral("显示列"), 70, true,
                                  ui::GridEditorKind::CheckBox)});
    // Without sorting the rows keep the order of the load: m_showflag first, then m_colno.
    cxGDBTV_M->setSortingEnabled(false);

    SpeedButton7 = new QToolButton(this);
    SpeedButton7->setObjectName(QStringLiteral("SpeedButton7"));
    SpeedButton7->setText(QStringLiteral("恢复默认列配置"));
    SpeedButton7->setFixedSize(120, 36);
    BitBtn1 = DialogButton(this, "BitBtn1", QStringLiteral("保存(&S)"));
    BitBtn3 = DialogButton(this, "BitBtn3", QStringLiteral("退出(&C)"));

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedWidth(140);
    auto *buttons = new QWidget(panel);
    buttons->setObjectName(QStringLiteral("Panel2"));
    buttons->setFixedHeight(114);
    auto *bottom = new QVBoxLayout(buttons);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    bottom->addWidget(BitBtn3, 0, Qt::AlignHCenter);
    auto *side = new QVBoxLayout(panel);
    side->addWidget(SpeedButton7, 0, Qt::AlignHCenter);
    side->addStretch();
    side->addWidget(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(panel);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_Clt_GridCfg::SaveLayout);
    connect(SpeedButton7, &QToolButton::clicked, this, &TFrm_Clt_GridCfg::RestoreDefaults);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrm_Clt_GridCfg::reject);
}

TFrm_Clt_GridCfg::~TFrm_Clt_GridCfg()
{
    // The grid's model watches FDM_Master1, which goes before the child widgets do.
    cxGDBTV_M->SetTable(nullptr);
}

// The first load starts here and not in the constructor, because the caller sets GridName between
// constructing the dialog and showing it.
void TFrm_Clt_GridCfg::FirstShow()
{
    SizeToThreeQuarters(this);
    StartLoad();
}

void TFrm_Clt_GridCfg::StartLoad()
{
    RunDialogWorker(
        this, WaitTextBusy<TFrm_Clt_GridCfg>(WaitLoadingText),
        [gridName = GridName] {
            // The worker fills a table of its own; the one the grid watches is changed only in the
            // result lambda below.
            auto loaded = std::make_shared<db::MemTable>();
            const QString kind = LoadGridLayout(gridName, *loaded);
            return std::make_pair(kind, loaded);
        },
        [](TFrm_Clt_GridCfg *dialog, const std::pair<QString, std::shared_ptr<db::MemTable>> &loaded) {
            if (loaded.second == nullptr)
                return;
            dialog->LayoutKind = loaded.first;
            dialog->cxGDBTV_M->SwapTable(*loaded.second);
            dialog->setWindowTitle(QStringLiteral("表格列配置(当前：") + dialog->LayoutKind +
                                   QLatin1Char(')'));
        });
}

// Each call with true must be followed by one with false, since BeginUpdate and EndUpdate form a
// pair. The grid is thawed before the row count is read and the focus set; an empty layout has no
// row to focus.
void TFrm_Clt_GridCfg::SetWorkBusy(bool busy, const QString &text)
{
    SetBusy(this, busy, text);
    if (busy) {
        cxGDBTV_M->BeginUpdate();
        return;
    }
    cxGDBTV_M->EndUpdate();
    if (cxGDBTV_M->RowCount() > 0)
        cxGDBTV_M->FocusFirstRow();
}

void TFrm_Clt_GridCfg::PostPendingEdit()
{
    // The order matters: the open editor first hands its text to the record, then the record is
    // posted. Otherwise the cell typed last could be missing from the saved rows.
    CommitOpenEditor(cxGDBTV_M);
    if (FDM_Master1.Active() && FDM_Master1.State() != db::TableState::Browse)
        FDM_Master1.Post();
}

void TFrm_Clt_GridCfg::SaveLayout()
{
    if (!Workers.Idle())
        return;
    // This must come before the worker is started, as the capture below takes the rows as they
    // stand at that moment.
    PostPendingEdit();
    RunDialogWorker(
        this, WaitTextBusy<TFrm_Clt_GridCfg>(WaitSavingText),
        [gridName = GridName, rows = FDM_Master1]() -> QString {
            const QString result = SaveGridLayout(gridName, rows);
            return result;
        },
        [](TFrm_Clt_GridCfg *dialog, const QString &result) {
            // A non-empty text is a failure: there is no reload, so the operator's edits stay in
            // the grid for another try.
            if (!result.isEmpty()) {
                ShowInfoMessage(dialog, result);
                return;
            }
            dialog->LayoutChanged = 1;
            ShowInfoMessage(dialog, QStringLiteral("保存成功！"));
            dialog->StartLoad();
        });
}

void TFrm_Clt_GridCfg::RestoreDefaults()
{
    if (!Workers.Idle() || !AskQuestion(this, QStringLiteral("是否确定恢复默认列配置？")))
        return;
    PostPendingEdit();
    // Set before the outcome is known, so the caller rebuilds its columns even after a restore
    // that failed.
    LayoutChanged = 1;
    RunDialogWorker(
        this, WaitTextBusy<TFrm_Clt_GridCfg>(QStringLiteral("正在恢复默认列配置，请稍候......")),
        [gridName = GridName]() -> QString { return RestoreDefaultGridLayout(gridName); },
        [](TFrm_Clt_GridCfg *dialog, const QString &result) {
            if (!result.isEmpty())
                ShowInfoMessage(dialog, result);
            else
                dialog->StartLoad();
        });
}
