#pragma once
// The save of the staff editor, on its worker: the aa_staff row and the changes of the member's rights
// (xt_authoritydetail) as one request of the bill save engine, so both are written in one transaction.
// The session's rights are checked here, where the change is written, not only by the editor's buttons:
//   adding needs 0100303, changing 0100304; changing any right or the administrator flag needs 0101503
//   (or administrator rights). That an administrator who can log in remains is kept by
//   AdministratorGuard.h, inside the save's transaction. Widget-free.

#include "platform/db/MemTable.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class RightsMatrix;

// What the editor's controls hold. Texts are stored as typed; a null date is an empty date.
struct StaffEntries {
    QString name, namecode, tablecode, phone;
    QDate birthday;
    QString sex, place, education, professional, school, job, departmentName;
    QDate entrydate, leavedate;
    QString idcard, zip, adr, wxcode, email, qq, remark;
    bool left = false;          // useflag: 1 left the company
    bool mayLogIn = false;      // loginflag
    bool inspector = false;     // zjy_flag
    bool administrator = false; // gly_flag
};

// The birth date an identity-card number gives: characters 7 to 14 of an 18-character number
// (yyyymmdd), or 7 to 12 of a 15-character one (yymmdd, in the 1900s), blanks and control characters
// at both ends not counted. Invalid for any other length, non-digits or an impossible date.
QDate BirthDateFromIdCard(const QString &idCard);

// The entries of a stored aa_staff row (the current row of `row`); empty entries when it has none.
StaffEntries StaffEntriesOf(db::MemTable &row);

// The fragments of the request: an insert's column and value lists, or an update's set list (then
// `fields` is empty), and the duplicate condition on the code.
struct StaffStatementTexts {
    QString fields;
    QString content;
    QString checkCondition;
};
// Empty texts and dates are left out; the code is the engine's (typed, or numbered when empty). An empty
// code is never checked for duplicates: the engine numbers it.
StaffStatementTexts StaffInsertTexts(const StaffEntries &entries, const QDateTime &now,
                                     const QString &operatorName);
// Only the columns that differ from `before`; an emptied text becomes '', an emptied date null; the
// change stamps always. An unchanged code is not checked.
StaffStatementTexts StaffUpdateTexts(const StaffEntries &before, const StaffEntries &entries,
                                     const QDateTime &now, const QString &operatorName);

struct StaffSaveResult {
    QString message; // empty when saved
    int staffId = 0; // the saved row's key (the new one after an insert)
};

// Saves the entries: staffId 0 inserts, otherwise updates that row, whose stored entries are `before`.
// `rights` is the member's loaded xt_authoritydetail rows; the grid's changes are applied to a copy, so
// a failed save leaves them pending and a successful one does not send them again. Messages:
// "员工编号重复！", the refusal of a missing right, that of AdministratorGuard.h, "保存失败！详细信息：
// <field>含有空字符（NUL），请删除后再保存！" for a text that a statement cannot carry, and "保存失败！".
StaffSaveResult SaveStaff(int staffId, const StaffEntries &before, const StaffEntries &entries,
                          const db::MemTable &rights, const RightsMatrix &matrix);

// The refusal of a change of the rights or of the administrator flag without 0101503.
QString RightsChangeRefusalText();
