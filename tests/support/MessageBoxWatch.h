#pragma once

#include <QPointer>
#include <QTimer>

#include <vector>

class QMessageBox;

// Keeps a widget test from hanging on a message box that nobody answers (one the test did not expect,
// or one whose answer went elsewhere): a box left open for about five seconds fails the running test
// with its caption and text and is closed without an answer (the static helpers then return NoButton),
// so the command under it goes on and the test ends. The main of the widget test programs runs one for
// the whole program. The patience is counted in its own ticks, which come later on a busy machine, so
// a box that a test answers from its event loop is always answered first.
namespace testsupport
{

class MessageBoxWatch
{
  public:
    MessageBoxWatch();

  private:
    void Look();

    struct OpenBox {
        QPointer<QMessageBox> box;
        int ticks;
    };
    QTimer tick_;
    std::vector<OpenBox> open_;
};

} // namespace testsupport
