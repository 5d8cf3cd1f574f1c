/*
 * Checks how single sheet cells become import values: numbers, day texts and trimmed texts. The
 * readers return an optional, where nullopt means the cell is refused and an empty cell is a valid
 * value of its own, 0 or an empty text. The tests keep these two outcomes apart, so that
 * unreadable input is not stored as if the cell had been blank.
 */
#include "import/ImportCells.h"

#include <gtest/gtest.h>

#include "QtPrinters.h"

namespace
{

using sheet::Cell;

TEST(ImportCells, NumbersAreReadStrictlyAndRefusedRatherThanZeroed)
{
    struct Case {
        Cell cell;
        std::optional<double> expected;
    };
    // Blank cells give 0, but grouping commas, "inf" and "1e999", which overflows a double, are
    // refused, as are dates, booleans and error values.
    const std::vector<Case> cases{
        {Cell::Number(12.5), 12.5},
        {Cell::Text(QStringLiteral(" 12.5 ")), 12.5},
        {Cell::Text(QStringLiteral("-1e3")), -1000},
        {Cell::Text(QStringLiteral(".5")), 0.5},
        {{}, 0},
        {Cell::Text(QStringLiteral("  ")), 0},
        {Cell::Text(QStringLiteral("1,200")), std::nullopt},
        {Cell::Text(QStringLiteral("abc")), std::nullopt},
        {Cell::Text(QStringLiteral("12,5")), std::nullopt},
        {Cell::Text(QStringLiteral("inf")), std::nullopt},
        {Cell::Text(QStringLiteral("1e999")), std::nullopt},
        {Cell::Date(QDate(2024, 5, 1)), std::nullopt},
        {Cell::Boolean(true), std::nullopt},
        {Cell::ErrorValue(QStringLiteral("#DIV/0!")), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ImportNumber(c.cell), c.expected) << sheet::CellText(c.cell).toStdString();
    // As a double, 0.1 + 0.2 is 0.30000000000000004, so the literal must be rounded to at most 16
    // significant digits. The next case needs nine digits, more than the usual default of six.
    EXPECT_EQ(NumberLiteral(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(NumberLiteral(1234567.25), QStringLiteral("1234567.25"));
    EXPECT_EQ(NumberLiteral(1e20), QStringLiteral("1e+20"));
}

TEST(ImportCells, DatesAreDayTextsAndAnythingElseIsRefused)
{
    struct Case {
        Cell cell;
        std::optional<QString> expected;
    };
    // A time of day is dropped when a day comes with it, but "13:45" alone has no day and
    // 2024-02-30 does not exist. A plain number is not taken for a date.
    const std::vector<Case> cases{
        {Cell::Date(QDate(2024, 5, 1)), QStringLiteral("2024-05-01")},
        {Cell::DateTime(QDateTime(QDate(2024, 5, 1), QTime(13, 45))), QStringLiteral("2024-05-01")},
        {Cell::Text(QStringLiteral("2024-05-01 13:45")), QStringLiteral("2024-05-01")},
        {Cell::Text(QStringLiteral("2024/5/1")), QStringLiteral("2024-05-01")},
        {{}, QString()},
        {Cell::Text(QStringLiteral(" ")), QString()},
        {Cell::Text(QStringLiteral("13:45")), std::nullopt},
        {Cell::Text(QStringLiteral("2024-02-30")), std::nullopt},
        {Cell::Text(QStringLiteral("明天")), std::nullopt},
        {Cell::Number(45413), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ImportDateText(c.cell), c.expected) << sheet::CellText(c.cell).toStdString();
}

TEST(ImportCells, TextsAreTrimmedOfBlanksAndControlsAndErrorValuesRefused)
{
    // Only the ends are trimmed; the two blanks between a and b stay.
    EXPECT_EQ(ImportCellText(Cell::Text(QStringLiteral("\t a  b \r\n"))), QStringLiteral("a  b"));
    EXPECT_EQ(ImportCellText(Cell::Text(QStringLiteral("=1+1"))), QStringLiteral("=1+1"));
    EXPECT_EQ(ImportCellText(Cell::Number(1001)), QStringLiteral("1001"));
    EXPECT_EQ(ImportCellText(Cell::ErrorValue(QStringLiteral("#N/A"))), std::nullopt);
    // ÿ has a capital in Unicode, so its staying as it is shows that only a to z are raised.
    EXPECT_EQ(UpperAsciiLetters(QStringLiteral("abc 公司ÿz")), QStringLiteral("ABC 公司ÿZ"));
}

} // namespace
