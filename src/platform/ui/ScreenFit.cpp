#include "platform/ui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ui
{

namespace
{

// What a window manager's title bar and borders add to a window before they can be measured.
constexpr QSize AssumedFrame(16, 48);

} // namespace

QSize FittingWindowSize(QSize preferred, QSize available, QSize frame)
{
    return preferred.boundedTo((available - frame).expandedTo(QSize(1, 1)));
}

void ResizeToFitScreen(QWidget *window, QSize preferred)
{
    const QScreen *screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        window->resize(preferred);
        return;
    }
    const QSize measured = window->frameGeometry().size() - window->size();
    const QSize frame = window->isVisible() ? measured : measured.expandedTo(AssumedFrame);
    window->resize(FittingWindowSize(preferred, screen->availableGeometry().size(), frame)
                       .expandedTo(window->minimumSize()));
}

} // namespace ui
