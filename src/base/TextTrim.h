#pragma once
// Trimming as the program's editors and file names know it: every character up to the blank (control
// characters included) is cut off both ends; other white space, such as the ideographic blank, stays.

#include <QString>

QString TrimControls(const QString &text);
