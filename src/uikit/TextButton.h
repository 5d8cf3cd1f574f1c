#pragma once
// A tool button that shows only its caption, named so that tests and layouts find it. UI thread only.

class QToolButton;
class QWidget;

QToolButton *MakeTextButton(QWidget *parent, const char *name, const char *caption);
