/*
 * Prepares a product's numbers for storing: values below their limits are replaced and doubles
 * become SQL text.
 */
#include "products/GoodsRecord.h"

#include <cmath>

// Entry i must name the column of dictionaryNames[i].
const std::array<const char *, 9> GoodsDictionaryColumns{"texture_name", "parea_name",      "unit_name",
                                                         "brand_name",   "color_name",      "grade_name",
                                                         "size_name",    "ingredient_name", "standard_name"};

void ClampGoodsNumbers(GoodsFields &fields)
{
    // NaN fails this comparison and stays; GoodsSqlNumber writes it as 0.
    for (double *value :
         {&fields.maxstock, &fields.minstock, &fields.inprice, &fields.outprice, &fields.costprice,
          &fields.length, &fields.width, &fields.height, &fields.qty, &fields.weight})
        if (*value < 0)
            *value = 0;
    if (fields.printcnt <= 0)
        fields.printcnt = 1;
}

QString GoodsSqlNumber(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value == 0)
        return QStringLiteral("0"); // also -0
    // 15 digits hide binary rounding: 0.1 + 0.2 is written as 0.3.
    return QString::number(value, 'g', 15);
}
