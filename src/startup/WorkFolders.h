#pragma once
// The folders of the program folder that the program writes into: the print styles' templates
// ("Print"), the backup runs' work folder ("T_Zip"), the error log ("ErrorLog", owner only) and the
// navigator page ("Navigator"). The program folder ships with them; start-up makes any that are missing,
// so a copied or partly deleted program folder still works.

#include <QString>

// Makes the missing work folders in programFolder. A folder that cannot be made is written to the error
// log and start-up goes on; the work that needs it then reports its own failure.
void MakeMissingWorkFolders(const QString &programFolder);
