/*
 * Builds the two-box wipe dialog and drives its run. The start command passes three gates in
 * order: no worker active, at least one box ticked, the question confirmed. Then it hands the
 * ticks and a copy of the routines to a worker, whose result comes back to a callback that shows
 * the message and closes the dialog on success.
 */
#include "settings/InitDataDialog.h"

#include "uikit/BusyState.h"
#include "uikit/Messages.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFrm_Clt_InitData::TFrm_Clt_InitData(InitDataRoutines routines, QWidget *parent)
    : TSettingsDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      routines_(std::move(routines))
{
    setObjectName(QStringLiteral("TFrm_Clt_InitData"));
    setWindowTitle(QStringLiteral("初始化数据"));
    setFixedSize(400, 220);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    CheckBox1 = new QCheckBox(QStringLiteral("初始化基础数据"), panel);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("初始化业务数据"), panel);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    auto *boxes = new QVBoxLayout(panel);
    for (QCheckBox *box : {CheckBox1, CheckBox2}) {
        box->setStyleSheet(QStringLiteral("color:red;font-weight:bold;"));
        boxes->addWidget(box);
    }

    BitBtn2 = DialogButton(this, "BitBtn2", QStringLiteral("初始化(&O)"));
    BitBtn3 = DialogButton(this, "BitBtn3", QStringLiteral("退出(&C)"));
    LayOutPanelAndButtons(this, panel, {BitBtn2, BitBtn3});

    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_Clt_InitData::StartInitData);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrm_Clt_InitData::reject);
}

TFrm_Clt_InitData::~TFrm_Clt_InitData() = default;

void TFrm_Clt_InitData::SetWorkBusy(bool busy, const QString &text)
{
    SetBusy(this, busy, text);
}

void TFrm_Clt_InitData::StartInitData()
{
    // A start that arrives while a worker is still active is dropped without a message, so a
    // second wipe isn't queued behind the first.
    if (!Workers.Idle())
        return;
    // The ticks are read here, before the worker starts, because widgets may be touched only on
    // the UI thread; the worker gets plain copies.
    const bool baseData = CheckBox1->isChecked();
    const bool businessData = CheckBox2->isChecked();
    if (!baseData && !businessData) {
        ShowInfoMessage(this, QStringLiteral("请勾选初始化数据类型！"));
        return;
    }
    if (!AskQuestion(
            this, QStringLiteral("是否确定初始化数据？初始化数据后，勾选的数据类型将被删除，请慎重！！！")))
        return;
    RunDialogWorker(
        this, WaitTextBusy<TFrm_Clt_InitData>(QStringLiteral("正在初始化数据，请稍候......")),
        [baseData, businessData, routines = routines_] {
            InitDataResult result = RunInitData(baseData, businessData, routines);
            return result;
        },
        [](TFrm_Clt_InitData *dialog, const InitDataResult &result) {
            // A run that ended in an exception has no message: it is no success either.
            ShowInfoMessage(dialog,
                            result.message.isEmpty() ? QStringLiteral("初始化失败！") : result.message);
            // A failed key refresh or compaction still closes the dialog, since succeeded is set
            // before those steps. After a failed wipe it stays open with its ticks, so the
            // operator can try again.
            if (result.succeeded)
                dialog->accept();
        });
}
