#pragma once
// Driving a window by the keyboard as an operator does: the window made active first (so a busy machine
// cannot leave it unfocused), then the controls that Tab visits from a start. Widgets tests only.

#include <QApplication>
#include <QList>
#include <QTest>
#include <QWidget>

namespace testsupport
{

// Shows the window if needed and waits until it is the active window.
inline bool ActivateForKeys(QWidget *window)
{
    if (!window->isVisible())
        window->show();
    QApplication::setActiveWindow(window);
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// The focus after each Tab (Backtab with `backwards`) pressed from `start`, up to the step that comes back
// to `start`, at most `limit` steps.
inline QList<QWidget *> TabStops(QWidget *start, bool backwards = false, int limit = 60)
{
    QList<QWidget *> stops;
    start->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < limit; ++step) {
        QWidget *focus = QApplication::focusWidget();
        if (focus == nullptr)
            break;
        QTest::keyClick(focus, backwards ? Qt::Key_Backtab : Qt::Key_Tab);
        stops << QApplication::focusWidget();
        if (stops.last() == start)
            break;
    }
    return stops;
}

} // namespace testsupport
