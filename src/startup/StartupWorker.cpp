#include "startup/StartupWorker.h"

#include "base/ErrorLog.h"
#include "base/LogCodes.h"
#include "base/Workers.h"
#include "records/FailureText.h"
#include "uikit/BusyState.h"

#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

namespace
{

// What one run serves: the window (a window given and since closed gets no callbacks), whether it is a
// first run, and the callbacks of the requests it serves.
struct RunRequest {
    QPointer<QWidget> window;
    bool windowGiven = false;
    bool firstRun = false;
    std::vector<StartupRunDone> done;
};

// The run that is working and the requests waiting behind it; touched on the UI thread only.
struct RunQueue {
    bool working = false;
    std::optional<RunRequest> waiting;
};
RunQueue runQueue;

void StartRun(RunRequest request);

// UI thread, after a run: starts the requests that waited for it.
void RunEnded()
{
    runQueue.working = false;
    if (std::optional<RunRequest> waiting = std::exchange(runQueue.waiting, std::nullopt))
        StartRun(std::move(*waiting));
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
        } catch (const std::exception &failure) {
            WriteErrorLog(FailureText(failure), logcode::Worker); // the waiting run could not start
        }
    }
};

void StartRun(RunRequest request)
{
    runQueue.working = true;
    StartupSettings settings = CurrentStartupSettings();
    try {
        StartLoaderThread([request = std::move(request), settings]() mutable {
            const RunEndNotice ended;
            BusyScope busy(request.window, WaitLoadingText);
            try {
                LoadSystemSettings(settings);
                if (request.firstRun)
                    LoadDefaultNames(settings.DefaultItemNames);
            } catch (const std::exception &failure) {
                // What was read so far still applies, and the window still gets its callback.
                WriteErrorLog(FailureText(failure), logcode::Query);
            }
            QueueSync([&] {
                PublishStartupSettings(settings, request.firstRun);
                if (request.window || !request.windowGiven)
                    CallBack(request.done, settings, request.firstRun);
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
        StartRun({mainWindow, mainWindow != nullptr, firstRun, {std::move(done)}});
        return;
    }
    if (!runQueue.waiting)
        runQueue.waiting.emplace();
    RunRequest &waiting = *runQueue.waiting;
    waiting.window = mainWindow;
    waiting.windowGiven = mainWindow != nullptr;
    waiting.firstRun = waiting.firstRun || firstRun;
    waiting.done.push_back(std::move(done));
}

bool StartupWorkerBusy()
{
    return runQueue.working || runQueue.waiting.has_value();
}

void ReloadDefaultItemNames()
{
    std::array<QString, DefaultItemCount> names = DefaultItemNames;
    LoadDefaultNames(names);
    DefaultItemNames = names;
}
