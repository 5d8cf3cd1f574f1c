/*
 * Maps a batch-change kind to the prompt, choice table, key column and product column that the
 * dialog needs, and turns typed text into a usable print count. The special kinds are answered in
 * the switch; the rest index two parallel arrays, which must therefore keep the same order.
 */
#include "dictionaries/PatchKinds.h"

#include "dictionaries/DictionaryKinds.h"

#include <array>

namespace
{

// The dictionary behind each product kind 0..10 (5 is the customers).
constexpr std::array<const char *, 11> kindTables{"aa_texture", "aa_parea",      "aa_unit",    "aa_brand",
                                                  "aa_color",   nullptr,         "aa_store",   "aa_grade",
                                                  "aa_size",    "aa_ingredient", "aa_standard"};
constexpr std::array<const char *, 11> kindWords{"材质", "产地", "单位", "品牌", "颜色", "客户",
                                                 "仓库", "等级", "尺寸", "成分", "标准"};

} // namespace

PatchKindInfo PatchKindOf(int kind)
{
    switch (kind) {
    case PatchCustomerFlag:
        return {QStringLiteral("更新客户停用标志为："), {}, {}, {}};
    case PatchGoodsFlag:
        return {QStringLiteral("更新产品停用标志为："), {}, {}, {}};
    case PatchPrintCount:
        return {QStringLiteral("更新产品打印份数为："), {}, {}, {}};
    case PatchGoodsCompany:
        return {QStringLiteral("更新产品客户为："), QStringLiteral("aa_company"), QStringLiteral("companyid"),
                QStringLiteral("company_name")};
    default:
        break;
    }
    if (kind < 0 || kind >= int(kindTables.size()))
        return {};
    // Kind 5 has already returned from the switch, so its null table is not looked up here. The
    // other entries must be tables that the lookup knows, because the result is used directly.
    const DictionaryKind *dictionary =
        FindDictionaryKindByTable(QString::fromLatin1(kindTables[size_t(kind)]));
    return {QStringLiteral("更新产品") + QString::fromUtf8(kindWords[size_t(kind)]) + QStringLiteral("为："),
            dictionary->table, dictionary->keyField, dictionary->goodsField};
}

int NormalisedPrintCount(const QString &typed)
{
    // toInt clears ok for empty text, "2.5" and values beyond int, so those give 1, as does "0";
    // "12" gives 12.
    bool ok = false;
    const int count = typed.toInt(&ok);
    return ok && count >= 1 ? count : 1;
}
