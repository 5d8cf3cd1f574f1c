#pragma once
// An Excel 97-2003 workbook (BIFF8 records in a compound file), written from cells. Text goes into
// the shared string table, numbers as IEEE doubles, dates and times as day numbers of the 1900 date
// system with a date format, so that readers see typed cells.
#include "platform/sheet/CellRules.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace sheet
{

// How a cell is shown: a number format code (empty: General) and a bold font.
struct XlsCellStyle {
    QString numberFormat;
    bool bold = false;
};

class XlsWorkbook
{
  public:
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;
    // The longest text kept whole. A shared string may run over any number of CONTINUE records, but
    // FreeXL reads a string back only when it spans at most two, so a text is cut where two records end:
    // 16444 characters when every character is Latin-1 (one byte each), else 8221 UTF-16 units.
    static constexpr int MaxLatin1Text = 16444;
    static constexpr int MaxWideText = 8221;

    // Adds a worksheet and returns its index. The name is made one spreadsheet programs accept
    // (CleanSheetName); an empty or repeated name becomes "Sheet<n>".
    int AddSheet(const QString &name);

    // Writers throw sheet::Error for a sheet, row or column outside the format's range. Writing a cell
    // twice keeps the last value.
    // Characters a workbook cannot carry are replaced (StorableText); a text longer than the limits above
    // is cut on a character boundary. Returns what was changed, as the exports name it. An empty text
    // leaves the cell blank (FreeXL refuses a workbook with an empty shared string).
    std::optional<CellNotice::Reason> WriteText(int sheet, int row, int column, const QString &text,
                                                const XlsCellStyle &style = {});
    void WriteNumber(int sheet, int row, int column, double value, const XlsCellStyle &style = {});
    void WriteBoolean(int sheet, int row, int column, bool value, const XlsCellStyle &style = {});
    // Dates without a day number every reader agrees on (HasSerialDay) are written as text.
    void WriteDate(int sheet, int row, int column, const QDate &date);
    void WriteDateTime(int sheet, int row, int column, const QDateTime &when);
    void SetColumnWidth(int sheet, int column, int widthPixels);

    // The whole file.
    QByteArray ToBytes() const;

  private:
    enum class Kind { Text, Number, Boolean, Blank };
    struct CellRecord {
        int row;
        int column;
        int xf;
        Kind kind;
        double number; // Number: the value; Boolean: 0 or 1
        int stringIndex;
    };
    struct Sheet {
        QString name;
        std::vector<CellRecord> cells;
        QHash<int, int> widths; // column -> width in 1/256 character
    };

    Sheet &SheetAt(int sheet, int row, int column);
    void Put(int sheet, CellRecord cell);
    int XfFor(const XlsCellStyle &style);
    // The workbook globals; boundSheetFields receives where each sheet's stream position goes.
    QByteArray GlobalsStream(std::vector<int> *boundSheetFields) const;
    QByteArray SheetStream(const Sheet &sheet, bool selected) const;

    std::vector<Sheet> sheets_;
    std::vector<QString> strings_;
    QHash<QString, int> stringIndex_;
    int stringReferences_ = 0;
    std::vector<QString> formats_;             // custom number formats, from code 164
    std::vector<std::pair<int, int>> cellXfs_; // (font, format code) of the cell formats from XF 16
};

} // namespace sheet
