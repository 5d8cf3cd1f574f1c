/*
 * Loads category rows and shows them as a tree. StartCategoryTreeFill queries the table and hands
 * the rows to BuildCategoryTree, which works in two passes: it first puts every row at the top
 * level and notes its item by key, then moves items under their parents. Each item carries its
 * CategoryNode as data, which the second pass reads back through CategoryNodeOf. Failures while
 * building are written to the error log and do not reach the caller.
 */
#include "common/CategoryTree.h"

#include "base/ErrorLog.h"
#include "base/LogCodes.h"
#include "base/Workers.h"
#include "common/IndicatedLoad.h"
#include "common/PagedQuery.h"
#include "platform/db/Error.h"
#include "platform/db/MemTable.h"
#include "records/FailureText.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QStyle>
#include <QTreeWidget>

namespace
{

const QString rootName = QStringLiteral("全部");

QIcon NodeIcon()
{
    QIcon icon = QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
    // The Selected mode makes a chosen node show an open folder, without any code reacting to the
    // selection.
    icon.addPixmap(QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16), QIcon::Selected);
    return icon;
}

QTreeWidgetItem *TopLevelNode(QTreeWidget *tree, const CategoryNode &node, const QIcon &icon)
{
    auto *item = new QTreeWidgetItem(QStringList{node.name});
    item->setData(0, CategoryNodeRole, QVariant::fromValue(node));
    item->setIcon(0, icon);
    tree->addTopLevelItem(item);
    return item;
}

int Column(const db::MemTable &rows, const QString &name)
{
    const int column = rows.FindField(name);
    if (column < 0)
        throw db::Error(QStringLiteral("the category rows have no field %1").arg(name));
    return column;
}

// The item counts as being within itself, which also covers a row that names its own key as
// parent.
bool IsWithin(const QTreeWidgetItem *item, const QTreeWidgetItem *ancestor)
{
    for (; item != nullptr; item = item->parent())
        if (item == ancestor)
            return true;
    return false;
}

} // namespace

CategoryNode CategoryNodeOf(const QTreeWidgetItem *item)
{
    return item != nullptr ? item->data(0, CategoryNodeRole).value<CategoryNode>() : CategoryNode{};
}

void BuildCategoryTree(QTreeWidget *tree, const QString &keyColumn, const db::MemTable &rows, bool withRoot)
{
    tree->clear();
    // Painting stays off while items are added and moved. The catch below does not rethrow, so the
    // call that turns it on again is reached after a failed build too.
    tree->setUpdatesEnabled(false);
    try {
        const QIcon icon = NodeIcon();
        QHash<QString, QTreeWidgetItem *> byKey;
        if (withRoot) {
            // The root is registered under "-1", so rows whose parentid is -1 end up beneath it.
            // Without it they find no parent and remain at the top level.
            QTreeWidgetItem *root =
                TopLevelNode(tree, {-1, -1, rootName, QStringLiteral("-1"), QStringLiteral("-1")}, icon);
            byKey.insert(QStringLiteral("-1"), root);
        }

        // Checked after the root is added, so rows that failed to load still leave a tree with its
        // root.
        if (!rows.Active())
            throw db::Error(QStringLiteral("the category rows were not loaded"));
        const int key = Column(rows, keyColumn);
        const int parent = Column(rows, QStringLiteral("parentid"));
        const int name = Column(rows, QStringLiteral("name"));
        const int levelCode = Column(rows, QStringLiteral("levelcode"));
        const int number = Column(rows, QStringLiteral("tablecode"));
        for (int row = 0; row < rows.RecordCount(); ++row) {
            const CategoryNode node{
                int(db::ValueAsLargeInt(rows.Value(row, key))),
                int(db::ValueAsLargeInt(rows.Value(row, parent))), db::ValueAsString(rows.Value(row, name)),
                db::ValueAsString(rows.Value(row, levelCode)), db::ValueAsString(rows.Value(row, number))};
            QTreeWidgetItem *item = TopLevelNode(tree, node, icon);
            const QString registered = QString::number(node.key);
            if (!byKey.contains(registered)) // the first of two rows with one key counts
                byKey.insert(registered, item);
        }

        // Every top-level node moves under its parent's node; the walk goes on with the node that
        // followed it, so a node whose parent comes later is still attached.
        for (int index = 0; index < tree->topLevelItemCount();) {
            QTreeWidgetItem *item = tree->topLevelItem(index);
            QTreeWidgetItem *parentItem = byKey.value(QString::number(CategoryNodeOf(item).parentKey));
            // Moving an item below its own descendant would cut both off from the tree. If A and B
            // name each other as parent, A moves under B; then B finds its parent A within itself
            // and stays at the top. The root, its own parent by key, stays for the same reason.
            if (parentItem == nullptr || IsWithin(parentItem, item)) {
                ++index;
                continue;
            }
            // The item must leave the top level before it can become a child, and it takes its
            // subtree along. The index is not advanced, because the next item slides into this
            // place.
            tree->takeTopLevelItem(index);
            parentItem->addChild(item);
        }
    } catch (const std::exception &failure) {
        WriteErrorLog(FailureText(failure), logcode::Query);
    }
    tree->collapseAll();
    // The root was added first and never moves, so it is still item 0 here.
    if (QTreeWidgetItem *first = tree->topLevelItem(0); first != nullptr && withRoot)
        first->setExpanded(true);
    tree->setUpdatesEnabled(true);
}

void StartCategoryTreeFill(QWidget *form, QTreeWidget *tree, const QString &table, const QString &keyColumn,
                           QWidget *indicator)
{
    StartIndicatedLoad(
        form, indicator,
        [form = QPointer<QWidget>(form), tree = QPointer<QTreeWidget>(tree), table, keyColumn] {
            db::MemTable rows;
            // Asks for the rows in tablecode order. The build keeps row order among the children
            // of a parent, so this order also sorts siblings.
            PagedQueryToMemTable(rows, PagedQueryAllRows, table, QStringLiteral("*"),
                                 QStringLiteral("tablecode asc"), QString(), 1, QString());
            // The lambda takes rows by reference from this stack, so it has to finish before the
            // load function returns. The tree is held by a QPointer and tested, since it may be
            // destroyed while the query runs.
            QueueSync(form, [&](QWidget *) {
                if (tree)
                    BuildCategoryTree(tree, keyColumn, rows);
            });
        });
}
