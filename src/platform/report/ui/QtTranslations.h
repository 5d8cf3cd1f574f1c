#pragma once

// Qt's own texts (the buttons of message boxes, the file dialog, the print dialog) in Chinese, as the
// rest of the program: Debian's qt6-translations-l10n puts them in Qt's translations folder.
namespace report
{

// Installs them into the application once; false when they are not installed on this machine.
bool LoadQtChineseTranslations();

} // namespace report
