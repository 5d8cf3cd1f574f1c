#pragma once
// Right checks of command handlers: answer, and on refusal tell the operator why (caption "提示").

#include <QString>

class QWidget;

// True when the operator holds the right; otherwise shows the refusal message (if the right has one) and
// returns false.
bool CheckRight(QWidget *parent, const QString &code);

// True for an administrator; otherwise shows the message of the administrator-only commands.
bool CheckAdministrator(QWidget *parent);
