#pragma once
// A bill save request under construction: the JSON object that SaveBillJson carries out, with the
// running numbers of its data entries. Each request keeps its own numbers, so requests built on
// different threads never meet.
//
// Master keys (all twelve must be there; the engine reads the first pair of a name):
//   "modalflag"   0 base-data record (duplicate check, code column tablecode, no log row); other values
//                 a bill (code column billcode), exactly 1 also writes an operation-log row
//   "billflag"    kind of record: 200..204 pick the duplicate message, 100 the settings log texts,
//                 205 keeps the master key out of detail inserts; written as logflag
//   "updateflag"  1 insert the master row, 2 update it, other values leave it alone
//   "m_tbname", "m_fldname" (insert: column list), "m_content" (insert: value list; update: set list),
//   "m_pkname"    key column of the master table; "u_MyKey" saves nothing
//   "m_pkid"      key of the master row to update, or the master key of a save without a master row
//   "m_billcodde" record number typed by the operator (an empty or taken one is replaced by the next
//                 number of rule "m_billid")
//   "m_billid", "d_tbcnt" (number of detail sections), "m_checkfld" (duplicate condition)
// Section i: "detailtbname<i>", "insertcnt<i>", "editcnt<i>", "delcnt<i>"; entries "insertdata<n>",
// "editdata<n>", "deldata<n>" numbered per kind across the whole request (see DetailChanges.h).

#include "platform/json/OrderedJson.h"

#include <QString>

namespace db
{
class MemTable;
}

namespace billsave
{

class BillSaveRequest
{
  public:
    BillSaveRequest();

    // Appends a pair with a text value; a name given twice gives two pairs.
    BillSaveRequest &AddJsonPair(const QString &key, const QString &value);
    // Appends a pair with a number value (the edited row's key, say).
    BillSaveRequest &AddJsonNumber(const QString &key, qint64 value);

    // Appends detail section `section` for `table`: its name, then the counts and entries of the
    // pending changes of `dataset` (CollectDetailChanges with `keyColumn`); without a dataset the three
    // counts are 0. Sections are appended in the order 0, 1, 2 ... Throws what CollectDetailChanges
    // throws, with nothing of the section appended.
    void BuildBillJson(const db::MemTable *dataset, int section, const QString &table,
                       const QString &keyColumn);

    const json::Value &Json() const { return object_; }

  private:
    json::Value object_;
    int insertSeq_ = 0;
    int editSeq_ = 0;
    int deleteSeq_ = 0;
};

} // namespace billsave
