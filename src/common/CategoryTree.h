#pragma once
// Category trees (aa_companytype, aa_goodstype) under a root "全部": each category under its parent, the
// children of a node in the order of the rows (tablecode). Each node carries its category's record.

#include <QMetaType>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
namespace db
{
class MemTable;
}

struct CategoryNode {
    int key = -1;       // the category's key (companytypeid, goodstypeid)
    int parentKey = -1; // parentid; -1 at the top
    QString name;
    QString levelCode; // the path code the lists select subtrees by
    QString number;    // tablecode
};
Q_DECLARE_METATYPE(CategoryNode)

// The item data role that holds a node's CategoryNode.
inline constexpr int CategoryNodeRole = Qt::UserRole + 1;

// The record of a node (the root's: key -1, name "全部", level code "-1", number "-1").
CategoryNode CategoryNodeOf(const QTreeWidgetItem *item);

// Fills the tree from category rows (key column, parentid, name, levelcode, tablecode), UI thread: the
// root "全部" first, then every row as a node under the node of its parent key; a row whose parent is
// not among the rows stays at the top after the root, and a row whose parent would make a cycle stays
// where it is. Only the root is expanded. A row that cannot be read ends the fill, written to the error
// log: the root and the nodes made before it stay, at the top. Without the root (withRoot false, the
// category forms' manage mode) the top-level categories are the top nodes and every node is collapsed.
void BuildCategoryTree(QTreeWidget *tree, const QString &keyColumn, const db::MemTable &rows,
                       bool withRoot = true);

// The tree fill of a category form: shows the activity indicator (may be null), loads every row of
// `table` in tablecode order on a worker and builds the tree from them on the UI thread, then hides the
// indicator. Returns at once.
void StartCategoryTreeFill(QWidget *form, QTreeWidget *tree, const QString &table, const QString &keyColumn,
                           QWidget *indicator);
