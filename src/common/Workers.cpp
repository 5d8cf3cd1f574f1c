#include "common/Workers.h"

#include "common/ErrorLog.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace
{

// One step waiting for the UI thread.
struct HandBack {
    explicit HandBack(TThreadProcedure s) : step(std::move(s)) {}
    TThreadProcedure step;
    std::exception_ptr error;
    bool ran = false;
    bool done = false;
};

// One lock and one condition for the pending steps and the worker count: both change rarely, and the
// waiters (workers in QueueSync, the UI thread in WaitForWorkers) test their own condition.
std::mutex stateMutex;
std::condition_variable stateChanged;
std::deque<std::shared_ptr<HandBack>> pendingSteps;
int runningWorkers = 0;

// Runs a step on the UI thread; the outcome goes back to the waiting worker.
bool RunStep(const TThreadProcedure &step)
{
    if (step->TargetGone())
        return false;
    step->Invoke();
    return true;
}

// UI thread: runs every pending step in the order the workers handed them over.
void DrainHandBacks()
{
    for (;;) {
        std::shared_ptr<HandBack> next;
        {
            std::lock_guard lock(stateMutex);
            if (pendingSteps.empty())
                return;
            next = pendingSteps.front();
            pendingSteps.pop_front();
        }
        try {
            next->ran = RunStep(next->step);
        } catch (...) {
            next->error = std::current_exception();
        }
        std::lock_guard lock(stateMutex);
        next->done = true;
        stateChanged.notify_all();
    }
}

void RunWorker(TProc body)
{
    try {
        body->Invoke();
    } catch (const std::exception &e) {
        WriteErrorLog(QString::fromUtf8(e.what()), QStringLiteral("T_10000"));
    } catch (...) {
        WriteErrorLog(QStringLiteral("unknown exception"), QStringLiteral("T_10000"));
    }
    body.reset();
    // Notify under the lock: once the count is seen at 0 the process may end, and this thread must not
    // touch the condition after that.
    std::lock_guard lock(stateMutex);
    --runningWorkers;
    stateChanged.notify_all();
}

} // namespace

bool IsUiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

void StartLoaderThread(TProc body)
{
    if (!body)
        throw std::invalid_argument("StartLoaderThread: no body");
    {
        std::lock_guard lock(stateMutex);
        ++runningWorkers;
    }
    try {
        std::thread(RunWorker, std::move(body)).detach();
    } catch (...) {
        std::lock_guard lock(stateMutex);
        --runningWorkers;
        stateChanged.notify_all();
        throw;
    }
}

void StartLoaderThread(std::function<void()> body)
{
    StartLoaderThread(MakeTargetlessProc<TMyAnonymousProcedure>(std::move(body)));
}

bool QueueSync(const TThreadProcedure &step)
{
    if (!step)
        throw std::invalid_argument("QueueSync: no step");
    if (IsUiThread())
        return RunStep(step);
    QCoreApplication *app = QCoreApplication::instance();
    if (app == nullptr)
        throw std::logic_error("QueueSync: no application object, so no UI thread to run the step");

    auto handBack = std::make_shared<HandBack>(step);
    {
        std::lock_guard lock(stateMutex);
        pendingSteps.push_back(handBack);
        stateChanged.notify_all(); // wakes WaitForWorkers on the UI thread
    }
    QMetaObject::invokeMethod(
        app, [] { DrainHandBacks(); }, Qt::QueuedConnection);

    std::unique_lock lock(stateMutex);
    stateChanged.wait(lock, [&] { return handBack->done; });
    if (handBack->error)
        std::rethrow_exception(handBack->error);
    return handBack->ran;
}

bool QueueSync(std::function<void()> step)
{
    return QueueSync(MakeTargetlessProc<TMySyncProcedure>(std::move(step)));
}

int RunningWorkerCount()
{
    std::lock_guard lock(stateMutex);
    return runningWorkers;
}

bool WaitForWorkers(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const bool onUiThread = IsUiThread();
    for (;;) {
        if (onUiThread)
            DrainHandBacks();
        std::unique_lock lock(stateMutex);
        if (runningWorkers == 0)
            return true;
        const bool woken = stateChanged.wait_until(
            lock, deadline, [&] { return runningWorkers == 0 || (onUiThread && !pendingSteps.empty()); });
        if (!woken)
            return false;
    }
}
