// Widget tests that go wrong on purpose, each in a way that would leave a dialog open and the test hanging
// in it. Not part of the suite: DialogGuardsSelfTest.cpp runs them one at a time and expects each to end
// within seconds, failed, naming the dialog.
#include <gtest/gtest.h>

#include "ModalScript.h"

#include <QDialog>
#include <QMessageBox>

namespace
{

using testsupport::ModalScript;

// A plain modal dialog, shown until somebody closes it.
void ShowDialog(const QString &title)
{
    QDialog dialog;
    dialog.setWindowTitle(title);
    dialog.exec();
}

} // namespace

TEST(DeliberateFaults, AMessageBoxNobodyAnswers)
{
    const QMessageBox::StandardButton answer =
        QMessageBox::question(nullptr, QStringLiteral("询问"), QStringLiteral("没有人回答的问题？"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // Closed without an answer, not with its default button.
    EXPECT_NE(answer, QMessageBox::Yes);
}

TEST(DeliberateFaults, AQuestionWhereAnInformationBoxWasExpected)
{
    ModalScript script;
    script.ThenMessage(QMessageBox::Ok);
    QMessageBox::question(nullptr, QStringLiteral("询问"), QStringLiteral("没有确定按钮的问题？"));
}

TEST(DeliberateFaults, ADialogWhereAMessageBoxWasExpected)
{
    ModalScript script;
    script.ThenMessage(QMessageBox::Ok);
    ShowDialog(QStringLiteral("不是消息框的对话框"));
}

// The box the step was written for never came; the next dialog came to the step instead.
TEST(DeliberateFaults, AStepHandedAnotherDialogThanTheOneItWasWrittenFor)
{
    ModalScript script;
    script.Then([](QWidget *widget) {
        auto *expectedBox = qobject_cast<QMessageBox *>(widget);
        ASSERT_NE(expectedBox, nullptr) << "the step's own check";
        expectedBox->button(QMessageBox::Ok)->click();
    });
    ShowDialog(QStringLiteral("下一个对话框"));
}
