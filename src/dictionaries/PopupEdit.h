#pragma once
// A popup box: a text field with a drop-down button whose drop-down is a panel of the host form (the
// host panel of a lookup frame). Dropping down (the button, or Down / Alt+Down / F4 in the field) first emits
// InitPopup, in which the host opens its lookup on this box, then shows the panel under the box as a
// popup window, as wide as the panel is. A pick writes the record's name into the text and its key into
// Tag (0: none, also for typed text). UI thread only.

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QToolButton;

class TPopupEdit : public QWidget
{
    Q_OBJECT
  public:
    explicit TPopupEdit(QWidget *parent = nullptr);

    QLineEdit *Edit() const { return edit_; }
    QString Text() const;
    void SetText(const QString &text);
    int Tag = 0;

    // The panel shown as the drop-down; one panel may serve several boxes.
    void SetPopupControl(QWidget *panel);
    QWidget *PopupControl() const { return panel_; }

    // InitPopup, then the panel under the box.
    void DropDown();
    // The panel under the box again, as it was left (after a dialog the frame opened over it).
    void ShowPopupPanel();
    void ClosePopup();
    bool DroppedDown() const;
    // Focuses the field with the caret after its text.
    void FocusAtEnd();

  signals:
    void InitPopup();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QLineEdit *edit_;
    QToolButton *button_;
    QPointer<QWidget> panel_;
};
