/*
 * Turns the customer editor's fields into the SQL pieces that the shared record helpers run
 * against aa_company. A table row becomes CustomerFields through CustomerFieldsOf; the typed
 * fields go to InsertCustomer, or together with the stored ones to UpdateCustomer. Both let a
 * statement function build the column texts and the duplicate test, giving it the current time and
 * the operator's name, and pass the result on. An update writes just the differences, so the
 * stored fields must be those read for the same customer.
 */
#include "customers/CustomerSave.h"

#include "base/Globals.h"
#include "base/SqlText.h"
#include "common/RecordSaves.h"
#include "platform/db/MemTable.h"
#include "platform/os/Clock.h"
#include "platform/os/DateTimeText.h"
#include "records/RecordWrites.h"

#include <utility>
#include <vector>

namespace
{

// The text columns in the order of the statements, with their fields.
using TextColumn = std::pair<const char *, QString CustomerFields::*>;

// Reads from the current row. A missing column or a table without a current row gives an empty
// text, so CustomerFieldsOf needs no tests of its own for the texts.
QString Text(const db::MemTable &row, const char *column)
{
    const int index = row.FindField(QString::fromLatin1(column));
    if (index < 0 || row.RecNo() < 0)
        return QString();
    return db::ValueAsString(row.Value(row.RecNo(), index));
}

} // namespace

CustomerFields CustomerFieldsOf(const db::MemTable &row)
{
    CustomerFields fields;
    fields.name = Text(row, "name");
    fields.namecode = Text(row, "namecode");
    fields.tablecode = Text(row, "tablecode");
    fields.phone = Text(row, "phone");
    // A text that is not a number, the empty one included, converts to 0, the value for no
    // category.
    fields.categoryId = int(Text(row, "companytypeid").toLongLong());
    fields.linkman = Text(row, "linkman");
    fields.wxcode = Text(row, "wxcode");
    fields.zip = Text(row, "zip");
    fields.adr = Text(row, "adr");
    fields.url = Text(row, "url");
    fields.email = Text(row, "e_mail");
    fields.qq = Text(row, "qq");
    fields.remark = Text(row, "remark");
    const int useflag = row.FindField(u"useflag");
    // The column and row tests are repeated here because the flag is read as a boolean and does
    // not go through Text.
    fields.stopped = useflag >= 0 && row.RecNo() >= 0 && db::ValueAsBoolean(row.Value(row.RecNo(), useflag));
    return fields;
}

CustomerInsert CustomerInsertStatement(const CustomerFields &typed, const QDateTime &now,
                                       const QString &operatorName)
{
    QStringList fields;
    QStringList values;
    const auto text = [&](const char *column, const QString &value) {
        // An empty text is left out of both lists, which keeps them in step; the column then gets
        // its database default.
        if (value.isEmpty())
            return;
        fields << QString::fromLatin1(column);
        values << SqlTextLiteral(value);
    };
    text("name", typed.name);
    text("namecode", typed.namecode);
    text("phone", typed.phone);
    text("linkman", typed.linkman);
    if (typed.categoryId != 0) {
        fields << QStringLiteral("companytypeid");
        values << QString::number(typed.categoryId);
    }
    text("wxcode", typed.wxcode);
    text("zip", typed.zip);
    text("adr", typed.adr);
    text("url", typed.url);
    text("e_mail", typed.email);
    text("qq", typed.qq);
    text("remark", typed.remark);
    // tablecode must stay last in the field list. With an automatic number the value list ends one
    // entry short and the save appends the number there, so a column added after tablecode would
    // shift the values.
    fields << QStringLiteral("useflag") << QStringLiteral("startdate") << QStringLiteral("updatetime")
           << QStringLiteral("updateop") << QStringLiteral("tablecode");
    values << QString::number(typed.stopped ? 1 : 0) << SqlTextLiteral(os::FormatDate(now.date()))
           << SqlTextLiteral(os::FormatDateTime(now)) << SqlTextLiteral(operatorName);
    CustomerInsert insert;
    insert.autoNumber = typed.tablecode.isEmpty();
    if (!insert.autoNumber) {
        // A typed number fills the last place itself: K01 adds the value 'K01' and gives the
        // duplicate test tablecode='K01'.
        values << SqlTextLiteral(typed.tablecode);
        insert.duplicateCondition = QStringLiteral("tablecode=") + SqlTextLiteral(typed.tablecode);
    }
    insert.fields = fields.join(QLatin1Char(','));
    insert.values = values.join(QLatin1Char(','));
    return insert;
}

CustomerUpdate CustomerUpdateStatement(const CustomerFields &typed, const CustomerFields &stored,
                                       const QDateTime &now, const QString &operatorName)
{
    QStringList set;
    // The comparison is exact, so a change of letter case or of blanks counts. A text the user has
    // emptied is written too, unlike in the insert, which leaves it out.
    const auto text = [&](const char *column, QString CustomerFields::*field) {
        if (typed.*field != stored.*field)
            set << QString::fromLatin1(column) + QLatin1Char('=') + SqlTextLiteral(typed.*field);
    };
    text("name", &CustomerFields::name);
    text("namecode", &CustomerFields::namecode);
    text("tablecode", &CustomerFields::tablecode);
    text("phone", &CustomerFields::phone);
    text("linkman", &CustomerFields::linkman);
    if (typed.categoryId != stored.categoryId)
        set << QStringLiteral("companytypeid=") +
                   (typed.categoryId != 0 ? QString::number(typed.categoryId) : QStringLiteral("NULL"));
    text("wxcode", &CustomerFields::wxcode);
    text("zip", &CustomerFields::zip);
    text("adr", &CustomerFields::adr);
    text("url", &CustomerFields::url);
    text("e_mail", &CustomerFields::email);
    text("qq", &CustomerFields::qq);
    text("remark", &CustomerFields::remark);
    if (typed.stopped != stored.stopped)
        set << QStringLiteral("useflag=") + QString::number(typed.stopped ? 1 : 0);
    // Added without a test, so the set list is never empty and the update stays a valid statement
    // even when no field differs.
    set << QStringLiteral("updatetime=") + SqlTextLiteral(os::FormatDateTime(now))
        << QStringLiteral("updateop=") + SqlTextLiteral(operatorName);
    CustomerUpdate update;
    update.setList = set.join(QLatin1Char(','));
    // Stored K01 and typed K02 test for tablecode='K02'. For an unchanged number the same test
    // would find the customer itself and refuse the save.
    update.duplicateCondition = typed.tablecode != stored.tablecode
                                    ? QStringLiteral("tablecode=") + SqlTextLiteral(typed.tablecode)
                                    : QStringLiteral("companyid<0");
    return update;
}

Outcome InsertCustomer(const CustomerFields &typed, db::MemTable &saved)
{
    const CustomerInsert insert = CustomerInsertStatement(typed, os::CurrentDateTime(), OperatorName);
    // With an automatic number the duplicate condition is empty and the 1 asks for a number by the
    // numbering rule.
    return AddRecordAutoCode(saved, QStringLiteral("aa_company"), insert.fields, insert.values,
                             insert.duplicateCondition, QStringLiteral("客户编号"),
                             QStringLiteral("companyid"), insert.autoNumber ? 1 : 0, CustomerNumberingRule,
                             CompanyJoinFrom, CompanyJoinFields);
}

Outcome UpdateCustomer(int companyId, const CustomerFields &typed, const CustomerFields &stored,
                       db::MemTable &saved)
{
    const CustomerUpdate update = CustomerUpdateStatement(typed, stored, os::CurrentDateTime(), OperatorName);
    // Passed on twice, so that the row changed and the row read back into saved are the same.
    const QString row = QStringLiteral("companyid=") + QString::number(companyId);
    return UpdateRecord(saved, QStringLiteral("aa_company"), update.setList, row, update.duplicateCondition,
                        row, CompanyJoinFrom, QStringLiteral("companyid"), CompanyJoinFields);
}

// Only describes the change and runs nothing; the table and key column are fixed here, the rest
// comes from the caller.
BatchChange CustomerBatchChange(const QString &idField, int value, const QString &nameField,
                                const QString &name)
{
    BatchChange change;
    change.table = QStringLiteral("aa_company");
    change.keyColumn = QStringLiteral("companyid");
    change.idField = idField;
    change.chosenId = value;
    change.nameField = nameField;
    change.nameValue = name;
    return change;
}
