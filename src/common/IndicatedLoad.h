#pragma once
// A load that shows one of its form's activity indicators while it runs: on a worker the indicator is
// shown, `work` runs (handing its UI steps back itself, to the form it holds) and the indicator is
// hidden again whatever became of the work, whose failure goes to the error log. Nothing is shown once
// the form is gone. UI thread only.

#include <functional>

class QWidget;

void StartIndicatedLoad(QWidget *form, QWidget *indicator, std::function<void()> work);
