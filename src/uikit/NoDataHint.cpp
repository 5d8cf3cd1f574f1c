/*
 * Lays a grey label over the grid's viewport and shows or hides it as the model's row count
 * changes.
 */
#include "uikit/NoDataHint.h"

#include "base/Globals.h"
#include "platform/ui/GridView.h"

#include <QAbstractItemModel>
#include <QLabel>

void ShowNoDataHint(ui::GridView *view)
{
    auto *hint = new QLabel(NoDataText, view->viewport());
    hint->setObjectName(QStringLiteral("NoDataHint"));
    hint->setStyleSheet(QStringLiteral("color:gray;"));
    hint->move(8, 8);
    hint->adjustSize();
    const auto follow = [view, hint] { hint->setVisible(view->RowCount() == 0); };
    // The view needs its model before this call: the signals are tied to this one.
    QAbstractItemModel *model = view->model();
    QObject::connect(model, &QAbstractItemModel::modelReset, hint, follow);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, hint, follow);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, hint, follow);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, hint, follow);
    // Sets the first state, before a signal has come.
    follow();
}
