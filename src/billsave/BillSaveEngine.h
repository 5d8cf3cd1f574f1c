#pragma once
// The bill save engine: one bill save request (BillSaveRequest.h) carried out in one transaction on a
// pooled connection of the main database (DbPoolName), on the caller's thread:
//   1. the master row: with "updateflag" 2 it is updated, with 1 inserted under a new key of its table
//      and a record number (the typed one, or the next number of rule "m_billid" when that is empty or
//      taken); base-data records ("modalflag" 0) are first checked against "m_checkfld";
//   2. each detail section: its deletes, then its inserts (each under a new key of the detail table and,
//      except for "billflag" 205, with the master key in the master key column), then its edits;
//   3. for bills with "modalflag" 1, one xt_log row saying what was done.
// Names in the request are checked against the schema and every value is bound, so a request can name
// only existing tables and columns and can never change what a statement does. Everything is committed
// together or not at all.
//
// The answer is an object of three pairs: "msg" (empty on success, else the text for the operator),
// "m_pkid" (the master key: the new one after an insert, the request's after an update or without a
// master row; 0 after a failure) and "m_billcode" (the record number used). Failures:
//   - a duplicate of a base-data record: "员工编号重复！" and the like by "billflag" (200..204), else
//     "保存失败！"; nothing is logged;
//   - a request that cannot be carried out (bad JSON, a missing or non-integer key, a fragment outside
//     the grammar of SqlFragments.h, an unknown table or column, a master row without its key column):
//     "保存失败！详细信息：<what is wrong>", written to the error log under "B_10013";
//   - any failure of the database, of a key or of a record number: "保存失败！", the error under
//     "B_10013".
//   - the caller's check (records/WriteCheck.h) refusing the save: its text; nothing is logged.
// A request whose "m_pkname" is "u_MyKey" touches no database and is answered with "msg" empty,
// "m_pkid" the string "0" and "m_billcode" empty.

#include "platform/json/OrderedJson.h"
#include "records/WriteCheck.h"

#include <QByteArray>

namespace billsave
{

// `check`, when given, runs in the save's transaction before its first write.
json::Value SaveBillJson(const json::Value &request, const WriteCheck &check = {});
// The request as JSON text.
json::Value SaveBillJson(const QByteArray &requestText);

} // namespace billsave
