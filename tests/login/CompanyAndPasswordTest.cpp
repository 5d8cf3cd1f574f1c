/*
 * Tests the company information dialog and the own-password dialog by driving their real widgets
 * and then reading the result back from the fixture's database or through the password check. Two
 * helper structs show a dialog and turn its asynchronous finish signal into a bool. Message boxes
 * are answered by a script that has to be set up before the click that raises them. The session
 * values are shared state, so each test builds its own fixture first.
 */
#include "LoginFixture.h"

#include "login/CompanyInfo.h"
#include "login/CompanyInfoDialog.h"
#include "login/LoginCheck.h"
#include "login/PasswordChangeDialog.h"
#include "platform/db/MemTable.h"
#include "platform/os/PasswordHash.h"

#include "KeyboardWalk.h"
#include "ModalScript.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

namespace
{

// ---- company information ----------------------------------------------------------------------------------

struct ShownCompany {
    // The mode is set before show() because loading starts from there, and the spy exists by then
    // so that it can record Loaded. wait() counts only signals arriving after it begins, so Loaded
    // has to come from the event loop and not from inside show().
    explicit ShownCompany(int openMode)
    {
        if (openMode == 0)
            dialog.MakeStartupPrompt();
        dialog.OpenMode = openMode;
        QSignalSpy loaded(&dialog, &TFrm_Clt_UserInfo::Loaded);
        dialog.show();
        EXPECT_TRUE(loaded.wait(10000));
    }
    // Returns the flag carried by the first SaveDone. A timeout also gives false, but it fails the
    // expectation as well, so a refused save and a missing signal can be told apart in the test
    // output.
    bool Save()
    {
        QSignalSpy done(&dialog, &TFrm_Clt_UserInfo::SaveDone);
        dialog.BitBtn2->click();
        EXPECT_TRUE(done.wait(10000));
        return !done.isEmpty() && done.first().first().toBool();
    }
    TFrm_Clt_UserInfo dialog;
};

TEST(CompanyInfoCheck, TheCompanyNameMustBeFilledInAndNotTheShippedOne)
{
    // An empty second text means the name is accepted. "Vorla" inside a longer name is refused
    // while "vorla" passes, so the match is case-sensitive; two blanks pass too, so the name is
    // not trimmed before the empty check.
    const std::pair<const char *, const char *> cases[] = {
        {"", "公司名称不能为空，请重新输入！"},
        {"我的Vorla商店", "请正确填写您的公司或个人信息！"},
        {"vorla", ""},
        {"  ", ""},
        {"好邻居超市", ""}};
    for (const auto &[name, problem] : cases)
        EXPECT_EQ(CompanyNameProblem(QString::fromUtf8(name)), QString::fromUtf8(problem)) << name;
    // Both conditions are needed: administrator rights and the trial company name. An empty
    // company name does not bring up the prompt.
    EXPECT_TRUE(CompanyPromptNeeded(QStringLiteral("管理员权限"), QStringLiteral("Vorla试用用户")));
    EXPECT_FALSE(CompanyPromptNeeded(QStringLiteral("其他权限"), QStringLiteral("Vorla试用用户")));
    EXPECT_FALSE(CompanyPromptNeeded(QStringLiteral("管理员权限"), QString()));
}

TEST(CompanyInfoDialog, ChecksTheNameThenSavesTheShownRowFromTheMainWindow)
{
    LoginFixture fixture;
    ShownCompany company(1);
    TFrm_Clt_UserInfo &dialog = company.dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("公司信息"));
    EXPECT_EQ(dialog.Edit3->text(), QStringLiteral("Vorla试用用户"));
    EXPECT_EQ(dialog.focusWidget(), dialog.Edit3);

    testsupport::ModalScript script;
    // One answer for each refused name and one for the success message, in that order. The
    // refusals are expected within click() itself, so no signal is awaited after the first two
    // clicks.
    script.ThenMessage(QMessageBox::Ok).ThenMessage(QMessageBox::Ok).ThenMessage(QMessageBox::Ok);
    dialog.Edit3->clear();
    dialog.BitBtn2->click();
    dialog.Edit3->setText(QStringLiteral("Vorla超市"));
    dialog.BitBtn2->click();
    EXPECT_TRUE(dialog.isVisible());

    // The apostrophe would end an SQL text literal if it were not escaped or bound, and the outer
    // blanks show that the name is stored exactly as typed.
    dialog.Edit3->setText(QStringLiteral(" O'Neil 商店 "));
    dialog.Edit1->setText(QStringLiteral("张三"));
    dialog.Edit5->clear();
    dialog.Memo1->setPlainText(QStringLiteral("第一行\n第二行"));
    ASSERT_TRUE(company.Save());
    EXPECT_EQ(script.Messages(),
              (QStringList{QStringLiteral("公司名称不能为空，请重新输入！"),
                           QStringLiteral("请正确填写您的公司或个人信息！"), QStringLiteral("保存成功！")}));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.SavedFlag, 1);
    EXPECT_EQ(fixture.Count(QStringLiteral("xt_userinfo")), 1);
    EXPECT_EQ(fixture.Value(QStringLiteral("select username from xt_userinfo")),
              QStringLiteral(" O'Neil 商店 "));
    // A cleared box has to be stored as an empty string, not as NULL; the query yields 1 only in
    // that case.
    EXPECT_EQ(fixture.Value(QStringLiteral("select zip is not null and zip='' from xt_userinfo")),
              QStringLiteral("1"));
    EXPECT_EQ(fixture.Value(QStringLiteral("select remark from xt_userinfo")),
              QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(fixture.Count(QStringLiteral("xt_log")), 0);
}

TEST(CompanyInfoDialog, TheStartupPromptInsertsIntoAnEmptyTableWithoutAMessage)
{
    LoginFixture fixture;
    // The key counter goes along with the row, so the insert has to start numbering again: the new
    // row gets id 1 and maxkey is written back as 1.
    fixture.Exec(
        QStringLiteral("delete from xt_userinfo; delete from xt_tablekey where tablename='xt_userinfo'"));
    ShownCompany company(0);
    TFrm_Clt_UserInfo &dialog = company.dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("请填写您的公司或个人信息"));
    EXPECT_EQ(dialog.BitBtn1->text(), QStringLiteral("下次再说(&C)"));
    EXPECT_EQ(dialog.Edit3->text(), QString());
    dialog.Edit3->setText(QStringLiteral("好邻居超市"));
    // No answers are scripted, because in this mode a successful save closes without a message;
    // the empty list below checks that.
    testsupport::ModalScript script;
    ASSERT_TRUE(company.Save());
    EXPECT_TRUE(script.Messages().isEmpty());
    EXPECT_EQ(fixture.Value(QStringLiteral("select userinfoid from xt_userinfo")), QStringLiteral("1"));
    EXPECT_EQ(fixture.Value(QStringLiteral("select maxkey from xt_tablekey where tablename='xt_userinfo'")),
              QStringLiteral("1"));
}

TEST(CompanyInfoDialog, AFailedSaveKeepsTheDialogOpenWithTheInput)
{
    LoginFixture fixture;
    ShownCompany company(1);
    TFrm_Clt_UserInfo &dialog = company.dialog;
    // The row goes after the dialog loaded it, and another one comes: one company row everywhere.
    fixture.Exec(QStringLiteral("delete from xt_userinfo"));
    dialog.Edit3->setText(QStringLiteral("好邻居超市"));
    testsupport::ModalScript script;
    script.ThenMessage(QMessageBox::Ok);
    // The save must report the vanished row and not quietly insert a new one in its place.
    EXPECT_FALSE(company.Save());
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("保存失败！该资料不存在！")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Edit3->text(), QStringLiteral("好邻居超市"));
    EXPECT_EQ(dialog.SavedFlag, 0);

    CompanyFields fields;
    fields.username = QStringLiteral("A");
    // With no existing row given, the save inserts. "A" goes into the empty table; "B" is then
    // refused as a duplicate although the names differ, because the table may hold only one
    // company.
    EXPECT_EQ(SaveCompanyInfo(std::nullopt, fields), QString());
    fields.username = QStringLiteral("B");
    EXPECT_EQ(SaveCompanyInfo(std::nullopt, fields), QStringLiteral("公司名称重复！"));
    EXPECT_EQ(fixture.Count(QStringLiteral("xt_userinfo")), 1);
}

TEST(CompanyInfoDialog, TheKeyboardWalksTheBoxesAndSavesFromTheFocusedButton)
{
    LoginFixture fixture;
    ShownCompany company(1);
    TFrm_Clt_UserInfo &dialog = company.dialog;
    // QApplication::focusWidget() is null unless one of the application's windows is active, so
    // the window has to be activated before focus is checked this way.
    ASSERT_TRUE(testsupport::ActivateForKeys(&dialog));
    const auto focused = [] { return QApplication::focusWidget(); };
    EXPECT_EQ(focused(), dialog.Edit3);
    EXPECT_EQ(dialog.Edit3->cursorPosition(), dialog.Edit3->text().size());

    // Enter walks the one-line boxes into the profile, where it breaks the line; Tab goes on from there to
    // the buttons and round the boxes.
    QWidget *from = dialog.Edit3;
    for (QWidget *next : std::initializer_list<QWidget *>{dialog.Edit1, dialog.Edit2, dialog.Edit4,
                                                          dialog.Edit5, dialog.Edit6, dialog.Memo1}) {
        QTest::keyClick(from, Qt::Key_Return);
        EXPECT_EQ(focused(), next) << from->objectName().toStdString();
        // Continues from where the focus really went, so the next key is sent to the widget an
        // operator would be typing in.
        from = focused();
    }
    // Starting from an empty box, exactly one line break proves that Enter was taken as text.
    dialog.Memo1->clear();
    QTest::keyClick(dialog.Memo1, Qt::Key_Return);
    EXPECT_EQ(dialog.Memo1->toPlainText(), QStringLiteral("\n"));
    EXPECT_EQ(testsupport::TabStops(dialog.Memo1),
              (QList<QWidget *>{dialog.BitBtn2, dialog.BitBtn1, dialog.Edit3, dialog.Edit1, dialog.Edit2,
                                dialog.Edit4, dialog.Edit5, dialog.Edit6, dialog.Memo1}));
    // Checked again after the Tab round: the text is unchanged, so Tab moved the focus and put no
    // tab character into the profile.
    EXPECT_EQ(dialog.Memo1->toPlainText(), QStringLiteral("\n"));

    // Enter on the focused 保存(&S) saves.
    dialog.Edit3->setText(QStringLiteral("好邻居超市"));
    testsupport::ModalScript script;
    script.ThenMessage(QMessageBox::Ok);
    // Save() clicks the button, so this test needs its own spy to cover the keyboard route.
    QSignalSpy done(&dialog, &TFrm_Clt_UserInfo::SaveDone);
    dialog.BitBtn2->setFocus();
    QTest::keyClick(dialog.BitBtn2, Qt::Key_Return);
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("保存成功！")});
    EXPECT_EQ(dialog.SavedFlag, 1);
    EXPECT_EQ(fixture.Value(QStringLiteral("select username from xt_userinfo")),
              QStringLiteral("好邻居超市"));
}

// ---- own password ----------------------------------------------------------------------------------------

struct PasswordDialogFixture : LoginFixture {
    // The dialog member is already constructed when this body runs, so the staff row and session
    // values reach it only because it reads them from show() on. They must be set before that
    // call.
    PasswordDialogFixture()
    {
        AddStaff(7, QStringLiteral("张三"), os::HashPassword(QStringLiteral("old")));
        OperatorName = QStringLiteral("张三");
        StaffId = 7;
        dialog.show();
    }
    // Takes the action as a function so that the spy is listening before it runs. Use it only for
    // actions that end in WorkDone; others wait out the ten seconds and fail.
    bool Run(const std::function<void()> &command)
    {
        QSignalSpy done(&dialog, &TFrm_Clt_UserChangePWD::WorkDone);
        command();
        EXPECT_TRUE(done.wait(10000));
        return !done.isEmpty() && done.first().first().toBool();
    }
    // Asks the login check directly instead of the dialog, so it tells what is really stored for
    // staff 7. An empty problem text means the password was accepted.
    bool PasswordIs(const QString &password)
    {
        db::MemTable row;
        return CheckOperatorPassword(7, password, row).isEmpty();
    }
    TFrm_Clt_UserChangePWD dialog;
};

TEST(PasswordChangeDialog, ChangesTheOwnPasswordAfterItsChecks)
{
    PasswordDialogFixture fixture;
    TFrm_Clt_UserChangePWD &dialog = fixture.dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("更改登录密码"));
    EXPECT_EQ(dialog.ComboBox1->text(), QStringLiteral("张三"));
    EXPECT_EQ(dialog.focusWidget(), dialog.MaskEdit1);

    testsupport::ModalScript script;
    script.ThenMessage(QMessageBox::Ok).ThenMessage(QMessageBox::Ok);
    // The two entries differ only in case and must count as different. The old password box is
    // still empty here, yet the expected message is about the repeat, so that comparison comes
    // first.
    dialog.MaskEdit2->setText(QStringLiteral("New"));
    dialog.MaskEdit3->setText(QStringLiteral("new"));
    dialog.BitBtn1->click();
    dialog.MaskEdit3->setText(QStringLiteral("New"));
    dialog.MaskEdit1->setText(QStringLiteral("wrong"));
    // With the repeat now matching, the attempt gets as far as the old password and ends in
    // WorkDone(false).
    EXPECT_FALSE(fixture.Run([&] { dialog.BitBtn1->click(); }));
    EXPECT_EQ(script.Messages(), (QStringList{QStringLiteral("两次新密码不一致，请重新输入！"),
                                              QStringLiteral("旧密码错误！")}));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(fixture.PasswordIs(QStringLiteral("old")));

    // Enter after the repeat goes to 保存 without saving; a second Enter there saves.
    dialog.MaskEdit1->setText(QStringLiteral("old"));
    QSignalSpy early(&dialog, &TFrm_Clt_UserChangePWD::WorkDone);
    QTest::keyClick(dialog.MaskEdit3, Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.BitBtn1);
    // Absence of a signal can only be shown by waiting, so a passing run spends the full 300 ms
    // here.
    EXPECT_FALSE(early.wait(300));
    EXPECT_TRUE(fixture.Run([&] { QTest::keyClick(dialog.BitBtn1, Qt::Key_Return); }));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(fixture.PasswordIs(QStringLiteral("New")));
}

TEST(PasswordChangeDialog, ResetsToEmptyOnlyWhenConfirmed)
{
    PasswordDialogFixture fixture;
    TFrm_Clt_UserChangePWD &dialog = fixture.dialog;
    ASSERT_TRUE(testsupport::ActivateForKeys(&dialog));
    // Tab from the repeat goes to 保存 and 退出; the reset comes after them, then the boxes again.
    EXPECT_EQ(testsupport::TabStops(dialog.MaskEdit3),
              (QList<QWidget *>{dialog.BitBtn1, dialog.BitBtn2, dialog.SpeedButton1, dialog.ComboBox1,
                                dialog.MaskEdit1, dialog.MaskEdit2, dialog.MaskEdit3}));

    // Enter on the focused reset asks first.
    testsupport::ModalScript script;
    // Answering No must end the matter inside the key press: the script is done at once and the
    // old password still holds.
    script.ThenMessage(QMessageBox::No);
    dialog.SpeedButton1->setFocus();
    QTest::keyClick(dialog.SpeedButton1, Qt::Key_Return);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(fixture.PasswordIs(QStringLiteral("old")));

    script.ThenMessage(QMessageBox::Yes);
    // The old password box was never filled in this test, so the reset depends on the confirmation
    // alone.
    EXPECT_TRUE(fixture.Run([&] { dialog.SpeedButton1->click(); }));
    // The script gathers messages over both attempts, so the same question is listed twice, once
    // for No and once for Yes.
    EXPECT_EQ(script.Messages(), (QStringList{QStringLiteral("是否确定重置登录密码为空？"),
                                              QStringLiteral("是否确定重置登录密码为空？")}));
    EXPECT_TRUE(fixture.PasswordIs(QString()));
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
