/*
 * Turns edited settings rows into values the program can read back, and hands both tables to the
 * bill save engine as one request. The Posted functions are plain text rules; the two Normalise
 * functions apply them to a table's current row, so the caller moves to the row first. SaveSysCfg
 * runs CheckAccountSetValues before it builds the request, so a refused value sends nothing. The
 * outcome of a save comes back as text for the operator, and an exception from building or sending
 * the request goes to the error log.
 */
#include "settings/SystemSettings.h"

#include "base/ErrorLog.h"
#include "base/LogCodes.h"
#include "billsave/BillSaveEngine.h"
#include "billsave/BillSaveRequest.h"
#include "platform/db/MemTable.h"
#include "records/BillCode.h"
#include "records/RecordQuery.h"
#include "startup/StartupSettings.h"

#include <exception>

namespace
{

const QString saveFailedText = QStringLiteral("保存失败！");

// Sets the current row's field to `value` when it differs; returns whether it did.
bool SetIfDifferent(db::MemTable &table, QStringView field, const QString &value)
{
    // A null never counts as equal, so it is written even when `value` is empty.
    db::Field column = table.FieldByName(field);
    if (!column.IsNull() && column.AsString() == value)
        return false;
    // Only the first differing field opens the edit; later fields of the same pass join it, and
    // the caller posts once for all of them.
    if (table.State() == db::TableState::Browse)
        table.Edit();
    column.SetValue(value);
    return true;
}

void PostIfEditing(db::MemTable &table)
{
    if (table.State() != db::TableState::Browse)
        table.Post();
}

} // namespace

void LoadAccountSet(db::MemTable &target)
{
    QueryToMemTable(target, QStringLiteral("xt_accountset"), QStringLiteral("*"),
                    QStringLiteral("remark asc,cfgkey asc"), QString(), QStringLiteral("typeflag=0"));
}

void LoadBillConfig(db::MemTable &target)
{
    QueryToMemTable(target, QStringLiteral("xt_billconfig"), QStringLiteral("*"),
                    QStringLiteral("billconfigid asc"), QString(), QString());
}

QString PostedSettingValue(const QString &remark, const QString &value)
{
    // Clearing a switch cell turns it on: "" is neither "0" nor "1" and becomes "1".
    if (remark != SwitchRemark || value == QLatin1String("0") || value == QLatin1String("1"))
        return value;
    return QStringLiteral("1");
}

QString PostedCodeType(const QString &codeType)
{
    // Keep this list equal to the codetype choices in the dialog; a choice missing here would turn
    // into "自定义" as soon as its row is posted.
    static const QStringList patterns{QStringLiteral("年"),     QStringLiteral("年月"),
                                      QStringLiteral("月年"),   QStringLiteral("年月日"),
                                      QStringLiteral("月日年"), QStringLiteral("自定义")};
    return patterns.contains(codeType) ? codeType : QStringLiteral("自定义");
}

QString PostedStartNo(const QString &startNo)
{
    // `digits` is the whole width: 4 builds three zeros and a "1", so "0001" is kept, while "1" or
    // "0002" matches no width and falls through.
    for (int digits = 2; digits <= 8; ++digits)
        if (startNo == QString(digits - 1, QLatin1Char('0')) + QLatin1Char('1'))
            return startNo;
    return QStringLiteral("0001");
}

void NormaliseAccountSetRow(db::MemTable &accountSet)
{
    // A negative RecNo means there is no current row to read.
    if (accountSet.RecNo() < 0)
        return;
    const QString value = accountSet.FieldByName(u"cfgvalues").AsString();
    const QString posted = PostedSettingValue(accountSet.FieldByName(u"remark").AsString(), value);
    // If this post reports the row as changed again, the next pass finds the value already in its
    // posted form and writes nothing, which ends the round.
    if (posted != value && SetIfDifferent(accountSet, u"cfgvalues", posted))
        PostIfEditing(accountSet);
}

void NormaliseBillConfigRow(db::MemTable &billConfig, const QDate &today, bool twoYear)
{
    if (billConfig.RecNo() < 0)
        return;
    BillCodeFormat format;
    format.billMark = billConfig.FieldByName(u"billmark").AsString();
    format.codeType = PostedCodeType(billConfig.FieldByName(u"codetype").AsString());
    format.separator = billConfig.FieldByName(u"separator").AsString();
    format.dateSeparator = billConfig.FieldByName(u"dateseparator").AsBoolean();
    const QString startNo = PostedStartNo(billConfig.FieldByName(u"startno").AsString());
    // Formed from the corrected pattern and start number, not from the stored ones, so a single
    // pass brings all three fields into agreement.
    const QString example = FormatBillCode(format, today, twoYear, startNo);

    bool changed = SetIfDifferent(billConfig, u"codetype", format.codeType);
    // `|=` and not `||`: a short circuit would skip the remaining fields once the first one had
    // changed.
    changed |= SetIfDifferent(billConfig, u"startno", startNo);
    changed |= SetIfDifferent(billConfig, u"example", example);
    if (changed)
        PostIfEditing(billConfig);
}

QString CheckAccountSetValues(const db::MemTable &accountSet)
{
    const int keyColumn = accountSet.FindField(u"cfgkey");
    const int valueColumn = accountSet.FindField(u"cfgvalues");
    const int nameColumn = accountSet.FindField(u"name");
    if (keyColumn < 0 || valueColumn < 0)
        return QString();
    // Stops at the first unusable value in table order, so the operator sees one message at a
    // time.
    for (int row = 0; row < accountSet.RecordCount(); ++row) {
        const QString key = db::ValueAsString(accountSet.Value(row, keyColumn));
        const QString value = db::ValueAsString(accountSet.Value(row, valueColumn));
        if (StartupSettingValueUsable(key, value))
            continue;
        const QString name = nameColumn < 0 ? key : db::ValueAsString(accountSet.Value(row, nameColumn));
        // For pagesize the text reads "必须是大于0的整数", for other keys "必须是整数". Without a name column
        // the key stands in for the name.
        return QStringLiteral("保存失败！【%1】的值必须是%2整数！")
            .arg(name, key == QLatin1String("pagesize") ? QStringLiteral("大于0的") : QString());
    }
    return QString();
}

QString SaveSysCfg(const db::MemTable &accountSet, const db::MemTable &billConfig)
{
    const QString refused = CheckAccountSetValues(accountSet);
    if (!refused.isEmpty())
        return refused;
    // Starts as a failure, so an answer without "msg" is reported as one; an empty "msg" is what
    // makes the save a success.
    QString result = saveFailedText;
    try {
        billsave::BillSaveRequest request;
        // d_tbcnt is 2, as many as the tables added below under the numbers 0 and 1.
        request.AddJsonPair(QStringLiteral("modalflag"), QStringLiteral("1"))
            .AddJsonPair(QStringLiteral("billflag"), QStringLiteral("100"))
            .AddJsonPair(QStringLiteral("updateflag"), QStringLiteral("0"))
            .AddJsonPair(QStringLiteral("m_tbname"), QString())
            .AddJsonPair(QStringLiteral("m_fldname"), QString())
            .AddJsonPair(QStringLiteral("m_content"), QString())
            .AddJsonPair(QStringLiteral("m_pkname"), QString())
            .AddJsonPair(QStringLiteral("m_pkid"), QStringLiteral("0"))
            .AddJsonPair(QStringLiteral("m_billcodde"), QString())
            .AddJsonPair(QStringLiteral("m_billid"), QStringLiteral("0"))
            .AddJsonPair(QStringLiteral("d_tbcnt"), QStringLiteral("2"))
            .AddJsonPair(QStringLiteral("m_checkfld"), QString());
        request.BuildBillJson(&accountSet, 0, QStringLiteral("xt_accountset"),
                              QStringLiteral("accountsetid"));
        request.BuildBillJson(&billConfig, 1, QStringLiteral("xt_billconfig"),
                              QStringLiteral("billconfigid"));
        const json::Value answer = billsave::SaveBillJson(request.Json());
        if (const json::Value *message = answer.Find(u"msg"))
            result = message->Text();
    } catch (const std::exception &failure) {
        // The log gets the exception's own text; the operator sees only the general message.
        WriteErrorLog(QString::fromUtf8(failure.what()), logcode::BillSave);
        result = saveFailedText;
    }
    return result;
}
