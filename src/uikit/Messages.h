#pragma once
// Message boxes for the operator: information with the caption "提示", questions with the caption "询问".
// Texts keep "\r\n" as written; on screen it is a line break. UI thread only.

#include <QString>

class QWidget;

// The text as a message box shows it ("\r\n" becomes a line break).
QString MessageDisplayText(const QString &text);

// Information box, caption "提示", OK button; returns when the operator has closed it.
void ShowInfoMessage(QWidget *parent, const QString &text);

// Question, caption "询问", Yes and No; true for Yes.
bool AskQuestion(QWidget *parent, const QString &text);
