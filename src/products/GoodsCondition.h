#pragma once
// The where-text of the product list from its conditions, plain data read from the list's controls on
// the UI thread. Rows come from GoodsJoinFrom: a is the product, b its category.

#include <QDate>
#include <QString>

#include <array>

// The text conditions in the list's order: 产品编号, 产品名称 (name or pinyin initials), 规格型号,
// 原厂编号, 材质, 产地, 单位, 品牌, 颜色, 客户名称, 保质期, 默认仓库, 条码, 备注, 模糊查询.
enum GoodsTextCondition {
    CondCode,
    CondName,
    CondModel,
    CondProviderNo,
    CondTexture,
    CondParea,
    CondUnit,
    CondBrand,
    CondColor,
    CondCompany,
    CondPdays,
    CondStore,
    CondBarcode,
    CondRemark,
    CondFuzzy,
    GoodsTextConditionCount
};

struct GoodsConditionInput {
    bool dateTicked = false;
    QDate dateFrom, dateTo;
    std::array<bool, GoodsTextConditionCount> ticked{};
    std::array<QString, GoodsTextConditionCount> texts;
    int useFlag = 0;   // -1 every product, 0 in use, 1 stopped
    QString levelCode; // the selected category's level code; empty for the root or no selection
};

// "1=1" followed by one " and ..." part per condition that holds: a ticked text condition with a text
// (contains, the text matched literally: quotes, "%" and "_" included), the update-day range (both
// days included), the use flag, and the category subtree (the categories whose level code starts with
// the selected one's).
QString BuildGoodsCondition(const GoodsConditionInput &input);

// The keys of the category with this level code and of every category below it.
QString CategorySubtreeStatement(const QString &levelCode);

// The statement that counts the products of `where` (built from `input`) from the counts by use flag
// and category, when the input has no dates or texts; empty otherwise (the list then counts the rows).
QString GoodsCountStatement(const GoodsConditionInput &input, const QString &where);

// The calendar day of a product's update time as 'yyyy-mm-dd' text; the schema indexes this expression.
inline constexpr char GoodsUpdateDayExpression[] = "substr(a.updatetime,1,10)";
