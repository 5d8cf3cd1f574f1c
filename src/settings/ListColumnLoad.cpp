/*
 * Reads a grid's layout on a loader thread and goes back to the list form twice: first to set the
 * columns, then to announce them and run the caller's next step.
 */
#include "settings/ListColumnLoad.h"

#include "base/Globals.h"
#include "base/Workers.h"
#include "common/ListForm.h"
#include "platform/db/MemTable.h"
#include "platform/ui/GridView.h"
#include "settings/GridLayoutStore.h"

void StartListColumnLoad(TListForm *list, const QString &gridName, std::function<void(TListForm &)> then,
                         ListColumnSetter setColumns)
{
    if (!setColumns)
        setColumns = [](ui::GridView &view, const db::MemTable &layout) {
            view.SetColumns(GridColumnsFromLayout(layout));
        };
    // The form is held through a QPointer because the list may be destroyed while the thread is
    // still loading.
    StartLoaderThread([form = QPointer<TListForm>(list), gridName, then = std::move(then),
                       setColumns = std::move(setColumns)] {
        {
            ListBusyScope busy(form, WaitGridCfgText, 0);
            db::MemTable layout;
            LoadListColumns(gridName, layout);
            // The lambda refers to the worker's local table, so this relies on QueueSync returning
            // only after the lambda has run.
            if (layout.Active())
                QueueSync(form, [&](TListForm *shown) {
                    shown->FDM_Master1.Close();
                    shown->cxGDBTV_M->BeginUpdate();
                    setColumns(*shown->cxGDBTV_M, layout);
                    shown->cxGDBTV_M->EndUpdate();
                });
        }
        QueueSync(form, [&then](TListForm *shown) {
            emit shown->ColumnsLoaded();
            then(*shown);
        });
    });
}
