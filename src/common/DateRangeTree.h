#pragma once
// The date tree of the log lists, "TreeView1": the root "全部" over the eight ranges of DateRangeFilter.h,
// expanded, without a header. UI thread.

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// `chosen` runs when a node is clicked, or Enter is pressed on the current one (the keyboard's click).
QTreeWidget *MakeDateRangeTree(const std::function<void()> &chosen, QWidget *parent = nullptr);

// The node "今日", selected when a log list first shows.
QTreeWidgetItem *TodayNode(QTreeWidget *tree);
