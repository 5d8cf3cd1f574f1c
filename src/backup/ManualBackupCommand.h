#pragma once
// The main window's command "手动备份": the save dialog for the archive, then the backup run on a worker
// under the busy state, and its result in a message box.

#include <QDateTime>
#include <QString>

class QWidget;

// The default archive name: <version>_<operator>_手动备份_<yyyymmddhhmmss>.zip of the command's moment.
QString ManualBackupDefaultName(const QDateTime &moment);

// Takes the moment, asks for the archive path (no extension is added) and starts the run; returns at
// once. A path that leads to a file of the program or into its work folders is refused with its message
// before anything is written; replacing any other existing file is asked first. Cancel (of the save
// dialog or of the question) does nothing more.
void ManualBackup(QWidget *mainWindow);
