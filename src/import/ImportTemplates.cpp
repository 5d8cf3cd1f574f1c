/*
 * Builds a sheet titled with the kind's caption, with one column per field caption.
 */
#include "import/ImportTemplates.h"

sheet::SheetData ImportTemplateSheet(ImportKind kind)
{
    sheet::SheetData data;
    data.title = KindTable(kind).kindCaption;
    for (const QString &caption : ImportFieldCaptions(kind))
        data.columns.push_back({caption, 100});
    return data;
}
