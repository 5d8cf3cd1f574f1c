/*
 * Walks the change log of a memory table and turns added, edited and removed rows into SQL texts,
 * kept in one flat list per kind with a count beside it. CollectDetailChanges settles the key
 * column first; then Written picks the columns, Literal renders their values and KeyCondition
 * names the stored row. The zeroIsNull table alters how Literal writes certain link columns. The
 * lists are cut up by position later, so a row must add exactly the number of texts fixed for its
 * kind.
 */
#include "billsave/DetailChanges.h"

#include "base/SqlText.h"
#include "platform/db/Error.h"
#include "platform/db/MemTable.h"

#include <QDateTime>

#include <algorithm>
#include <array>

namespace billsave
{

namespace
{

struct ZeroIsNullColumns {
    const char *keyColumn;
    std::initializer_list<const char *> columns;
};

// Link columns of detail tables where 0 means "no link" and is stored as null.
const std::array<ZeroIsNullColumns, 7> zeroIsNull{{
    {"goodsmaterialsid", {"unitid", "brandid", "colorid"}},
    {"saledetailid",
     {"goodsmodalid", "pareaid", "unitid", "storeid", "packingtypeid", "deliverytypeid", "c_opid",
      "batchnostoreid", "houseid", "goodsid"}},
    {"allotdetailid", {"unitid", "batchnostoreid", "goodsid"}},
    {"baldetailid", {"unitid", "batchnostoreid", "goodsid"}},
    {"comdisdetailid", {"unitid", "batchnostoreid", "goodsid"}},
    {"purchasedetailid",
     {"goodsmodalid", "pareaid", "unitid", "storeid", "packingtypeid", "deliverytypeid", "c_opid"}},
    {"housechargeitemid", {"departmentid"}},
}};

bool ZeroIsNull(const QString &keyColumn, const QString &column)
{
    for (const ZeroIsNullColumns &entry : zeroIsNull) {
        // The first entry for the key column decides alone. With "allotdetailid", a 0 in "unitid"
        // becomes null but a 0 in "storeid" stays 0; a key column without an entry keeps all its
        // zeros.
        if (keyColumn == QLatin1StringView(entry.keyColumn))
            return std::any_of(entry.columns.begin(), entry.columns.end(),
                               [&](const char *name) { return column == QLatin1StringView(name); });
    }
    return false;
}

QString DateLiteral(const QVariant &value, const QString &format)
{
    const QDateTime moment = db::ValueAsDateTime(value);
    // A value that gives no valid moment is written as null rather than as an empty date text.
    return moment.isValid() ? SqlTextLiteral(moment.toString(format)) : QStringLiteral("null");
}

// The SQL literal of a non-null value of a written column.
QString Literal(const db::FieldDef &field, const QVariant &value, const QString &keyColumn)
{
    switch (field.type) {
    case db::FieldType::String:
        return SqlTextLiteral(db::ValueAsString(value));
    case db::FieldType::Boolean:
        return db::ValueAsBoolean(value) ? QStringLiteral("1") : QStringLiteral("0");
    case db::FieldType::Date:
        return DateLiteral(value, QStringLiteral("yyyy-MM-dd"));
    case db::FieldType::DateTime:
        return DateLiteral(value, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case db::FieldType::Integer:
    case db::FieldType::Float:
        if (ZeroIsNull(keyColumn, field.name) && db::ValueAsLargeInt(value) == 0)
            return QStringLiteral("null");
        // Gives the fewest digits that read back as the same double. QString::number ignores the
        // system locale, so 0.5 never becomes "0,5", whose comma would split the value list.
        return field.type == db::FieldType::Integer
                   ? QString::number(db::ValueAsLargeInt(value))
                   : QString::number(db::ValueAsFloat(value), 'g', QLocale::FloatingPointShortest);
    case db::FieldType::Blob:
        break;
    }
    return QStringLiteral("null");
}

bool Written(const db::FieldDef &field)
{
    return !field.name.contains(QLatin1StringView("by_")) && field.name != QLatin1StringView("picfile") &&
           field.type != db::FieldType::Blob;
}

// The key condition of a row: "<key>=<n>" for the key the row was read with.
QString KeyCondition(const QString &keyColumn, int keyIndex, const db::RowValues &values)
{
    const QVariant &key = values[size_t(keyIndex)];
    bool ok = false;
    // Going through text makes the check strict: "12" passes, while "12.5", a blank or a number
    // beyond 64 bits leaves ok false. A null key skips the conversion and ends in the same error.
    const qint64 number = key.isValid() ? db::ValueAsString(key).toLongLong(&ok) : 0;
    if (!ok)
        throw db::Error(QStringLiteral("Key %1 of a changed row is not an integer: %2")
                            .arg(keyColumn, db::ValueAsString(key)));
    return keyColumn + QLatin1Char('=') + QString::number(number);
}

} // namespace

DetailChanges CollectDetailChanges(const QString &keyColumn, const db::MemTable &dataset)
{
    DetailChanges changes;
    // Returns before the key column is looked up, so a missing column raises an error only when
    // there are changes to write.
    if (dataset.ChangeCount() < 1)
        return changes;
    const std::vector<db::FieldDef> &fields = dataset.Structure();
    const int keyIndex = dataset.FindField(keyColumn);
    if (keyIndex < 0)
        throw db::Error(QStringLiteral("Field '%1' not found").arg(keyColumn));
    const QString zeroKey = keyColumn + QStringLiteral("=0");

    for (const db::RowChange &change : dataset.Changes()) {
        switch (change.status) {
        case db::RowStatus::Inserted: {
            QStringList columns;
            QStringList values;
            for (size_t c = 1; c < fields.size(); ++c) {
                // Skipping here keeps the two lists in step, as the n-th value belongs to the n-th
                // column name.
                if (!Written(fields[c]) || !change.values[c].isValid())
                    continue;
                columns << fields[c].name;
                values << Literal(fields[c], change.values[c], keyColumn);
            }
            // The count must stay equal to the size 5 passed to AppendEntries. With key "id", a
            // row holding name Bolt and amount 3 gives "name,amount", "'Bolt',3", "id=0", "" and
            // "id".
            changes.insertData << columns.join(u',') << values.join(u',') << zeroKey << QString()
                               << keyColumn;
            ++changes.insertCount;
            break;
        }
        case db::RowStatus::Modified: {
            QStringList assignments;
            for (size_t c = 1; c < fields.size(); ++c) {
                if (!Written(fields[c]))
                    continue;
                // A non-null value is written whether or not it changed; the original row is
                // consulted only for nulls. A column going from 5 to null gives "x=null", one that
                // was null and still is gives nothing.
                if (change.values[c].isValid())
                    assignments << fields[c].name + QLatin1Char('=') +
                                       Literal(fields[c], change.values[c], keyColumn);
                else if (change.original[c].isValid())
                    assignments << fields[c].name + QStringLiteral("=null");
            }
            // Built from the original values because the database still knows the row by its old
            // key: after an edit from 7 to 9 the condition still says 7.
            const QString condition = KeyCondition(keyColumn, keyIndex, change.original);
            changes.editData << assignments.join(u',') << condition << zeroKey << condition;
            ++changes.editCount;
            break;
        }
        case db::RowStatus::Deleted:
            changes.deleteData << KeyCondition(keyColumn, keyIndex, change.original);
            ++changes.deleteCount;
            break;
        case db::RowStatus::Unmodified:
            break;
        }
    }
    return changes;
}

} // namespace billsave
