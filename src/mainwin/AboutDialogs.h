#pragma once
// "关于我们" (notice, version line, telephone, QQ, web site) and "购买咨询" (QQ, WeChat and WangWang
// contacts that copy themselves to the clipboard, telephone, web site). Esc closes either.

#include <QDialog>

class QLabel;

class TFrm_About : public QDialog
{
    Q_OBJECT
  public:
    explicit TFrm_About(QWidget *owner);
    QLabel *LB_Ver;
    QLabel *LB_Phone;
    QLabel *LB_QQ;
    QLabel *LB_Site;
};

class TFrm_Clt_BuyInfo : public QDialog
{
    Q_OBJECT
  public:
    explicit TFrm_Clt_BuyInfo(QWidget *owner);
    QLabel *Img_QQ;
    QLabel *Img_WX;
    QLabel *Img_WW;
    QLabel *LB_Phone;
    QLabel *LB_Site;

    // The picture clicks: copy the contact, confirm, and open the chat page where there is one.
    void Img_QQClick();
    void Img_WXClick();
    void Img_WWClick();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
