#pragma once
// A table of typed cells as the exports write it: column captions and rows in the order shown.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <vector>

namespace sheet
{

// Text stays text (a code such as "0012" is never turned into a number); numbers, dates and flags
// are written as typed values where the format has types. Error is what a workbook reader gives for a
// cell holding an error value ("#DIV/0!"); the writers write it as its text.
enum class CellKind { Empty, Text, Number, Date, DateTime, Boolean, Error };

struct Cell {
    CellKind kind = CellKind::Empty;
    QVariant value; // QString (Text, Error), double, QDate, QDateTime or bool by kind

    static Cell Text(const QString &text) { return {CellKind::Text, text}; }
    static Cell Number(double number) { return {CellKind::Number, number}; }
    static Cell Date(const QDate &date) { return {CellKind::Date, date}; }
    static Cell DateTime(const QDateTime &when) { return {CellKind::DateTime, when}; }
    static Cell Boolean(bool flag) { return {CellKind::Boolean, flag}; }
    static Cell ErrorValue(const QString &code) { return {CellKind::Error, code}; }

    bool operator==(const Cell &other) const { return kind == other.kind && value == other.value; }
};

struct Column {
    QString caption;
    int widthPixels = 80;
};

struct SheetData {
    QString title; // sheet name, page title, root name
    std::vector<Column> columns;
    std::vector<std::vector<Cell>> rows; // each row holds one cell per column
};

// The cell as plain text, as the text formats write it: dates "yyyy-MM-dd" / "yyyy-MM-dd HH:mm:ss",
// numbers in their shortest exact form with '.', flags "True" / "False".
QString CellText(const Cell &cell);

} // namespace sheet
