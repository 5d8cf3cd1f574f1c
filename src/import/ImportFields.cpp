/*
 * Holds what is fixed for the two import kinds and how each database column is to be read. The
 * captions and the database names of a kind come from one builder run twice, so the two lists
 * agree position by position; MappingFor pairs them by index and relies on that. The database name
 * then selects, through RuleOfColumn, how PrepareRow reads the cell, and the kind's table says
 * where the record goes. Nothing here changes once built, so the calls may come in any order.
 */
#include "import/ImportFields.h"

#include <QSet>

#include <array>
#include <utility>

namespace
{

using FieldPair = std::pair<const char16_t *, const char *>;

// The flag only chooses which half of each pair is returned. Both lists have 61 entries: 31 fixed
// fields, 27 numbered ones (18 + 6 + 3) and three closing ones.
QStringList ProductCaptionsOrNames(bool captions)
{
    // The array size has to follow the rows. Too small a number does not compile, but too large a
    // one does, and the surplus null pairs would become fields with an empty caption and name.
    static const std::array<FieldPair, 31> fixedFields{{
        {u"*产品编号", "tablecode"},
        {u"*产品名称", "name"},
        {u"规格型号", "goodsmodal"},
        {u"原厂编号", "providerno"},
        {u"类别", "goodstypeid"},
        {u"材质", "texture_name"},
        {u"产地", "parea_name"},
        {u"单位", "unit_name"},
        {u"品牌", "brand_name"},
        {u"颜色", "color_name"},
        {u"等级", "grade_name"},
        {u"尺码", "size_name"},
        {u"成分", "ingredient_name"},
        {u"标准", "standard_name"},
        {u"客户名称", "company_name"},
        {u"保质期", "pdays"},
        {u"批号", "batchno"},
        {u"生产日期", "pdate"},
        {u"长", "length"},
        {u"宽", "width"},
        {u"高", "height"},
        {u"默认仓库", "store_name"},
        {u"最大库存", "maxstock"},
        {u"最小库存", "minstock"},
        {u"进货价", "inprice"},
        {u"销售价", "outprice"},
        {u"成本价", "costprice"},
        {u"数量", "qty"},
        {u"重量", "weight"},
        {u"条码", "barcode"},
        {u"备注", "remark"},
    }};
    QStringList result;
    for (const auto &[caption, column] : fixedFields)
        result << (captions ? QString::fromUtf16(caption) : QString::fromLatin1(column));
    // Numbers run from 1 without padding, so "字符型1" stands at the same index as "suserdef1" and
    // "字符型18" at that of "suserdef18".
    const auto numbered = [&](const QString &captionStem, const QString &columnStem, int count) {
        for (int n = 1; n <= count; ++n)
            result << (captions ? captionStem : columnStem) + QString::number(n);
    };
    numbered(QStringLiteral("字符型"), QStringLiteral("suserdef"), 18);
    // The names made here and for the dates below are also listed one by one in RuleOfColumn.
    // Raising a count without adding the new names there would have the added fields stored as
    // plain text.
    numbered(QStringLiteral("数字型"), QStringLiteral("fuserdef"), 6);
    numbered(QStringLiteral("日期型"), QStringLiteral("duserdef"), 3);
    // These three have no shared table to keep them paired: the order in both branches must be
    // changed together.
    if (captions)
        result << QStringLiteral("质检员1") << QStringLiteral("质检员2") << QStringLiteral("打印份数");
    else
        result << QStringLiteral("qc1_name") << QStringLiteral("qc2_name") << QStringLiteral("printcnt");
    return result;
}

QStringList CustomerCaptionsOrNames(bool captions)
{
    static const std::array<FieldPair, 12> fields{{
        {u"*客户编号", "tablecode"},
        {u"*客户名称", "name"},
        {u"联系电话", "phone"},
        {u"类别", "companytypeid"},
        {u"联系人", "linkman"},
        {u"微信", "wxcode"},
        {u"邮编", "zip"},
        {u"地址", "adr"},
        {u"网址", "url"},
        {u"邮箱", "e_mail"},
        {u"QQ", "qq"},
        {u"备注", "remark"},
    }};
    QStringList result;
    for (const auto &[caption, column] : fields)
        result << (captions ? QString::fromUtf16(caption) : QString::fromLatin1(column));
    return result;
}

} // namespace

const ImportKindTable &KindTable(ImportKind kind)
{
    // The values are matched to the members of ImportKindTable by position, so a new member in the
    // middle of the struct shifts those after it. The static lifetime matters too, as CategoryKeys
    // keeps a reference to the table.
    static const ImportKindTable products{
        QStringLiteral("aa_goods"),     QStringLiteral("goodsid"),
        QStringLiteral("产品编号"),     QStringLiteral("aa_goodstype"),
        QStringLiteral("goodstypeid"),  1,
        QStringLiteral("产品目录主项"), QStringLiteral("产品资料导入模板.xls"),
        QStringLiteral("产品资料")};
    static const ImportKindTable customers{
        QStringLiteral("aa_company"),    QStringLiteral("companyid"),
        QStringLiteral("客户编号"),      QStringLiteral("aa_companytype"),
        QStringLiteral("companytypeid"), 2,
        QStringLiteral("客户目录主项"),  QStringLiteral("客户资料导入模板.xls"),
        QStringLiteral("客户资料")};
    return kind == ImportKind::Customers ? customers : products;
}

QStringList ImportFieldCaptions(ImportKind kind)
{
    return kind == ImportKind::Customers ? CustomerCaptionsOrNames(true) : ProductCaptionsOrNames(true);
}

QStringList ImportFieldNames(ImportKind kind)
{
    return kind == ImportKind::Customers ? CustomerCaptionsOrNames(false) : ProductCaptionsOrNames(false);
}

// Matches exact, case-sensitive database names, not captions. A name found in no list falls
// through to Text, so "pdays" is stored as trimmed text although its neighbour "pdate" must be a
// date.
FieldRule RuleOfColumn(const QString &column)
{
    static const QSet<QString> numberColumns{
        QStringLiteral("maxstock"),  QStringLiteral("minstock"),  QStringLiteral("inprice"),
        QStringLiteral("outprice"),  QStringLiteral("costprice"), QStringLiteral("fuserdef1"),
        QStringLiteral("fuserdef2"), QStringLiteral("fuserdef3"), QStringLiteral("fuserdef4"),
        QStringLiteral("fuserdef5"), QStringLiteral("fuserdef6"), QStringLiteral("length"),
        QStringLiteral("width"),     QStringLiteral("height"),    QStringLiteral("qty"),
        QStringLiteral("weight"),    QStringLiteral("printcnt")};
    static const QSet<QString> dateColumns{QStringLiteral("pdate"), QStringLiteral("duserdef1"),
                                           QStringLiteral("duserdef2"), QStringLiteral("duserdef3")};
    // PrepareRow treats an empty cell under this rule as a request for an automatic number.
    if (column == QLatin1String("tablecode"))
        return FieldRule::Code;
    if (column == QLatin1String("name"))
        return FieldRule::Name;
    if (column == QLatin1String("goodstypeid") || column == QLatin1String("companytypeid"))
        return FieldRule::Category;
    if (numberColumns.contains(column))
        return FieldRule::Number;
    if (dateColumns.contains(column))
        return FieldRule::Date;
    return FieldRule::Text;
}

bool IsRequiredCaption(const QString &caption)
{
    // In the built-in lists the star stands only on the code and name captions of each kind.
    return caption.contains(QLatin1Char('*'));
}
