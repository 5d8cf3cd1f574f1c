#include "platform/sheet/SheetWriters.h"

namespace sheet
{

namespace
{

// A line break is a character reference rather than <br>: a spreadsheet opening the page starts a new
// row at each <br>, but keeps a referenced line break inside its cell. The style sheet shows it (pre).
QString Escaped(const QString &text)
{
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("&#10;"));
    escaped.replace(u'\n', QStringLiteral("&#10;"));
    return escaped;
}

// The attributes of the text number format of LibreOffice (sdnum) and of Excel (mso-number-format).
const QString textFormat = QStringLiteral(" sdnum=\"1033;0;@\" style=\"mso-number-format:'\\@'\"");

} // namespace

QByteArray HtmlBytes(const SheetData &data)
{
    QString html;
    html += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
            Escaped(data.title) +
            QStringLiteral("</title>\n<style>\ntable{border-collapse:collapse}\n"
                           "th,td{border:1px solid #a0a0a0;padding:2px 6px;white-space:pre}\n"
                           "th{background:#f0f0f0}\ntd.number{text-align:right}\n</style>\n</head>\n<body>\n"
                           "<table>\n<thead>\n<tr>");
    for (const Column &column : data.columns)
        html += QStringLiteral("<th") + textFormat + u'>' + Escaped(column.caption) + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    for (const auto &cells : data.rows) {
        html += QStringLiteral("<tr>");
        for (size_t c = 0; c < data.columns.size(); ++c) {
            const Cell cell = c < cells.size() ? cells[c] : Cell{};
            // Text is marked as text for spreadsheets that open the page: it keeps its leading zeros and
            // is never run as a formula.
            if (cell.kind == CellKind::Number)
                html += QStringLiteral("<td class=\"number\">");
            else if (cell.kind == CellKind::Text || cell.kind == CellKind::Error)
                html += QStringLiteral("<td") + textFormat + u'>';
            else
                html += QStringLiteral("<td>");
            html += Escaped(CellText(cell)) + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</tbody>\n</table>\n</body>\n</html>\n");
    return html.toUtf8();
}

} // namespace sheet
