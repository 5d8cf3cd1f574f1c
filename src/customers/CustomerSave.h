#pragma once
// Saving one customer (aa_company) from the customer editor, on its worker. Plain logic over the fields
// as typed: nothing is trimmed, a text of blanks counts as typed, and every text goes into the
// statements quoted (QuoteSqlText).

#include "base/Outcome.h"
#include "common/BatchChange.h"

#include <QDateTime>
#include <QString>

namespace db
{
class MemTable;
}

// The editor's fields.
struct CustomerFields {
    QString name;
    QString namecode;
    QString tablecode;
    QString phone;
    int categoryId = 0; // companytypeid; 0 none
    QString linkman;
    QString wxcode;
    QString zip;
    QString adr;
    QString url;
    QString email;
    QString qq;
    QString remark;
    bool stopped = false; // useflag
    bool operator==(const CustomerFields &) const = default;
};

// The fields of the current row of a customer table (the join's columns); an empty table gives empty
// fields.
CustomerFields CustomerFieldsOf(const db::MemTable &row);

// The insert of a new customer: the texts that are not empty, the category when chosen, the stop
// flag, the dates and the operator, then tablecode. With an empty number the number is automatic
// (numbering rule 2, appended by the save) and there is no duplicate test, so customers stored without
// a number never block an insert; a typed number must not be stored yet.
struct CustomerInsert {
    QString fields;
    QString values;
    QString duplicateCondition;
    bool autoNumber = false;
};
CustomerInsert CustomerInsertStatement(const CustomerFields &typed, const QDateTime &now,
                                       const QString &operatorName);

// The change of a stored customer: the columns that differ from the stored fields, then the change
// stamps (always, so a save without changes still stamps the row). A cleared category is written as
// NULL; a changed number is tested for duplicates ("tablecode='<new>'"), an unchanged one is not
// ("companyid<0").
struct CustomerUpdate {
    QString setList;
    QString duplicateCondition;
};
CustomerUpdate CustomerUpdateStatement(const CustomerFields &typed, const CustomerFields &stored,
                                       const QDateTime &now, const QString &operatorName);

// The numbering rule of customer numbers (xt_billconfig).
inline constexpr int CustomerNumberingRule = 2;

// Inserts the customer (AddRecordAutoCode); on success `saved` holds the new row through the join.
// Refusals: "客户编号重复！"; failure "保存失败！".
Outcome InsertCustomer(const CustomerFields &typed, db::MemTable &saved);
// Changes customer `companyId` (UpdateRecord); on success `saved` holds the row through the join.
// Refusals: "保存失败！该资料不存在！", "保存失败！编号重复！"; failure "保存失败！".
Outcome UpdateCustomer(int companyId, const CustomerFields &typed, const CustomerFields &stored,
                       db::MemTable &saved);

// A batch change of the customer list: `idField` of the customers (by companyid) set to `value`, and the
// shown column `nameField` (empty: none) to `name`. A category of none is stored as 0, which matches no
// category.
BatchChange CustomerBatchChange(const QString &idField, int value, const QString &nameField,
                                const QString &name);
