#pragma once
// The date tree of the log lists, "TreeView1": the root "全部" over the eight ranges of DateRangeFilter.h,
// expanded, without a header. UI thread.

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

QTreeWidget *MakeDateRangeTree(QWidget *parent = nullptr);

// The node "今日", selected when a log list first shows.
QTreeWidgetItem *TodayNode(QTreeWidget *tree);
