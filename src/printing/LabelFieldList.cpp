/*
 * Joins the fixed select list for label rows and keeps it in the program-wide LabelFieldList. The
 * print engine uses the same text for the print table's empty columns and for the statement that
 * reads the rows, and LabelRowSource fetches values by column number, so both must have the same
 * items in the same order.
 */
#include "printing/LabelFieldList.h"

#include "base/Globals.h"

#include <array>

QString BuildLabelFieldList()
{
    // The pieces are joined without a separator, so each one but the last must end with its own
    // comma. The array size has to grow with an added piece.
    static constexpr std::array<const char *, 21> pieces{
        "a.tablecode as 产品编号,a.name as 产品名称,a.goodsmodal as 规格型号,",
        "a.providerno as 原厂编号,b.name as 类别,a.texture_name as 材质,",
        "a.parea_name as 产地,a.unit_name as 单位,a.brand_name as 品牌,",
        "a.color_name as 颜色,a.grade_name as 等级,a.size_name as 尺寸,a.ingredient_name as "
        "成分,a.standard_name as "
        "标准,",
        "a.company_name as 客户名称,a.pdays as 保质期,a.batchno as 批号,a.pdate as 生产日期,",
        "a.length as 长,a.width as 宽,a.height as 高,",
        "a.store_name as 默认仓库,a.maxstock as 最大库存,a.minstock as 最小库存,",
        "a.inprice as 进货价,a.outprice as 销售价,a.costprice as 成本价,",
        "a.qty as 数量,a.weight as 重量,a.barcode as 条码,",
        "a.qc1_name as 质检员1,a.qc2_name as 质检员2,a.printcnt as 打印份数,",
        "a.remark as 产品备注,",
        "a.suserdef1 as 字符型1,a.suserdef2 as 字符型2,a.suserdef3 as 字符型3,",
        "a.suserdef4 as 字符型4,a.suserdef5 as 字符型5,a.suserdef6 as 字符型6,",
        "a.suserdef7 as 字符型7,a.suserdef8 as 字符型8,a.suserdef9 as 字符型9, ",
        "a.suserdef10 as 字符型10,a.suserdef11 as 字符型11,a.suserdef12 as 字符型12,",
        "a.suserdef13 as 字符型13,a.suserdef14 as 字符型14,a.suserdef15 as 字符型15,",
        "a.suserdef16 as 字符型16,a.suserdef17 as 字符型17,a.suserdef18 as 字符型18,",
        "a.fuserdef1 as 数字型1,a.fuserdef2 as 数字型2,a.fuserdef3 as 数字型3,",
        "a.fuserdef4 as 数字型4,a.fuserdef5 as 数字型5,a.fuserdef6 as 数字型6,",
        "a.duserdef1 as 日期型1,a.duserdef2 as 日期型2,a.duserdef3 as 日期型3,",
        "c.goodsindex as 打印序号"};
    QString text;
    for (const char *piece : pieces)
        text += QString::fromUtf8(piece);
    return text;
}

namespace printing
{

const QString &CurrentLabelFieldList()
{
    // A list that is already set is kept as it is; the caller gets a reference to the shared text,
    // not a copy.
    if (LabelFieldList.isEmpty())
        LabelFieldList = BuildLabelFieldList();
    return LabelFieldList;
}

} // namespace printing
