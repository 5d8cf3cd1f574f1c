#pragma once
// Enter (Return or the keypad's Enter) in a field runs an action, such as moving to the next field, and
// goes no further: a dialog's default button is not pressed by it. UI thread only.

#include <functional>

class QWidget;

void OnEnterKey(QWidget *widget, std::function<void()> action);
