#pragma once
// The settings that the start-up settings loader reads and publishes as one value: the system switches
// and display settings (xt_accountset rows with typeflag 0), the company record (xt_userinfo) and the
// default item of each attribute dictionary. Reading runs on any thread and writes only the value it is
// given; publishing copies that value into the program globals and the data module on the UI thread.
//
// Keys, read exactly (letter case and blanks count), with the value a bad entry falls back to:
//   "pagesize" PageSize (30; a value below 1 reads as 30 too), "softname" SoftName (text as stored),
//   "lower2upper" Lower2Upper, "autosave_billboxdata" AutoSaveBillBoxData, "twoyear" TwoYear (flags,
//   true when not 0; false), "point_qty", "point_weight", "point_price" (2), "comma_qty",
//   "comma_weight", "comma_price" (1), "desk_grid_title_fontsize", "desk_grid_data_fontsize" (9).
// The rows come in descending accountsetid, so of two rows with one key the lower id wins. A key without
// a row keeps its value; a bad value takes its fallback, is written to the error log, and the rows
// after it still load.

#include "base/Globals.h"

#include <array>

struct StartupSettings : SystemSettingsValues {
    int GridTitleFontSize = 9; // the data module's grid header font size
    int GridDataFontSize = 9;  // the data module's grid data font size
};

// Whether the loader reads the stored text of the setting `key` as it stands (a bad entry would take its
// fallback): always for a text setting or a key it does not read, otherwise when the text is an integer
// (for "pagesize" one of at least 1). The system settings dialog checks values with it before a save.
bool StartupSettingValueUsable(const QString &key, const QString &text);

// The values now in force (the globals and the data module's font sizes). UI thread.
StartupSettings CurrentStartupSettings();

// Puts the values in force: every setting and company text, the data module's font sizes (when the
// data module exists) and, with `withDefaultItemNames`, the dictionary defaults. UI thread.
void PublishStartupSettings(const StartupSettings &settings, bool withDefaultItemNames);

// Reads the settings rows and then the company record (the xt_userinfo row with the lowest key, the one
// the company information dialog edits; no row empties the six company texts) into `settings`, each
// query on a pooled connection of its own. A query that fails is written to the error log under
// logcode::Query and leaves the values it would have set as they were.
void LoadSystemSettings(StartupSettings &settings);

// Reads the default item of each attribute dictionary: the name, first in name order, of its items
// flagged as default and in use; empty when there is none. A dictionary whose query fails (written to
// the error log) keeps its name in `names`, and the others are still read.
void LoadDefaultNames(std::array<QString, DefaultItemCount> &names);
