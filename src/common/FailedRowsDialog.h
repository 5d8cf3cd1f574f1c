#pragma once
// The failed-rows dialog: lists the rows a batch command (delete, batch change) could not handle, one
// line each, under the heading "以下为 失败 的记录：". Its exit button "退出(&C)" has the focus; it and
// Esc close the dialog. UI thread only.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TFrm_Clt_ShowBillInfo : public QDialog
{
    Q_OBJECT
  public:
    explicit TFrm_Clt_ShowBillInfo(QWidget *owner);

    QPlainTextEdit *Memo1;
    QPushButton *BitBtn3;

  protected:
    void showEvent(QShowEvent *event) override;
};

// Shows the text ("\r\n"-ended lines) in the dialog, modal over the owner, and returns when it closes.
void ShowFailedRows(QWidget *owner, const QString &text);
