#pragma once
// The system log browser "系统日志": the operation log xt_log newest first, a page at a time, narrowed
// by a date range picked in the tree on the left and a keyword typed above the grid; the selected rows
// can be deleted (the failed-rows dialog lists those the database refused) and exported.
//
// Use from the main window's system-log command (administrators only; the caller refuses others):
// when a tab captioned "系统日志" is open, activate it; otherwise
//   auto *form = new TFrm_Clt_SysLog(mainWindow);   // a child form; it frees itself when closed
//   ...add it as a tab captioned form->windowTitle() and show it...
// Showing it loads today's entries ("今日").

#include "common/ListForm.h"

class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTreeWidget;

class TFrm_Clt_SysLog : public TListForm
{
    Q_OBJECT
  public:
    explicit TFrm_Clt_SysLog(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QTreeWidget *TreeView1;
    QLineEdit *Edit1;
    QToolButton *SpeedButton3; // 查询
    QToolButton *SpBtDel;      // 删除
    QToolButton *SpBtClose;    // 退出
    QMenu *AutoResfreshPop1;
    QAction *N6; // 刷新 (F5)
    QAction *N1; // 导出数据

    // The keyword part of the filter: "1=1" or the keyword group of the last search.
    QString SearchCondition = QStringLiteral("1=1");

    // A click in the tree: the keyword is dropped, the first page of the node's range loads.
    void TreeView1Click();
    // The search ("查询", Enter in Edit1): the keyword applies together with the tree's range.
    void SpeedButton3Click();
    void SpBtDelClick();

  protected:
    QString ListFrom() const override { return QStringLiteral("xt_log a"); }
    QString ListFields() const override { return QStringLiteral("*"); }
    QString ListKey() const override { return QStringLiteral("logid"); }
    QString ListOrder() const override { return QStringLiteral("logid desc"); }
    QString ListCondition() override;
    void FirstShow() override;

  private:
};
