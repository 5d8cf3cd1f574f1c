#pragma once

#include <QSize>

class QWidget;

namespace ui
{

// Gives a top-level window its default size, made smaller where the available area of its screen (the
// screen without the desktop's panels) cannot hold it with its frame, and never below its minimum size.
// Before the first show the frame is not known yet: a title bar and borders are allowed for.
void ResizeToFitScreen(QWidget *window, QSize preferred);

// The largest window size whose frame fits the available area, for a frame that adds `frame` to the size.
QSize FittingWindowSize(QSize preferred, QSize available, QSize frame);

} // namespace ui
