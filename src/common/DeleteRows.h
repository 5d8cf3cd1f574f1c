#pragma once
// The worker body of a list's delete.

#include <QPointer>
#include <QString>

#include <functional>

class QWidget;
class TListForm;
namespace db
{
class Connection;
}

// Runs on the worker right after a row's delete has committed and before the row leaves the list, with
// the row's key as text: what goes together with the row (the backup log's archive file).
using RowDeletedStep = std::function<void(const QString &key)>;

// Runs in each row's delete transaction before the row goes (DeleteRecord's check), with the row's key
// as text: a rule that the list's rows keep. A non-empty text keeps the row and is its failure text.
using RowDeleteCheck = std::function<QString(db::Connection &connection, const QString &key)>;

// Deletes the rows selected in the list's grid one by one, each in a transaction of its own
// (DeleteRecord on "<keyColumn>=<key>"), from the lowest row on screen to the highest. The selection is
// read on the UI thread before the first delete; each deleted row is taken out of the list's table and
// grid on the UI thread right after its delete. Returns the failed-rows text: for each row not deleted
// "序号<its row number as shown when the delete began>：<the failure text>\r\n", and when an exception
// breaks the walk off "操作失败：<its message>！\r\n"; empty when every row went. Rows not deleted stay
// in the list and selected. afterDelete, when given, runs for each deleted row; check, when given, for
// each row inside its delete.
QString DeleteSelectedRows(const QPointer<TListForm> &form, const QString &table, const QString &keyColumn,
                           const RowDeletedStep &afterDelete = {}, const RowDeleteCheck &check = {});

// The same for the grid view named `viewName` on any form (its table is the view's table).
QString DeleteSelectedGridRows(const QPointer<QWidget> &form, const QString &viewName, const QString &table,
                               const QString &keyColumn, const RowDeletedStep &afterDelete = {},
                               const RowDeleteCheck &check = {});
