#include <gtest/gtest.h>

#include "ToolRunner.h"

// A widget test that leaves a dialog open must fail, naming the dialog, instead of hanging until the
// suite's time-out: each deliberately faulty test ends, within a minute at the very most (seconds as a
// rule), with the failures that say what was left open.
TEST(DialogGuards, ATestLeavingADialogOpenFailsNamingItInsteadOfHanging)
{
    const struct {
        const char *scenario;
        const char *named;
        int failures;
    } cases[] = {
        {"AMessageBoxNobodyAnswers", "「询问」 没有人回答的问题？", 1},
        {"AQuestionWhereAnInformationBoxWasExpected", "「询问」 没有确定按钮的问题？ has no button Ok", 1},
        {"ADialogWhereAMessageBoxWasExpected", "QDialog 「不是消息框的对话框」", 1},
        // The step's own failure, then the dialog it left open.
        {"AStepHandedAnotherDialogThanTheOneItWasWrittenFor", "QDialog 「下一个对话框」", 2},
    };
    for (const auto &c : cases) {
        const testsupport::ToolResult run = testsupport::RunTool(
            QStringLiteral(VORLA_DELIBERATE_FAULTS),
            {QStringLiteral("--gtest_filter=DeliberateFaults.") + QLatin1String(c.scenario)});
        ASSERT_TRUE(run.started);
        const QString output = QString::fromUtf8(run.standardOutput);
        EXPECT_EQ(run.exitCode, 1) << c.scenario << " hung, crashed or passed:\n" << output.toStdString();
        EXPECT_EQ(output.count(QStringLiteral(": Failure\n")), c.failures) << c.scenario << "\n"
                                                                           << output.toStdString();
        EXPECT_TRUE(output.contains(QString::fromUtf8(c.named))) << c.scenario << "\n"
                                                                 << output.toStdString();
    }
}
