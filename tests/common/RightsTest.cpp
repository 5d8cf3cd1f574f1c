/*
 * Checks who may do what, and the text shown on a refusal. The decision is tested first on
 * sessions passed as values and then through HasRight and IsAdministrator, which read the global
 * operator session. A login comes before everything else; after it the administrator label grants
 * all codes tested, while other labels depend on the list of codes.
 */
#include "base/Globals.h"
#include "common/RightCodes.h"

#include <gtest/gtest.h>

#include "QtPrinters.h"

TEST(Rights, WhoHoldsWhichRight)
{
    const RightsSession admin{true, "管理员权限", ""};
    const RightsSession clerk{true, "其他权限", "0100102-0100103-0100802"};
    const RightsSession clerkWithAll{true, "其他权限", "0100102-0100103-0100104"};
    const RightsSession loggedOut{false, "", ""};
    const RightsSession loggedOutButFilled{false, "管理员权限", "0100102"};
    // The session is held by reference, so the sessions above must outlive the table of cases.
    struct Case {
        const RightsSession &session;
        const char *code;
        bool granted;
    };
    // Only whole codes count. Both "01001" and "0100102-0100103" occur as text in the clerk's
    // list, so a plain substring search would wrongly grant them.
    const Case cases[] = {
        {admin, "0100106", true},          {admin, "", true},
        {clerk, "0100102", true},          {clerk, "0100103", true},
        {clerk, "0100104", false},         {clerk, "", false},
        {clerk, "01001", false}, // part of a granted code is no right
        {clerk, "0100102-0100103", false}, {clerkWithAll, "0100104", true},
        {loggedOut, "0100102", false},     {loggedOutButFilled, "0100102", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SessionHasRight(c.session, c.code), c.granted) << c.code;

    EXPECT_TRUE(SessionIsAdministrator(admin));
    EXPECT_FALSE(SessionIsAdministrator(clerkWithAll));
    EXPECT_FALSE(SessionIsAdministrator(loggedOutButFilled));
}

TEST(Rights, RefusalTextsNameThePathAndOperation)
{
    const QString start = "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：";
    const std::pair<const char *, QString> cases[] = {
        {"0100106", start + "请联系管理员在基础数据->员工资料->系统字典中添加【导出】权限！"},
        {"0100102", start + "请联系管理员在员工目录->员工资料->系统字典中添加【浏览】权限！"},
        {"0100405", start + "请联系管理员在员工目录->员工资料->客户分类中添加【删除】权限！"},
        {"0100807", start + "请联系管理员在基础数据->员工资料->产品目录中添加【打印】权限！"},
        {"0101203", start + "请联系管理员在员工目录->员工资料->数据恢复中添加【新增】权限！"},
        {"0101303", start + "请联系管理员在员工目录->员工资料->数据压缩中添加【新增】权限！"},
        {"0101503", ""},
        {"0101602", ""},
        {"0100108", ""},
        {"abc", ""},
    };
    // The codes with an empty text check that no half-built sentence is returned for them.
    for (const auto &[code, text] : cases)
        EXPECT_EQ(RightRefusalText(code), text) << code;
    EXPECT_EQ(AdministratorRefusalText(),
              start + "请联系管理员在基础数据->员工目录->员工资料中勾选管理员标志！");
    EXPECT_EQ(PasswordResetRefusalText(), start + "增加管理员权限！");
}

TEST(Rights, TheCheckReadsTheOperatorSession)
{
    // Reset here and again at the end, because the session is global and would carry over into
    // other tests of the same process.
    ResetProgramGlobals();
    EXPECT_FALSE(HasRight("0100102"));
    LoggedIn = true;
    RightsLabel = "其他权限";
    RightsList = "0100102-0100103";
    EXPECT_TRUE(HasRight("0100103"));
    EXPECT_FALSE(HasRight("0100104"));
    EXPECT_FALSE(IsAdministrator());
    // The list still lacks 0100104, so the grant that follows comes from the label alone.
    RightsLabel = "管理员权限";
    EXPECT_TRUE(HasRight("0100104"));
    EXPECT_TRUE(IsAdministrator());
    ResetProgramGlobals();
}
