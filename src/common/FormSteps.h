#pragma once
// UI steps that workers hand back for the edit dialogs (UI thread only).

#include <QString>

class QWidget;

// Closes the form (its close handling frees it).
void CloseFormSync(QWidget *form);

// Shows the message (caption "提示"), then puts the operator back into the editor's name field
// (the line edit "Edit1") with the caret after its text and nothing selected.
void ShowHintAndRefocus(QWidget *editor, const QString &text);

// With 0, puts the operator back into the editor's name field as ShowHintAndRefocus does; otherwise
// does nothing.
void RefocusNameEdit(QWidget *editor, int mode);
