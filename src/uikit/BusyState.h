#pragma once
// The busy state: while a worker runs for a form, a layer lies over the form (over the main window for a
// form shown inside it) that takes the operator's input and shows the wait text. Busy entries nest: a
// window stays covered until every worker that covered it has left, and shows the text of the latest
// one still running. A form destroyed while busy drops its entries.

#include <QPointer>
#include <QString>

class QWidget;
class WaitOverlay;

// The wait panel and the layer over the window covered last; null when nothing is busy. Written by the
// busy state only, on the UI thread.
extern QPointer<QWidget> WaitForm;
extern QPointer<QWidget> WaitOverlayForm;

// UI thread only. busy = true enters the busy state for the form with the wait text; busy = false leaves
// the form's latest entry (nothing happens when the form has none). Never raises.
void SetBusy(QWidget *form, bool busy, const QString &waitText);

// UI thread only. The wait text of the form's latest busy entry becomes `waitText` (long work counting
// what it has done); shown at once when that entry is the one its window shows. Nothing happens when the
// form is not busy.
void SetBusyText(QWidget *form, const QString &waitText);

// The layer over the window that covers the form while it is busy; null when it is not.
WaitOverlay *BusyOverlayFor(QWidget *form);

// Worker side: enters the busy state for the form when made and leaves it when destroyed (or at End),
// so that neither an error text nor an exception can leave the layer over the window. Each step is a
// synchronous hand-back; a form closed meanwhile is skipped.
class BusyScope
{
  public:
    BusyScope(QPointer<QWidget> form, const QString &waitText);
    ~BusyScope();
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

    // Leaves the busy state now (before a result message is shown); later calls do nothing.
    void End() noexcept;

  private:
    QPointer<QWidget> form_;
    bool active_ = false;
};
