/*
 * Moves the company record between xt_userinfo and plain text fields. LoadCompanyInfo fills a
 * table, from which CompanyFieldsOf takes the texts and LoadedCompanyKey the key; that key later
 * decides whether SaveCompanyInfo inserts or updates. The start-up path is separate: it loads the
 * name alone into the data module's table, and CompanyPromptNeeded judges it.
 */
#include "login/CompanyInfo.h"

#include "base/SqlText.h"
#include "platform/db/MemTable.h"
#include "records/RecordQuery.h"
#include "records/RecordWrites.h"
#include "startup/DataModule.h"

#include <QStringList>

namespace
{

const QString companyTable = QStringLiteral("xt_userinfo");

// Position i here belongs to position i of QuotedValues; a column added or moved in one list needs
// the same change in the other, or texts land in the wrong columns.
QStringList ColumnNames()
{
    return {QStringLiteral("username"), QStringLiteral("linkman"), QStringLiteral("phone"),
            QStringLiteral("fax"),      QStringLiteral("zip"),     QStringLiteral("adr"),
            QStringLiteral("remark")};
}

// Each text becomes an SQL literal here, because the statements in SaveCompanyInfo are joined as
// plain text without bound parameters.
QStringList QuotedValues(const CompanyFields &fields)
{
    QStringList values;
    for (const QString *text : {&fields.username, &fields.linkman, &fields.phone, &fields.fax, &fields.zip,
                                &fields.adr, &fields.remark})
        values << SqlTextLiteral(*text);
    return values;
}

QString FieldText(db::MemTable &rows, const char16_t *name)
{
    return rows.FieldByName(name).AsString();
}

} // namespace

QString CompanyNameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("公司名称不能为空，请重新输入！");
    if (name.contains(QLatin1String("Vorla")))
        return QStringLiteral("请正确填写您的公司或个人信息！");
    return QString();
}

bool CompanyPromptNeeded(const QString &rightsLabel, const QString &companyName)
{
    // Both texts are searched for a part, not compared whole, so a longer rights label or company
    // name still matches.
    return rightsLabel.contains(QStringLiteral("管理员权限")) && companyName.contains(QLatin1String("Vorla"));
}

void LoadCompanyInfo(db::MemTable &rows)
{
    QueryToMemTable(rows, companyTable, QStringLiteral("*"), QStringLiteral("userinfoid asc"), QString(),
                    QString());
}

CompanyFields CompanyFieldsOf(db::MemTable &rows)
{
    if (!rows.Active() || rows.IsEmpty())
        return {};
    return {FieldText(rows, u"username"), FieldText(rows, u"linkman"), FieldText(rows, u"phone"),
            FieldText(rows, u"fax"),      FieldText(rows, u"zip"),     FieldText(rows, u"adr"),
            FieldText(rows, u"remark")};
}

std::optional<qint64> LoadedCompanyKey(db::MemTable &rows)
{
    if (!rows.Active() || rows.IsEmpty())
        return std::nullopt;
    return rows.FieldByName(u"userinfoid").AsLargeInt();
}

QString SaveCompanyInfo(const std::optional<qint64> &loadedKey, const CompanyFields &fields)
{
    const QStringList columns = ColumnNames();
    const QStringList values = QuotedValues(fields);
    // A failed load also yields no key, so it ends in this branch too; the insert's condition then
    // keeps a second row from being added.
    if (!loadedKey) {
        // Any row refuses the insert: the program keeps one company row.
        return AddRecord(nullptr, companyTable, columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')),
                         QStringLiteral("1=1"), QStringLiteral("公司名称"), QStringLiteral("userinfoid"),
                         QString(), QString())
            .error;
    }
    QStringList setList;
    // Pairs the lists by index, giving for example username='A',linkman='B' and so on through
    // remark.
    for (int i = 0; i < columns.size(); ++i)
        setList << columns[i] + QLatin1Char('=') + values[i];
    const QString keyCondition = QStringLiteral("userinfoid=") + QString::number(*loadedKey);
    return UpdateRows(companyTable, setList.join(QLatin1Char(',')), keyCondition, QString(), keyCondition,
                      QStringLiteral("userinfoid"), QString())
        .error;
}

QString LoadStartupCompanyName()
{
    // A reference to the data module's own table, so the loaded name stays there after the return.
    // Only username is selected; LoadedCompanyKey needs userinfoid and can't be used on these
    // rows.
    db::MemTable &rows = Clt_DM1->FDM_UserInfo;
    QueryToMemTable(rows, companyTable, QStringLiteral("username"), QStringLiteral("userinfoid asc"),
                    QString(), QString());
    if (!rows.Active() || rows.IsEmpty())
        return QString();
    return rows.FieldByName(u"username").AsString();
}
