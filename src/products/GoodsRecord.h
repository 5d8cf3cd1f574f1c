#pragma once
// One product (aa_goods) as the product editor holds it: the values of its fields, plain data. The save
// statements (GoodsSaveSql.h) turn it into SQL; the editor fills it from its controls on the UI thread.

#include <QDate>
#include <QString>

#include <array>

struct GoodsFields {
    QString name, namecode, tablecode, goodsmodal, providerno;
    int goodstypeid = 0; // 0: no category
    // texture, parea, unit, brand, color, grade, size, ingredient, standard (in that order)
    std::array<QString, 9> dictionaryNames;
    QString company_name, pdays, batchno;
    QDate pdate; // null: empty
    double length = 0, width = 0, height = 0;
    QString store_name;
    double maxstock = 0, minstock = 0, inprice = 0, outprice = 0, costprice = 0, qty = 0, weight = 0;
    QString barcode, qc1_name, qc2_name;
    double printcnt = 1;
    QString remark;
    bool useflag = false;
    std::array<QString, 18> suserdef;
    std::array<double, 6> fuserdef{};
    std::array<QDate, 3> duserdef;
};

// The name columns of the nine attribute dictionaries in GoodsFields::dictionaryNames order.
extern const std::array<const char *, 9> GoodsDictionaryColumns;

// The limits every save keeps: sizes, stock, prices, quantity and weight are never negative (a negative
// value becomes 0); a print count of 0 or less becomes 1. The user-defined numbers are not limited.
void ClampGoodsNumbers(GoodsFields &fields);

// A number as SQL text: the shortest general decimal form, up to 15 significant digits, "." as the
// separator (exponent form for very large or small values); a value that is not finite is 0.
QString GoodsSqlNumber(double value);
