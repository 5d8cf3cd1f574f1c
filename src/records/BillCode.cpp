#include "records/BillCode.h"

#include "base/Globals.h"
#include "base/SqlText.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/os/Clock.h"

#include <QDate>

#include <optional>
#include <stdexcept>

namespace
{

struct NumberingRule : BillCodeFormat {
    QString startNo;
    QString tableName;
    bool noType = false;
    bool departmentLimit = false;
};

[[noreturn]] void Fail(const QString &cause)
{
    throw std::runtime_error(cause.toStdString());
}

NumberingRule ReadRule(int ruleId, db::Query &query)
{
    query.Close();
    query.SetSql(QStringLiteral("select * from xt_billconfig where billconfigid=") + QString::number(ruleId));
    query.Open();
    if (query.IsEmpty())
        Fail(QStringLiteral("编号规则 %1 不存在").arg(ruleId));
    NumberingRule rule;
    rule.billMark = query.AsString(u"billmark");
    rule.codeType = query.AsString(u"codetype");
    rule.separator = query.AsString(u"separator");
    rule.startNo = query.AsString(u"startno");
    rule.tableName = query.AsString(u"tablename");
    rule.dateSeparator = query.FieldByName(u"dateseparator").AsBoolean();
    rule.noType = query.FieldByName(u"notype").AsBoolean();
    rule.departmentLimit = query.FieldByName(u"departmentlimit").AsBoolean();
    if (rule.startNo.isEmpty())
        Fail(QStringLiteral("编号规则 %1 没有起始编号").arg(ruleId));
    return rule;
}

// The table and its key column come from the rule row: both must exist before they go into a statement.
struct SearchedColumn {
    QString table;
    QString keyColumn;
};
SearchedColumn CheckedSearchColumn(const NumberingRule &rule, int ruleId, db::Query &query)
{
    const QString keyColumn = rule.tableName.left(3) == QLatin1String("aa_") ? QStringLiteral("tablecode")
                                                                             : QStringLiteral("billcode");
    db::Connection &connection = query.AttachedConnection();
    const std::optional<QString> table = db::FindTable(connection, rule.tableName);
    const std::optional<QString> column =
        table ? db::FindColumn(connection, *table, keyColumn) : std::nullopt;
    if (!column)
        Fail(QStringLiteral("编号规则 %1 的表 %2 没有列 %3").arg(ruleId).arg(rule.tableName, keyColumn));
    return {db::QuoteIdentifier(*table), db::QuoteIdentifier(*column)};
}

// The billmark of the operator's department in use; empty when there is none.
QString DepartmentMark(db::Query &query)
{
    if (DepartmentName.isEmpty())
        return QString();
    query.Close();
    query.SetSql(QStringLiteral("select billmark from aa_department where useflag=0 and name='") +
                 QuoteSqlText(DepartmentName) + QLatin1Char('\''));
    query.Open();
    return query.AsString(u"billmark");
}

QString DatePart(const BillCodeFormat &rule, const QDate &today, bool twoYear)
{
    const QString joiner = rule.dateSeparator ? rule.separator : QString();
    const QString year = today.toString(twoYear ? QStringLiteral("yy") : QStringLiteral("yyyy"));
    const QString month = today.toString(QStringLiteral("MM"));
    const QString day = today.toString(QStringLiteral("dd"));
    if (rule.codeType == QStringLiteral("年"))
        return year;
    if (rule.codeType == QStringLiteral("年月"))
        return year + joiner + month;
    if (rule.codeType == QStringLiteral("月年"))
        return month + joiner + year;
    if (rule.codeType == QStringLiteral("年月日"))
        return year + joiner + month + joiner + day;
    if (rule.codeType == QStringLiteral("月日年"))
        return month + joiner + day + joiner + year;
    return QString();
}

// Characters as SQLite counts them (code points).
qsizetype SqlLength(const QString &text)
{
    return text.toUcs4().size();
}

// Serials of more significant digits than this are typed codes the rule never reaches: counting them
// would saturate the integer and block the rule for good.
constexpr int MaxSerialDigits = 18;

// The highest serial among the codes that start with `prefix`: the digits that end a code, looked for
// after its first `skip` characters. Codes that end in anything else, or in more than MaxSerialDigits
// significant digits, hold no serial.
qint64 HighestSerial(const QString &table, const QString &keyColumn, const QString &prefix, qsizetype skip,
                     db::Query &query)
{
    const QString rest = QStringLiteral("substr(%1,%2)").arg(keyColumn, QString::number(skip + 1));
    const QString restWithoutDigits = QStringLiteral("rtrim(%1,'0123456789')").arg(rest);
    const QString serial = QStringLiteral("substr(%1,length(%2)+1)").arg(rest, restWithoutDigits);
    query.Close();
    query.SetSql(
        QStringLiteral("select max(cast(%1 as integer)) as maxserial from %2 where ").arg(serial, table) +
        keyColumn + QStringLiteral(" like '") + QuoteSqlLike(prefix) + QStringLiteral("%'") +
        QLatin1String(SqlLikeEscape) +
        QStringLiteral(" and length(%1)<length(%2)").arg(restWithoutDigits, rest) +
        QStringLiteral(" and length(ltrim(%1,'0'))<=%2").arg(serial).arg(MaxSerialDigits));
    query.Open();
    return query.AsInteger(u"maxserial");
}

} // namespace

QString FormatBillCode(const BillCodeFormat &format, const QDate &date, bool twoYear, const QString &serial)
{
    const QString datePart = DatePart(format, date, twoYear);
    const QString prefix = format.billMark + format.separator;
    return (datePart.isEmpty() ? prefix : prefix + datePart + format.separator) + serial;
}

QString PadNumber(const QString &templateText, qint64 number)
{
    const QString digits = QString::number(number);
    if (digits.size() >= templateText.size())
        return digits;
    return templateText.left(templateText.size() - digits.size()) + digits;
}

QString MakeBillCode(int ruleId, db::Query &query)
{
    const QDate today = os::CurrentDate();
    const NumberingRule rule = ReadRule(ruleId, query);
    const SearchedColumn searched = CheckedSearchColumn(rule, ruleId, query);

    QString departmentPart;
    if (rule.departmentLimit) {
        const QString mark = DepartmentMark(query);
        if (!mark.isEmpty())
            departmentPart = mark + (rule.dateSeparator ? rule.separator : QString());
    }
    const QString fixedPart = departmentPart + rule.billMark + rule.separator;
    const QString prefix = departmentPart + FormatBillCode(rule, today, TwoYear, QString());

    // Without the daily restart the date part of stored codes is skipped, whatever date it holds.
    const QString searchedPrefix = rule.noType ? prefix : fixedPart;
    const qint64 highest =
        HighestSerial(searched.table, searched.keyColumn, searchedPrefix, SqlLength(prefix), query);
    return prefix + PadNumber(QString(rule.startNo.size(), QLatin1Char('0')), highest + 1);
}
