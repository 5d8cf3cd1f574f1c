#pragma once
// The dialog "备份日志": the rows of xt_baklog (one for each archive a manual or exit backup made),
// newest first, a page at a time, narrowed by the date range picked in the tree on the left. The
// selected rows can be deleted together with their archives (the failed-rows dialog lists those the
// database refused) and the list exported. Every database step runs on a worker while the dialog is
// covered; it cannot close while one runs.
//
// The main window opens it modally for administrators (the caller refuses others) and frees it when the
// modal run returns. Showing it loads today's backups ("今日").

#include <QDialog>

class QMenu;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TListForm;

class TFrm_Clt_BakLog : public QDialog
{
    Q_OBJECT
  public:
    explicit TFrm_Clt_BakLog(QWidget *owner = nullptr);

    // The paged list: grid "cxGrid1" / view "cxGDBTV_M" over its FDM_Master1, the paging buttons
    // "SpBtFirst" ... "SpBtAll" and "StatusBar1"; its signals PageLoaded and RowsDeleted tell when a
    // worker has ended.
    TListForm *List;
    QTabWidget *PageControl1;
    QTreeWidget *TreeView1;
    QToolButton *SpBtDel;   // 删除
    QToolButton *SpBtClose; // 退出
    QMenu *AutoResfreshPop1;
    QAction *N6; // 刷新 (F5)
    QAction *N1; // 导出数据

    // A click in the tree (or Enter there): the first page of the node's range loads.
    void TreeView1Click();
    // "删除": after the question, the selected rows go, each with its archive.
    void SpBtDelClick();
    // "导出数据": the rows ticked in the list (every row when none is) to a file.
    void N1Click();

  public slots:
    void done(int result) override;

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    bool shown_ = false;
};
