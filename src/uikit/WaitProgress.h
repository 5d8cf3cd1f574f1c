#pragma once
// Long work that counts what it has done shows it in the wait text of its busy state: "<text><n>%".

#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

// Worker side: a report of the fraction done (0..1) that sets the form's wait text to waitText followed
// by the whole percent. A percent is handed to the UI thread (synchronously) only when it is above the
// last one shown, so the text never goes back and long work makes at most 100 hand-backs. Copies share
// what was shown. The form must be busy (BusyScope) while reports come.
std::function<void(double done)> WaitTextProgress(QPointer<QWidget> form, const QString &waitText);
