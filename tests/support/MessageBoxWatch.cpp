/*
 * Looks over the top-level windows on a repeating timer and counts how many looks each visible
 * message box has lasted. The timer also fires inside a box's own event loop, which is what lets
 * it close a box the test is blocked in.
 */
#include "MessageBoxWatch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>

#include <algorithm>

namespace testsupport
{

namespace
{

constexpr int TickMilliseconds = 100;
// The first sighting counts as tick 1, so a box is closed on its 50th look.
constexpr int PatienceTicks = 50;

} // namespace

MessageBoxWatch::MessageBoxWatch()
{
    tick_.setInterval(TickMilliseconds);
    QObject::connect(&tick_, &QTimer::timeout, [this] { Look(); });
    tick_.start();
}

void MessageBoxWatch::Look()
{
    // A box hidden between two looks loses its count and starts again at 1.
    std::erase_if(open_, [](const OpenBox &seen) { return seen.box.isNull() || !seen.box->isVisible(); });
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(window);
        if (box == nullptr || !box->isVisible())
            continue;
        const auto seen =
            std::find_if(open_.begin(), open_.end(), [box](const OpenBox &open) { return open.box == box; });
        if (seen == open_.end()) {
            open_.push_back({box, 1});
            continue;
        }
        if (++seen->ticks < PatienceTicks)
            continue;
        open_.erase(seen);
        ADD_FAILURE() << "A message box stayed open with nobody answering it and was closed: 「"
                      << box->windowTitle().toStdString() << "」 " << box->text().toStdString();
        box->done(QDialog::Rejected);
    }
}

} // namespace testsupport
