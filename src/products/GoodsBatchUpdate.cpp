/*
 * Lists the menu's batch items and turns one choice into a change of aa_goods, with the kind
 * deciding how the chosen value is stored.
 */
#include "products/GoodsBatchUpdate.h"

const std::vector<GoodsBatchItem> &GoodsBatchItems()
{
    static const std::vector<GoodsBatchItem> items = {
        {"N20", "更新产品类别", -20, "goodstypeid"}, {"N4", "更新产品材质", 0, "textureid"},
        {"N3", "更新产品产地", 1, "pareaid"},        {"N9", "更新产品单位", 2, "unitid"},
        {"N23", "更新产品品牌", 3, "brandid"},       {"N14", "更新产品颜色", 4, "colorid"},
        {"N18", "更新产品客户", 5, "companyid"},     {"N11", "更新产品等级", 7, "gradeid"},
        {"N12", "更新产品尺寸", 8, "sizeid"},        {"N13", "更新产品成分", 9, "ingredientid"},
        {"N16", "更新产品标准", 10, "standardid"},   {"N15", "更新产品仓库", 6, "storeid"},
        {"N17", "更新打印份数", 100, "printcnt"},    {"N21", "更新产品标志", -10, "useflag"}};
    return items;
}

BatchChange GoodsBatchChange(const GoodsBatchChoice &choice)
{
    BatchChange change;
    change.table = QStringLiteral("aa_goods");
    change.keyColumn = QStringLiteral("goodsid");
    change.idField = choice.idField;
    change.chosenId = choice.chosenId;
    // The category keeps its nameField although kind -20 stores the id.
    if (choice.kind != 100 && choice.kind != -10)
        change.nameField = choice.nameField;
    change.nameValue = choice.nameValue;
    // Kind 3 sets storesName and leaves noneIsNull false; kind -20 does the reverse; 100 and -10
    // set neither.
    change.storesName = choice.kind >= 0 && choice.kind <= 10;
    change.noneIsNull = choice.kind == -20;
    return change;
}
