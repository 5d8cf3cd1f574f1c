/*
 * Holds the main window's command list, the decision whether a session may run a command, and the
 * store of forms and actions registered by command id. The list is built once and then constant,
 * while the registrations can change as the program runs. The two meet through the id: an entry
 * names its form class as mere text, and the registration under the same id supplies the function
 * that makes the form. A caller finds the entry, checks it with CommandAllowed, and then looks up
 * the registration.
 */
#include "mainwin/Commands.h"

#include <map>

namespace mainwin
{

namespace
{

// A null code stands for administrators only, as for B_S_SysLog; rightCode is then a null string,
// because fromUtf8 accepts a null pointer. With a code such as "0100302" the check is by that
// right.
CommandEntry Tab(const char *id, const char *caption, const char *path, const char *code, const char *form)
{
    return {QString::fromUtf8(id),   QString::fromUtf8(caption),
            QString::fromUtf8(path), code != nullptr ? RightCheck::Code : RightCheck::Administrator,
            QString::fromUtf8(code), CommandKind::Tab,
            QString::fromUtf8(form)};
}

// Unlike Tab, the check is passed explicitly, since a dialog may also be open to any logged-in
// operator. Values are given in the member order of CommandEntry, so reordering that struct means
// changing these helpers too.
CommandEntry Modal(const char *id, const char *caption, const char *path, RightCheck check, const char *code,
                   const char *form, AfterClose after = AfterClose::Nothing, bool lockOff = false)
{
    return {QString::fromUtf8(id),
            QString::fromUtf8(caption),
            QString::fromUtf8(path),
            check,
            QString::fromUtf8(code),
            CommandKind::Modal,
            QString::fromUtf8(form),
            lockOff,
            after};
}

// By default the command needs no more than a login. The form class is empty, and the two members
// after it keep the defaults declared in CommandEntry.
CommandEntry Own(const char *id, const char *caption, const char *path, RightCheck check = RightCheck::None,
                 const char *code = "")
{
    return {QString::fromUtf8(id),
            QString::fromUtf8(caption),
            QString::fromUtf8(path),
            check,
            QString::fromUtf8(code),
            CommandKind::Built_in,
            QString()};
}

std::vector<CommandEntry> MakeTable()
{
    using RC = RightCheck;
    // The order here is the order CommandTable hands out. Ids must be unique, as FindCommand
    // returns the first match, but captions need not be: 退出系统 appears under B_B_Close1 and
    // B_S_Close2. Two commands may also name the same form class, such as TFrm_Clt_TreeList, and
    // each then needs its own registration. B_T_Sdbf is written out in full because no helper
    // makes an Action entry.
    std::vector<CommandEntry> table{
        Own("B_BuyInfo", "购买咨询", "基础数据/购买咨询"),
        Modal("B_B_BaseList", "系统字典", "基础数据/系统字典", RC::Code, "0100102", "TFrm_AA_BaseList",
              AfterClose::LoadDefaultNames),
        Modal("B_B_DepartmentList", "部门目录", "基础数据/部门目录", RC::Code, "0100202",
              "TFrm_Clt_DepartmentList"),
        Tab("B_B_StaffList", "员工目录", "基础数据/员工目录", "0100302", "TFrm_Clt_StaffList"),
        Modal("B_B_CustomerType", "客户分类", "基础数据/客户分类", RC::Code, "0100402", "TFrm_Clt_TreeList"),
        Tab("B_B_CustomerList", "客户目录", "基础数据/客户目录", "0100502", "TFrm_AA_CompanyList"),
        Modal("B_B_CustomerInput", "导入客户", "基础数据/导入客户", RC::Code, "0100603", "TFrm_AA_InputData1",
              AfterClose::Nothing, true),
        Modal("B_B_GoodsType", "产品分类", "基础数据/产品分类", RC::Code, "0100702", "TFrm_Clt_TreeList"),
        Tab("B_B_GoodsList", "产品目录", "基础数据/产品目录", "0100802", "TFrm_AA_GoodsList"),
        Modal("B_B_Input_GoodsInfo", "导入产品", "基础数据/导入产品", RC::Code, "0100903",
              "TFrm_AA_InputData1", AfterClose::Nothing, true),
        Own("B_B_Close1", "退出系统", "基础数据/退出系统"),
        Modal("B_T_Wdsz", "我的设置", "工具/我的设置", RC::None, "", "TFrm_Clt_MyCfg"),
        Modal("B_T_Dypz", "打印配置", "工具/打印配置", RC::Code, "0101002", "TFrm_PR_PrintCfgList"),
        Modal("B_T_Bfpz", "备份配置", "工具/备份数据/备份配置", RC::Administrator, "", "TFrm_Clt_BakCfg",
              AfterClose::ReloadBackupIfSaved),
        {QStringLiteral("B_T_Sdbf"), QStringLiteral("手动备份"), QStringLiteral("工具/备份数据/手动备份"),
         RC::Code, QStringLiteral("0101103"), CommandKind::Action, QStringLiteral("TClt_DM1::ManualBackup")},
        Modal("B_T_Bfrz", "备份日志", "工具/备份数据/备份日志", RC::Administrator, "", "TFrm_Clt_BakLog"),
        // A restore replaces who may log in, so it is for administrators, as the backup settings are.
        Modal("B_T_Hfsj", "恢复数据", "工具/恢复数据", RC::Administrator, "", "TFrm_Clt_RestoreFile"),
        // The right of module 013 "数据压缩", operation 03 "新增", in the format of every other right code.
        Own("B_T_Yssj", "压缩数据", "工具/压缩数据", RC::Code, "0101303"),
        // The maintenance commands rewrite every table or set the computer's clock: administrators only.
        Own("B_T_Xfsj", "修复数据", "工具/修复数据", RC::Administrator),
        Modal("B_T_Cshsj", "初始化数据", "工具/初始化数据", RC::Administrator, "", "TFrm_Clt_InitData"),
        Own("B_T_Sxzjz", "刷新主键值", "工具/刷新数据/刷新主键值", RC::Administrator),
        Own("B_T_Sxspm", "刷新首拼码", "工具/刷新数据/刷新首拼码", RC::Administrator),
        Own("B_T_Sxdnsj", "刷新电脑时间", "工具/刷新数据/刷新电脑时间", RC::Administrator),
        Own("B_T_Azml", "安装目录", "工具/安装目录"),
        Own("B_T_Cwrz", "错误日志", "工具/错误日志"),
        Own("B_T_Jsq", "计算器", "工具/计算器"),
        Own("B_C_Cd", "层叠", "窗口/层叠"),
        Own("B_C_Pp", "平铺", "窗口/平铺"),
        Own("B_C_Pltb", "排列图标", "窗口/排列图标"),
        Own("B_C_Qbgb", "全部关闭", "窗口/全部关闭"),
        Own("B_C_Qbzxh", "全部最小化", "窗口/全部最小化"),
        Own("B_M_Update", "在线升级", "帮助/在线升级"),
        Own("B_M_Zswj", "使用说明", "帮助/使用说明"),
        Own("B_M_URL", "官方网站", "帮助/官方网站"),
        Own("B_M_About", "关于我们", "帮助/关于我们"),
        Modal("B_S_ConCfg", "公司信息", "系统/公司信息", RC::Administrator, "", "TFrm_Clt_UserInfo",
              AfterClose::ReloadSettingsIfSaved),
        Modal("B_S_SysSet", "系统设置", "系统/系统设置", RC::Administrator, "", "TFrm_Clt_SysCfg",
              AfterClose::ReloadSettingsIfSaved),
        Tab("B_S_SysLog", "系统日志", "系统/系统日志", nullptr, "TFrm_Clt_SysLog"),
        Modal("B_S_EditMyPWD", "更改登录密码", "系统/更改登录密码", RC::None, "", "TFrm_Clt_UserChangePWD"),
        Own("B_S_ChangeOP", "更换操作员", "系统/更换操作员"),
        Own("B_S_Lock", "离开锁定", "系统/离开锁定"),
        Own("B_S_Close2", "退出系统", "系统/退出系统"),
    };
    return table;
}

// The map is created on first use, so registering works even while other globals are still being
// initialised. Map nodes do not move, so a pointer from FindRegistration stays valid when other
// ids are added.
std::map<QString, CommandRegistration> &Registrations()
{
    static std::map<QString, CommandRegistration> registrations;
    return registrations;
}

} // namespace

// Built on the first call and not changed afterwards, so the pointers that FindCommand returns
// stay good until the program ends.
const std::vector<CommandEntry> &CommandTable()
{
    static const std::vector<CommandEntry> table = MakeTable();
    return table;
}

// A linear search with an exact, case-sensitive comparison.
const CommandEntry *FindCommand(const QString &id)
{
    for (const CommandEntry &command : CommandTable())
        if (command.id == id)
            return &command;
    return nullptr;
}

// The three checks differ in what they need: None asks for a login alone, Code passes the entry's
// rightCode on, and Administrator ignores rightCode.
bool CommandAllowed(const RightsSession &session, const CommandEntry &command)
{
    switch (command.check) {
    case RightCheck::None:
        return session.loggedIn;
    case RightCheck::Code:
        return SessionHasRight(session, command.rightCode);
    case RightCheck::Administrator:
        return SessionIsAdministrator(session);
    }
    // Reached only by a value outside the enumeration, which is refused.
    return false;
}

// Mirrors the cases of CommandAllowed. A command with RightCheck::None can be refused for one
// reason alone, so the last text speaks of the missing login.
QString CommandRefusalText(const CommandEntry &command)
{
    if (command.check == RightCheck::Administrator)
        return AdministratorRefusalText();
    if (command.check == RightCheck::Code)
        return RightRefusalText(command.rightCode);
    return QStringLiteral("操作被阻止！\r\n原因：尚未登录！");
}

// For the caption 产品目录 the text reads 【产品目录】功能尚未提供，敬请期待！
QString NotAvailableText(const CommandEntry &command)
{
    return QStringLiteral("【%1】功能尚未提供，敬请期待！").arg(command.caption);
}

// Replaces the whole registration, so an action stored earlier under the id is dropped. The id
// must match the command table's spelling exactly to be found for that command.
void RegisterCommandForm(const QString &commandId, FormFactory create, SavedFlag saved)
{
    Registrations()[commandId] = CommandRegistration{std::move(create), std::move(saved), {}};
}

// Leaves create and saved empty, so a caller can tell an action from a form by which function is
// set.
void RegisterCommandAction(const QString &commandId, CommandAction action)
{
    Registrations()[commandId] = CommandRegistration{{}, {}, std::move(action)};
}

// The pointer leads into the map: registering the same id again changes what it shows, and
// ClearRegistrations makes it invalid.
const CommandRegistration *FindRegistration(const QString &commandId)
{
    const auto found = Registrations().find(commandId);
    return found == Registrations().end() ? nullptr : &found->second;
}

void ClearRegistrations()
{
    Registrations().clear();
}

} // namespace mainwin
