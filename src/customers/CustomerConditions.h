#pragma once
// The row conditions of the customer list: the search of "查询" and the filter of the status options and
// the category tree. Plain logic; a searched value goes through QuoteSqlLike and is found as typed, its
// % and _ included.

#include <QString>

#include <optional>

// The search modes of the list's mode box, in its order.
enum CustomerSearchMode {
    CustomerSearchFuzzy = 0,   // 模糊查询: name, initials, number, contact, phone, address
    CustomerSearchNumber = 1,  // 按客户编号查询
    CustomerSearchName = 2,    // 按客户名称查询 (name or initials)
    CustomerSearchContact = 3, // 按客户联系人查询
    CustomerSearchPhone = 4,   // 按联系电话查询
    CustomerSearchAddress = 5, // 按地址查询
    CustomerSearchRemark = 6,  // 按备注查询
    CustomerSearchShowAll = 7  // 显示全部
};

// The search condition of "查询" with the mode box at `modeIndex` and the value typed. An empty value
// gives " 1=1" in every mode, 显示全部 included; otherwise the mode's pattern, which finds the value
// anywhere in its columns, e.g. " (a.name like '%v%' escape '\' or a.namecode like '%v%' escape '\')"
// for the name. Mode 显示全部 with a value gives nothing: the search does nothing at all. No mode chosen
// (-1) keeps `current`.
std::optional<QString> CustomerSearchCondition(int modeIndex, const QString &typed, const QString &current);

// The status options under the tree.
enum class CustomerStatus { All, Active, Stopped };

// The condition of a page load: the search condition, then the status ("a.useflag=0" / "=1"), then the
// category subtree of a selected node other than the root ("b.levelcode like '<levelCode>%'"); an empty
// levelCode or the root's "-1" selects no category.
QString CustomerListCondition(const QString &searchCondition, CustomerStatus status,
                              const QString &levelCode);
