#pragma once
// The wait form of the busy state: a blue panel with rounded corners holding a spinning ring, the wait
// text followed by running dots, and an "X" that hides the layer (the worker goes on; the busy state
// removes the layer when it ends). The busy state lays it into its overlay through InstallWaitForm.

#include <QTimer>
#include <QWidget>

class QLabel;
class QToolButton;

class TFrm_WaitLoading1 : public QWidget
{
    Q_OBJECT
  public:
    explicit TFrm_WaitLoading1(QWidget *overlay);

    QLabel *LB_Content;
    QToolButton *SpeedButton1;
    QWidget *AID_Content;
    QTimer Timer_Run;

    // Turns the indicator and the dots on, the dots starting empty.
    void StartWaitAnimation();
    void Timer_RunTimer();

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QString dots_;
};

// Makes every busy state of the program show this form.
void InstallWaitForm();
