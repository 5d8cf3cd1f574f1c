/*
 * Turns a typed cell into plain text according to its kind, independent of the user's locale;
 * numbers go through NumberText.
 */
#include "platform/sheet/SheetData.h"

#include <charconv>

namespace sheet
{

namespace
{

QString NumberText(double value)
{
    char buffer[32];
    // Without a precision, to_chars gives the shortest text that reads back as the same double,
    // with an exponent where that is shorter: 0.1 stays "0.1", 1e21 becomes "1e+21". It writes no
    // closing null, so the length comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

} // namespace

QString CellText(const Cell &cell)
{
    switch (cell.kind) {
    case CellKind::Empty:
        return {};
    case CellKind::Text:
    case CellKind::Error:
        return cell.value.toString();
    case CellKind::Number:
        return NumberText(cell.value.toDouble());
    case CellKind::Date:
        return cell.value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case CellKind::DateTime:
        // Fractions of a second are dropped, not rounded: 12:30:59.900 is written as 12:30:59.
        return cell.value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case CellKind::Boolean:
        return cell.value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    }
    return {};
}

} // namespace sheet
