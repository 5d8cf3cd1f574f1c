/*
 * Holds the fixed list of attribute dictionaries and finds an entry by its caption or its table
 * name. The list is built on the first call and lives until the program ends, so the pointers the
 * lookups return stay valid and are not the caller's to delete. Both public lookups share one
 * linear search that is told which field to compare.
 */
#include "dictionaries/DictionaryKinds.h"

#include <algorithm>

const std::vector<DictionaryKind> &DictionaryKinds()
{
    // Rows fill the struct by position: caption, kindName, table, keyField, goodsField. All five
    // are QString, so two swapped texts would still compile.
    static const std::vector<DictionaryKind> kinds{
        {QStringLiteral("材质列表"), QStringLiteral("材质"), QStringLiteral("aa_texture"),
         QStringLiteral("textureid"), QStringLiteral("texture_name")},
        {QStringLiteral("产地列表"), QStringLiteral("产地"), QStringLiteral("aa_parea"),
         QStringLiteral("pareaid"), QStringLiteral("parea_name")},
        {QStringLiteral("计量单位"), QStringLiteral("单位"), QStringLiteral("aa_unit"),
         QStringLiteral("unitid"), QStringLiteral("unit_name")},
        {QStringLiteral("品牌列表"), QStringLiteral("品牌"), QStringLiteral("aa_brand"),
         QStringLiteral("brandid"), QStringLiteral("brand_name")},
        {QStringLiteral("颜色列表"), QStringLiteral("颜色"), QStringLiteral("aa_color"),
         QStringLiteral("colorid"), QStringLiteral("color_name")},
        {QStringLiteral("等级列表"), QStringLiteral("等级"), QStringLiteral("aa_grade"),
         QStringLiteral("gradeid"), QStringLiteral("grade_name")},
        {QStringLiteral("尺码列表"), QStringLiteral("尺码"), QStringLiteral("aa_size"),
         QStringLiteral("sizeid"), QStringLiteral("size_name")},
        {QStringLiteral("成分列表"), QStringLiteral("成分"), QStringLiteral("aa_ingredient"),
         QStringLiteral("ingredientid"), QStringLiteral("ingredient_name")},
        {QStringLiteral("标准列表"), QStringLiteral("标准"), QStringLiteral("aa_standard"),
         QStringLiteral("standardid"), QStringLiteral("standard_name")},
        {QStringLiteral("仓库列表"), QStringLiteral("仓库"), QStringLiteral("aa_store"),
         QStringLiteral("storeid"), QStringLiteral("store_name")},
    };
    return kinds;
}

namespace
{

// The member pointer picks the field: with &DictionaryKind::table and "aa_unit" the search stops
// at the third row. The comparison is exact and case-sensitive, and the first match wins.
const DictionaryKind *FindKind(QString DictionaryKind::*member, const QString &value)
{
    // Bound by reference on purpose: the returned pointer must point into the static list, not
    // into a local copy.
    const auto &kinds = DictionaryKinds();
    const auto it = std::find_if(kinds.begin(), kinds.end(),
                                 [&](const DictionaryKind &kind) { return kind.*member == value; });
    return it == kinds.end() ? nullptr : &*it;
}

} // namespace

const DictionaryKind *FindDictionaryKindByCaption(const QString &caption)
{
    return FindKind(&DictionaryKind::caption, caption);
}

const DictionaryKind *FindDictionaryKindByTable(const QString &table)
{
    return FindKind(&DictionaryKind::table, table);
}
