#pragma once

#include <QString>

// The version text in file names, connection-definition names, titles and backup names: the value
// rounded half up to tenths, written with one decimal and a point ("10.1"), whatever the locale.
QString FormatVersion(double version);

// FormatVersion(ProgramVersion).
QString VersionText();
