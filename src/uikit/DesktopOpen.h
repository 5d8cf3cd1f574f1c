#pragma once
// Opening a folder, the manual or the web site for the operator, who is told when the desktop cannot open
// it (no opener installed, or none that handles it) and where to find it. UI thread only.

#include <QString>

class QWidget;

// Opens the folder in the file manager; when that fails, says so with its full path.
void OpenFolderForOperator(QWidget *parent, const QString &folder);

// Opens the manual; when that fails, says so with the manual's full path.
void OpenManualForOperator(QWidget *parent, const QString &manual);

// Opens the web address in the browser; when that fails, says so with the address.
void OpenWebAddressForOperator(QWidget *parent, const QString &address);
