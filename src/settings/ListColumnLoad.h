#pragma once
// The column load of a list form: on a worker, under the busy state "正在配置表格，请稍候......", the grid's
// shown columns are read from the layout store (LoadListColumns) and set on the list's grid, whose old
// rows are dropped first; then, on the UI thread and whatever became of the columns, the list emits
// ColumnsLoaded and `then` runs (the lists load their rows there). A failed read is logged by the store
// and leaves the grid's columns as they were. UI thread only.

#include <QString>

#include <functional>
#include <vector>

class TListForm;
namespace db
{
class MemTable;
}
namespace ui
{
class GridView;
}

// How the loaded layout rows become the grid's columns; by default SetColumns(GridColumnsFromLayout).
using ListColumnSetter = std::function<void(ui::GridView &, const db::MemTable &layout)>;

void StartListColumnLoad(TListForm *list, const QString &gridName, std::function<void(TListForm &)> then,
                         ListColumnSetter setColumns = {});
