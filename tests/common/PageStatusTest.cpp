#include "common/PageStatus.h"

#include <gtest/gtest.h>

namespace {

// The paging commands of a list of 3 pages, one after the other, with the buttons they leave.
TEST(PageStatus, ButtonsThroughACommandSequence)
{
    struct Step {
        int action;
        int pageCountAfterLoad;
        const char* buttons;  // FPNLA, '-' disabled
        int page;
    };
    const Step steps[] = {
        {PageActionFirst, 3, "--NLA", 1}, {PageActionNext, 3, "FPNLA", 2}, {PageActionNext, 3, "FP--A", 3},
        {PageActionNext, 3, "FP--A", 3},  // beyond the last: corrected back
        {PageActionPrior, 3, "FPNLA", 2}, {PageActionPrior, 3, "--NLA", 1}, {PageActionPrior, 3, "--NLA", 1},
        {PageActionLast, 3, "FP--A", 3},  {PageActionAll, 1, "-----", 1},  {PageActionFirst, 3, "--NLA", 1},
        {PageActionFirst, 1, "-----", 1}, {PageActionFirst, 0, "-----", 1},
    };
    ListPaging paging;
    PageButtonStates buttons;
    for (const Step& step : steps) {
        ApplyPagingCommand(paging, step.action);
        paging.PageCount = step.pageCountAfterLoad;
        buttons = NextPageButtonStates(buttons, paging);
        const QString shown = QString(buttons.first ? u'F' : u'-') + (buttons.prior ? u'P' : u'-')
                              + (buttons.next ? u'N' : u'-') + (buttons.last ? u'L' : u'-') + (buttons.all ? u'A' : u'-');
        EXPECT_EQ(shown, QString::fromLatin1(step.buttons)) << "action " << step.action << " to page " << step.page;
        EXPECT_EQ(paging.CurrentPage, step.page) << "action " << step.action;
    }
    paging.RecordCount = 61;
    EXPECT_EQ(PageStatusTexts(paging),
              (QStringList{QStringLiteral("总记录：61"), QStringLiteral("总页数：0"), QStringLiteral("当前页：1")}));
}

}  // namespace
