#include "uikit/BusyState.h"

#include "base/Workers.h"
#include "uikit/WaitOverlay.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace
{

struct BusyEntry {
    QPointer<QWidget> form;
    QString text;
};

// One covered window: its layer and the entries of the forms that keep it covered, oldest first.
struct CoveredWindow {
    QPointer<QWidget> host;
    QPointer<WaitOverlay> overlay;
    QPointer<QWidget> focusBefore;
    std::vector<BusyEntry> entries;
};

// A form with busy entries and its one connection that drops them when the form is destroyed.
struct WatchedForm {
    QPointer<QWidget> form;
    QMetaObject::Connection destroyed;
};

// Read and written on the UI thread only.
std::vector<CoveredWindow> coveredWindows;
std::vector<WatchedForm> watchedForms;

bool HasEntries(const QWidget *form)
{
    return std::any_of(coveredWindows.begin(), coveredWindows.end(), [&](const CoveredWindow &window) {
        return std::any_of(window.entries.begin(), window.entries.end(),
                           [&](const BusyEntry &e) { return e.form == form; });
    });
}

// A form shown inside another window (a tab of the main window) is covered together with that window.
QWidget *HostFor(QWidget *form)
{
    return form->window();
}

// The program-wide references name the layer and panel of the window covered last.
void PublishLatest()
{
    if (coveredWindows.empty()) {
        WaitOverlayForm = nullptr;
        WaitForm = nullptr;
    } else {
        WaitOverlay *overlay = coveredWindows.back().overlay.data();
        WaitOverlayForm = overlay;
        WaitForm = overlay != nullptr ? overlay->Panel() : nullptr;
    }
}

void Uncover(CoveredWindow &window)
{
    if (window.overlay) {
        window.overlay->hide();
        delete window.overlay.data();
    }
    // Give the operator back the field they were in, unless the window itself is going away.
    if (window.focusBefore && window.host && window.host->isVisible())
        window.focusBefore->setFocus();
}

// Drops the entries of destroyed forms (and of the one being destroyed) and uncovers windows that no
// entry keeps covered.
void Prune(const QObject *dying = nullptr)
{
    for (CoveredWindow &window : coveredWindows) {
        std::erase_if(window.entries, [&](const BusyEntry &e) { return e.form.isNull() || e.form == dying; });
        if (window.entries.empty() || window.host.isNull())
            Uncover(window);
        else if (window.overlay)
            window.overlay->SetText(window.entries.back().text);
    }
    std::erase_if(coveredWindows,
                  [](const CoveredWindow &w) { return w.entries.empty() || w.host.isNull(); });
    std::erase_if(watchedForms, [&](const WatchedForm &watched) {
        if (!watched.form.isNull() && watched.form != dying && HasEntries(watched.form))
            return false;
        QObject::disconnect(watched.destroyed);
        return true;
    });
    PublishLatest();
}

// Drops the form's entries when it is destroyed; one connection however often it enters.
void Watch(QWidget *form)
{
    if (std::any_of(watchedForms.begin(), watchedForms.end(),
                    [&](const WatchedForm &watched) { return watched.form == form; }))
        return;
    watchedForms.push_back({form, QObject::connect(form, &QObject::destroyed, QCoreApplication::instance(),
                                                   [](QObject *dying) { Prune(dying); })});
}

void Enter(QWidget *form, const QString &text)
{
    QWidget *host = HostFor(form);
    auto it = std::find_if(coveredWindows.begin(), coveredWindows.end(),
                           [&](const CoveredWindow &w) { return w.host == host; });
    if (it == coveredWindows.end()) {
        CoveredWindow window;
        window.host = host;
        window.focusBefore = host->focusWidget();
        window.overlay = new WaitOverlay(host);
        coveredWindows.push_back(std::move(window));
        it = std::prev(coveredWindows.end());
    }
    it->entries.push_back({form, text});
    Watch(form);
    it->overlay->SetText(text);
    it->overlay->show();
    it->overlay->raise();
    it->overlay->setFocus();
    // The window just covered becomes the latest.
    std::rotate(it, std::next(it), coveredWindows.end());
    PublishLatest();
}

void Leave(QWidget *form)
{
    for (CoveredWindow &window : coveredWindows) {
        auto entry = std::find_if(window.entries.rbegin(), window.entries.rend(),
                                  [&](const BusyEntry &e) { return e.form == form; });
        if (entry != window.entries.rend()) {
            window.entries.erase(std::next(entry).base());
            break;
        }
    }
    Prune();
}

} // namespace

QPointer<QWidget> WaitForm;
QPointer<QWidget> WaitOverlayForm;

void SetBusy(QWidget *form, bool busy, const QString &waitText)
{
    if (form == nullptr)
        return;
    try {
        if (busy)
            Enter(form, waitText);
        else
            Leave(form);
    } catch (...) {
        // A layer that cannot be shown or removed must not end the worker's frame.
    }
}

void SetBusyText(QWidget *form, const QString &waitText)
{
    for (CoveredWindow &window : coveredWindows) {
        auto entry = std::find_if(window.entries.rbegin(), window.entries.rend(),
                                  [&](const BusyEntry &e) { return e.form == form; });
        if (entry == window.entries.rend())
            continue;
        entry->text = waitText;
        if (entry == window.entries.rbegin() && window.overlay)
            window.overlay->SetText(waitText);
        return;
    }
}

WaitOverlay *BusyOverlayFor(QWidget *form)
{
    if (form == nullptr)
        return nullptr;
    for (const CoveredWindow &window : coveredWindows) {
        if (window.host == HostFor(form))
            return window.overlay.data();
    }
    return nullptr;
}

BusyScope::BusyScope(QPointer<QWidget> form, const QString &waitText) : form_(std::move(form))
{
    QueueSync(form_, [waitText](QWidget *f) { SetBusy(f, true, waitText); });
    active_ = true;
}

BusyScope::~BusyScope()
{
    End();
}

void BusyScope::End() noexcept
{
    if (!active_)
        return;
    active_ = false;
    try {
        QueueSync(form_, [](QWidget *f) { SetBusy(f, false, QString()); });
    } catch (...) {
        // SetBusy raises nothing; a failed hand-back leaves nothing else to undo.
    }
}
