/*
 * Holds the table that ties link names to commands, captions and pictures, and uses it in both
 * directions: NavigatorPageHtml writes the names into the page as link targets, and
 * NavigatorLinkCommand finds the command for a name that comes back from a click.
 * NavigatorLinkName first cuts the clicked address down to that name. The functions keep no state,
 * so they need no order of calls.
 */
#include "mainwin/NavigatorLinks.h"

#include <array>
#include <utility>

namespace
{

struct Link {
    const char *name;
    const char *command;
    const char *caption;
    const char *picture;
};

// NavigatorPageHtml picks the entries by index, so reordering them moves the pictures on the page,
// and a new entry shows only once a row there uses it. Captions are decoded as UTF-8, the other
// columns as Latin-1.
constexpr std::array<Link, 7> links{{
    {"ShowForm_KHML", "B_B_CustomerList", "客户目录", "khml.png"},
    {"ShowForm_DRKHZL", "B_B_CustomerInput", "导入客户资料", "drkhzl.png"},
    {"ShowForm_DRCPZL", "B_B_Input_GoodsInfo", "导入产品资料", "drcpzl.png"},
    {"ShowForm_CPML", "B_B_GoodsList", "产品目录", "cpml.png"},
    {"ShowForm_XTSZ", "B_S_SysSet", "系统设置", "xtsz.png"},
    {"ShowForm_WDSZ", "B_T_Wdsz", "我的设置", "wdsz.png"},
    {"ShowForm_DYPZ", "B_T_Dypz", "打印配置", "dypz.png"},
}};

QString Cell(const Link &link)
{
    // All three values go into one arg call, so a "%1" inside a value would not be replaced again.
    return QStringLiteral("<td width=\"11%\" align=\"center\"><a href=\"%1\"><img class=\"menuImage\" "
                          "src=\"images/%2\" width=\"96\" height=\"96\" "
                          "onmouseover=\"changeImageState(this,1)\" onmouseout=\"changeImageState(this,0)\" "
                          "border=\"0\"/><br/><span class=\"menuCaption3\">%3</span></a></td>")
        .arg(QLatin1String(link.name), QLatin1String(link.picture), QString::fromUtf8(link.caption));
}

QString EmptyCells(int count)
{
    QString cells;
    for (int i = 0; i < count; ++i)
        cells += QStringLiteral("<td width=\"11%\">&nbsp;</td>");
    return cells;
}

QString SpacerRow()
{
    return QStringLiteral("<tr><td colspan=\"9\" height=\"24\">&nbsp;</td></tr>");
}

} // namespace

QString NavigatorLinkName(const QString &address)
{
    const qsizetype cut =
        std::max({address.lastIndexOf(QLatin1Char('\\')), address.lastIndexOf(QLatin1Char('/')),
                  address.lastIndexOf(QLatin1Char(':'))});
    return cut < 0 ? address : address.mid(cut + 1);
}

bool NavigatorRequestCancelled(const QString &address)
{
    // Just the last part counts, and case matters: "index.html" is let through,
    // "html/ShowForm_KHML" is cancelled.
    return !NavigatorLinkName(address).contains(QLatin1String("html"));
}

QString NavigatorLinkCommand(const QString &linkName)
{
    for (const Link &link : links)
        if (linkName == QLatin1String(link.name))
            return QLatin1String(link.command);
    return QString();
}

QString NavigatorPageHtml()
{
    const auto arrow = [](const char *picture) {
        return QStringLiteral("<td width=\"11%\" align=\"center\"><img src=\"images/%1\" width=\"32\" "
                              "height=\"64\"/></td>")
            .arg(QLatin1String(picture));
    };
    QString html;
    html += QStringLiteral(
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\">\n"
        "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />\n"
        "<title>无标题文档</title>\n<link href=\"navigator.css\" rel=\"stylesheet\" type=\"text/css\" />\n"
        "<script type=\"text/javascript\" src=\"navigator.js\"></script>\n</head>\n"
        "<body scroll=\"no\" style=\"border:0; overflow:hidden\">\n"
        "<table id=\"mainTable\" width=\"100%\" height=\"100%\" border=\"0\" cellspacing=\"0\" "
        "cellpadding=\"0\">\n"
        "<tr><td width=\"15%\">&nbsp;</td><td width=\"70%\" valign=\"top\" align=\"center\" "
        "style=\"padding-top:40px\">\n"
        "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\n");
    // Each row has to fill nine columns to match the colspan in SpacerRow, here 1 + 3 + 1 + 3 + 1.
    // Column 1 thus holds links 0 and 1, column 5 links 3 and 2, column 9 links 4, 5 and 6.
    html += QStringLiteral("<tr>") + Cell(links[0]) + EmptyCells(3) + Cell(links[3]) + EmptyCells(3) +
            Cell(links[4]) + QStringLiteral("</tr>\n");
    html += SpacerRow() + QLatin1Char('\n');
    // Nine columns again, as 1 + 1 + 1 + 1 + 1 + 3 + 1, which puts the arrows in columns 1 and 5,
    // between the picture links above and below.
    html += QStringLiteral("<tr>") + arrow("g_arrow_top.png") + EmptyCells(1) +
            QStringLiteral("<td width=\"11%\"><a href=\"ShowForm_PLDRKSJ\"></a></td>") + EmptyCells(1) +
            arrow("b_arrow_top.png") + EmptyCells(3) + Cell(links[5]) + QStringLiteral("</tr>\n");
    html += SpacerRow() + QLatin1Char('\n');
    html += QStringLiteral("<tr>") + Cell(links[1]) + EmptyCells(3) + Cell(links[2]) + EmptyCells(3) +
            Cell(links[6]) + QStringLiteral("</tr>\n");
    // The text ends without a line feed; ShowNavigatorPage splits it at "\n" and adds the closing
    // CR LF itself.
    html += QStringLiteral("</table>\n</td><td width=\"15%\">&nbsp;</td></tr>\n</table>\n"
                           "<script type=\"text/javascript\">setFullHeight(\"mainTable\");</script>\n"
                           "</body>\n</html>");
    return html;
}
