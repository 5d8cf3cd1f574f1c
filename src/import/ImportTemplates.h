#pragma once
// The import template workbooks: one sheet whose header row holds the captions of the kind's system
// fields (required ones with their "*"), so that every column matches by the first naming rule.

#include "import/ImportFields.h"
#include "platform/sheet/SheetData.h"

// The template's sheet, without records.
sheet::SheetData ImportTemplateSheet(ImportKind kind);
