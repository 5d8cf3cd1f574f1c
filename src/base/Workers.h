#pragma once
// Worker threads and the synchronous hand-back of UI steps.
//
// A form starts its long work with StartLoaderThread; the body runs once on a new thread. Every change
// of controls goes back to the UI thread with QueueSync, which waits until the step has run there and
// raises the step's exception again in the worker. Every worker is owned by one registry that holds its
// thread until it has ended: the shut-down of the main window waits for them with WaitForWorkers (the
// hand-backs still run) and the end of main with WaitForAllWorkers (the hand-backs fail). The UI thread
// never waits for a worker in any other way: a worker may be blocked in QueueSync, waiting for it.

#include "base/Closures.h"

#include <chrono>
#include <functional>
#include <stdexcept>

// Raised by QueueSync in a worker once the program is ending (WaitForAllWorkers): the UI step did not
// run and never will. A body that lets it pass ends quietly; nothing is logged.
class HandBackClosed : public std::runtime_error
{
  public:
    HandBackClosed() : std::runtime_error("the program is ending: the UI step was not run") {}
};

// Starts the body on a new thread and returns at once. The closure lives as long as the thread.
// An exception that leaves the body ends that worker; it is written to the error log.
void StartLoaderThread(TProc body);
void StartLoaderThread(std::function<void()> body);

// routine(target) on a new thread. Pass a form as a QPointer taken on the UI thread; a form that has
// been destroyed before the thread starts is skipped.
template <class Routine, class Target> void StartLoaderThread(Routine routine, const Target &target)
{
    StartLoaderThread(TProc(std::make_shared<TMyAnonymousProcedure>(std::move(routine), target)));
}

// Runs the step on the UI thread and waits until it has run; the step's exception is raised again
// here. On the UI thread the step runs at once. Returns false when the step was skipped because its
// target (a form) no longer exists, true when it ran. Raises HandBackClosed in a worker once the program
// is ending.
bool QueueSync(const TThreadProcedure &step);
bool QueueSync(std::function<void()> step);

// step(target) on the UI thread, skipped once the target has been destroyed.
template <class Target, class Step> bool QueueSync(const QPointer<Target> &target, Step step)
{
    return QueueSync(MakeSyncProc(std::move(step), target));
}

// True on the thread of the application object (the UI thread).
bool IsUiThread();

// Workers started and not yet finished.
int RunningWorkerCount();

// Waits until every worker has finished or the time is up; returns whether all have finished. On the UI
// thread it runs the workers' hand-back steps while it waits, so that a worker blocked in QueueSync can
// finish. For the shut-down of the main window, while its forms still exist.
bool WaitForWorkers(std::chrono::milliseconds timeout);

// The end of the program, after the event loop has ended (the application object still exists): closes
// the hand-back first, so that every worker waiting in QueueSync, now or later, gets HandBackClosed instead
// of a UI step, then waits until every worker has finished or the time is up. Work that needs no UI step
// (a save under way) still completes. Returns whether all have finished; then the hand-back is open
// again. A worker still running is written to the error log and left to the end of the process; the
// hand-back stays closed for it.
bool WaitForAllWorkers(std::chrono::milliseconds timeout);
