#pragma once
// The column-layout dialog of the product list. UI thread only.

#include <QString>

class QWidget;

// Runs the column-layout dialog "表格列配置" of the grid modally; true when it changed the layout.
bool OpenGoodsLayoutDialog(QWidget *owner, const QString &gridName);
