#pragma once
// The layer that covers a busy window: it takes the operator's clicks and keys and shows the wait text
// on a panel in its middle. The panel is plain here; the main window supplies its finished look through
// SetWaitPanelFactory.

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

// Makes the wait panel inside the overlay. The panel must hold a QLabel named "LB_Content" for the wait
// text; its size when made is its designed size.
using WaitPanelFactory = std::function<QWidget *(QWidget *overlay)>;
void SetWaitPanelFactory(WaitPanelFactory factory);

class WaitOverlay : public QWidget
{
    Q_OBJECT
  public:
    // Covers the whole of the parent and follows its size.
    explicit WaitOverlay(QWidget *parent);

    void SetText(const QString &text);
    QString Text() const;
    QWidget *Panel() const { return panel_; }

  protected:
    bool event(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void Place();

    QWidget *panel_;
    QLabel *label_;
    QSize designedPanelSize_;
};
