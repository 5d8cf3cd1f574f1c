#include "base/Workers.h"

#include "base/ErrorLog.h"
#include "base/LogCodes.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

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

// A worker the registry owns: its thread is joined once the body has ended.
struct Worker {
    std::thread thread;
    bool finished = false;
};

// The registry of workers and the queue of hand-back steps, under one lock and one condition: both change
// rarely, and the waiters (workers in QueueSync, the UI thread in the waits) test their own condition.
struct WorkerRegistry {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<HandBack>> pendingSteps;
    std::map<std::uint64_t, Worker> workers; // started and not yet joined
    std::uint64_t nextId = 1;
    int running = 0;
    bool handBackClosed = false;
};

// Never destroyed: a worker still running when the process ends must not meet a destroyed lock, and a
// std::thread destroyed unjoined would end the process.
WorkerRegistry &Registry()
{
    static WorkerRegistry *const registry = new WorkerRegistry;
    return *registry;
}

// Joins the threads of finished workers. Called without the lock: a finished worker no longer takes it.
void JoinFinishedWorkers()
{
    WorkerRegistry &r = Registry();
    std::vector<std::thread> ended;
    {
        std::lock_guard lock(r.mutex);
        for (auto it = r.workers.begin(); it != r.workers.end();) {
            // A thread that finished before its starter stored it is joined by a later call.
            if (it->second.finished && it->second.thread.joinable()) {
                ended.push_back(std::move(it->second.thread));
                it = r.workers.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (std::thread &thread : ended)
        thread.join();
}

// Runs a step on the UI thread; the outcome goes back to the waiting worker.
bool RunStep(const TThreadProcedure &step)
{
    if (step->TargetGone())
        return false;
    step->Invoke();
    return true;
}

// Marks a step done and wakes its worker. Called with the lock held.
void Finish(HandBack &handBack, std::exception_ptr error)
{
    handBack.error = std::move(error);
    handBack.done = true;
    Registry().changed.notify_all();
}

// UI thread: runs every pending step in the order the workers handed them over.
void DrainHandBacks()
{
    WorkerRegistry &r = Registry();
    for (;;) {
        std::shared_ptr<HandBack> next;
        {
            std::lock_guard lock(r.mutex);
            if (r.pendingSteps.empty())
                return;
            next = r.pendingSteps.front();
            r.pendingSteps.pop_front();
        }
        std::exception_ptr error;
        try {
            next->ran = RunStep(next->step);
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(r.mutex);
        Finish(*next, std::move(error));
    }
}

void RunWorker(std::uint64_t id, TProc body)
{
    try {
        body->Invoke();
    } catch (const HandBackClosed &) {
        // The program is ending; the body stopped at its next UI step.
    } catch (const std::exception &e) {
        WriteErrorLog(QString::fromUtf8(e.what()), logcode::Worker);
    } catch (...) {
        WriteErrorLog(QStringLiteral("unknown exception"), logcode::Worker);
    }
    body.reset();
    // Notify under the lock: once the count is seen at 0 the process may end, and this thread must not
    // touch the condition after that.
    WorkerRegistry &r = Registry();
    std::lock_guard lock(r.mutex);
    r.workers[id].finished = true;
    --r.running;
    r.changed.notify_all();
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
    JoinFinishedWorkers();
    WorkerRegistry &r = Registry();
    std::uint64_t id = 0;
    {
        std::lock_guard lock(r.mutex);
        id = r.nextId++;
        r.workers[id];
        ++r.running;
    }
    try {
        std::thread thread(RunWorker, id, std::move(body));
        std::lock_guard lock(r.mutex);
        r.workers[id].thread = std::move(thread);
    } catch (...) {
        std::lock_guard lock(r.mutex);
        r.workers.erase(id);
        --r.running;
        r.changed.notify_all();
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

    WorkerRegistry &r = Registry();
    auto handBack = std::make_shared<HandBack>(step);
    {
        std::lock_guard lock(r.mutex);
        if (r.handBackClosed)
            throw HandBackClosed();
        r.pendingSteps.push_back(handBack);
        r.changed.notify_all(); // wakes WaitForWorkers on the UI thread
    }
    QMetaObject::invokeMethod(
        app, [] { DrainHandBacks(); }, Qt::QueuedConnection);

    std::unique_lock lock(r.mutex);
    r.changed.wait(lock, [&] { return handBack->done; });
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
    WorkerRegistry &r = Registry();
    std::lock_guard lock(r.mutex);
    return r.running;
}

bool WaitForWorkers(std::chrono::milliseconds timeout)
{
    WorkerRegistry &r = Registry();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const bool onUiThread = IsUiThread();
    bool allEnded = false;
    for (;;) {
        if (onUiThread)
            DrainHandBacks();
        std::unique_lock lock(r.mutex);
        if (r.running == 0) {
            allEnded = true;
            break;
        }
        const bool woken = r.changed.wait_until(
            lock, deadline, [&] { return r.running == 0 || (onUiThread && !r.pendingSteps.empty()); });
        if (!woken)
            break;
    }
    JoinFinishedWorkers();
    return allEnded;
}

bool WaitForAllWorkers(std::chrono::milliseconds timeout)
{
    WorkerRegistry &r = Registry();
    {
        std::lock_guard lock(r.mutex);
        r.handBackClosed = true;
        for (const std::shared_ptr<HandBack> &waiting : r.pendingSteps)
            Finish(*waiting, std::make_exception_ptr(HandBackClosed()));
        r.pendingSteps.clear();
    }
    if (WaitForWorkers(timeout)) {
        // Nothing is left that could wait for a UI that is going away.
        std::lock_guard lock(r.mutex);
        r.handBackClosed = false;
        return true;
    }
    WriteErrorLog(QStringLiteral("程序结束时仍有%1个后台任务在运行").arg(RunningWorkerCount()),
                  logcode::Worker);
    return false;
}
