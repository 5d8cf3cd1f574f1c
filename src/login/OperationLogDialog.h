#pragma once
// The operation log viewer "操作日志": the history of one record (xt_log rows of its key and log kind),
// oldest first, loaded on a worker when shown; "导出" writes the grid to a file.
//
// Use from the product list's command "操作日志" (log kind 1 for products):
//   ShowOperationLog(this, goodsId, 1);

#include "platform/db/MemTable.h"

#include <QDialog>

class QToolButton;
namespace ui
{
class Grid;
class GridView;
} // namespace ui

class TFrm_Clt_OpLog : public QDialog
{
    Q_OBJECT
  public:
    explicit TFrm_Clt_OpLog(QWidget *parent = nullptr);
    ~TFrm_Clt_OpLog() override;

    int BillId = 0;  // the record's key (billid)
    int LogFlag = 0; // the log kind (logflag)

    ui::Grid *cxGrid1;
    ui::GridView *cxGDBTV_M;
    QToolButton *SpBtAdd;   // 导出
    QToolButton *SpBtClose; // 退出
    db::MemTable FDM_Master1;

  signals:
    void Loaded();

  public slots:
    void done(int result) override;

  protected:
    void showEvent(QShowEvent *event) override;
};

// Shows the history of the record modally.
void ShowOperationLog(QWidget *owner, int billId, int logFlag);

// The viewer's size for a work area: three quarters of it, at least 835 x 500.
QSize OperationLogSize(const QSize &workArea);
