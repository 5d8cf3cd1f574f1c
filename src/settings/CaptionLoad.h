#pragma once
// The caption load of an edit form or of a list's condition pages: on a worker, with the form's activity
// indicator shown, the caption layout of the grid is read (LoadEditFormConfig) and applied to each panel
// (ApplyLabelCaptions); then the indicator is hidden and `then` runs, on the UI thread. A failed read
// leaves the designed captions; the store has logged its cause. Nothing runs once the form is gone. UI
// thread only.

#include <QList>
#include <QString>

#include <functional>

class QWidget;

void StartCaptionLoad(QWidget *form, QWidget *indicator, const QString &gridName,
                      const QList<QWidget *> &panels, std::function<void()> then = {});
