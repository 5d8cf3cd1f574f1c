/*
 * Turns the staff editor's values into one save request for the aa_staff row and the member's
 * rights rows, and runs it. A single column table drives the reading of a stored row, the insert
 * lists, the update list and the NUL check, so they agree on the fields. SaveStaff refuses on
 * rights and text first, then builds the SQL fragments, applies the matrix to a copy of the rights
 * rows and sends both with a callback that guards the administrators. The outcome comes back as a
 * message and a key, not as an exception derived from std::exception.
 */
#include "staff/StaffSave.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/SqlText.h"
#include "base/TextTrim.h"
#include "billsave/BillSaveEngine.h"
#include "billsave/BillSaveRequest.h"
#include "common/RightCodes.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "staff/AdministratorGuard.h"
#include "staff/RightsMatrix.h"

namespace
{

enum class Kind { Text, Date, Flag };

// Ties a database column to its StaffEntries member. Exactly one of the three member pointers is
// set, the one that matches kind, so code must look at kind before it dereferences any of them.
struct Column {
    const char *name;
    Kind kind;
    QString StaffEntries::*text = nullptr;
    QDate StaffEntries::*date = nullptr;
    bool StaffEntries::*flag = nullptr;
    const char *caption = nullptr; // a text's field as the editor names it
};

// Only texts carry a caption, because NulCharacterRefusal is its one reader and skips the other
// kinds.
Column TextColumn(const char *name, QString StaffEntries::*member, const char *caption)
{
    return Column{name, Kind::Text, member, nullptr, nullptr, caption};
}
Column DateColumn(const char *name, QDate StaffEntries::*member)
{
    return Column{name, Kind::Date, nullptr, member};
}
Column FlagColumn(const char *name, bool StaffEntries::*member)
{
    return Column{name, Kind::Flag, nullptr, nullptr, member};
}

// The columns the editor writes, in the order of the update.
const std::vector<Column> &StaffColumns()
{
    // A field added here is read, inserted, updated and, if a text, checked for NUL without
    // further code. The names go into the SQL unquoted, so they must be plain column names. The
    // stamps and startdate are not listed, since the save sets them itself.
    static const std::vector<Column> columns{
        TextColumn("name", &StaffEntries::name, "员工姓名"),
        TextColumn("namecode", &StaffEntries::namecode, "助记码"),
        TextColumn("tablecode", &StaffEntries::tablecode, "员工编号"),
        TextColumn("phone", &StaffEntries::phone, "联系电话"),
        DateColumn("birthday", &StaffEntries::birthday),
        TextColumn("sex", &StaffEntries::sex, "性别"),
        TextColumn("place", &StaffEntries::place, "籍贯"),
        TextColumn("education", &StaffEntries::education, "学历"),
        TextColumn("professional", &StaffEntries::professional, "专业"),
        TextColumn("school", &StaffEntries::school, "毕业院校"),
        TextColumn("job", &StaffEntries::job, "职务"),
        TextColumn("department_name", &StaffEntries::departmentName, "部门"),
        DateColumn("entrydate", &StaffEntries::entrydate),
        DateColumn("leavedate", &StaffEntries::leavedate),
        TextColumn("idcard", &StaffEntries::idcard, "身份证号"),
        TextColumn("zip", &StaffEntries::zip, "邮编"),
        TextColumn("adr", &StaffEntries::adr, "地址"),
        TextColumn("wxcode", &StaffEntries::wxcode, "微信"),
        TextColumn("e_mail", &StaffEntries::email, "邮箱"),
        TextColumn("qq", &StaffEntries::qq, "QQ"),
        TextColumn("remark", &StaffEntries::remark, "备注"),
        FlagColumn("useflag", &StaffEntries::left),
        FlagColumn("loginflag", &StaffEntries::mayLogIn),
        FlagColumn("zjy_flag", &StaffEntries::inspector),
        FlagColumn("gly_flag", &StaffEntries::administrator),
    };
    return columns;
}

// A valid date becomes a quoted text such as '2024-03-01'; an invalid one becomes the bare word
// null, which must stay unquoted to be an SQL null.
QString DateLiteral(const QDate &date)
{
    return date.isValid() ? SqlTextLiteral(date.toString(QStringLiteral("yyyy-MM-dd")))
                          : QStringLiteral("null");
}

// Has no comma at either end. StaffUpdateTexts ends each change with a comma and puts this last,
// which keeps the set list well formed even when no column changed.
QString Stamps(const QDateTime &now, const QString &operatorName)
{
    return QStringLiteral("updatetime=") +
           SqlTextLiteral(now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))) +
           QStringLiteral(",updateop=") + SqlTextLiteral(operatorName);
}

// An empty code gives the condition that stands for no duplicate check; a code A01 gives
// tablecode='A01'.
QString CodeCondition(const QString &code)
{
    return code.isEmpty() ? QStringLiteral("staffid<0") : QStringLiteral("tablecode=") + SqlTextLiteral(code);
}

// The refusal of a text that the save would write with a NUL character, which no statement carries (it
// would be dropped): an insert writes every text, an update those that changed. Empty when none has one.
QString NulCharacterRefusal(int staffId, const StaffEntries &before, const StaffEntries &entries)
{
    for (const Column &column : StaffColumns()) {
        // The kind is tested first because column.text is null for dates and flags. An unchanged
        // text is passed over on an update since StaffUpdateTexts will not write it.
        if (column.kind != Kind::Text || (staffId != 0 && before.*column.text == entries.*column.text))
            continue;
        if ((entries.*column.text).contains(QChar(0)))
            return QStringLiteral("保存失败！详细信息：") + QString::fromUtf8(column.caption) +
                   QStringLiteral("含有空字符（NUL），请删除后再保存！");
    }
    return QString();
}

// What the save does to the flags that make an administrator who can log in: a new row writes them all,
// an update those that changed.
StaffFlagChange FlagChange(int staffId, const StaffEntries &before, const StaffEntries &entries)
{
    // A field left unset means the save does not touch that flag. If an update only takes away the
    // login, mayLogIn becomes false and the other two stay unset; a new row sets all three,
    // whatever `before` holds.
    StaffFlagChange change;
    const auto written = [&](bool StaffEntries::*flag, std::optional<bool> &target) {
        if (staffId == 0 || before.*flag != entries.*flag)
            target = entries.*flag;
    };
    written(&StaffEntries::administrator, change.administrator);
    written(&StaffEntries::mayLogIn, change.mayLogIn);
    written(&StaffEntries::left, change.left);
    return change;
}

// The first right the change needs and the session lacks; empty when it may go ahead. The administrator
// flag belongs with the rights: the editor offers it to the holders of 0101503 only.
QString MissingRight(int staffId, const StaffEntries &before, const StaffEntries &entries,
                     const RightsMatrix &matrix)
{
    // The write right is checked first, so someone lacking both rights is told about this one.
    const QString writeRight = staffId == 0 ? QStringLiteral("0100303") : QStringLiteral("0100304");
    if (!HasRight(writeRight))
        return RightRefusalText(writeRight);
    // A new row counts as having had no administrator flag, and `before` is ignored. Adding an
    // administrator is therefore a change that needs 0101503, while adding an ordinary member with
    // no rights ticked is not.
    const bool administratorFlagChanged = entries.administrator != (staffId != 0 && before.administrator);
    if ((matrix.HasChanges() || administratorFlagChanged) && !HasRight(QStringLiteral("0101503")))
        return RightsChangeRefusalText();
    return QString();
}

} // namespace

QString RightsChangeRefusalText()
{
    return QStringLiteral(
        "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在员工目录->员工资料->员工目录中添加"
        "【权限设置】权限！");
}

QDate BirthDateFromIdCard(const QString &idCard)
{
    const QString number = TrimControls(idCard);
    QString digits;
    // With 19900307 in characters 7 to 14, mid(6, 8) takes exactly that, as mid counts from 0. The
    // shorter form holds 900307 there and gets the century put in front, so both reach the same
    // eight digits.
    if (number.size() == 18)
        digits = number.mid(6, 8);
    else if (number.size() == 15)
        digits = QStringLiteral("19") + number.mid(6, 6);
    else
        return QDate();
    // toInt accepts a sign, so without this test a part such as "+5" would pass as a month.
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return QDate();
    // QDate itself turns an impossible day or month, such as 30 February, into an invalid date.
    return QDate(digits.left(4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6, 2).toInt());
}

StaffEntries StaffEntriesOf(db::MemTable &row)
{
    StaffEntries entries;
    if (!row.Active() || row.IsEmpty())
        return entries;
    for (const Column &column : StaffColumns()) {
        // A column absent from the row keeps its default. If the result then serves as `before`,
        // an entry equal to that default is not seen as a change.
        const int index = row.FindField(QString::fromLatin1(column.name));
        if (index < 0)
            continue;
        const db::Field field = row.Fields(index);
        switch (column.kind) {
        case Kind::Text:
            entries.*column.text = field.AsString();
            break;
        case Kind::Date:
            // A null becomes the invalid date that an empty entry also holds, so an untouched
            // empty date compares equal and is not written.
            entries.*column.date = field.IsNull() ? QDate() : field.AsDate();
            break;
        case Kind::Flag:
            entries.*column.flag = !field.IsNull() && field.AsBoolean();
            break;
        }
    }
    return entries;
}

StaffStatementTexts StaffInsertTexts(const StaffEntries &entries, const QDateTime &now,
                                     const QString &operatorName)
{
    QStringList fields;
    QStringList values;
    for (const Column &column : StaffColumns()) {
        QString value;
        switch (column.kind) {
        case Kind::Text:
            // The code is not put in the column list because SaveStaff sends it separately as
            // m_billcodde. The continue leaves the switch and goes on to the next column, so
            // neither list grows.
            if (column.text == &StaffEntries::tablecode || (entries.*column.text).isEmpty())
                continue;
            value = SqlTextLiteral(entries.*column.text);
            break;
        case Kind::Date:
            if (!(entries.*column.date).isValid())
                continue;
            value = DateLiteral(entries.*column.date);
            break;
        case Kind::Flag:
            // Flags are written even when false, unlike empty texts and dates.
            value = entries.*column.flag ? QStringLiteral("1") : QStringLiteral("0");
            break;
        }
        // Name and value are appended together; the two lists must match position by position.
        fields << QLatin1String(column.name);
        values << value;
    }
    // startdate is set here only, so later updates keep the day the row was added.
    fields << QStringLiteral("startdate") << QStringLiteral("updatetime") << QStringLiteral("updateop");
    values << SqlTextLiteral(now.date().toString(QStringLiteral("yyyy-MM-dd")))
           << SqlTextLiteral(now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
           << SqlTextLiteral(operatorName);
    return {fields.join(u','), values.join(u','), CodeCondition(entries.tablecode)};
}

StaffStatementTexts StaffUpdateTexts(const StaffEntries &before, const StaffEntries &entries,
                                     const QDateTime &now, const QString &operatorName)
{
    QString changes;
    // Stays like this unless the code changed; otherwise the row's own stored code could count as
    // a duplicate of itself.
    QString check = QStringLiteral("staffid<0");
    for (const Column &column : StaffColumns()) {
        const QString name = QLatin1String(column.name);
        switch (column.kind) {
        case Kind::Text:
            if (before.*column.text == entries.*column.text)
                continue;
            changes += name + u'=' + SqlTextLiteral(entries.*column.text) + u',';
            // Unlike an insert, an update writes the code as an ordinary column. A code that was
            // emptied is written as '' and the check falls back to the condition for no code.
            if (column.text == &StaffEntries::tablecode)
                check = CodeCondition(entries.tablecode);
            break;
        case Kind::Date:
            if (before.*column.date == entries.*column.date)
                continue;
            changes += name + u'=' + DateLiteral(entries.*column.date) + u',';
            break;
        case Kind::Flag:
            if (before.*column.flag == entries.*column.flag)
                continue;
            changes += name + (entries.*column.flag ? QStringLiteral("=1,") : QStringLiteral("=0,"));
            break;
        }
    }
    return {QString(), changes + Stamps(now, operatorName), check};
}

StaffSaveResult SaveStaff(int staffId, const StaffEntries &before, const StaffEntries &entries,
                          const db::MemTable &rights, const RightsMatrix &matrix)
{
    // Starts as a failure, so a reply without msg is reported as not saved.
    StaffSaveResult result{QStringLiteral("保存失败！"), staffId};
    try {
        if (const QString refusal = MissingRight(staffId, before, entries, matrix); !refusal.isEmpty())
            return {refusal, staffId};
        if (const QString refusal = NulCharacterRefusal(staffId, before, entries); !refusal.isEmpty())
            return {refusal, staffId};

        // Taken once, so startdate and updatetime of a new row come from the same moment, even
        // around midnight.
        const QDateTime now = QDateTime::currentDateTime();
        const StaffStatementTexts texts = staffId == 0 ? StaffInsertTexts(entries, now, OperatorName)
                                                       : StaffUpdateTexts(before, entries, now, OperatorName);
        db::MemTable changes(rights);
        // A table without a structure gets the three columns first, so that the matrix has fields
        // to fill.
        if (!changes.Active())
            changes.SetData({{QStringLiteral("authoritydetailid"), db::FieldType::Integer},
                             {QStringLiteral("staffid"), db::FieldType::Integer},
                             {QStringLiteral("tablecode"), db::FieldType::String}},
                            {});
        // A new member receives every right the grid grants; a stored one the differences.
        if (staffId == 0)
            changes.EmptyDataSet();
        // Must come after the copy has been emptied for a new member and before BuildBillJson,
        // which takes its detail rows from this table.
        matrix.ApplyTo(changes);

        billsave::BillSaveRequest request;
        request.AddJsonPair(QStringLiteral("modalflag"), QStringLiteral("0"))
            .AddJsonPair(QStringLiteral("billflag"), QStringLiteral("201"))
            .AddJsonPair(QStringLiteral("updateflag"),
                         staffId == 0 ? QStringLiteral("1") : QStringLiteral("2"))
            .AddJsonPair(QStringLiteral("m_tbname"), QStringLiteral("aa_staff"))
            .AddJsonPair(QStringLiteral("m_fldname"), texts.fields)
            .AddJsonPair(QStringLiteral("m_content"), texts.content)
            .AddJsonPair(QStringLiteral("m_pkname"), QStringLiteral("staffid"))
            .AddJsonNumber(QStringLiteral("m_pkid"), staffId)
            .AddJsonPair(QStringLiteral("m_billcodde"), entries.tablecode)
            .AddJsonPair(QStringLiteral("m_billid"), QStringLiteral("3"))
            .AddJsonPair(QStringLiteral("d_tbcnt"), QStringLiteral("1"))
            .AddJsonPair(QStringLiteral("m_checkfld"), texts.checkCondition);
        request.BuildBillJson(&changes, 0, QStringLiteral("xt_authoritydetail"),
                              QStringLiteral("authoritydetailid"));
        // An administrator who can log in remains, among the rows as stored when the save writes them.
        const QHash<int, StaffFlagChange> flagChanges{{staffId, FlagChange(staffId, before, entries)}};
        // The lambda holds flagChanges by reference, so the hash has to live until SaveBillJson
        // returns.
        const json::Value reply =
            billsave::SaveBillJson(request.Json(), [&flagChanges](db::Connection &connection) {
                return AdministratorChangeRefusal(connection, flagChanges, QStringLiteral("保存失败！"));
            });
        // The engine's text replaces the preset failure; an empty one marks success.
        if (const json::Value *message = reply.Find(u"msg"))
            result.message = message->Text();
        // Taken over only on success, so a refused insert keeps 0 and can be tried again as an
        // insert.
        if (const json::Value *key = reply.Find(u"m_pkid"); key != nullptr && result.message.isEmpty())
            result.staffId = key->Text().toInt();
    } catch (const std::exception &failure) {
        WriteErrorLog(QString::fromUtf8(failure.what()), QStringLiteral("B_10013"));
        // Set again because msg may already have been copied into the result when the exception
        // came.
        result.message = QStringLiteral("保存失败！");
    }
    return result;
}
