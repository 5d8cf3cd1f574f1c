#pragma once
// Column layouts of the list grids: the operator's own rows of aa_stafflvcfg (main database) or the
// shipped default rows of xt_gridcfg (grid-layout database), chosen by grid name ("客户目录主项",
// "产品目录主项", "员工目录主项"). Loads run on a worker into a table of the caller's; the UI thread
// builds columns or captions from it afterwards.

#include "platform/ui/GridColumnSpec.h"

#include <QString>

#include <vector>

namespace db
{
class MemTable;
}

inline const QString CustomLayoutText = QStringLiteral("自定义配置");
inline const QString DefaultLayoutText = QStringLiteral("默认配置");

// The shown columns of a list grid, in column order: the operator's own when he has a shown column of
// the grid ("自定义配置"), otherwise the shipped default ("默认配置"). A failed load is written to the
// error log and leaves `target` closed; the result is then "默认配置".
QString LoadListColumns(const QString &gridName, db::MemTable &target);

// The layout rows that caption an edit form's labels: the operator's shown columns, or, when he has
// none, every default row of the grid, hidden columns first, each group in column order.
void LoadEditFormConfig(const QString &gridName, db::MemTable &target);

// The grid columns of loaded layout rows, in the rows' order: field s_truecolname, caption m_colcaption
// (the system caption d_colcaption when empty), width m_colwidth, editor d_colproperties, display format
// d_coldisplayformat, decimal places d_decimalplaces, read-only d_readonly.
std::vector<ui::GridColumnSpec> GridColumnsFromLayout(const db::MemTable &layout);
