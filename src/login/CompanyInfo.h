#pragma once
// The company record: the one row of xt_userinfo, its check and its save.

#include <QString>

#include <optional>

namespace db
{
class MemTable;
}

// The texts of the company dialog's seven boxes, in the order of the columns they fill.
struct CompanyFields {
    QString username; // company name
    QString linkman;
    QString phone;
    QString fax;
    QString zip;
    QString adr;
    QString remark; // company profile, plain text
};

// The message for a company name that may not be saved: "公司名称不能为空，请重新输入！" when it is
// empty (blanks count as text), "请正确填写您的公司或个人信息！" when it contains "Vorla"
// (case-sensitive), otherwise "".
QString CompanyNameProblem(const QString &name);

// Whether start-up asks the operator to fill in the company record: an administrator while the company
// name still holds the shipped "Vorla".
bool CompanyPromptNeeded(const QString &rightsLabel, const QString &companyName);

// Every row of xt_userinfo, lowest userinfoid first, into `rows` (QueryToMemTable: a failure is logged
// under "A_10000" and leaves `rows` closed).
void LoadCompanyInfo(db::MemTable &rows);

// The boxes' texts from the current row of `rows`; all empty without a row or with `rows` closed.
CompanyFields CompanyFieldsOf(db::MemTable &rows);

// The key of the row a save updates: the current row of `rows`; nothing when none was loaded.
std::optional<qint64> LoadedCompanyKey(db::MemTable &rows);

// Saves the fields, stored as given (not trimmed; empty boxes as ''). Without a loaded key the row is
// inserted, with the next key of xt_userinfo, unless any row exists: "公司名称重复！" (one company row
// everywhere). With a key that row is updated: "保存失败！该资料不存在！" when it is gone. A database
// failure gives "保存失败！" (logged under "A_10001" for the insert, "A_10002" for the update). "" on
// success. No operation-log row is written.
QString SaveCompanyInfo(const std::optional<qint64> &loadedKey, const CompanyFields &fields);

// Start-up: the company name into the data module's FDM_UserInfo (username of the first row by key).
// Returns that name, or "" when there is no row or the load failed (logged under "A_10000").
QString LoadStartupCompanyName();
