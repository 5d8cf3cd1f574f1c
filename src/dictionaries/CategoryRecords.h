#pragma once
// The writes of the category trees (aa_goodstype, aa_companytype), on pooled connections of the main
// database. Results are texts for the operator, empty on success; nothing is shown here.
//
// A category has its key, name, namecode (pinyin initials of the name), parentid (-1 at the top),
// tablecode (the visible code) and levelcode (LevelCodes.h). parentid and levelcode are set once, at
// the insert: categories never move.

#include "base/Outcome.h"

#include <QString>

// The table that files its records under the categories of `table` (aa_goods under aa_goodstype,
// aa_company under aa_companytype), with the column that holds the category key; empty for any other.
struct CategoryUsers {
    QString table;
    QString column;
    QString label; // "产品资料", "客户资料"
};
CategoryUsers CategoryUsersOf(const QString &table);

// Adds the category `name` under `parentKey` (-1: at the top) with the next free level code:
//   "节点溢出！" when the greatest code under the parent ends in "zz";
//   "编号重复，请重新输入！" when the typed code is used already;
//   "您所选择的隶属于(父项)已被其他用户删除，请重新选择！" when the parent (key above 0) is gone;
//   "保存失败！" when the database fails (logged).
// A blank code stores the level code as tablecode; a level code that is taken already (rows that do not
// follow their parent's code), or that another category uses as its typed code, is passed over for the
// next one. The name is stored as given; its initials are computed here.
Outcome InsertCategory(const QString &table, const QString &keyField, int parentKey, const QString &name,
                       const QString &code);

// Changes name (with its initials, when nameChanged) and code of the category `key`:
//   "保存失败！该资料不存在！" when it is gone; "保存失败！编号重复！" when another category has the code
//   (when codeChanged); "保存失败！" when the database fails.
Outcome UpdateCategory(const QString &table, const QString &keyField, int key, const QString &name,
                       const QString &code, bool nameChanged, bool codeChanged);

// Deletes one category. Refused while it has sub-categories ("该类别包含下级分类，请先删除下级分类！")
// or while records are filed under it ("该类别已被<label>使用，不能删除！"), so no record is left with a
// category key that names nothing.
Outcome DeleteCategory(const QString &table, const QString &keyField, int key);

// Deletes every category of the table, refused while any record is filed under one of them
// ("分类已被<label>使用，不能全部删除！").
Outcome DeleteAllCategories(const QString &table, const QString &keyField);
