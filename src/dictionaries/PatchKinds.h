#pragma once
// The kinds of the batch-update dialog: what a list's batch command sets on its selected rows.

#include <QString>

// Kinds that callers pass as PatchKind.
inline constexpr int PatchCustomerFlag = -11; // customers: useflag
inline constexpr int PatchGoodsFlag = -10;    // products: useflag
inline constexpr int PatchGoodsCompany = 5;   // products: company_name from the customers
inline constexpr int PatchPrintCount = 100;   // products: printcnt

struct PatchKindInfo {
    QString prompt; // "更新产品材质为："; empty for a kind that does not exist
    QString table;  // the choices' table (dictionary kinds and customers)
    QString keyField;
    QString goodsField; // the product column the chosen name goes to
};

// -11, -10, 0 to 10 and 100; an unknown kind has an empty prompt.
PatchKindInfo PatchKindOf(int kind);

// The print count typed into the dialog: a whole number of at least 1, otherwise 1.
int NormalisedPrintCount(const QString &typed);
