#pragma once
// The batch change of one attribute on the selected products of the list: the items of the "批量更新"
// menu and the change each choice makes (common/BatchChange.h).

#include "common/BatchChange.h"

#include <QString>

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
    QString nameField; // the product column that holds the chosen name
    int chosenId = 0;  // the chosen category, flag (0/1) or count
    QString nameValue; // the chosen name
};

// The change of aa_goods by goodsid: kinds 0-10 store the chosen name in nameField, every other kind the
// chosen id in idField. The print count and the flag show no name; the category "none" (id 0) is
// stored as NULL, as the editor stores it.
BatchChange GoodsBatchChange(const GoodsBatchChoice &choice);
