#pragma once
// What a list form shows, read back for assertions. Header only, for tests that link the list forms.

#include "common/ListForm.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PanelStatusBar.h"

#include <QString>
#include <QStringList>
#include <QToolButton>

namespace testsupport
{

// The paging buttons 首页, 上一页, 下一页, 尾页, 全部 as "FPNLA", a disabled one as '-'.
inline QString PagingButtons(const TListForm &list)
{
    QString states;
    const char letters[] = "FPNLA";
    const QToolButton *buttons[] = {list.SpBtFirst, list.SpBtPrior, list.SpBtNext, list.SpBtLast,
                                    list.SpBtAll};
    for (int i = 0; i < 5; ++i)
        states += buttons[i]->isEnabled() ? QChar(letters[i]) : QChar(u'-');
    return states;
}

// The three panels of the status bar: records, pages, current page.
inline QStringList StatusPanels(const TListForm &list)
{
    return {list.StatusBar1->PanelText(0), list.StatusBar1->PanelText(1), list.StatusBar1->PanelText(2)};
}

// A field's values in the grid's display order.
inline QStringList ColumnValues(const TListForm &list, const QString &field)
{
    QStringList values;
    for (int row = 0; row < list.cxGDBTV_M->RowCount(); ++row)
        values << list.cxGDBTV_M->Value(row, field).toString();
    return values;
}

} // namespace testsupport
