#pragma once
// The texts of the lookup frames: search conditions from the operator's text and the pager's label.

#include <QString>

// " 1=1" for an empty text; otherwise the columns' LIKE tests joined by "or", each matching the text
// anywhere (quotes doubled, wildcards escaped, not trimmed): " (a.name like '%q%' escape '\' or ...)".
QString LookupSearchCondition(const QString &text, const QStringList &columns);

// The condition of a load: the search, in-use rows only, and the host's fixed condition when it has one.
QString LookupFilter(const QString &searchCondition, const QString &hostCondition);

// "第<page>/<pages>[<records>]页"; "第0/0[0]页" without rows.
QString LookupPageLabel(int page, int pageCount, int recordCount);
