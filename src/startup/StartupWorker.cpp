#include "startup/StartupWorker.h"

#include "base/ErrorLog.h"
#include "base/LogCodes.h"
#include "base/Workers.h"
#include "records/FailureText.h"
#include "uikit/BusyState.h"

#include <QWidget>

#include <utility>
#include <vector>

namespace
{

// The run that is working and the requests waiting behind it; touched on the UI thread only.
struct RunQueue {
    bool working = false;
    bool waiting = false;
    bool waitingFirstRun = false;
    QPointer<QWidget> waitingWindow;
    std::vector<StartupRunDone> waitingDone;
};
RunQueue runQueue;

void StartRun(QPointer<QWidget> window, bool firstRun, std::vector<StartupRunDone> done);

// UI thread, after a run: starts the requests that waited for it.
void RunEnded()
{
    runQueue.working = false;
    if (!runQueue.waiting)
        return;
    runQueue.waiting = false;
    StartRun(runQueue.waitingWindow, std::exchange(runQueue.waitingFirstRun, false),
             std::exchange(runQueue.waitingDone, {}));
}

void CallBack(const std::vector<StartupRunDone> &done, const StartupSettings &published, bool firstRun)
{
    for (const StartupRunDone &callback : done) {
        if (!callback)
            continue;
        try {
            callback(published, firstRun);
        } catch (const std::exception &failure) {
            WriteErrorLog(FailureText(failure), logcode::Worker);
        }
    }
}

// Tells the UI thread that the run is over, whatever ended it, once the busy state has ended.
class RunEndNotice
{
  public:
    RunEndNotice() = default;
    RunEndNotice(const RunEndNotice &) = delete;
    RunEndNotice &operator=(const RunEndNotice &) = delete;
    ~RunEndNotice()
    {
        try {
            QueueSync(std::function<void()>(RunEnded));
        } catch (const HandBackClosed &) {
            // the program is ending: no further run will start
        }
    }
};

void StartRun(QPointer<QWidget> window, bool firstRun, std::vector<StartupRunDone> done)
{
    runQueue.working = true;
    StartupSettings settings = CurrentStartupSettings();
    const bool windowGiven = !window.isNull();
    try {
        StartLoaderThread([window, windowGiven, firstRun, done = std::move(done), settings]() mutable {
            const RunEndNotice ended;
            BusyScope busy(window, WaitLoadingText);
            try {
                LoadSystemSettings(settings);
                if (firstRun)
                    LoadDefaultNames(settings.DefaultItemNames);
            } catch (const std::exception &failure) {
                // What was read so far still applies, and the window still gets its callback.
                WriteErrorLog(FailureText(failure), logcode::Query);
            }
            QueueSync([&] {
                PublishStartupSettings(settings, firstRun);
                if (window || !windowGiven)
                    CallBack(done, settings, firstRun);
            });
        });
    } catch (...) {
        runQueue.working = false;
        throw;
    }
}

} // namespace

void RunStartupWorker(QWidget *mainWindow, StartupRun run, StartupRunDone done)
{
    const bool firstRun = run == StartupRun::FirstShow;
    if (!runQueue.working) {
        StartRun(mainWindow, firstRun, {std::move(done)});
        return;
    }
    runQueue.waiting = true;
    runQueue.waitingFirstRun = runQueue.waitingFirstRun || firstRun;
    runQueue.waitingWindow = mainWindow;
    runQueue.waitingDone.push_back(std::move(done));
}

bool StartupWorkerBusy()
{
    return runQueue.working || runQueue.waiting;
}

void ReloadDefaultItemNames()
{
    std::array<QString, DefaultItemCount> names = DefaultItemNames;
    LoadDefaultNames(names);
    DefaultItemNames = names;
}
