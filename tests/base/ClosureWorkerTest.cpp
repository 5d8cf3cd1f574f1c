/*
 * Checks closures that carry a callback, a target pointer and copied values, and worker threads
 * that hand steps back to the UI thread. Test bodies run on the UI thread, start workers with
 * StartLoaderThread and then wait, either by running the event loop or by calling a wait that
 * serves or refuses the hand-backs itself. Worker bodies capture the tests' locals by reference,
 * so a test must wait until the running count is zero before it returns. Promises and futures fix
 * the order of events where a race would leave the result to luck.
 */
#include "base/Closures.h"
#include "base/Globals.h"
#include "base/Workers.h"

#include <gtest/gtest.h>

#include "ErrorLogLines.h"
#include "QtPrinters.h"
#include "TestProgramFolder.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace
{

// Records what a callback received. AddLine stores its own this pointer, so a test can tell that
// the closure called it on the right object.
struct ImportResults {
    int calls = 0;
    ImportResults *seenTarget = nullptr;
    int outcome = 0, row = 0;
    QString message;
    void AddLine(int o, int r, QString m)
    {
        ++calls;
        seenTarget = this;
        outcome = o;
        row = r;
        message = m;
    }
};

// A callback can be a free function as well as a member; this one ignores its target and throws
// the text as UTF-8, which fromStdString turns back unchanged.
void Fail(ImportResults *, QString text)
{
    throw std::runtime_error(text.toStdString());
}

// Waits for every worker while the UI thread keeps running its event loop (the normal path of a
// hand-back, not the shut-down drain).
void WaitWithEventLoop()
{
    ASSERT_TRUE(QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 30000));
}

} // namespace

TEST(Closures, CallbackGetsTargetThenCopiesOfTheValuesInOrder)
{
    ImportResults results;
    QString text = QStringLiteral("第27行：编号重复！");
    TThreadProcedure step = std::make_shared<TMySyncProcedure3<int, int, QString>>(&ImportResults::AddLine,
                                                                                   &results, 1, 27, text);
    // Writing to text detaches it from the closure's copy, so the message checked below must still
    // start with 第 and not X.
    text[0] = QLatin1Char('X'); // the worker changes its variable after making the closure
    step->Invoke();
    EXPECT_EQ(results.calls, 1);
    EXPECT_EQ(results.seenTarget, &results);
    EXPECT_EQ(results.outcome, 1);
    EXPECT_EQ(results.row, 27);
    EXPECT_EQ(results.message, QStringLiteral("第27行：编号重复！"));
}

TEST(Closures, LastReleaseFreesTheTextCopyButNotTheTarget)
{
    QString text = QString::fromUtf8("共享的文本"); // counted text, unlike a literal
    auto target = std::make_shared<int>(5);
    std::weak_ptr<int> watch = target;
    {
        TThreadProcedure step =
            std::make_shared<TMySyncProcedure1<QString>>([](int *t, QString) { ++*t; }, target.get(), text);
        EXPECT_FALSE(text.isDetached()); // the closure holds a reference to the same text
        TThreadProcedure second = step;  // a consumer's own reference
        step.reset();
        second->Invoke();
    }
    // With both references gone the closure is destroyed and text is again the sole holder of its
    // data. The target went from 5 to 6 by the one Invoke and is still owned by the test, as the
    // closure was given a bare pointer.
    EXPECT_TRUE(text.isDetached());
    EXPECT_EQ(*target, 6);
    EXPECT_FALSE(watch.expired());
}

TEST(Closures, CallbackExceptionReachesTheCallerAndLeavesTheClosureIntact)
{
    ImportResults results;
    TThreadProcedure step =
        std::make_shared<TMySyncProcedure1<QString>>(&Fail, &results, QStringLiteral("坏了"));
    EXPECT_THROW(step->Invoke(), std::runtime_error);
    // The second call must throw the same text again, which shows that the first one did not use
    // up the stored value.
    try {
        step->Invoke();
        FAIL();
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromStdString(e.what()), QStringLiteral("坏了"));
    }
}

TEST(Closures, DestroyedFormIsSkippedAndMissingTargetIsPassedOn)
{
    auto *form = new QWidget;
    int calls = 0;
    TThreadProcedure step = MakeSyncProc(
        [&](QWidget *f) {
            ++calls;
            f->setWindowTitle("x");
        },
        form);
    delete form;
    EXPECT_TRUE(step->TargetGone());
    step->Invoke();
    EXPECT_EQ(calls, 0);

    QWidget *none = nullptr;
    // Starts as a non-null marker that is never dereferenced, so finding nullptr afterwards proves
    // that the callback ran and was handed null. A target that was null from the start does not
    // count as gone.
    QWidget *seen = reinterpret_cast<QWidget *>(1);
    TThreadProcedure noTarget = MakeSyncProc([&](QWidget *f, int) { seen = f; }, none, 0);
    EXPECT_FALSE(noTarget->TargetGone());
    noTarget->Invoke();
    EXPECT_EQ(seen, nullptr);
}

TEST(Workers, StartReturnsAtOnceAndRunsTheBodyOnceOnAnotherThread)
{
    std::promise<void> started;
    std::shared_future<void> startReturned = started.get_future().share();
    std::atomic<int> runs = 0;
    std::thread::id bodyThread;
    StartLoaderThread([&, startReturned] {
        startReturned.wait(); // would never end if StartLoaderThread waited for the body
        bodyThread = std::this_thread::get_id();
        ++runs;
    });
    started.set_value();
    WaitWithEventLoop();
    EXPECT_EQ(runs, 1);
    EXPECT_NE(bodyThread, std::this_thread::get_id());
}

TEST(Workers, HandBackRunsOnTheUiThreadWaitsForItAndRaisesItsExceptionInTheWorker)
{
    std::thread::id stepThread;
    bool sawResultAfterReturn = false;
    int result = 0;
    QString caught;
    StartLoaderThread([&] {
        EXPECT_TRUE(QueueSync([&] {
            stepThread = std::this_thread::get_id();
            result = 42;
        }));
        // No lock guards result: the worker stands still while the UI step writes it. Reading 42
        // here shows that QueueSync returned after the step, not before.
        sawResultAfterReturn = (result == 42);
        try {
            QueueSync([] { throw std::runtime_error("界面步骤失败"); });
        } catch (const std::runtime_error &e) {
            caught = QString::fromUtf8(e.what());
        }
    });
    WaitWithEventLoop();
    EXPECT_EQ(stepThread, std::this_thread::get_id());
    EXPECT_TRUE(sawResultAfterReturn);
    EXPECT_EQ(caught, QStringLiteral("界面步骤失败"));
}

// A queued step could not be served while this same thread waited for it, so the call runs it
// directly and its exception comes straight out.
TEST(Workers, HandBackOnTheUiThreadRunsAtOnce)
{
    bool ran = false;
    EXPECT_TRUE(QueueSync([&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_THROW(QueueSync([] { throw std::logic_error("x"); }), std::logic_error);
}

TEST(Workers, WorkerWhoseFormWasClosedSkipsItsStepsWithoutCrashing)
{
    auto *form = new QWidget;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    QPointer<QWidget> target(form);
    std::promise<void> closed, running;
    std::shared_future<void> formClosed = closed.get_future().share();
    std::atomic<bool> stepRan = false;
    // Holds -1 until QueueSync returns, which keeps a body that never got that far apart from a
    // skipped step, stored as 0 for false.
    std::atomic<int> queueResult = -1;
    StartLoaderThread(
        [&, formClosed](QWidget *) {
            running.set_value();
            formClosed.wait();
            queueResult = QueueSync(target, [&](QWidget *f) {
                stepRan = true;
                f->setWindowTitle(QStringLiteral("加载完成"));
            });
        },
        target);
    // The body must be under way before the form closes; otherwise the worker would be skipped as
    // a whole, as in the second half, and queueResult would stay -1.
    running.get_future().wait();
    form->close();
    // Closing a WA_DeleteOnClose widget posts a deferred delete. No event loop runs here, so the
    // event is delivered by hand to destroy the form and clear the QPointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(target.isNull());
    closed.set_value();
    WaitWithEventLoop();
    EXPECT_EQ(queueResult, 0);
    EXPECT_FALSE(stepRan);

    // A worker started for a form that is gone by the time the thread runs does nothing.
    std::atomic<bool> bodyRan = false;
    auto *other = new QWidget;
    QPointer<QWidget> otherTarget(other);
    delete other;
    StartLoaderThread([&](QWidget *) { bodyRan = true; }, otherTarget);
    WaitWithEventLoop();
    EXPECT_FALSE(bodyRan);
}

TEST(Workers, TwoOperationsRunAtTheSameTime)
{
    std::mutex m;
    std::condition_variable cv;
    int arrived = 0;
    std::atomic<int> metTheOther = 0;
    auto body = [&] {
        std::unique_lock lock(m);
        ++arrived;
        cv.notify_all();
        // The wait releases m, so the other body can get in. Run one after the other, the first
        // would time out with arrived at 1 and the second would find 2 at once, giving a count of
        // 1 instead of 2.
        if (cv.wait_for(lock, 5s, [&] { return arrived == 2; }))
            ++metTheOther;
    };
    StartLoaderThread(body);
    StartLoaderThread(body);
    WaitWithEventLoop();
    EXPECT_EQ(metTheOther, 2);
}

TEST(Workers, ShutDownWaitRunsPendingHandBacksInsteadOfDeadlocking)
{
    std::atomic<int> steps = 0;
    for (int i = 0; i < 3; ++i) {
        StartLoaderThread([&] {
            for (int s = 0; s < 5; ++s)
                QueueSync([&] { ++steps; });
        });
    }
    // No event loop runs here: the wait itself must serve the hand-backs.
    EXPECT_TRUE(WaitForWorkers(5s));
    EXPECT_EQ(steps, 15);
    EXPECT_EQ(RunningWorkerCount(), 0);
}

TEST(Workers, ABodyThatThrowsEndsOnlyItsWorkerAndIsLogged)
{
    // The fixed time given here is the one expected in the log line and in the name of the day's
    // log file.
    testsupport::TestProgramFolder program(QDateTime(QDate(2024, 5, 6), QTime(10, 0, 0)));
    StartLoaderThread([] { throw std::runtime_error("数据库已锁定"); });
    EXPECT_TRUE(WaitForWorkers(5s));
    EXPECT_EQ(RunningWorkerCount(), 0);
    EXPECT_EQ(testsupport::ErrorLogLines(program.path()),
              QStringList{QStringLiteral("[2024-05-06 10:00:00] [T_10000] [0_-1_0] 数据库已锁定")});
    EXPECT_TRUE(QFile::exists(program.filePath(QStringLiteral("ErrorLog/2024-05-06.txt"))));
}

// The end of main: the event loop has ended and nothing serves hand-backs any more.
TEST(Workers, EndOfProgramWaitLetsWorkCompleteAndFailsHandBacksQuietly)
{
    testsupport::TestProgramFolder program;
    std::atomic<bool> saved = false, stepRan = false, handBackRefused = false;
    StartLoaderThread([&] {
        std::this_thread::sleep_for(50ms); // a save under way
        saved = true;
    });
    StartLoaderThread([&] {
        try {
            QueueSync([&] { stepRan = true; });
        } catch (const HandBackClosed &) {
            handBackRefused = true;
            throw; // ends the body, as in a form's worker
        }
    });
    EXPECT_TRUE(WaitForAllWorkers(5s));
    EXPECT_TRUE(saved);
    EXPECT_TRUE(handBackRefused);
    EXPECT_FALSE(stepRan);
    EXPECT_EQ(RunningWorkerCount(), 0);

    EXPECT_TRUE(testsupport::ErrorLogLines(program.path()).isEmpty()); // a refused step is no error
}

TEST(Workers, EndOfProgramWaitGivesUpAfterItsTimeAndLogsTheWorkersLeft)
{
    testsupport::TestProgramFolder program;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> stepRan = false, stepRefused = false;
    StartLoaderThread([&, released] {
        released.wait();
        try {
            QueueSync([&] { stepRan = true; });
        } catch (const HandBackClosed &) {
            stepRefused = true;
        }
    });
    // The worker is held by released, so the 50 ms must run out: the result is false, the count
    // stays 1 and the log line gives that number.
    EXPECT_FALSE(WaitForAllWorkers(50ms));
    EXPECT_EQ(RunningWorkerCount(), 1);
    const QStringList log = testsupport::ErrorLogLines(program.path());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("[T_10000] [0_-1_0] 程序结束时仍有1个后台任务在运行")))
        << log[0].toStdString();

    // The worker left over reaches its UI step only now: it is refused instead of waiting for a UI
    // that is going away.
    release.set_value();
    EXPECT_TRUE(WaitForWorkers(5s));
    EXPECT_TRUE(stepRefused);
    EXPECT_FALSE(stepRan);
    EXPECT_EQ(RunningWorkerCount(), 0);
}
