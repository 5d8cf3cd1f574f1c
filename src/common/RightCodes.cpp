/*
 * Answers whether a session holds a right and words the message when it does not. The checks
 * without a session argument take a snapshot of the global login state and hand it to the Session
 * variants, which depend on their arguments alone. The refusal text is put together from the
 * digits of the code and the module table.
 */
#include "common/RightCodes.h"

#include "base/Globals.h"

#include <QStringList>

#include <array>

namespace
{

const QString refusedStart = QStringLiteral("操作被阻止！\r\n原因：您没有此项权限！\r\n建议：");

// The path prefixes of the refusal messages.
constexpr char staffPath[] = "员工目录->员工资料->";
constexpr char baseDataPath[] = "基础数据->员工资料->";

// The labels and paths are UTF-8 bytes, so they have to go through QString::fromUtf8 before they
// join a message.
struct Module {
    int number;
    const char *label;      // as the messages name it
    const char *browsePath; // prefix for operation 02
    const char *otherPath;  // prefix for the other operations
};

constexpr std::array<Module, 14> modules{{
    {1, "系统字典", staffPath, baseDataPath},
    {2, "部门目录", staffPath, baseDataPath},
    {3, "员工目录", staffPath, baseDataPath},
    {4, "客户分类", staffPath, staffPath},
    {5, "客户目录", staffPath, baseDataPath},
    {6, "导入客户", staffPath, staffPath},
    {7, "产品分类", staffPath, staffPath},
    {8, "产品目录", staffPath, baseDataPath},
    {9, "导入产品", staffPath, staffPath},
    {10, "打印配置", staffPath, staffPath},
    {11, "备份数据", staffPath, staffPath},
    {12, "数据恢复", staffPath, staffPath},
    {13, "数据压缩", staffPath, staffPath},
    {14, "表格列配置", staffPath, staffPath},
}};

// An empty name marks an operation without a message; RightRefusalText relies on that.
QString OperationName(int operation)
{
    switch (operation) {
    case 2:
        return QStringLiteral("浏览");
    case 3:
        return QStringLiteral("新增");
    case 4:
        return QStringLiteral("修改");
    case 5:
        return QStringLiteral("删除");
    case 6:
        return QStringLiteral("导出");
    case 7:
        return QStringLiteral("打印");
    default:
        return QString();
    }
}

// Compares with '0' to '9' directly, since QChar::isDigit would also accept digits of other
// scripts.
bool IsRightCode(const QString &code)
{
    if (code.size() != 7 || !code.startsWith(QLatin1String("01")))
        return false;
    for (QChar c : code) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

namespace
{

RightsSession CurrentSession()
{
    return {LoggedIn, RightsLabel, RightsList};
}

} // namespace

bool HasRight(const QString &code)
{
    return SessionHasRight(CurrentSession(), code);
}

bool IsAdministrator()
{
    return SessionIsAdministrator(CurrentSession());
}

bool SessionIsAdministrator(const RightsSession &session)
{
    return session.loggedIn && session.rightsLabel == QString::fromUtf8(AdministratorRightsLabel);
}

bool SessionHasRight(const RightsSession &session, const QString &code)
{
    if (!session.loggedIn)
        return false;
    // Comes before the test for an empty code, so an administrator passes even with that.
    if (SessionIsAdministrator(session))
        return true;
    // Splitting an empty rights list gives one empty entry, which an empty code would match.
    if (code.isEmpty())
        return false;
    // Compares whole entries, so a fragment of a granted code does not count as a right.
    return session.rightsList.split(QLatin1Char('-')).contains(code);
}

QString RightRefusalText(const QString &code)
{
    if (!IsRightCode(code))
        return QString();
    // "0100503" gives module 5 from "005" and operation 3 from "03", which leads to 客户目录 and 新增
    // with the path for operations other than 浏览.
    const int moduleNumber = code.mid(2, 3).toInt();
    const int operation = code.mid(5, 2).toInt();
    const QString operationName = OperationName(operation);
    for (const Module &module : modules) {
        if (module.number != moduleNumber || operationName.isEmpty())
            continue;
        const QString path = QString::fromUtf8(operation == 2 ? module.browsePath : module.otherPath);
        return refusedStart + QStringLiteral("请联系管理员在") + path + QString::fromUtf8(module.label) +
               QStringLiteral("中添加【") + operationName + QStringLiteral("】权限！");
    }
    return QString();
}

QString AdministratorRefusalText()
{
    return refusedStart + QStringLiteral("请联系管理员在基础数据->员工目录->员工资料中勾选管理员标志！");
}

QString PasswordResetRefusalText()
{
    return refusedStart + QStringLiteral("增加管理员权限！");
}
