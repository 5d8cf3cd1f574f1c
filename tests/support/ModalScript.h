#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMetaEnum>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>

// Answers the modal dialogs that a command under test opens, one step per dialog in the order they
// show: each step receives the next new modal widget (a message box, a file dialog, a form's own
// dialog) and closes it. Polls every 5 ms while the test waits in an event loop.
//
// What would leave a dialog open, and the test hanging in it, fails the test and closes the dialog
// instead: a message box without the button its step presses, another dialog where a message box or a
// file dialog was expected, and a step that fails fatally before it has closed its dialog (as a step
// does that is handed another dialog than the one it expected, which never came). A message box that
// comes when no step is left is the affair of MessageBoxWatch.h.
namespace testsupport
{

class ModalScript
{
  public:
    using Step = std::function<void(QWidget *)>;

    ModalScript()
    {
        poll_.setInterval(5);
        QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
        poll_.start();
    }

    ModalScript &Then(Step step)
    {
        steps_.push_back(std::move(step));
        return *this;
    }

    // Presses `button` of the next dialog, a message box; its caption and text are kept. `look`, when
    // given, sees the box first (a screenshot).
    ModalScript &ThenMessage(QMessageBox::StandardButton button, std::function<void(QMessageBox *)> look = {})
    {
        return Then([this, button, look = std::move(look)](QWidget *widget) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (box == nullptr) {
                Refuse(widget, "a message box");
                return;
            }
            if (look)
                look(box);
            captions_ << box->windowTitle();
            messages_ << box->text();
            QAbstractButton *pressed = box->button(button);
            if (pressed == nullptr) {
                ADD_FAILURE() << "The message box 「" << box->windowTitle().toStdString() << "」 "
                              << box->text().toStdString() << " has no button " << ButtonName(button)
                              << " to press; it was closed unanswered.";
                CloseUnanswered(box);
                return;
            }
            pressed->click();
        });
    }

    // Chooses `path` in the next dialog, a file dialog, and accepts it; the file name the dialog proposed
    // goes to *proposed.
    ModalScript &ThenChooseFile(const QString &path, QString *proposed)
    {
        return Then([this, path, proposed](QWidget *widget) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            if (dialog == nullptr) {
                Refuse(widget, "a file dialog");
                return;
            }
            *proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->accept();
        });
    }

    bool Done() const { return steps_.empty(); }
    const QStringList &Messages() const { return messages_; }
    const QStringList &Captions() const { return captions_; }
    // Dialogs that came where a message box or a file dialog was expected.
    const QStringList &Unexpected() const { return unexpected_; }

  private:
    static std::string ButtonName(QMessageBox::StandardButton button)
    {
        const char *name = QMetaEnum::fromType<QMessageBox::StandardButtons>().valueToKey(button);
        return name != nullptr ? name : std::to_string(int(button));
    }

    static void CloseUnanswered(QWidget *widget)
    {
        if (auto *dialog = qobject_cast<QDialog *>(widget))
            dialog->done(QDialog::Rejected);
        else
            widget->close();
    }

    void Refuse(QWidget *widget, const char *expected)
    {
        unexpected_ << widget->metaObject()->className();
        ADD_FAILURE() << "The test expected " << expected << " but " << widget->metaObject()->className()
                      << " 「" << widget->windowTitle().toStdString() << "」 came" << TextOf(widget)
                      << "; it was closed unanswered.";
        CloseUnanswered(widget);
    }

    // The assertions of the running test so far, and whether one since the first `parts` failed fatally.
    static const ::testing::TestResult *RunningTestResult()
    {
        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        return test != nullptr ? test->result() : nullptr;
    }
    static int TestPartCount()
    {
        const ::testing::TestResult *result = RunningTestResult();
        return result != nullptr ? result->total_part_count() : 0;
    }
    static bool FatalFailureSince(int parts)
    {
        const ::testing::TestResult *result = RunningTestResult();
        for (int part = parts; result != nullptr && part < result->total_part_count(); ++part)
            if (result->GetTestPartResult(part).fatally_failed())
                return true;
        return false;
    }

    static std::string TextOf(QWidget *widget)
    {
        const auto *box = qobject_cast<QMessageBox *>(widget);
        return box != nullptr ? " saying " + box->text().toStdString() : std::string();
    }

    void Poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (steps_.empty() || modal == nullptr || !modal->isVisible() || modal == last_)
            return;
        last_ = modal;
        Step step = std::move(steps_.front());
        steps_.pop_front();
        const int partsBefore = TestPartCount();
        step(modal);
        // A step that failed fatally returned before it closed its dialog.
        if (FatalFailureSince(partsBefore) && !last_.isNull() && last_->isVisible()) {
            ADD_FAILURE() << "The step for " << last_->metaObject()->className() << " 「"
                          << last_->windowTitle().toStdString() << "」" << TextOf(last_)
                          << " failed before it closed it; it was closed unanswered.";
            CloseUnanswered(last_);
        }
    }

    QTimer poll_;
    std::deque<Step> steps_;
    QPointer<QWidget> last_;
    QStringList messages_;
    QStringList captions_;
    QStringList unexpected_;
};

} // namespace testsupport
