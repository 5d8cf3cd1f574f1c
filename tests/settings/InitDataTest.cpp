/*
 * Checks the order and the outcome of a data reset with recorded routines in place of the real
 * maintenance. They answer with preset texts and note each call. One test takes RunInitData
 * through a table of cases, the other clicks through the dialog while a script answers its message
 * boxes. An empty answer from a kind means success and a text is its failure message; key refresh
 * and compaction follow only when no chosen kind failed.
 */
#include "SettingsFixture.h"

#include "settings/InitData.h"
#include "settings/InitDataDialog.h"

#include "ModalScript.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

namespace
{

// The maintenance routines as the run sees them: each answers as told and records that it ran.
struct RecordedRoutines {
    // Empty stands for success here, while the refresh and the compaction below report success
    // with a text of their own.
    QString baseResult;
    QString businessResult;
    QString keysResult = QStringLiteral("刷新成功！");
    QString compactResult = QStringLiteral("压缩成功！");
    // Filled without a lock, so the dialog test reads it only when no run is in progress.
    QStringList calls;

    InitDataRoutines Routines()
    {
        // Both lambdas point back to this object, so it must stay in place and outlive whatever
        // holds them.
        return {[this](unsigned mode) {
                    calls << QStringLiteral("mode %1").arg(mode);
                    return mode == 3 ? baseResult : mode == 4 ? businessResult : keysResult;
                },
                [this] {
                    calls << QStringLiteral("compact");
                    return compactResult;
                }};
    }
};

TEST(InitDataRun, KindsRunInOrderAndOnlyAFullSuccessRefreshesKeysAndCompacts)
{
    const QString baseFailed = QStringLiteral("初始化基础失败！详情：locked\r\n！");
    const QString businessFailed = QStringLiteral("初始化业务失败！详情：locked\r\n！");
    struct Case {
        bool base, business;
        QString baseResult, businessResult, keysResult, compactResult;
        QStringList calls;
        bool succeeded;
        QString message;
    };
    // A failed kind does not stop the other: the third case still calls mode 4, and the fourth
    // joins both messages. In the last case refresh and compaction fail, yet the run counts as a
    // success and each adds one line to the message.
    const Case cases[] = {
        {true,
         true,
         {},
         {},
         QStringLiteral("刷新成功！"),
         QStringLiteral("压缩成功！"),
         {"mode 3", "mode 4", "mode 0", "compact"},
         true,
         QStringLiteral("初始化成功！")},
        {false,
         true,
         {},
         {},
         QStringLiteral("刷新成功！"),
         QStringLiteral("压缩成功！"),
         {"mode 4", "mode 0", "compact"},
         true,
         QStringLiteral("初始化成功！")},
        {true, true, baseFailed, {}, {}, {}, {"mode 3", "mode 4"}, false, baseFailed},
        {true,
         true,
         baseFailed,
         businessFailed,
         {},
         {},
         {"mode 3", "mode 4"},
         false,
         baseFailed + businessFailed},
        {true,
         false,
         {},
         {},
         QStringLiteral("刷新失败！"),
         QStringLiteral("压缩失败！"),
         {"mode 3", "mode 0", "compact"},
         true,
         QStringLiteral("初始化成功！\r\n主键值刷新失败，请使用“刷新主键值”工具重试！\r\n数据库压缩失败！")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        RecordedRoutines recorded{c.baseResult, c.businessResult, c.keysResult, c.compactResult, {}};
        const InitDataResult result = RunInitData(c.base, c.business, recorded.Routines());
        EXPECT_EQ(recorded.calls, c.calls);
        EXPECT_EQ(result.succeeded, c.succeeded);
        EXPECT_EQ(result.message, c.message);
    }
}

TEST(InitDataDialog, AsksBeforeItRunsAndClosesAfterASuccess)
{
    SettingsFixture fixture;
    RecordedRoutines recorded;
    TFrm_Clt_InitData dialog(recorded.Routines());
    dialog.show();
    EXPECT_FALSE(dialog.CheckBox1->isChecked());
    EXPECT_FALSE(dialog.CheckBox2->isChecked());

    testsupport::ModalScript script;
    // Answers are queued before the click, because a modal box holds up the click until it is
    // closed. The first click, with nothing ticked, meets a notice; the second meets the question
    // and is answered No, so nothing runs.
    script.ThenMessage(QMessageBox::Ok).ThenMessage(QMessageBox::No);
    dialog.BitBtn2->click();
    dialog.CheckBox2->setChecked(true);
    dialog.BitBtn2->click();
    ASSERT_TRUE(script.Done());
    EXPECT_TRUE(recorded.calls.isEmpty());

    recorded.businessResult = QStringLiteral("初始化业务失败！详情：locked\r\n！");
    script.ThenMessage(QMessageBox::Yes).ThenMessage(QMessageBox::Ok);
    dialog.BitBtn2->click();
    // The run goes on after the click returns, so the test keeps handling events until the last
    // box is answered and the workers are idle.
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done() && dialog.Workers.Idle(); }, 10000));
    // After a failure the dialog stays open with its tick in place, ready for another try.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.CheckBox2->isChecked());

    recorded.businessResult.clear();
    script.ThenMessage(QMessageBox::Yes).ThenMessage(QMessageBox::Ok);
    dialog.BitBtn2->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done() && dialog.Workers.Idle(); }, 10000));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(
        script.Messages(),
        (QStringList{QStringLiteral("请勾选初始化数据类型！"),
                     QStringLiteral("是否确定初始化数据？初始化数据后，勾选的数据类型将被删除，请慎重！！！"),
                     QStringLiteral("是否确定初始化数据？初始化数据后，勾选的数据类型将被删除，请慎重！！！"),
                     QStringLiteral("初始化业务失败！详情：locked\n！"), // as the box shows it
                     QStringLiteral("是否确定初始化数据？初始化数据后，勾选的数据类型将被删除，请慎重！！！"),
                     QStringLiteral("初始化成功！")}));
    // The failed run stopped after mode 4; the successful one went on to the refresh and the
    // compaction.
    EXPECT_EQ(recorded.calls, (QStringList{"mode 4", "mode 4", "mode 0", "compact"}));
}

} // namespace
