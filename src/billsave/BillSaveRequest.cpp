/*
 * Builds the JSON object of a save request in the order the calls are made. Pairs go in one by
 * one, while BuildBillJson has CollectDetailChanges turn a table's pending rows into flat text
 * lists, which AppendEntries cuts into one array per row. The three sequence members carry on from
 * section to section: after two inserts in section 0, the first insert of section 1 is named
 * "insertdata2".
 */
#include "billsave/BillSaveRequest.h"

#include "billsave/DetailChanges.h"

namespace billsave
{

namespace
{

// Appends count entries of `size` texts each as "<kind><seq>" arrays, advancing seq.
void AppendEntries(json::Value &object, const char *kind, const QStringList &texts, int count, int size,
                   int &seq)
{
    for (int entry = 0; entry < count; ++entry) {
        json::Value array = json::Value::EmptyArray();
        // The list is flat, so it must hold count * size texts: with size 4, entry 1 takes texts 4
        // to 7.
        for (int k = 0; k < size; ++k)
            array.Append(json::Value::String(texts[entry * size + k]));
        object.Add(QLatin1StringView(kind) + QString::number(seq++), std::move(array));
    }
}

} // namespace

BillSaveRequest::BillSaveRequest() : object_(json::Value::EmptyObject()) {}

BillSaveRequest &BillSaveRequest::AddJsonPair(const QString &key, const QString &value)
{
    object_.Add(key, json::Value::String(value));
    return *this;
}

BillSaveRequest &BillSaveRequest::AddJsonNumber(const QString &key, qint64 value)
{
    object_.Add(key, json::Value::Number(value));
    return *this;
}

void BillSaveRequest::BuildBillJson(const db::MemTable *dataset, int section, const QString &table,
                                    const QString &keyColumn)
{
    // Has to come before the first Add, since a throw later on would leave half a section in the
    // object.
    const DetailChanges changes = dataset ? CollectDetailChanges(keyColumn, *dataset) : DetailChanges();
    const QString suffix = QString::number(section);
    object_.Add(QStringLiteral("detailtbname") + suffix, json::Value::String(table));
    object_.Add(QStringLiteral("insertcnt") + suffix, json::Value::Number(changes.insertCount));
    AppendEntries(object_, "insertdata", changes.insertData, changes.insertCount, 5, insertSeq_);
    object_.Add(QStringLiteral("editcnt") + suffix, json::Value::Number(changes.editCount));
    AppendEntries(object_, "editdata", changes.editData, changes.editCount, 4, editSeq_);
    object_.Add(QStringLiteral("delcnt") + suffix, json::Value::Number(changes.deleteCount));
    AppendEntries(object_, "deldata", changes.deleteData, changes.deleteCount, 1, deleteSeq_);
}

} // namespace billsave
