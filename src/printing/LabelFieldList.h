#pragma once
// The select list of the label rows that the print engine selects over ls_goodsflag2 (c), aa_goods (a)
// and aa_goodstype (b). Its Chinese aliases are the field names the label templates refer to, so the
// text must stay exactly as it is (62 items, one blank after "字符型9,").

#include <QString>

QString BuildLabelFieldList();

namespace printing
{

// The program-wide LabelFieldList that the main window builds, built here on first use without it.
const QString &CurrentLabelFieldList();

} // namespace printing
