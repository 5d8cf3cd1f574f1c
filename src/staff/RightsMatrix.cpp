/*
 * Keeps a staff member's rights as a table of cells, each with a granted and a saved flag, and
 * derives the codes to add or remove by comparing the two. LoadSaved fills the cells from stored
 * codes, the setters touch granted alone, and MarkSaved or ForgetSaved moves the saved side
 * afterwards. ApplyTo carries the differences into a rights table but leaves the flags as they
 * are, so the caller has to call MarkSaved once the save has succeeded.
 */
#include "staff/RightsMatrix.h"

#include "platform/db/MemTable.h"

// The position in the list is the module number less one, so reordering the names would put them
// beside other modules' rights.
const QStringList &RightModuleNames()
{
    static const QStringList names{
        QStringLiteral("系统字典"), QStringLiteral("部门目录"),   QStringLiteral("员工目录"),
        QStringLiteral("客户分类"), QStringLiteral("客户目录"),   QStringLiteral("导入客户"),
        QStringLiteral("产品分类"), QStringLiteral("产品目录"),   QStringLiteral("导入产品"),
        QStringLiteral("打印配置"), QStringLiteral("备份数据"),   QStringLiteral("恢复数据"),
        QStringLiteral("压缩数据"), QStringLiteral("表格列配置"), QStringLiteral("权限设置")};
    return names;
}

QString RightOperationName(int operation)
{
    static const QStringList names{QStringLiteral("浏览"), QStringLiteral("新增"), QStringLiteral("修改"),
                                   QStringLiteral("删除"), QStringLiteral("导出"), QStringLiteral("打印")};
    // Operation 2 gives index 0 and operation 7 index 5; 1 or 8 falls outside the list and gives
    // an empty name.
    const int index = operation - FirstRightOperation;
    return index >= 0 && index < names.size() ? names[index] : QString();
}

QString RightCodeOf(int module, int operation)
{
    // Zero padding keeps each code at the seven characters LoadSaved expects: module 15 with
    // operation 3 gives "01" + "015" + "03", which is "0101503".
    return QStringLiteral("01%1%2")
        .arg(module, 3, 10, QLatin1Char('0'))
        .arg(operation, 2, 10, QLatin1Char('0'));
}

// At() indexes the array unchecked, so numbers that come from outside have to pass this test
// first.
bool RightsMatrix::InGrid(int module, int operation)
{
    return module >= 1 && module <= RightModuleCount && operation >= FirstRightOperation &&
           operation <= LastRightOperation;
}

void RightsMatrix::Reset()
{
    cells_ = {};
}

// Adds to what the cells already hold; call Reset first when another member's codes are loaded.
void RightsMatrix::LoadSaved(const QStringList &codes)
{
    for (const QString &code : codes) {
        // Rows of another group, or malformed codes, are no cell of the grid.
        if (code.size() != 7 || !code.startsWith(QLatin1String("01")))
            continue;
        bool moduleOk = false;
        bool operationOk = false;
        // "0100203" splits into "002" and "03", module 2 and operation 3. A code such as "0101602"
        // parses but names module 16 and is dropped by InGrid.
        const int module = code.mid(2, 3).toInt(&moduleOk);
        const int operation = code.mid(5, 2).toInt(&operationOk);
        if (moduleOk && operationOk && InGrid(module, operation))
            At(module, operation) = Cell{true, true};
    }
}

bool RightsMatrix::Granted(int module, int operation) const
{
    return InGrid(module, operation) && At(module, operation).granted;
}

bool RightsMatrix::Changed(int module, int operation) const
{
    // A cell switched on and off again counts as unchanged, since only the end state is compared
    // with the saved one.
    return InGrid(module, operation) && At(module, operation).granted != At(module, operation).saved;
}

void RightsMatrix::Set(int module, int operation, bool granted)
{
    if (InGrid(module, operation))
        At(module, operation).granted = granted;
}

void RightsMatrix::Toggle(int module, int operation)
{
    // Outside the grid Granted answers false and Set ignores the call, so nothing happens.
    Set(module, operation, !Granted(module, operation));
}

void RightsMatrix::SetAll(bool granted)
{
    for (int module = 1; module <= RightModuleCount; ++module)
        SetRow(module, granted);
}

void RightsMatrix::SetRow(int module, bool granted)
{
    for (int operation = FirstRightOperation; operation <= LastRightOperation; ++operation)
        Set(module, operation, granted);
}

void RightsMatrix::SetColumn(int operation, bool granted)
{
    for (int module = 1; module <= RightModuleCount; ++module)
        Set(module, operation, granted);
}

QStringList RightsMatrix::GrantedCodes() const
{
    QStringList codes;
    for (int module = 1; module <= RightModuleCount; ++module)
        for (int operation = FirstRightOperation; operation <= LastRightOperation; ++operation)
            if (At(module, operation).granted)
                codes << RightCodeOf(module, operation);
    return codes;
}

QStringList RightsMatrix::CodesToGrant() const
{
    QStringList codes;
    for (int module = 1; module <= RightModuleCount; ++module)
        for (int operation = FirstRightOperation; operation <= LastRightOperation; ++operation)
            if (At(module, operation).granted && !At(module, operation).saved)
                codes << RightCodeOf(module, operation);
    return codes;
}

QStringList RightsMatrix::CodesToWithdraw() const
{
    QStringList codes;
    for (int module = 1; module <= RightModuleCount; ++module)
        for (int operation = FirstRightOperation; operation <= LastRightOperation; ++operation)
            if (!At(module, operation).granted && At(module, operation).saved)
                codes << RightCodeOf(module, operation);
    return codes;
}

bool RightsMatrix::HasChanges() const
{
    // Both directions count: a single withdrawn right is a change even when nothing is to be
    // granted.
    return !CodesToGrant().isEmpty() || !CodesToWithdraw().isEmpty();
}

void RightsMatrix::MarkSaved()
{
    for (auto &row : cells_)
        for (Cell &cell : row)
            cell.saved = cell.granted;
}

// Afterwards CodesToGrant equals GrantedCodes and CodesToWithdraw is empty, which is the state of
// a member who has no stored rights yet.
void RightsMatrix::ForgetSaved()
{
    for (auto &row : cells_)
        for (Cell &cell : row)
            cell.saved = false;
}

void RightsMatrix::ApplyTo(db::MemTable &rights) const
{
    // The lookup keeps a code that already has a row from getting a second one. A new row receives
    // its tablecode alone; staffid and the key are not filled here.
    for (const QString &code : CodesToGrant())
        if (!rights.Locate(QStringLiteral("tablecode"), {code}, db::LocateOptions{true, false})) {
            rights.Append();
            rights.FieldByName(u"tablecode").SetValue(code);
            rights.Post();
        }
    for (const QString &code : CodesToWithdraw())
        // Duplicated rows of one code all go.
        while (rights.Locate(QStringLiteral("tablecode"), {code}, db::LocateOptions{true, false}))
            rights.Delete();
}
