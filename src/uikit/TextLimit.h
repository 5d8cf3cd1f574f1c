#pragma once
// A multi-line text field that accepts no more than a number of characters, as a line edit's maximum
// length does for one line: what is typed or pasted beyond it is dropped where it went in. UI thread only.

class QPlainTextEdit;

void LimitPlainTextLength(QPlainTextEdit *edit, int maxLength);
