/*
 * Drives the busy layer, the message boxes and the save and load frames of edit dialogs against
 * real widgets. SetBusy lays a WaitOverlay over the window that holds a form and takes it away
 * once the entries have left; worker code gets the same effect through BusyScope and the
 * RunEditDialog functions. The tests run on the UI thread, which has to keep handling events while
 * a worker runs or a message box is open. WorkersFinish does this for workers, and MessageAnswer
 * presses the button of a box from a timer, so it must exist before the call that opens the box.
 */
#include "uikit/BusyState.h"
#include "base/Globals.h"
#include "base/Workers.h"
#include "common/DataStep.h"
#include "common/EditDialogFrames.h"
#include "common/FormSteps.h"
#include "common/RightCodes.h"
#include "common/RightPrompts.h"
#include "uikit/Messages.h"
#include "uikit/WaitOverlay.h"
#include "uikit/WaitProgress.h"

#include <gtest/gtest.h>

#include "TestProgramFolder.h"

#include "QtPrinters.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

using namespace std::chrono_literals;

namespace
{

// Two different texts, so that nested entries can be told apart by what the layer shows.
const QString loading = QStringLiteral("正在加载数据，请稍候......");
const QString saving = QStringLiteral("正在保存数据，请稍候......");

// A shown dialog with one button at a known place. The dialog owns the button, so the raw pointer
// is valid as long as the dialog is.
struct Dialog {
    explicit Dialog(QSize size)
    {
        dialog = std::make_unique<QDialog>();
        button = new QPushButton(QStringLiteral("保存退出(&A)"), dialog.get());
        button->move(10, 10);
        dialog->resize(size);
        dialog->show();
    }
    std::unique_ptr<QDialog> dialog;
    QPushButton *button;
};

// childAt returns the innermost child at the point, which may be a part of the layer's panel, so
// descendants of the layer count as the layer too.
bool Covers(QWidget *host, QWidget *overlay, QPoint at)
{
    QWidget *hit = host->childAt(at);
    return hit == overlay || overlay->isAncestorOf(hit);
}

// Answers the next message box: records its caption and text, whether a busy layer was still over the
// parent when it showed, and presses the given button.
struct MessageAnswer {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool answered = false;
    bool parentWasCovered = false;
    QTimer poll;
    explicit MessageAnswer(QMessageBox::StandardButton press)
    {
        // A modal box blocks the code that opened it but runs its own event loop, in which this
        // timer still fires. The requested button must be one the box has, since button() returns
        // null for others.
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [this, press] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible())
                return;
            // Stopping here makes one instance answer one box; a second box needs a new
            // MessageAnswer.
            poll.stop();
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            // Read before the click, because the click closes the box and lets the blocked code go
            // on.
            parentWasCovered =
                box->parentWidget() != nullptr && BusyOverlayFor(box->parentWidget()) != nullptr;
            answered = true;
            box->button(press)->click();
        });
        poll.start();
    }
};

// Handles events while waiting, so that calls a worker queues to the UI thread can run; blocking
// this thread would hold them up. Gives false when workers are still running after 30 seconds.
bool WorkersFinish()
{
    return QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 30000);
}

} // namespace

TEST(BusyState, CoversTheDialogAndTakesItsClicksUntilLeft)
{
    Dialog d(QSize(600, 400));
    // Taken before the layer appears, so that the same point can be tested with and without it.
    const QPoint onButton = d.button->geometry().center();
    SetBusy(d.dialog.get(), true, loading);
    WaitOverlay *overlay = BusyOverlayFor(d.dialog.get());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->parentWidget(), d.dialog.get());
    EXPECT_EQ(overlay->geometry(), d.dialog->rect());
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->Text(), loading);
    EXPECT_EQ(overlay->Panel()->size(), QSize(450, 180));
    EXPECT_TRUE(Covers(d.dialog.get(), overlay, onButton));
    // The two globals point to the current layer and its panel, and both must be null again once
    // the layer is gone.
    EXPECT_EQ(WaitOverlayForm, overlay);
    EXPECT_EQ(WaitForm, overlay->Panel());

    // The layer follows the window's size.
    d.dialog->resize(700, 500);
    EXPECT_EQ(overlay->geometry(), d.dialog->rect());

    SetBusy(d.dialog.get(), false, QString());
    EXPECT_EQ(BusyOverlayFor(d.dialog.get()), nullptr);
    EXPECT_EQ(d.dialog->childAt(onButton), d.button);
    EXPECT_TRUE(WaitOverlayForm.isNull());
    EXPECT_TRUE(WaitForm.isNull());
    SetBusy(d.dialog.get(), false, QString()); // leaving twice does nothing
    EXPECT_EQ(d.dialog->findChildren<WaitOverlay *>().size(), 0);
}

TEST(BusyState, TheLayerTakesTheKeysTooMnemonicsAndTabIncluded)
{
    Dialog d(QSize(600, 400));
    auto *field = new QLineEdit(d.dialog.get());
    field->move(10, 60);
    field->show();
    int pressed = 0;
    QObject::connect(d.button, &QPushButton::clicked, [&pressed] { ++pressed; });
    // Keyboard focus and mnemonics depend on the active window, so the test waits for activation
    // before it sends keys.
    QApplication::setActiveWindow(d.dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.dialog.get()));
    SetBusy(d.dialog.get(), true, saving);
    WaitOverlay *overlay = BusyOverlayFor(d.dialog.get());
    // The layer takes the focus when it appears. The key presses below are sent to it, so nothing
    // after this would mean much if it failed.
    ASSERT_EQ(QApplication::focusWidget(), overlay);
    // A control laid on the layer (a cancel button) is reached by Tab; the form's own are not.
    auto *cancel = new QPushButton(QStringLiteral("取消"), overlay);
    cancel->show();

    QTest::keyClick(overlay, Qt::Key_A, Qt::AltModifier); // the mnemonic of 保存退出(&A)
    QTest::qWait(200);                                    // a mnemonic clicks after a moment
    EXPECT_EQ(pressed, 0);
    // Tab goes from the layer to the cancel button and back to the layer, and Backtab goes round
    // the other way. The line edit and the button of the form are skipped.
    QTest::keyClick(overlay, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), cancel);
    QTest::keyClick(cancel, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), overlay);
    QTest::keyClick(overlay, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), cancel);
    // Mnemonics are looked up for the whole window, so the key must also be stopped when a control
    // on the layer has the focus.
    QTest::keyClick(cancel, Qt::Key_A, Qt::AltModifier);
    QTest::qWait(200);
    EXPECT_EQ(pressed, 0);

    SetBusy(d.dialog.get(), false, QString());
    // The same key now clicks the button, which shows that the zero counts above came from the
    // layer and not from a mnemonic that does not work.
    QTest::keyClick(d.dialog.get(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&pressed] { return pressed == 1; }, 30000));
}

TEST(BusyState, EntriesNestAndTheLatestTextShows)
{
    Dialog d(QSize(600, 400));
    SetBusy(d.dialog.get(), true, loading);
    SetBusy(d.dialog.get(), true, saving);
    // The second entry reuses the existing layer and changes its text; it does not stack another
    // one on top.
    EXPECT_EQ(d.dialog->findChildren<WaitOverlay *>().size(), 1);
    EXPECT_EQ(BusyOverlayFor(d.dialog.get())->Text(), saving);
    SetBusy(d.dialog.get(), false, QString());
    ASSERT_NE(BusyOverlayFor(d.dialog.get()), nullptr);
    // One leave takes back only the latest entry, so the layer stays and shows the earlier text
    // again.
    EXPECT_EQ(BusyOverlayFor(d.dialog.get())->Text(), loading);
    SetBusy(d.dialog.get(), false, QString());
    EXPECT_EQ(BusyOverlayFor(d.dialog.get()), nullptr);
}

// Long work counts whole percents forward in its own entry's text; a nested entry's text is not touched
// and the count shows again once that entry has left.
TEST(BusyState, ProgressCountsPercentsForwardInTheWaitText)
{
    Dialog d(QSize(600, 400));
    SetBusy(d.dialog.get(), true, saving);
    const std::function<void(double)> progress = WaitTextProgress(d.dialog.get(), saving);
    std::vector<QString> texts;
    // 0.371 gives 37%, the step back to 0.2 is ignored, 0.379 is cut to 37% and not rounded to
    // 38%, and 1.5 is held at 100%.
    for (double done : {0.0, 0.371, 0.2, 0.379, 1.5}) {
        progress(done);
        texts.push_back(BusyOverlayFor(d.dialog.get())->Text());
    }
    EXPECT_EQ(texts, (std::vector<QString>{saving + QStringLiteral("0%"), saving + QStringLiteral("37%"),
                                           saving + QStringLiteral("37%"), saving + QStringLiteral("37%"),
                                           saving + QStringLiteral("100%")}));
    // A child of the dialog lies in the same window, so its entry shares the dialog's layer but
    // has a text of its own.
    QWidget inner(d.dialog.get());
    SetBusy(&inner, true, loading);
    // Changes the outer entry while the inner one is on show. The new text is kept and appears
    // when the inner entry leaves.
    SetBusyText(d.dialog.get(), saving + QStringLiteral("99%"));
    EXPECT_EQ(BusyOverlayFor(d.dialog.get())->Text(), loading);
    SetBusy(&inner, false, QString());
    EXPECT_EQ(BusyOverlayFor(d.dialog.get())->Text(), saving + QStringLiteral("99%"));
    SetBusy(d.dialog.get(), false, QString());
}

// A main window of the given size with a list form as its one tab.
struct MainWindowWithList {
    explicit MainWindowWithList(QSize size)
    {
        auto *tabs = new QTabWidget(&main);
        main.setCentralWidget(tabs);
        // Created without a parent; addTab hands it to the tab widget. A test may still delete it
        // early, since a deleted child leaves its parent and is not freed twice.
        list = new QWidget;
        tabs->addTab(list, QStringLiteral("客户目录"));
        main.resize(size);
        main.show();
    }
    QMainWindow main;
    QWidget *list;
};

TEST(BusyState, FormInsideTheMainWindowCoversTheMainWindowAndItsDestructionUncoversIt)
{
    MainWindowWithList window(QSize(1000, 700));
    QMainWindow &main = window.main;
    QWidget *list = window.list;

    SetBusy(list, true, loading);
    WaitOverlay *overlay = BusyOverlayFor(list);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->parentWidget(), &main);
    EXPECT_EQ(overlay->geometry(), main.rect());
    EXPECT_EQ(overlay->Panel()->size(), QSize(450, 180));

    // The tab is closed while its worker runs: the main window must not stay covered.
    QPointer<WaitOverlay> watch(overlay);
    delete list;
    EXPECT_TRUE(watch.isNull());
    EXPECT_TRUE(main.findChildren<WaitOverlay *>().isEmpty());
}

TEST(BusyState, SmallWindowsGetASmallerPanel)
{
    Dialog low(QSize(600, 100));
    SetBusy(low.dialog.get(), true, loading);
    // A low window reduces the height alone: at 100 high the panel is 450 by 50.
    EXPECT_EQ(BusyOverlayFor(low.dialog.get())->Panel()->size(), QSize(450, 50));
    SetBusy(low.dialog.get(), false, QString());

    Dialog narrow(QSize(300, 400));
    SetBusy(narrow.dialog.get(), true, QString());
    // A narrow window reduces both sides: at 300 wide the panel is 240 by 144, although a height
    // of 400 would have had room for 180.
    EXPECT_EQ(BusyOverlayFor(narrow.dialog.get())->Panel()->size(), QSize(240, 144));
    EXPECT_EQ(BusyOverlayFor(narrow.dialog.get())->Text(), QString());
    SetBusy(narrow.dialog.get(), false, QString());
}

TEST(BusyState, AFormInsideASmallMainWindowGetsTheSmallerPanelToo)
{
    MainWindowWithList window(QSize(300, 400));
    SetBusy(window.list, true, loading);
    // The same size as for a dialog of 300 by 400, so the covered main window decides and not the
    // smaller form inside it.
    EXPECT_EQ(BusyOverlayFor(window.list)->Panel()->size(), QSize(240, 144));
    SetBusy(window.list, false, QString());
}

TEST(BusyState, RepeatedEntriesKeepOneDestroyedConnectionPerForm)
{
    // receivers() is protected in QObject, so a subclass is needed to count the connections to the
    // destroyed signal.
    struct Form : QWidget {
        int DestroyedReceivers() const { return receivers(SIGNAL(destroyed(QObject *))); }
    };
    Form form;
    form.resize(600, 400);
    form.show();
    // The baseline comes first, because the widget may already have receivers that have nothing to
    // do with the busy state.
    const int before = form.DestroyedReceivers();
    for (int round = 0; round < 20; ++round) {
        SetBusy(&form, true, loading);
        SetBusy(&form, true, saving);
        // Two nested entries share one connection. If a round left its connection behind, the
        // count would grow with every pass of the loop.
        EXPECT_EQ(form.DestroyedReceivers(), before + 1);
        SetBusy(&form, false, QString());
        SetBusy(&form, false, QString());
    }
    EXPECT_EQ(form.DestroyedReceivers(), before);
}

TEST(BusyState, AFailingDataStepStillEndsTheBusyStateBeforeTheResultIsShown)
{
    Dialog d(QSize(600, 400));
    QPointer<QWidget> form(d.dialog.get());
    QString result;
    // Both flags start with the opposite of the expected value, so a check that did not run fails
    // the test.
    bool coveredDuringStep = false, coveredAtResult = true;
    StartLoaderThread([&] {
        {
            // The scope ends with the inner block, before the result is used. That order is what
            // allows a message to appear on an uncovered form.
            BusyScope busy(form, saving);
            result = RunDataStep(
                [&]() -> QString {
                    // Widgets may be touched only on the UI thread, so the worker has the check
                    // run there before it throws.
                    QueueSync([&] { coveredDuringStep = BusyOverlayFor(form) != nullptr; });
                    throw std::runtime_error("disk I/O error");
                },
                QStringLiteral("A_10001"), QStringLiteral("保存失败！"));
        }
        QueueSync([&] { coveredAtResult = BusyOverlayFor(form) != nullptr; });
    });
    ASSERT_TRUE(WorkersFinish());
    EXPECT_TRUE(coveredDuringStep);
    EXPECT_FALSE(coveredAtResult);
    EXPECT_EQ(result, QStringLiteral("保存失败！"));
}

TEST(Messages, CaptionsAndLineBreaks)
{
    MessageAnswer info(QMessageBox::Ok);
    ShowInfoMessage(nullptr, QStringLiteral("操作被阻止！\r\n原因：您没有此项权限！"));
    EXPECT_EQ(info.caption, QStringLiteral("提示"));
    // The CR LF pair of the message text reaches the box as a single line feed.
    EXPECT_EQ(info.text, QStringLiteral("操作被阻止！\n原因：您没有此项权限！"));
    EXPECT_EQ(info.icon, QMessageBox::Information);

    MessageAnswer yes(QMessageBox::Yes);
    EXPECT_TRUE(AskQuestion(nullptr, QStringLiteral("是否确定删除所有数据？")));
    EXPECT_EQ(yes.caption, QStringLiteral("询问"));
    // The first two answers are used up and have stopped polling, so this box gets its own.
    MessageAnswer no(QMessageBox::No);
    EXPECT_FALSE(AskQuestion(nullptr, QStringLiteral("是否确定退出系统？")));
}

TEST(Messages, RefusedCommandsTellTheOperatorWhy)
{
    ResetProgramGlobals();
    LoggedIn = true;
    RightsLabel = QStringLiteral("其他权限");
    // The dash separates two codes and does not form a range: 0100105 lies between them and is
    // still refused below.
    RightsList = QStringLiteral("0100102-0100106");
    EXPECT_TRUE(CheckRight(nullptr, QStringLiteral("0100106")));

    MessageAnswer refusal(QMessageBox::Ok);
    EXPECT_FALSE(CheckRight(nullptr, QStringLiteral("0100105")));
    EXPECT_EQ(refusal.caption, QStringLiteral("提示"));
    // The box shows the text after its line breaks were changed, so the expected text has to pass
    // through the same function.
    EXPECT_EQ(refusal.text, MessageDisplayText(RightRefusalText(QStringLiteral("0100105"))));

    MessageAnswer adminOnly(QMessageBox::Ok);
    EXPECT_FALSE(CheckAdministrator(nullptr));
    EXPECT_EQ(adminOnly.text, MessageDisplayText(AdministratorRefusalText()));
    // Clears the login and the rights again, so that later tests do not inherit them.
    ResetProgramGlobals();
}

TEST(Messages, HintPutsTheCaretAfterTheNameWithNothingSelected)
{
    QDialog editor;
    auto *other = new QLineEdit(&editor);
    auto *name = new QLineEdit(QStringLiteral("深蓝色"), &editor);
    // The one field with an object name. It gets the focus although the other field was created
    // first and holds the focus before the hint.
    name->setObjectName(QStringLiteral("Edit1"));
    name->move(0, 40);
    editor.show();
    QApplication::setActiveWindow(&editor);
    other->setFocus();
    // Starts with the whole name selected, so the test can tell whether the selection is removed.
    name->selectAll();

    MessageAnswer hint(QMessageBox::Ok);
    ShowHintAndRefocus(&editor, QStringLiteral("保存失败！名称重复！"));
    EXPECT_EQ(hint.text, QStringLiteral("保存失败！名称重复！"));
    EXPECT_EQ(editor.focusWidget(), name);
    // Position 3 is the end of the three characters in the field.
    EXPECT_EQ(name->cursorPosition(), 3);
    EXPECT_FALSE(name->hasSelectedText());
}

namespace
{

// An edit dialog with its name field, and a record of what the save frame did to it.
struct EditDialog {
    EditDialog()
    {
        dialog = new QDialog;
        // The dialog frees itself when it is closed, which is why the struct watches it through a
        // QPointer.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        name = new QLineEdit(QStringLiteral("深蓝色"), dialog);
        name->setObjectName(QStringLiteral("Edit1"));
        dialog->resize(500, 300);
        dialog->show();
        QApplication::setActiveWindow(dialog);
        target = dialog;
    }
    // Deletes a dialog that stayed open. After a close the pointer is null and the delete does
    // nothing.
    ~EditDialog() { delete target.data(); }

    // Builds the save job with callbacks that record their calls. They capture this, so the
    // EditDialog must outlive the worker that runs the job.
    EditDialogSave Save(std::function<QString()> body, bool close)
    {
        EditDialogSave save;
        save.dialog = target;
        save.closeAfterSave = close;
        save.saveBody = std::move(body);
        save.writeListRow = [this](QWidget *) { ++listRowsWritten; };
        // Emptying the name stands in for the blank form of a new record.
        save.showRecord = [this](QWidget *, int mode) {
            shownModes << mode;
            name->clear();
        };
        save.dropCurrentRow = [this] { rowDroppedOnWorker = !IsUiThread(); };
        return save;
    }

    QDialog *dialog;
    QLineEdit *name;
    QPointer<QWidget> target;
    int listRowsWritten = 0;
    QList<int> shownModes;
    // Atomic because it is written from the worker's side and read by the test on the UI thread.
    std::atomic<bool> rowDroppedOnWorker = false;
};

} // namespace

TEST(EditDialogFrames, SaveErrorShowsAfterBusyOffAndKeepsTheDialogOpen)
{
    testsupport::TestProgramFolder folder;
    EditDialog d;
    MessageAnswer hint(QMessageBox::Ok);
    // The job asks to close after saving, but an error text must win over that: the dialog stays
    // open and no list row is written.
    StartLoaderThread(
        [&] { RunEditDialogSave(d.Save([] { return QStringLiteral("保存失败！名称重复！"); }, true)); });
    ASSERT_TRUE(WorkersFinish());
    EXPECT_TRUE(hint.answered);
    EXPECT_EQ(hint.text, QStringLiteral("保存失败！名称重复！"));
    // The layer has to be gone before the box opens, otherwise the operator would see the error
    // over a form that still looks busy.
    EXPECT_FALSE(hint.parentWasCovered);
    EXPECT_FALSE(d.target.isNull());
    EXPECT_EQ(d.listRowsWritten, 0);
    EXPECT_EQ(d.dialog->focusWidget(), d.name);
    EXPECT_EQ(BusyOverlayFor(d.dialog), nullptr);
}

TEST(EditDialogFrames, ARaisingSaveBodyIsAFailedSaveNotASavedRecord)
{
    // The fixed time determines both the name of the log file and the time at the start of its
    // line.
    testsupport::TestProgramFolder folder(QDateTime(QDate(2024, 5, 6), QTime(10, 0, 0)));
    EditDialog d;
    MessageAnswer hint(QMessageBox::Ok);
    StartLoaderThread([&] {
        RunEditDialogSave(d.Save([]() -> QString { throw std::runtime_error("database is locked"); }, true));
    });
    ASSERT_TRUE(WorkersFinish());
    // The operator sees the general failure text; the text of the exception goes to the log.
    EXPECT_EQ(hint.text, QStringLiteral("保存失败！"));
    EXPECT_EQ(d.listRowsWritten, 0);
    EXPECT_FALSE(d.target.isNull());
    QFile log(folder.filePath("ErrorLog/2024-05-06.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Skips the first two bytes, where a UTF-16 file has its byte order mark. The rest is two
    // bytes per code unit, hence the halved size.
    const QByteArray bytes = log.readAll().mid(2);
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    EXPECT_EQ(text, QStringLiteral("[2024-05-06 10:00:00] [A_10001] [0_-1_0] database is locked\r\n"));
}

TEST(EditDialogFrames, SaveAndExitClosesAndSaveAndNewStartsTheNextRecord)
{
    EditDialog exitDialog;
    StartLoaderThread([&] { RunEditDialogSave(exitDialog.Save([] { return QStringLiteral("no"); }, true)); });
    ASSERT_TRUE(WorkersFinish());
    EXPECT_EQ(exitDialog.listRowsWritten, 1); // "no" takes the path of a saved record
    // Closing such a dialog only posts its deletion, so the posted deletions are carried out here
    // before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(exitDialog.target.isNull());

    EditDialog newDialog;
    // An empty result is a success as well. Without the close, the frame drops the current row on
    // the worker and shows a blank record with mode 0 in the same dialog.
    StartLoaderThread([&] { RunEditDialogSave(newDialog.Save([] { return QString(); }, false)); });
    ASSERT_TRUE(WorkersFinish());
    EXPECT_EQ(newDialog.listRowsWritten, 1);
    EXPECT_EQ(newDialog.shownModes, QList<int>{0});
    EXPECT_TRUE(newDialog.rowDroppedOnWorker);
    EXPECT_EQ(newDialog.dialog->focusWidget(), newDialog.name);
    EXPECT_EQ(BusyOverlayFor(newDialog.dialog), nullptr);
}

TEST(EditDialogFrames, LoadFillsTheDialogUnderTheBusyLayer)
{
    EditDialog d;
    bool coveredWhileShown = false;
    std::atomic<bool> readOnWorker = false;
    EditDialogLoad load;
    load.dialog = d.target;
    load.mode = 1;
    // Reading belongs on the worker so that the window stays responsive; filling the widgets
    // follows in showRecord.
    load.readRecord = [&] { readOnWorker = !IsUiThread(); };
    load.showRecord = [&](QWidget *dialog, int mode) {
        // The layer must still be up while the fields are filled, so the operator cannot type into
        // a half-filled form.
        coveredWhileShown = BusyOverlayFor(dialog) != nullptr;
        d.shownModes << mode;
    };
    StartLoaderThread([&] { RunEditDialogLoad(load); });
    ASSERT_TRUE(WorkersFinish());
    EXPECT_TRUE(readOnWorker);
    EXPECT_TRUE(coveredWhileShown);
    // The mode of the job reaches showRecord unchanged.
    EXPECT_EQ(d.shownModes, QList<int>{1});
    EXPECT_EQ(BusyOverlayFor(d.dialog), nullptr);
    EXPECT_EQ(d.dialog->focusWidget(), d.name);
}
