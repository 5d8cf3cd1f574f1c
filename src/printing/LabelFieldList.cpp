#include "printing/LabelFieldList.h"

#include "base/Globals.h"

#include <QStringList>

namespace printing
{

QString BuildLabelFieldList()
{
    static const char *const fixedColumns[][2] = {
        {"a.tablecode", "产品编号"},
        {"a.name", "产品名称"},
        {"a.goodsmodal", "规格型号"},
        {"a.providerno", "原厂编号"},
        {"b.name", "类别"},
        {"a.texture_name", "材质"},
        {"a.parea_name", "产地"},
        {"a.unit_name", "单位"},
        {"a.brand_name", "品牌"},
        {"a.color_name", "颜色"},
        {"a.grade_name", "等级"},
        {"a.size_name", "尺寸"},
        {"a.ingredient_name", "成分"},
        {"a.standard_name", "标准"},
        {"a.company_name", "客户名称"},
        {"a.pdays", "保质期"},
        {"a.batchno", "批号"},
        {"a.pdate", "生产日期"},
        {"a.length", "长"},
        {"a.width", "宽"},
        {"a.height", "高"},
        {"a.store_name", "默认仓库"},
        {"a.maxstock", "最大库存"},
        {"a.minstock", "最小库存"},
        {"a.inprice", "进货价"},
        {"a.outprice", "销售价"},
        {"a.costprice", "成本价"},
        {"a.qty", "数量"},
        {"a.weight", "重量"},
        {"a.barcode", "条码"},
        {"a.qc1_name", "质检员1"},
        {"a.qc2_name", "质检员2"},
        {"a.printcnt", "打印份数"},
        {"a.remark", "产品备注"},
    };
    QStringList items;
    for (const auto &column : fixedColumns)
        items << QString::fromUtf8(column[0]) + QStringLiteral(" as ") + QString::fromUtf8(column[1]);
    const auto numbered = [&items](const char *column, const char *alias, int count) {
        for (int i = 1; i <= count; ++i)
            items << QString::fromUtf8(column) + QString::number(i) + QStringLiteral(" as ") +
                         QString::fromUtf8(alias) + QString::number(i);
    };
    numbered("a.suserdef", "字符型", 18);
    numbered("a.fuserdef", "数字型", 6);
    numbered("a.duserdef", "日期型", 3);
    items << QStringLiteral("c.goodsindex as 打印序号");
    return items.join(QLatin1Char(','));
}

const QString &CurrentLabelFieldList()
{
    if (LabelFieldList.isEmpty())
        LabelFieldList = BuildLabelFieldList();
    return LabelFieldList;
}

} // namespace printing
