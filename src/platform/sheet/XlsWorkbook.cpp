/*
 * Gathers typed cells sheet by sheet and turns them into one BIFF8 stream inside a compound file.
 * The Write methods check the position through SheetAt, turn the style into a format index with
 * XfFor and append a CellRecord; no bytes exist until ToBytes runs. Strings, number formats and
 * cell formats are kept in tables shared by all sheets, and an index handed out while writing must
 * equal the place where GlobalsStream later writes that entry, so the tables may only grow at the
 * end. ToBytes puts the globals first and the sheets behind them in order, filling in each sheet's
 * position.
 */
#include "platform/sheet/XlsWorkbook.h"
#include "platform/sheet/BiffRecords.h"

#include "platform/sheet/CellRules.h"
#include "platform/sheet/CompoundFile.h"
#include "platform/sheet/SheetError.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sheet
{

namespace
{

// Largest body of one record, without its four-byte header. Record refuses more, and the shared
// string table is split at this size.
constexpr int maxRecordData = 8224;
constexpr int firstCustomFormat = 164;
constexpr int firstCellXf = 16; // 15 style formats and the default cell format come first
// Style formats take the indexes 0 to 14, so the plain cell format is 15 and cellXfs_ starts at
// 16. GlobalsStream has to write them in exactly this order.
constexpr int defaultCellXf = 15;
// Number of the fifth font record GlobalsStream writes: the first four are 0 to 3, the next one
// counts as 5.
constexpr int boldFont = 5; // font index 4 does not exist in the format
const QString dateFormat = QStringLiteral("yyyy-mm-dd");
const QString dateTimeFormat = QStringLiteral("yyyy-mm-dd hh:mm:ss");
const QString fontName = QStringLiteral("宋体");

// Growing buffer that stores integers in little-endian order whatever the host uses. The 8-bit and
// 16-bit writers keep only the low bits, so the caller must see to it that a value fits.
class Bytes
{
  public:
    void U8(int value) { data_.append(char(value & 0xFF)); }
    void U16(int value)
    {
        char raw[2];
        qToLittleEndian(quint16(value), raw);
        data_.append(raw, 2);
    }
    void U32(quint32 value)
    {
        char raw[4];
        qToLittleEndian(value, raw);
        data_.append(raw, 4);
    }
    void F64(double value)
    {
        // The bits are copied into an integer so that the byte order is settled the same way as
        // for the integer fields.
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        char raw[8];
        qToLittleEndian(bits, raw);
        data_.append(raw, 8);
    }
    void Append(const QByteArray &bytes) { data_.append(bytes); }
    const QByteArray &Data() const { return data_; }
    int Size() const { return int(data_.size()); }

  private:
    QByteArray data_;
};

bool NeedsWideCharacters(const QString &text)
{
    // A single character above U+00FF makes the whole string two bytes per character. Surrogates
    // lie above it too, so text outside the basic plane is stored wide.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
}

// Characters of a string body: one byte each when every character fits, else UTF-16LE.
void AppendCharacters(Bytes &out, const QString &text, bool wide)
{
    for (QChar c : text) {
        if (wide)
            out.U16(c.unicode());
        else
            out.U8(c.unicode());
    }
}

// A string with a one-byte (short) or two-byte character count, its flags byte and characters.
QByteArray UnicodeString(const QString &text, bool shortCount)
{
    Bytes out;
    const bool wide = NeedsWideCharacters(text);
    // The count is in UTF-16 units, not bytes: the font name gives count 2, flags 1 and four bytes
    // of characters. With a short count the text must not exceed 255 units, as U8 would drop the
    // higher bits.
    if (shortCount)
        out.U8(int(text.size()));
    else
        out.U16(int(text.size()));
    out.U8(wide ? 1 : 0);
    AppendCharacters(out, text, wide);
    return out.Data();
}

// A record takes four bytes more than its body, two for the type and two for the length; the
// position sums in GlobalsStream rest on this. The size is checked first, so a throw leaves the
// buffer as it was.
void Record(Bytes &out, quint16 type, const QByteArray &body)
{
    if (body.size() > maxRecordData)
        throw Error(QStringLiteral("xls record 0x%1 too long").arg(type, 4, 16, QLatin1Char('0')));
    out.U16(type);
    out.U16(int(body.size()));
    out.Append(body);
}

QByteArray BofBody(int kind)
{
    Bytes body;
    body.U16(0x0600); // BIFF8
    body.U16(kind);   // 0x0005 workbook globals, 0x0010 worksheet
    body.U16(0x0DBB); // build
    body.U16(1996);   // build year
    body.U32(0);      // file history flags
    body.U32(0x06);   // lowest version that can read all records
    return body.Data();
}

QByteArray FontBody(bool bold)
{
    Bytes body;
    body.U16(220);    // 11 points in twips
    body.U16(0);      // no italic or strike-out
    body.U16(0x7FFF); // automatic colour
    body.U16(bold ? 700 : 400);
    body.U16(0);   // no super- or subscript
    body.U8(0);    // no underline
    body.U8(0);    // family
    body.U8(0x86); // GB2312 character set
    body.U8(0);
    body.Append(UnicodeString(fontName, true));
    return body.Data();
}

// Font and format are plain index numbers, which must match the font and format records of the
// same workbook. For a bold cell with a number format the attribute flags come to 0x04 | 0x08 =
// 0x0C; a zero font or format leaves its bit clear, so the style decides.
QByteArray XfBody(int font, int format, bool styleRecord)
{
    Bytes body;
    body.U16(font);
    body.U16(format);
    body.U16(styleRecord ? 0xFFF5 : 0x0001); // locked; a style format has no parent
    body.U8(0x20);                           // bottom aligned
    body.U8(0);
    body.U8(0);
    // Which groups of attributes this format sets rather than takes from its style.
    body.U8(styleRecord ? 0 : ((format != 0 ? 0x04 : 0) | (font != 0 ? 0x08 : 0)));
    body.U32(0); // no borders
    body.U32(0);
    body.U16(0x20C0); // default pattern colours
    return body.Data();
}

} // namespace

int XlsWorkbook::AddSheet(const QString &name)
{
    QString clean = CleanSheetName(name, QString());
    const auto taken = [this](const QString &candidate) {
        return std::any_of(sheets_.begin(), sheets_.end(), [&](const Sheet &s) {
            return s.name.compare(candidate, Qt::CaseInsensitive) == 0;
        });
    };
    // Names are compared without regard to case, because spreadsheet programs take "Data" and
    // "data" for the same sheet.
    if (clean.isEmpty() || taken(clean)) {
        // The count starts at the new sheet's own place and rises until a name is free. With
        // "Sheet3" and "Data" present, a second "Data" tries Sheet3 first and becomes Sheet4.
        int n = int(sheets_.size()) + 1;
        while (taken(QStringLiteral("Sheet%1").arg(n)))
            ++n;
        clean = QStringLiteral("Sheet%1").arg(n);
    }
    sheets_.push_back(Sheet{clean, {}, {}});
    return int(sheets_.size()) - 1;
}

// Guards each access by position, so that rows up to 65535 and columns up to 255 fit the 16-bit
// fields of the cell records. The reference is good only until the next AddSheet, which may move
// the sheets in memory.
XlsWorkbook::Sheet &XlsWorkbook::SheetAt(int sheet, int row, int column)
{
    if (sheet < 0 || sheet >= int(sheets_.size()))
        throw Error(QStringLiteral("xls sheet %1 does not exist").arg(sheet));
    if (row < 0 || row >= MaxRows)
        throw Error(QStringLiteral("xls files hold at most %1 rows").arg(MaxRows));
    if (column < 0 || column >= MaxColumns)
        throw Error(QStringLiteral("xls files hold at most %1 columns").arg(MaxColumns));
    return sheets_[size_t(sheet)];
}

void XlsWorkbook::Put(int sheet, CellRecord cell)
{
    // An earlier cell at the same place is not looked for here; SheetStream settles duplicates by
    // the order of writing, so cells must stay in that order.
    SheetAt(sheet, cell.row, cell.column).cells.push_back(cell);
}

// Finds or adds the format and then the pair of font and format, so equal styles share one index.
// If the first style used is bold without a format, its key is {5, 0} and it gets 16; a plain date
// after it gets format 164, key {0, 164} and index 17.
int XlsWorkbook::XfFor(const XlsCellStyle &style)
{
    int format = 0;
    if (!style.numberFormat.isEmpty()) {
        auto found = std::find(formats_.begin(), formats_.end(), style.numberFormat);
        if (found == formats_.end()) {
            formats_.push_back(style.numberFormat);
            // Adding may have moved the vector's contents, so the iterator is taken afresh.
            found = formats_.end() - 1;
        }
        format = firstCustomFormat + int(found - formats_.begin());
    }
    const std::pair<int, int> key{style.bold ? boldFont : 0, format};
    // A plain style needs no entry, since GlobalsStream writes the default cell format by itself.
    if (key == std::pair<int, int>{0, 0})
        return defaultCellXf;
    auto found = std::find(cellXfs_.begin(), cellXfs_.end(), key);
    if (found == cellXfs_.end()) {
        cellXfs_.push_back(key);
        found = cellXfs_.end() - 1;
    }
    return firstCellXf + int(found - cellXfs_.begin());
}

std::optional<CellNotice::Reason> XlsWorkbook::WriteText(int sheet, int row, int column, const QString &text,
                                                         const XlsCellStyle &style)
{
    // Put checks the position again, but by then the string table and the reference count would
    // already have changed for a cell that is refused.
    SheetAt(sheet, row, column);
    if (text.isEmpty()) {
        // The cell is still recorded, so that it keeps its style and replaces an earlier value at
        // the same place.
        Put(sheet, {row, column, XfFor(style), Kind::Blank, 0, 0});
        return std::nullopt;
    }
    QString stored = CutText(StorableText(text), MaxLatin1Text);
    if (NeedsWideCharacters(stored)) {
        // Wide characters halve the limit, unless the cut leaves only Latin-1 ones.
        const auto firstWide =
            std::find_if(stored.begin(), stored.end(), [](QChar c) { return c.unicode() > 0xFF; });
        const qsizetype latin1Prefix = firstWide - stored.begin();
        // Take 10000 Latin-1 characters followed by one wide character: the prefix is longer than
        // 8221, so only the last character is lost, where a wide cut would lose 1780. With the
        // first wide character at position 100 the text is cut to at most 8221 units instead.
        stored = latin1Prefix > MaxWideText ? stored.left(latin1Prefix) : CutText(stored, MaxWideText);
    }
    // The lookup uses the text as stored, so two long texts that differ only behind the cut share
    // one entry.
    auto found = stringIndex_.constFind(stored);
    int index;
    if (found == stringIndex_.constEnd()) {
        index = int(strings_.size());
        strings_.push_back(stored);
        stringIndex_.insert(stored, index);
    } else {
        index = found.value();
    }
    // Counts uses, not distinct strings: the same text in three cells adds three here and one to
    // strings_. The shared string table opens with both totals.
    ++stringReferences_;
    Put(sheet, {row, column, XfFor(style), Kind::Text, 0, index});
    return TextChange(text, stored);
}

void XlsWorkbook::WriteNumber(int sheet, int row, int column, double value, const XlsCellStyle &style)
{
    // NaN and infinity have no place in a number cell, so they are refused before a style is
    // registered for them.
    if (!std::isfinite(value))
        throw Error(QStringLiteral("xls cells hold finite numbers only"));
    Put(sheet, {row, column, XfFor(style), Kind::Number, value, 0});
}

void XlsWorkbook::WriteBoolean(int sheet, int row, int column, bool value, const XlsCellStyle &style)
{
    // The flag travels in the number field and becomes a single byte in SheetStream.
    Put(sheet, {row, column, XfFor(style), Kind::Boolean, value ? 1.0 : 0.0, 0});
}

void XlsWorkbook::WriteDate(int sheet, int row, int column, const QDate &date)
{
    if (!HasSerialDay(date))
        WriteText(sheet, row, column, date.toString(QStringLiteral("yyyy-MM-dd")));
    else
        WriteNumber(sheet, row, column, SerialDay(date), {dateFormat, false});
}

void XlsWorkbook::WriteDateTime(int sheet, int row, int column, const QDateTime &when)
{
    // The two patterns look different but give the same layout: Qt writes months as MM and minutes
    // as mm, while the cell format uses mm for both.
    if (!HasSerialDay(when.date()))
        WriteText(sheet, row, column, when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    else
        WriteNumber(sheet, row, column, SerialDay(when.date(), when.time().msecsSinceStartOfDay()),
                    {dateTimeFormat, false});
}

void XlsWorkbook::SetColumnWidth(int sheet, int column, int widthPixels)
{
    // About seven pixels to a character of the default font.
    SheetAt(sheet, 0, column).widths.insert(column, std::clamp(widthPixels * 256 / 7, 0, 255 * 256));
}

// The order of the records matters, because fonts and cell formats carry no number and are counted
// as they appear. The offsets put into boundSheetFields follow the order of the sheets and count
// from the start of this stream, so it has to stay at the front of the finished one.
QByteArray XlsWorkbook::GlobalsStream(std::vector<int> *boundSheetFields) const
{
    Bytes out;
    Record(out, biff::Bof, BofBody(0x0005));
    {
        Bytes body;
        body.U16(1200); // text is UTF-16
        Record(out, biff::Codepage, body.Data());
    }
    {
        Bytes body;
        body.U16(0);
        body.U16(0);
        body.U16(0x4000);
        body.U16(0x2000);
        body.U16(0x0038); // horizontal and vertical scroll bars, sheet tabs
        body.U16(0);      // active sheet
        body.U16(0);      // first visible tab
        body.U16(1);      // selected tabs
        body.U16(0x0258); // tab bar width
        Record(out, biff::Window1, body.Data());
    }
    {
        Bytes body;
        body.U16(0); // 1900 date system
        Record(out, biff::Date1904, body.Data());
    }
    for (int i = 0; i < 4; ++i)
        Record(out, biff::Font, FontBody(false));
    Record(out, biff::Font, FontBody(true));
    for (size_t i = 0; i < formats_.size(); ++i) {
        Bytes body;
        // Unlike fonts, a number format carries its own code, which must be the one XfFor
        // computed: the first custom format is 164, the second 165.
        body.U16(firstCustomFormat + int(i));
        body.Append(UnicodeString(formats_[i], false));
        Record(out, biff::Format, body.Data());
    }
    for (int i = 0; i < defaultCellXf; ++i)
        Record(out, biff::Xf, XfBody(0, 0, true));
    Record(out, biff::Xf, XfBody(0, 0, false));
    // These follow the fifteen style formats and the default one, so the first entry lands on
    // index 16, as XfFor promised.
    for (const auto &[font, format] : cellXfs_)
        Record(out, biff::Xf, XfBody(font, format, false));
    {
        Bytes body;
        body.U16(0x8000); // built-in style of style format 0
        body.U8(0);       // "Normal"
        body.U8(0xFF);
        Record(out, biff::Style, body.Data());
    }
    for (const Sheet &sheet : sheets_) {
        Bytes body;
        body.U32(0); // stream position of the sheet, filled in later
        body.U8(0);  // visible
        body.U8(0);  // worksheet
        body.Append(UnicodeString(sheet.name, true));
        // Taken before the record is written: the four bytes skipped are its header, and the
        // position is the first field of the body.
        boundSheetFields->push_back(out.Size() + 4);
        Record(out, biff::BoundSheet, body.Data());
    }

    // Shared strings: SST and as many CONTINUE records as needed. A string that does not fit in what
    // is left of a record starts the next one, so that with the length limits of WriteText no string
    // spans more than two records (FreeXL reads no more); the second part goes on after a flags byte.
    struct BucketStart {
        int record;
        int offset;
    };
    const int unique = int(strings_.size());
    // Strings per entry of the lookup index, rounded up so that there are at most 128 entries, and
    // at least 8. For 100 strings it is 8, giving 13 entries; for 2000 it is 2127 / 128 = 16,
    // giving 125.
    const int perBucket = std::max(8, (unique + 127) / 128);
    std::vector<Bytes> records(1);
    std::vector<BucketStart> buckets;
    records[0].U32(quint32(stringReferences_));
    records[0].U32(quint32(unique));
    for (int i = 0; i < unique; ++i) {
        const QString &text = strings_[size_t(i)];
        const bool wide = NeedsWideCharacters(text);
        const int unit = wide ? 2 : 1;
        const bool freshContinue = records.size() > 1 && records.back().Size() == 0;
        // The 3 stands for the character count and the flags byte. In the first record the two
        // totals take eight bytes, so a first string of 8213 Latin-1 characters still fits, while
        // one of 8214 moves to the next record.
        if (!freshContinue && records.back().Size() + 3 + int(text.size()) * unit > maxRecordData)
            records.emplace_back();
        // Noted only after a possible change of record, so that the entry points to where the
        // string really starts.
        if (i % perBucket == 0)
            buckets.push_back({int(records.size()) - 1, records.back().Size()});
        records.back().U16(int(text.size()));
        records.back().U8(wide ? 1 : 0);
        int done = 0;
        while (done < text.size()) {
            // Room is counted in characters, and the division drops an odd byte, so a wide
            // character is never split. A string too long for one record starts at offset 0: wide,
            // it gets 8221 / 2 = 4110 units there and 8223 / 2 = 4111 in the next, together
            // MaxWideText; in Latin-1 it gets 8221 + 8223 = 16444.
            int room = (maxRecordData - records.back().Size()) / unit;
            if (room == 0) {
                records.emplace_back();
                records.back().U8(wide ? 1 : 0);
                room = (maxRecordData - 1) / unit;
            }
            const int take = std::min<int>(room, int(text.size()) - done);
            AppendCharacters(records.back(), text.mid(done, take), wide);
            done += take;
        }
    }
    // Where a record lies in the stream is known only once it is written, so the buckets hold
    // record number and offset until then.
    std::vector<int> recordPositions;
    for (size_t r = 0; r < records.size(); ++r) {
        recordPositions.push_back(out.Size());
        Record(out, r == 0 ? biff::Sst : biff::Continue, records[r].Data());
    }
    {
        Bytes body;
        body.U16(perBucket);
        for (const BucketStart &bucket : buckets) {
            // First the position in the whole stream, then the offset within the record, both
            // counting the four header bytes. A string right behind the two totals has the offset
            // 4 + 8 = 12.
            body.U32(quint32(recordPositions[size_t(bucket.record)] + 4 + bucket.offset));
            body.U16(4 + bucket.offset);
            body.U16(0);
        }
        Record(out, biff::ExtSst, body.Data());
    }
    Record(out, biff::Eof, {});
    return out.Data();
}

QByteArray XlsWorkbook::SheetStream(const Sheet &sheet, bool selected) const
{
    // Sorting a copy leaves the workbook unchanged, so more cells can be written and ToBytes
    // called again.
    std::vector<CellRecord> cells = sheet.cells;
    // Row by row, left to right; of a cell written twice the last write counts.
    std::stable_sort(cells.begin(), cells.end(), [](const CellRecord &a, const CellRecord &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    std::vector<CellRecord> unique;
    // The stable sort keeps equal positions in the order they were written, so replacing the last
    // entry ends with the newest value. Another sort could leave an older one.
    for (const CellRecord &cell : cells) {
        if (!unique.empty() && unique.back().row == cell.row && unique.back().column == cell.column)
            unique.back() = cell;
        else
            unique.push_back(cell);
    }

    Bytes out;
    Record(out, biff::Bof, BofBody(0x0010));
    // A QHash returns its keys in no fixed order; sorting makes the columns ascend and the output
    // repeatable.
    QList<int> widthColumns = sheet.widths.keys();
    std::sort(widthColumns.begin(), widthColumns.end());
    for (int column : widthColumns) {
        Bytes body;
        // The first and last column of a range; here each range is one column wide.
        body.U16(column);
        body.U16(column);
        body.U16(sheet.widths.value(column));
        body.U16(defaultCellXf);
        body.U16(0);
        body.U16(0);
        Record(out, biff::ColInfo, body.Data());
    }
    {
        // The starting values make an empty sheet come out as 0 to 0, and the upper bounds lie one
        // past the last cell: a lone cell B3 gives rows 2 to 3 and columns 1 to 2. The first row
        // needs no search, as the cells are sorted by row.
        int lastRow = -1;
        int firstColumn = MaxColumns;
        int lastColumn = -1;
        for (const CellRecord &cell : unique) {
            lastRow = std::max(lastRow, cell.row);
            firstColumn = std::min(firstColumn, cell.column);
            lastColumn = std::max(lastColumn, cell.column);
        }
        Bytes body;
        body.U32(unique.empty() ? 0 : quint32(unique.front().row));
        body.U32(quint32(lastRow + 1));
        body.U16(unique.empty() ? 0 : firstColumn);
        body.U16(lastColumn + 1);
        body.U16(0);
        Record(out, biff::Dimensions, body.Data());
    }
    for (const CellRecord &cell : unique) {
        Bytes body;
        // Row, column and format open each kind of cell record; only what follows depends on the
        // kind.
        body.U16(cell.row);
        body.U16(cell.column);
        body.U16(cell.xf);
        switch (cell.kind) {
        case Kind::Text:
            body.U32(quint32(cell.stringIndex));
            Record(out, biff::LabelSst, body.Data());
            break;
        case Kind::Number:
            body.F64(cell.number);
            Record(out, biff::Number, body.Data());
            break;
        case Kind::Boolean:
            body.U8(cell.number != 0 ? 1 : 0);
            body.U8(0); // a flag, not an error value
            Record(out, biff::BoolErr, body.Data());
            break;
        case Kind::Blank:
            Record(out, biff::Blank, body.Data());
            break;
        }
    }
    {
        Bytes body;
        // Grid lines, headers, zeros, automatic grid colour, outline symbols; the first sheet is
        // selected and shown.
        body.U16(selected ? 0x06B6 : 0x00B6);
        body.U16(0);
        body.U16(0);
        body.U16(0x40);
        body.U16(0);
        body.U16(0);
        body.U16(0);
        body.U32(0);
        Record(out, biff::Window2, body.Data());
    }
    Record(out, biff::Eof, {});
    return out.Data();
}

QByteArray XlsWorkbook::ToBytes() const
{
    if (sheets_.empty())
        throw Error(QStringLiteral("an xls workbook needs a sheet"));
    std::vector<int> boundSheetFields;
    QByteArray stream = GlobalsStream(&boundSheetFields);
    for (size_t i = 0; i < sheets_.size(); ++i) {
        // The size before appending is where this sheet starts. The data pointer is fetched anew
        // in each round, because appending may move the buffer.
        qToLittleEndian(quint32(stream.size()), stream.data() + boundSheetFields[i]);
        stream += SheetStream(sheets_[i], i == 0);
    }
    return BuildCompoundFile({{QStringLiteral("Workbook"), stream}});
}

} // namespace sheet
