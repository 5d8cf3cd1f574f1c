#pragma once
// The forms that the main window's commands open, one registration a command. A subsystem whose form is
// ready adds its line in CommandForms.cpp; a command without one tells the operator that the function
// is not available yet.

void RegisterCommandForms();
