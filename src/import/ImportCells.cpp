/*
 * Reads one sheet cell as text, number or date, and prepares texts and numbers for storing. The
 * readers return nothing for a cell they refuse. An empty cell is still a value to the number and
 * date readers (0 or an empty text), so a caller can tell a blank from a refusal.
 */
#include "import/ImportCells.h"

#include "platform/os/DateTimeText.h"

#include <QRegularExpression>

#include <cmath>

QString TrimCellText(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // The bound is U+0020, so a no-break space (U+00A0) or an ideographic space (U+3000) at either
    // end stays.
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

std::optional<QString> ImportCellText(const sheet::Cell &cell)
{
    if (cell.kind == sheet::CellKind::Error)
        return std::nullopt;
    return TrimCellText(sheet::CellText(cell));
}

std::optional<double> ImportNumber(const sheet::Cell &cell)
{
    switch (cell.kind) {
    case sheet::CellKind::Empty:
        return 0.0;
    case sheet::CellKind::Number: {
        const double number = cell.value.toDouble();
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    case sheet::CellKind::Text: {
        const QString text = TrimCellText(cell.value.toString());
        if (text.isEmpty())
            return 0.0;
        static const QRegularExpression plainNumber(
            QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
        if (!plainNumber.match(text).hasMatch())
            return std::nullopt;
        bool ok = false;
        const double number = text.toDouble(&ok); // QString::toDouble is locale-independent
        // "1e999" passes the pattern but overflows a double, so it is refused at this point.
        return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

QString NumberLiteral(double number)
{
    // Fifteen digits hide binary rounding: 0.1 + 0.2 is written "0.3", not 0.30000000000000004.
    return QString::number(number, 'g', 15);
}

std::optional<QString> ImportDateText(const sheet::Cell &cell)
{
    switch (cell.kind) {
    case sheet::CellKind::Empty:
        // An empty text, not nullopt: PrepareRow then leaves the column out of the record instead
        // of refusing the row.
        return QString();
    case sheet::CellKind::Date:
        return os::FormatDate(cell.value.toDate());
    case sheet::CellKind::DateTime:
        return os::FormatDate(cell.value.toDateTime().date());
    case sheet::CellKind::Text: {
        QString text = TrimCellText(cell.value.toString());
        if (text.isEmpty())
            return QString();
        // A time alone has no date part and is refused.
        text.replace(QLatin1Char('/'), QLatin1Char('-'));
        const std::optional<QDateTime> when = os::ParseDateTime(text);
        if (!when)
            return std::nullopt;
        return os::FormatDate(when->date());
    }
    default:
        return std::nullopt;
    }
}

QString UpperAsciiLetters(const QString &text)
{
    QString result = text;
    for (QChar &character : result) {
        if (character >= QLatin1Char('a') && character <= QLatin1Char('z'))
            character = QChar(character.unicode() - 'a' + 'A');
    }
    return result;
}
