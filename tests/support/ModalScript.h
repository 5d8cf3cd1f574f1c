#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>

// Answers the modal dialogs that a command under test opens, one step per dialog in the order they
// show: each step receives the next new modal widget (a message box, a file dialog, a form's own
// dialog) and closes it. Polls every 5 ms while the test waits in an event loop.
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
                unexpected_ << widget->metaObject()->className();
                widget->close();
                return;
            }
            if (look)
                look(box);
            captions_ << box->windowTitle();
            messages_ << box->text();
            box->button(button)->click();
        });
    }

    // Chooses `path` in the next dialog, a file dialog, and accepts it; the file name the dialog proposed
    // goes to *proposed.
    ModalScript &ThenChooseFile(const QString &path, QString *proposed)
    {
        return Then([this, path, proposed](QWidget *widget) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            if (dialog == nullptr) {
                unexpected_ << widget->metaObject()->className();
                widget->close();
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
    // Dialogs that came where a message box was expected.
    const QStringList &Unexpected() const { return unexpected_; }

  private:
    void Poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (steps_.empty() || modal == nullptr || !modal->isVisible() || modal == last_)
            return;
        last_ = modal;
        Step step = std::move(steps_.front());
        steps_.pop_front();
        step(modal);
    }

    QTimer poll_;
    std::deque<Step> steps_;
    QPointer<QWidget> last_;
    QStringList messages_;
    QStringList captions_;
    QStringList unexpected_;
};

} // namespace testsupport
