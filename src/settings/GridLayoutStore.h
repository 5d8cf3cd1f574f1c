#pragma once
// The column layout store: the one place list grids, edit-form captions and the import's column matching
// take their column layouts from. A layout is one row per grid column under a grid name; the shipped
// default rows lie in xt_gridcfg of the grid-layout file (never written), an operator's own complete copy
// in aa_stafflvcfg of the main file under his staffid. For one operator and grid either all his own rows
// count or, when he has none, the default rows: there is no merging row by row.
//
// Every routine runs on a worker and fills a table of the caller's (a detached one that the UI thread
// swaps in afterwards); the operator is the session's StaffId. No widgets.
//
// Layout columns (both tables; aa_stafflvcfg adds stafflvcfgid first, then staffid):
//   gridname, m_colno (position), m_showflag (shown), m_colcaption (caption the operator sees),
//   m_colwidth, d_colcaption (fixed system caption), d_colproperties (editor code 0-11),
//   s_truecolname (the data field), s_bycolname (a further select item, may be empty),
//   d_coldisplayformat, d_decimalplaces, d_readonly.

#include "platform/ui/GridColumnSpec.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace db
{
class MemTable;
}

// The layout kinds a load answers with.
inline const QString CustomLayoutText = QStringLiteral("自定义配置");
inline const QString DefaultLayoutText = QStringLiteral("默认配置");

// The grid names in use.
inline const QString GoodsGridName = QStringLiteral("产品目录主项");
inline const QString CompanyGridName = QStringLiteral("客户目录主项");
inline const QString StaffGridName = QStringLiteral("员工目录主项");

// ---- The layout dialog's three operations ----------------------------------------------------------

// Every row of the grid's effective layout, hidden rows included, ordered by m_showflag and then
// m_colno, with every column of the table it came from: the operator's rows ("自定义配置") or the
// defaults ("默认配置"). It reports no failure: a failed load of the own rows is logged and the defaults
// are loaded; a failed load of the defaults is logged and leaves `target` closed.
QString LoadGridLayout(const QString &gridName, db::MemTable &target);

// Replaces the operator's rows of the grid with every row of `rows` (a layout as LoadGridLayout gave it,
// edited), in one transaction: the layout columns are copied by name, the first column (the source
// table's key) and gridcfgid, stafflvcfgid, staffid and gridname left out. Flags are stored as 1 or 0 (an
// empty flag as 0), texts as they stand. Returns "" on success and "保存失败！" when anything fails, the
// operator's earlier rows then kept: a column aa_stafflvcfg lacks, an empty number cell, a database error.
QString SaveGridLayout(const QString &gridName, const db::MemTable &rows);

// Deletes the operator's rows of the grid, so the defaults count again: "" or "删除失败！" (logged).
QString RestoreDefaultGridLayout(const QString &gridName);

// ---- What list and edit forms read --------------------------------------------------------------------

// The shown columns of a list grid, in m_colno order: the operator's own when he has a shown row of the
// grid ("自定义配置"), otherwise the shown default rows ("默认配置"). A failed load is written to the error
// log and leaves `target` closed; the result is then "默认配置".
QString LoadListColumns(const QString &gridName, db::MemTable &target);

// The layout rows that caption an edit form's labels: the operator's shown rows, or, when he has none,
// every default row of the grid, hidden rows first, each group in m_colno order.
void LoadEditFormConfig(const QString &gridName, db::MemTable &target);

// The grid columns of loaded layout rows, in the rows' order: field s_truecolname, caption m_colcaption
// (the system caption d_colcaption when empty), width m_colwidth, editor d_colproperties, display format
// d_coldisplayformat, decimal places d_decimalplaces, read-only d_readonly.
std::vector<ui::GridColumnSpec> GridColumnsFromLayout(const db::MemTable &layout);

// The select list of a list over loaded layout rows: `keyField`, then per row s_truecolname and a
// non-empty s_bycolname, each after ",". Layout rows are data, so each item is checked first: a field
// must be one of `sourceColumns` (any letter case); a further select item must be a column of them,
// optionally qualified ("b.name") and optionally aliased ("b.name as by_type"). Anything else is left out
// and written to the error log.
QString LayoutSelectList(const QString &keyField, const db::MemTable &layout,
                         const QStringList &sourceColumns);

// The column names a list's from-text gives (its tables' columns, joins included), read on a connection
// of the main database; empty (and logged) when the statement fails. The from-text is the program's own.
QStringList SourceColumnNames(const QString &fromText);
