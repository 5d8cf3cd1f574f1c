/*
 * Tests the main window's rules that need no window: the label field list, the rights of the
 * commands, the waiting dots, caption and panel widths, and the navigator's links. Inputs are
 * passed as plain values, so no database or login is involved. The command tests look an entry up
 * by its id, then ask whether a made-up session may run it and what a refusal says. The link tests
 * follow a request from its address to a name and from there to a command id.
 */
#include "base/Globals.h"
#include "mainwin/Commands.h"
#include "mainwin/NavigatorLinks.h"
#include "mainwin/StatusTexts.h"
#include "mainwin/WaitDots.h"
#include "printing/LabelFieldList.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace mainwin;

namespace
{

TEST(LabelFieldList, HoldsSixtyTwoAliasedItemsWithOneBlank)
{
    const QString list = BuildLabelFieldList();
    const QStringList items = list.split(QLatin1Char(','));
    ASSERT_EQ(items.size(), 62);
    // An item is a table alias a, b or c, a lower-case column, " as " and a caption without white
    // space. The optional leading blank lets the one irregular item through, and the count of ", "
    // below keeps it the only one.
    const QRegularExpression item(QStringLiteral("^ ?[abc]\\.[a-z0-9_]+ as \\S+$"));
    for (const QString &text : items)
        EXPECT_TRUE(item.match(text).hasMatch()) << text.toStdString();
    EXPECT_EQ(list.count(QStringLiteral(", ")), 1);
    EXPECT_TRUE(list.contains(QStringLiteral("字符型9, a.suserdef10")));
    EXPECT_TRUE(items.first() == QStringLiteral("a.tablecode as 产品编号"));
    EXPECT_TRUE(items.last() == QStringLiteral("c.goodsindex as 打印序号"));
    EXPECT_TRUE(list.contains(QStringLiteral("a.size_name as 尺寸,")));
    // A second call must give the same text, so nothing may pile up between calls.
    EXPECT_EQ(BuildLabelFieldList(), list);
}

struct RightCase {
    const char *id;
    RightCheck check;
    const char *code;
    // Only the end is held per case, as the opening of the refusal is the same for these commands
    // and is checked once in the test body.
    const char *refusalEnd; // end of the refusal text
};

class CommandRights : public ::testing::TestWithParam<RightCase>
{
};

TEST_P(CommandRights, ChecksItsRightAndNamesItInTheRefusal)
{
    const RightCase &c = GetParam();
    const CommandEntry *command = FindCommand(QLatin1String(c.id));
    // Stops the case here for an unknown id, since the lines below dereference the pointer.
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->check, c.check);
    EXPECT_EQ(command->rightCode, QString::fromLatin1(c.code));

    // Three signed-in sessions: one without rights, one holding just the tested code, and an
    // administrator with an empty list. The last shows that the label alone opens a command.
    const RightsSession nobody{true, QStringLiteral("其他权限"), QString()};
    // The code stands between two others, so it has to be found inside a list joined by dashes and
    // not just at its start or end.
    const RightsSession holder{true, QStringLiteral("其他权限"),
                               QStringLiteral("0100101-") + c.code + QStringLiteral("-0109999")};
    const RightsSession admin{true, QStringLiteral("管理员权限"), QString()};
    EXPECT_TRUE(CommandAllowed(admin, *command));
    EXPECT_EQ(CommandAllowed(nobody, *command), c.check == RightCheck::None);
    // The listed code opens a command checked by code and does not matter for one without a check,
    // but it never opens an administrator's command.
    EXPECT_EQ(CommandAllowed(holder, *command), c.check != RightCheck::Administrator);
    // Without a login nothing runs, not even a command that needs no right, whatever the label
    // says.
    EXPECT_FALSE(CommandAllowed(RightsSession{false, QStringLiteral("管理员权限"), {}}, *command));
    if (c.check != RightCheck::None) {
        const QString refusal = CommandRefusalText(*command);
        EXPECT_TRUE(refusal.startsWith(
            QStringLiteral("操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在")));
        EXPECT_TRUE(refusal.endsWith(QString::fromUtf8(c.refusalEnd))) << refusal.toStdString();
    }
}

constexpr const char *adminEnd = "基础数据->员工目录->员工资料中勾选管理员标志！";

// A command whose right changes must be changed here too. Code cases carry the seven digits and
// the path where the right is granted; administrator cases share one ending; unchecked commands
// leave both texts empty.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, CommandRights,
    ::testing::Values(
        RightCase{"B_B_BaseList", RightCheck::Code, "0100102",
                  "员工目录->员工资料->系统字典中添加【浏览】权限！"},
        RightCase{"B_B_DepartmentList", RightCheck::Code, "0100202",
                  "员工目录->员工资料->部门目录中添加【浏览】权限！"},
        RightCase{"B_B_StaffList", RightCheck::Code, "0100302",
                  "员工目录->员工资料->员工目录中添加【浏览】权限！"},
        RightCase{"B_B_CustomerType", RightCheck::Code, "0100402",
                  "员工目录->员工资料->客户分类中添加【浏览】权限！"},
        RightCase{"B_B_CustomerList", RightCheck::Code, "0100502",
                  "员工目录->员工资料->客户目录中添加【浏览】权限！"},
        RightCase{"B_B_CustomerInput", RightCheck::Code, "0100603",
                  "员工目录->员工资料->导入客户中添加【新增】权限！"},
        RightCase{"B_B_GoodsType", RightCheck::Code, "0100702",
                  "员工目录->员工资料->产品分类中添加【浏览】权限！"},
        RightCase{"B_B_GoodsList", RightCheck::Code, "0100802",
                  "员工目录->员工资料->产品目录中添加【浏览】权限！"},
        RightCase{"B_B_Input_GoodsInfo", RightCheck::Code, "0100903",
                  "员工目录->员工资料->导入产品中添加【新增】权限！"},
        RightCase{"B_T_Dypz", RightCheck::Code, "0101002",
                  "员工目录->员工资料->打印配置中添加【浏览】权限！"},
        RightCase{"B_T_Sdbf", RightCheck::Code, "0101103",
                  "员工目录->员工资料->备份数据中添加【新增】权限！"},
        RightCase{"B_T_Yssj", RightCheck::Code, "0101303",
                  "员工目录->员工资料->数据压缩中添加【新增】权限！"},
        RightCase{"B_S_ConCfg", RightCheck::Administrator, "", adminEnd},
        RightCase{"B_S_SysSet", RightCheck::Administrator, "", adminEnd},
        RightCase{"B_S_SysLog", RightCheck::Administrator, "", adminEnd},
        RightCase{"B_T_Bfpz", RightCheck::Administrator, "", adminEnd},
        RightCase{"B_T_Bfrz", RightCheck::Administrator, "", adminEnd},
        // A restore replaces the staff and their passwords: the restore right alone is not enough.
        RightCase{"B_T_Hfsj", RightCheck::Administrator, "", adminEnd},
        RightCase{"B_T_Cshsj", RightCheck::Administrator, "", adminEnd},
        RightCase{"B_T_Wdsz", RightCheck::None, "", ""}, RightCase{"B_S_EditMyPWD", RightCheck::None, "", ""},
        RightCase{"B_T_Jsq", RightCheck::None, "", ""}, RightCase{"B_M_Zswj", RightCheck::None, "", ""},
        RightCase{"B_M_About", RightCheck::None, "", ""}, RightCase{"B_BuyInfo", RightCheck::None, "", ""},
        RightCase{"B_M_Update", RightCheck::None, "", ""},
        // The maintenance commands that change data or the clock; opening folders changes nothing.
        RightCase{"B_T_Sxzjz", RightCheck::Administrator, "", adminEnd},
        RightCase{"B_T_Sxspm", RightCheck::Administrator, "", adminEnd},
        RightCase{"B_T_Xfsj", RightCheck::Administrator, "", adminEnd},
        RightCase{"B_T_Sxdnsj", RightCheck::Administrator, "", adminEnd},
        RightCase{"B_T_Cwrz", RightCheck::None, "", ""}, RightCase{"B_T_Azml", RightCheck::None, "", ""}));

TEST(CommandRights, TheRestoreRightAloneDoesNotOpenTheRestore)
{
    // This list holds the restore code and nothing else, and the label is not the administrator's.
    const RightsSession restoreRight{true, QStringLiteral("其他权限"), QStringLiteral("0101203")};
    EXPECT_FALSE(CommandAllowed(restoreRight, *FindCommand(QStringLiteral("B_T_Hfsj"))));
}

TEST(CommandTable, EveryRibbonItemIsACommandOnce)
{
    QStringList ids;
    for (const CommandEntry &command : CommandTable()) {
        EXPECT_FALSE(ids.contains(command.id)) << command.id.toStdString();
        ids << command.id;
        EXPECT_FALSE(command.caption.isEmpty());
    }
    // The count is fixed on purpose: a command added to or taken from the table has to be
    // reflected here.
    EXPECT_EQ(ids.size(), 42);
    EXPECT_EQ(FindCommand(QStringLiteral("B_B_GoodsList"))->kind, CommandKind::Tab);
    EXPECT_TRUE(FindCommand(QStringLiteral("B_B_CustomerInput"))->idleLockOffWhileOpen);
    EXPECT_EQ(NotAvailableText(*FindCommand(QStringLiteral("B_B_GoodsList"))),
              QStringLiteral("【产品目录】功能尚未提供，敬请期待！"));
}

TEST(WaitDots, RunFromOneToSixDotsAndDropStopsOfTheText)
{
    // The dots are kept by the caller between ticks. From an empty start, tick 0 gives one dot,
    // tick 5 gives six, and tick 6 starts again at one.
    QString dots;
    // The caption already ends in six dots. They are removed before the new ones are added, so the
    // first tick shortens the text instead of growing it to seven.
    QString caption = QStringLiteral("正在保存数据，请稍候......");
    QStringList seen;
    for (int tick = 0; tick < 7; ++tick) {
        caption = NextWaitCaption(caption, dots);
        seen << caption;
    }
    EXPECT_EQ(seen[0], QStringLiteral("正在保存数据，请稍候."));
    EXPECT_EQ(seen[5], QStringLiteral("正在保存数据，请稍候......"));
    EXPECT_EQ(seen[6], QStringLiteral("正在保存数据，请稍候."));

    dots.clear();
    // Stops inside the text go as well, not just those at its end: 10.1 becomes 101.
    EXPECT_EQ(NextWaitCaption(QStringLiteral("版本10.1升级中"), dots), QStringLiteral("版本101升级中."));
    dots = QStringLiteral("...");
    // A caption with nothing but dots, or an empty one, comes back unchanged, and the stored dots
    // do not advance: they are still three after both calls.
    EXPECT_EQ(NextWaitCaption(QStringLiteral("...."), dots), QStringLiteral("...."));
    EXPECT_EQ(NextWaitCaption(QString(), dots), QString());
    EXPECT_EQ(dots, QStringLiteral("..."));
}

TEST(StatusBar, CaptionAndPanelWidths)
{
    EXPECT_EQ(MainWindowCaption(QString()), QStringLiteral("Vorla条码标签打印软件10.1"));
    // A name of blanks and tabs counts as no name and gives the default caption. A real name keeps
    // its outer blanks, as the next line shows.
    EXPECT_EQ(MainWindowCaption(QStringLiteral(" \t ")), QStringLiteral("Vorla条码标签打印软件10.1"));
    EXPECT_EQ(MainWindowCaption(QStringLiteral("  我的标签  ")), QStringLiteral("  我的标签  "));
    // The panels take 10, 20, 30, 20 and 20 percent with fractions cut off: 30 percent of 1005 is
    // 301.5 and becomes 301. The sum is 1004, so one pixel is left over.
    EXPECT_EQ(StatusPanelWidths(1005), (std::array<int, 5>{100, 201, 301, 201, 201}));
}

TEST(NavigatorLinks, RouteTheSevenLinksAndCancelEveryOtherRequest)
{
    // The name is what follows the last slash or backslash, and a bare name is taken as it is.
    EXPECT_EQ(NavigatorLinkName(QStringLiteral("file:///opt/app/Navigator/ShowForm_KHML")),
              QStringLiteral("ShowForm_KHML"));
    EXPECT_EQ(NavigatorLinkName(QStringLiteral("C:\\app\\Navigator\\ShowForm_CPML")),
              QStringLiteral("ShowForm_CPML"));
    EXPECT_EQ(NavigatorLinkName(QStringLiteral("ShowForm_XTSZ")), QStringLiteral("ShowForm_XTSZ"));
    // The index page itself has to load, while a link to a form is cancelled as a page request, as
    // it names a command and not a document.
    EXPECT_FALSE(NavigatorRequestCancelled(QStringLiteral("file:///opt/app/Navigator/index.html")));
    EXPECT_TRUE(NavigatorRequestCancelled(QStringLiteral("ShowForm_KHML")));
    EXPECT_EQ(NavigatorLinkCommand(QStringLiteral("ShowForm_KHML")), QStringLiteral("B_B_CustomerList"));
    EXPECT_EQ(NavigatorLinkCommand(QStringLiteral("ShowForm_DRKHZL")), QStringLiteral("B_B_CustomerInput"));
    EXPECT_EQ(NavigatorLinkCommand(QStringLiteral("ShowForm_DRCPZL")), QStringLiteral("B_B_Input_GoodsInfo"));
    EXPECT_EQ(NavigatorLinkCommand(QStringLiteral("ShowForm_CPML")), QStringLiteral("B_B_GoodsList"));
    EXPECT_EQ(NavigatorLinkCommand(QStringLiteral("ShowForm_XTSZ")), QStringLiteral("B_S_SysSet"));
    EXPECT_EQ(NavigatorLinkCommand(QStringLiteral("ShowForm_WDSZ")), QStringLiteral("B_T_Wdsz"));
    EXPECT_EQ(NavigatorLinkCommand(QStringLiteral("ShowForm_DYPZ")), QStringLiteral("B_T_Dypz"));
    // Names are matched with their case, and a name outside the seven gives an empty command id.
    EXPECT_EQ(NavigatorLinkCommand(QStringLiteral("showform_khml")), QString());
    EXPECT_EQ(NavigatorLinkCommand(QStringLiteral("ShowForm_PLDRKSJ")), QString());
}

} // namespace
