#pragma once
// The start-up steps after the start-up checks: the login dialog (which upgrades the database first)
// and, for an administrator of a company still named "Vorla…", the company information prompt.

// Returns whether an operator logged in; false when the login was left (the program then ends without
// a main window).
bool RunStartupLoginSteps();
