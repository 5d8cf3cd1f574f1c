#pragma once
// Enter (Return or the keypad's Enter) in a field runs an action, such as moving to the next field, and
// goes no further: a dialog's default button is not pressed by it. UI thread only.

#include <functional>

class QAbstractButton;
class QWidget;

void OnEnterKey(QWidget *widget, std::function<void()> action);

// A button that is never the dialog's default: Enter presses it while it has the focus, and only then,
// so Enter in a field that does not move on (a check box, a list, a drop-down) presses nothing.
void PressOnlyWhenFocused(QAbstractButton *button);
