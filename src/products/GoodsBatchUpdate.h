#pragma once
// The batch change of one attribute on the selected products of the list: the items of the "批量更新"
// menu, the set text of a run, and the walk over the products (on the batch worker).

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

struct GoodsBatchItem {
    const char *objectName; // the menu item: "N20", "N4", ...
    const char *caption;    // "更新产品类别", ...
    int kind;               // -20 category, 0-10 dictionaries and customers, 100 print count, -10 flag
    const char *idField;    // "goodstypeid", "textureid", ... "printcnt", "useflag"
};

// In menu order: the category, the nine attributes, customer, store, print count, flag.
const std::vector<GoodsBatchItem> &GoodsBatchItems();

struct GoodsBatchChoice {
    int kind = 0;
    QString idField;   // the id column of the kind
    QString nameField; // the product column that holds the chosen name (empty for the flag and count)
    int chosenId = 0;  // the chosen category, flag (0/1) or count
    QString nameValue; // the chosen name
};

// The set text of a run: kinds 0-10 "<nameField>='<name>'", every other kind "<idField>=<id>", each
// followed by the stamps ",updatetime='<now>',updateop='<operator>'"; texts quoted.
QString BuildBatchSetText(const GoodsBatchChoice &choice, const QDateTime &now, const QString &operatorName);

struct GoodsBatchRow {
    int number; // the grid row's position from 1
    int goodsId;
};

// Changes the products one by one, each in a transaction of its own with its log row and dictionary
// items (UpdateRecordList). After each success `updated` is called with the product's id. Returns the
// failure list: "序号：<n>：<text>\r\n" per product that failed, and "更新失败：<message>！\r\n" when an
// exception ends the walk; empty when every product was changed.
QString BatchUpdateGoods(const std::vector<GoodsBatchRow> &rows, const QString &setText,
                         const std::function<void(int goodsId)> &updated);
