#pragma once
// The save step of the dictionary item editor, on its worker. Results follow the edit dialogs: "" saved,
// "no" for a change in which nothing changed, otherwise the operator's text.

#include <QString>

namespace db
{
class MemTable;
}

// Where the items of one dictionary kind live.
struct DictionaryTarget {
    QString table;       // "aa_texture"
    QString nameField;   // "name"
    QString keyField;    // "textureid"
    QString kindName;    // "材质": refusals read "<kindName>重复！"
    QString kindCaption; // "收据备注" and "收据说明" share one table, told apart by typeflag 0 / 1
};

// typeflag of the receipt-remark kinds; -1 for every other kind.
int ReceiptTypeFlag(const QString &kindCaption);

struct DictionaryItemFields {
    QString name;
    QString code; // namecode
    bool isDefault = false;
    bool stopped = false; // useflag 1
    bool operator==(const DictionaryItemFields &) const = default;
};

// The fields of the current row of a table read as dictionary item fields (none: empty).
DictionaryItemFields ItemFieldsOf(db::MemTable &row);

// Adds the item, refused with "<kindName>重复！" when the name (of the same receipt kind) is present; the
// new row is read into savedRow.
QString InsertDictionaryItem(const DictionaryTarget &target, const DictionaryItemFields &item,
                             db::MemTable &savedRow);

// Changes item `key` from `before` to `after`, writing the changed columns only: "no" when nothing
// changed; "保存失败！该资料不存在！" when the item is gone; "保存失败！名称重复！" when another item has
// the new name. The changed row is read into savedRow.
QString UpdateDictionaryItem(const DictionaryTarget &target, int key, const DictionaryItemFields &before,
                             const DictionaryItemFields &after, db::MemTable &savedRow);
