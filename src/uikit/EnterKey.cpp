/*
 * An event filter on the widget catches both Enter keys, runs the action and stops the key press
 * there. Other keys and events pass through untouched.
 */
#include "uikit/EnterKey.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace
{

class EnterKeyFilter : public QObject
{
  public:
    EnterKeyFilter(QWidget *widget, std::function<void()> action)
        : QObject(widget), action_(std::move(action))
    {
        widget->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // Qt sends ShortcutOverride before the key press. Accepting it keeps a shortcut from
        // taking Enter, and the action waits for KeyPress so that it runs once.
        if (event->type() == QEvent::KeyPress)
            action_();
        event->accept();
        return event->type() == QEvent::KeyPress;
    }

  private:
    std::function<void()> action_;
};

} // namespace

void OnEnterKey(QWidget *widget, std::function<void()> action)
{
    // The widget is the filter's parent and deletes it.
    new EnterKeyFilter(widget, std::move(action));
}

void PressOnlyWhenFocused(QAbstractButton *button)
{
    if (auto *push = qobject_cast<QPushButton *>(button)) {
        // Buttons in a dialog are auto-default unless told otherwise, so both properties are
        // cleared.
        push->setAutoDefault(false);
        push->setDefault(false);
    }
    OnEnterKey(button, [button] { button->click(); });
}
