#pragma once
// A length limit for a multi-line text box, as single-line boxes have one (maxLength). UI thread only.

class QPlainTextEdit;

// The memo never holds more than maxLength characters: what goes over the limit by typing or pasting is
// dropped at the caret, and a longer text set by the program is cut at its end.
void LimitMemoLength(QPlainTextEdit *memo, int maxLength);
