#pragma once
// UI steps that workers hand back for the edit dialogs (UI thread only).

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

// Closes the form (its close handling frees it).
void CloseFormSync(QWidget *form);

// Shows the message (caption "提示"), then puts the operator back into the editor's name field
// (the line edit "Edit1") with the caret after its text and nothing selected.
void ShowHintAndRefocus(QWidget *editor, const QString &text);

// With 0, puts the operator back into the editor's name field as ShowHintAndRefocus does; otherwise
// does nothing.
void RefocusNameEdit(QWidget *editor, int mode);

// The required-field check of the edit dialogs: when `field` holds nothing but blanks and control
// characters, shows the caption `label` shows now without its last character (the colon) followed by
// "不能为空，请重新输入！", focuses the field and answers true. The value itself is saved as typed.
bool RefuseEmptyField(QWidget *editor, const QLabel *label, QLineEdit *field);
