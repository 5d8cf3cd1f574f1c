/*
 * Writes a table as comma-separated UTF-8 text, the captions first and then one line per row. Each
 * value is turned into text by CellText and passed through Field, which adds the formula guard and
 * the quotes where needed.
 */
#include "platform/sheet/SheetWriters.h"

#include <QStringList>

namespace sheet
{

namespace
{

bool RunsAsFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' ||
           first == u'\r';
}

QString Field(QString text, bool guardFormula)
{
    // The guard goes in before the quoting, so that it ends up inside the quotes: =A1,"x" becomes
    // "'=A1,""x""".
    if (guardFormula && RunsAsFormula(text))
        text.prepend(u'\'');
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n')) {
        text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return u'"' + text + u'"';
    }
    return text;
}

} // namespace

QByteArray CsvBytes(const SheetData &data)
{
    QString text;
    QStringList fields;
    for (const Column &column : data.columns)
        fields << Field(column.caption, true);
    text += fields.join(u',') + QStringLiteral("\r\n");
    for (const auto &cells : data.rows) {
        fields.clear();
        // The columns set the width: a shorter row is filled up with empty fields and surplus
        // cells are dropped.
        for (size_t c = 0; c < data.columns.size(); ++c) {
            const Cell cell = c < cells.size() ? cells[c] : Cell{};
            // Typed values (a negative number) are data, not formulas; only text is guarded.
            fields << Field(CellText(cell), cell.kind == CellKind::Text);
        }
        text += fields.join(u',') + QStringLiteral("\r\n");
    }
    // The byte order mark lets Excel recognise the text as UTF-8 instead of reading it in the
    // system's code page.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace sheet
