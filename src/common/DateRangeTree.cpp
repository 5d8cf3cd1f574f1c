/*
 * Builds the clickable date tree from the texts of DateRangeNodes, the first as root and the
 * others as its children in the same order.
 */
#include "common/DateRangeTree.h"

#include "common/DateRangeFilter.h"
#include "uikit/EnterKey.h"

#include <QTreeWidget>

QTreeWidget *MakeDateRangeTree(const std::function<void()> &chosen, QWidget *parent)
{
    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(QStringLiteral("TreeView1"));
    tree->setHeaderHidden(true);
    const QStringList nodes = DateRangeNodes();
    auto *root = new QTreeWidgetItem(tree, QStringList{nodes.first()});
    for (qsizetype i = 1; i < nodes.size(); ++i)
        new QTreeWidgetItem(root, QStringList{nodes[i]});
    tree->expandAll();
    QObject::connect(tree, &QTreeWidget::itemClicked, tree, [chosen] { chosen(); });
    OnEnterKey(tree, chosen);
    return tree;
}

QTreeWidgetItem *TodayNode(QTreeWidget *tree)
{
    // Relies on that order: the entry after the root is child 0. The tree must be one made above.
    return tree->topLevelItem(0)->child(0);
}
