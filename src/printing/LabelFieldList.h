#pragma once
// The select list of a label row: the product columns under the alias a (aa_goods), the category name
// under b (aa_goodstype) and the copy number under c (ls_goodsflag2), each with the Chinese name that
// label templates use as their field name.

#include <QString>

namespace printing
{

// "a.tablecode as 产品编号,a.name as 产品名称,...,c.goodsindex as 打印序号" (62 columns).
QString BuildLabelFieldList();

// The program-wide LabelFieldList, built on first use when the main window has not built it yet.
const QString &CurrentLabelFieldList();

} // namespace printing
