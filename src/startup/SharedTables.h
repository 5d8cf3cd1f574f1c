#pragma once
// The memory tables the whole program shares.
//
// Threads: UI thread only. A worker fills a detached table of its own and hands it over in a QueueSync
// step, which swaps it in; it never reads or writes these tables directly.

#include "platform/db/MemTable.h"

struct TSharedTables {
    db::MemTable FDM_Treeview;   // category tree pickers (aa_goodstype, aa_companytype)
    db::MemTable FDM_GridCfg;    // list-grid column layouts
    db::MemTable FDM_PrintData1; // the print engine's label columns (report data set 1); its rows when sorted
    db::MemTable FDM_PrintData2; // report data set 2
    db::MemTable FDM_PrintFile;  // print-style rows of the print engine and the print menu
    db::MemTable FDM_UserInfo;   // the company name loaded at start-up
    db::MemTable FDM_LabelCfg;   // edit-form field layouts
};
