#pragma once

#include <QString>

// The version text in file names, connection-definition names, titles and backup names: the value
// rounded half up to tenths, written with one decimal and a point ("10.1"), whatever the locale.
QString FormatVersion(double version);

// FormatVersion(ProgramVersion).
QString VersionText();

// The version line of the login dialog and the About box, ending with the platform this build is for:
// "V10.1(Build2026103001)[A7-S1]Linux64位".
QString VersionLine();
