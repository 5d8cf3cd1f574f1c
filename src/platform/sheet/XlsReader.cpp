// The xls reader: BIFF8 records of the Workbook stream. Strings that run over CONTINUE records are read
// across any number of them, each part with its own flags byte; every length and position is checked
// against the record it lies in. A sheet's cells may come in any order (a later record for a cell
// replaces an earlier one): they are kept as the records give them, one entry a cell record, and sorted
// into rows at the end, so that a sheet costs what its records hold, whatever rows and columns they name.
#include "platform/sheet/BiffRecords.h"
#include "platform/sheet/NumberFormats.h"
#include "platform/sheet/ReadCounts.h"
#include "platform/sheet/WorkbookReader.h"

#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace sheet
{

namespace
{

// An xls sheet has columns 0 to 255; ReadSheet drops cells beyond them.
constexpr int maxColumns = 256;

QString Broken(const QString &detail)
{
    return QStringLiteral("xls 文件已损坏或不完整（%1）").arg(detail);
}

// Holds only offsets, no copy of the bytes, so a Record means something only together with the
// stream it came from.
struct Record {
    quint16 type = 0;
    qint64 body = 0; // offset of the body in the stream
    int size = 0;
};

// The records of a stream, one after the other.
class Records
{
  public:
    // Keeps a reference, so the stream must outlive this object. `start` is 0 for the workbook
    // globals and the sheet's own offset in ReadSheet.
    Records(const QByteArray &stream, qint64 start) : stream_(stream), at_(start) {}

    // False at the end of the stream; *error is set when a record runs past it.
    bool Next(Record *record, QString *error)
    {
        // Standing exactly at the end is a quiet stop, and the caller decides whether an EOF
        // record was still due; 1 to 3 bytes left over are a broken header.
        if (at_ + 4 > stream_.size()) {
            if (at_ < stream_.size())
                *error = Broken(QStringLiteral("record header cut short"));
            return false;
        }
        record->type = qFromLittleEndian<quint16>(stream_.constData() + at_);
        record->size = qFromLittleEndian<quint16>(stream_.constData() + at_ + 2);
        record->body = at_ + 4;
        // This puts the whole body inside the stream, so code reading at fixed offsets need only
        // compare them with record.size. On failure at_ stays where it was, and another call fails
        // the same way.
        if (record->body + record->size > stream_.size()) {
            *error = Broken(QStringLiteral("record cut short"));
            return false;
        }
        at_ = record->body + record->size;
        return true;
    }
    // The record that Next would give, without moving on.
    bool PeekType(quint16 *type) const
    {
        if (at_ + 4 > stream_.size())
            return false;
        *type = qFromLittleEndian<quint16>(stream_.constData() + at_);
        return true;
    }

  private:
    const QByteArray &stream_;
    qint64 at_;
};

// A record body and the bodies of the CONTINUE records after it, read as one run of bytes except for
// string characters: those start each continued part with a flags byte of their own.
class Fragments
{
  public:
    // The first part is added here, so parts_ is never empty; Ensure and String rely on that when
    // they index it.
    Fragments(const QByteArray &stream, const Record &first) : stream_(stream) { Add(first); }
    void Add(const Record &record) { parts_.push_back({record.body, record.size}); }

    bool U8(quint8 *value)
    {
        // Ensure may step into the next part, so a number can straddle two records: the low byte
        // of a U16 may end one part and its high byte open the next.
        if (!Ensure())
            return false;
        *value = quint8(stream_.at(Position()));
        ++at_;
        return true;
    }
    bool U16(quint16 *value)
    {
        quint8 low, high;
        if (!U8(&low) || !U8(&high))
            return false;
        *value = quint16(low | (high << 8));
        return true;
    }
    bool U32(quint32 *value)
    {
        quint16 low, high;
        if (!U16(&low) || !U16(&high))
            return false;
        *value = quint32(low) | (quint32(high) << 16);
        return true;
    }
    bool Skip(qint64 count)
    {
        while (count > 0) {
            if (!Ensure())
                return false;
            // A step stops at the part's end: skipping 10 bytes with 4 left takes 4, then 6 from
            // the next part. A count of 0 succeeds even at the very end.
            const qint64 step = std::min<qint64>(count, parts_[part_].size - at_);
            at_ += step;
            count -= step;
        }
        return true;
    }
    // An XLUnicodeString: a one- or two-byte character count, flags, optional rich-text and phonetic
    // sizes, the characters, then the rich-text runs and phonetic data, which are skipped.
    bool String(bool shortCount, QString *text)
    {
        quint16 count = 0;
        quint8 flags = 0;
        if (shortCount) {
            quint8 shortValue;
            if (!U8(&shortValue))
                return false;
            count = shortValue;
        } else if (!U16(&count)) {
            return false;
        }
        if (!U8(&flags))
            return false;
        quint16 runs = 0;
        quint32 phonetic = 0;
        // Both sizes stand before the characters, the run count first, so they are read now
        // although the data they measure comes last.
        if ((flags & 0x08) && !U16(&runs))
            return false;
        if ((flags & 0x04) && !U32(&phonetic))
            return false;
        text->clear();
        // The count has 16 bits at most, so a false one reserves no more than 65535 characters.
        text->reserve(count);
        bool wide = flags & 0x01;
        while (text->size() < count) {
            // Ensure would cross the boundary unnoticed, and the flags byte would be taken for a
            // character. Of 10 characters, 4 one-byte ones may end this part, and the next then
            // brings flags 0x01 and the other 6 in 12 bytes.
            if (at_ >= parts_[part_].size) {
                // The characters go on in the next part after a flags byte of their own.
                if (part_ + 1 >= parts_.size())
                    return false;
                ++part_;
                at_ = 0;
                quint8 partFlags;
                if (!U8(&partFlags))
                    return false;
                wide = partFlags & 0x01;
                // Back to the loop's tests, as this part may hold nothing after its flags byte.
                continue;
            }
            const qint64 available = parts_[part_].size - at_;
            const char *data = stream_.constData() + Position();
            if (wide) {
                const qint64 take = std::min<qint64>(available / 2, count - text->size());
                if (take == 0)
                    return false; // an odd byte left: broken
                for (qint64 i = 0; i < take; ++i)
                    text->append(QChar(qFromLittleEndian<quint16>(data + 2 * i)));
                at_ += take * 2;
            } else {
                const qint64 take = std::min<qint64>(available, count - text->size());
                // A one-byte character is the low half of a UTF-16 unit whose high half is zero.
                // The cast to quint8 keeps 0xE9 as U+00E9 where char is signed.
                for (qint64 i = 0; i < take; ++i)
                    text->append(QChar(quint8(data[i])));
                at_ += take;
            }
        }
        // Each formatting run takes 4 bytes, so 3 runs and 20 phonetic bytes skip 32. Otherwise
        // the next shared string would be read from the middle of this data.
        return Skip(qint64(runs) * 4 + phonetic);
    }

  private:
    struct Part {
        qint64 body;
        qint64 size;
    };
    // Moves to the next part when this one is used up; false at the very end.
    bool Ensure()
    {
        // A loop rather than a single step, since a CONTINUE record may have an empty body.
        while (at_ >= parts_[part_].size) {
            if (part_ + 1 >= parts_.size())
                return false;
            ++part_;
            at_ = 0;
        }
        return true;
    }
    qint64 Position() const { return parts_[part_].body + at_; }

    const QByteArray &stream_;
    std::vector<Part> parts_;
    size_t part_ = 0;
    qint64 at_ = 0;
};

// Makes no check of its own: the caller must know that record.size is at least at + 2.
quint16 BodyU16(const QByteArray &stream, const Record &record, int at)
{
    return qFromLittleEndian<quint16>(stream.constData() + record.body + at);
}

// The caller must have checked that 8 bytes follow `at`. The bits are copied with memcpy, as
// reading them through a double pointer would break the aliasing rules.
double BodyF64(const QByteArray &stream, const Record &record, int at)
{
    const quint64 bits = qFromLittleEndian<quint64>(stream.constData() + record.body + at);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// An RK packs a number into 32 bits. Bit 1 set means a signed 30-bit integer above the two flag
// bits, otherwise the upper 30 bits are the top of a double; bit 0 set means the value was stored
// times 100. So 0x134B is 1234 with both flags and gives 12.34, while 0x3FF00000 gives 1.0. The
// shift is done on qint32 to keep the sign: 0xFFFFFFFE gives -1.
double RkValue(quint32 rk)
{
    double value;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

QString ErrorText(quint8 code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    case 0x2A:
        return QStringLiteral("#N/A");
    }
    // An unknown code still gives an error cell, so the cell does not vanish or pass for a value.
    return QStringLiteral("#ERROR!");
}

// A record and its CONTINUE records.
Fragments Continued(const QByteArray &stream, const Record &first, Records &records, QString *error)
{
    Fragments fragments(stream, first);
    quint16 next;
    Record record;
    // Peeking first leaves a record of another type for the caller's own loop. If a CONTINUE
    // record is cut short, *error is set and the caller's next call of Next fails at the same
    // place.
    while (records.PeekType(&next) && next == biff::Continue && records.Next(&record, error))
        fragments.Add(record);
    return fragments;
}

// ReadGlobals must succeed before ReadSheet is called: it fills the strings, formats and sheet
// offsets that the cells refer to by number. The counts are not reset between sheets, so the
// limits hold for everything one reader reads, a sheet read twice included.
class XlsReader : public WorkbookReader
{
  public:
    XlsReader(const QByteArray &stream, const ReadLimits &limits) : stream_(stream), counts_(limits) {}

    QString ReadGlobals();
    QString ReadSheet(int index, const RowHandler &onRow) override;

  private:
    // An XF number past the table gives a plain number instead of an error, so a bad format
    // reference costs only the date display.
    Cell NumberCell(double value, int xf) const
    {
        if (xf >= 0 && size_t(xf) < xfShown_.size() && xfShown_[size_t(xf)].date)
            return CellFromDayNumber(value, date1904_, xfShown_[size_t(xf)].timeOfDay);
        return Cell::Number(value);
    }

    // Held by value, so the reader does not depend on the caller's array staying alive.
    QByteArray stream_;
    ReadCounts counts_;
    bool date1904_ = false;
    // Indexed by the number in a LABELSST record, so empty strings keep their place too.
    std::vector<QString> strings_;
    std::vector<DateShown> xfShown_;
    std::vector<quint32> sheetOffsets_; // of each sheet in sheetNames_
};

QString XlsReader::ReadGlobals()
{
    Records records(stream_, 0);
    Record record;
    QString error;
    if (!records.Next(&record, &error) || record.type != biff::Bof || record.size < 4)
        return error.isEmpty() ? Broken(QStringLiteral("no workbook start")) : error;
    // 0x0600 marks BIFF8, the version whose record layouts are read below.
    if (BodyU16(stream_, record, 0) != 0x0600)
        return QStringLiteral("不支持 Excel 95 及更早版本的 xls 文件，请另存为新版本后再导入");
    // A cell names an XF by its position, and the XF names a number format by id. Both are
    // collected here and joined at the EOF record, so the order of FORMAT and XF records does not
    // matter.
    QHash<int, DateShown> formats;
    std::vector<int> xfFormats;
    while (records.Next(&record, &error)) {
        switch (record.type) {
        case biff::Eof: {
            for (int format : xfFormats) {
                const auto shown = formats.constFind(format);
                // An id without a FORMAT record is judged as a built-in format, by its number
                // alone.
                xfShown_.push_back(shown != formats.constEnd() ? *shown : DateShownBy(format, QString()));
            }
            // The first EOF ends the globals; the sheets' own records come later and are reached
            // through their offsets.
            return {};
        }
        // The records after this one are encrypted, so reading stops here.
        case biff::FilePass:
            return QStringLiteral("工作簿设有打开密码，请在 Excel 中取消密码后再导入");
        case biff::Date1904:
            if (record.size >= 2)
                date1904_ = BodyU16(stream_, record, 0) == 1;
            break;
        case biff::Format: {
            Fragments body = Continued(stream_, record, records, &error);
            quint16 id;
            QString code;
            if (!body.U16(&id) || !body.String(false, &code))
                return Broken(QStringLiteral("number format"));
            // Only a new id counts against the limit; a repeated one replaces the earlier format.
            if (!formats.contains(id) && !counts_.AddNumberFormat())
                return counts_.Refusal();
            formats.insert(id, DateShownBy(id, code));
            break;
        }
        case biff::Xf:
            if (record.size < 4)
                return Broken(QStringLiteral("cell format"));
            // Each XF is kept, date or not, because its position is its number.
            xfFormats.push_back(BodyU16(stream_, record, 2));
            break;
        case biff::BoundSheet: {
            Fragments body(stream_, record);
            quint32 offset;
            quint8 state, type;
            QString name;
            if (!body.U32(&offset) || !body.U8(&state) || !body.U8(&type) || !body.String(true, &name))
                return Broken(QStringLiteral("sheet list"));
            // Type 0 is a worksheet. Name and offset are added together, so that one index serves
            // both lists.
            if (type == 0) {
                if (!counts_.AddSheet(name.size()))
                    return counts_.Refusal();
                sheetNames_ << name;
                sheetOffsets_.push_back(offset);
            }
            break;
        }
        case biff::Sst: {
            Fragments body = Continued(stream_, record, records, &error);
            quint32 total, unique;
            if (!body.U32(&total) || !body.U32(&unique))
                return Broken(QStringLiteral("shared strings"));
            // Every string takes at least three bytes: a count beyond that is a lie.
            if (qint64(unique) > stream_.size() / 3)
                return Broken(QStringLiteral("shared string count"));
            // Reserves no more than the limit still allows, whatever count the record claims.
            strings_.reserve(std::min<qint64>(unique, counts_.SharedStringsLeft()));
            for (quint32 i = 0; i < unique; ++i) {
                QString text;
                if (!body.String(false, &text))
                    return Broken(QStringLiteral("shared string %1 of %2").arg(i + 1).arg(unique));
                if (!counts_.AddSharedString(text.size()))
                    return counts_.Refusal();
                strings_.push_back(std::move(text));
            }
            break;
        }
        default:
            break;
        }
    }
    return error.isEmpty() ? Broken(QStringLiteral("workbook without end")) : error;
}

// First gathers the cells of the whole sheet, then sorts and delivers them. A broken record is
// therefore reported before onRow has seen any row; only the cell limit can end a read with an
// error after rows were delivered.
QString XlsReader::ReadSheet(int index, const RowHandler &onRow)
{
    if (index < 0 || size_t(index) >= sheetOffsets_.size())
        return QStringLiteral("工作簿中没有第 %1 个工作表").arg(index + 1);
    const quint32 offset = sheetOffsets_[size_t(index)];
    if (qint64(offset) >= stream_.size())
        return Broken(QStringLiteral("sheet position"));
    Records records(stream_, offset);
    Record record;
    QString error;
    if (!records.Next(&record, &error) || record.type != biff::Bof || record.size < 4)
        return error.isEmpty() ? Broken(QStringLiteral("no sheet start")) : error;
    if (BodyU16(stream_, record, 2) != 0x0010)
        return {}; // a dialog or chart sheet holds no cells

    // The cells in record order (a cell of a column past the format's last is not kept), sorted into rows
    // at the end.
    struct PlacedCell {
        int row;
        RowCell cell;
    };
    std::vector<PlacedCell> placed;
    // A row of RK values can run over the edge: 10 values from column 250 keep 250 to 255 and lose
    // the last four.
    const auto put = [&placed](int row, int column, Cell cell) {
        if (column < maxColumns)
            placed.push_back({row, {column, std::move(cell)}});
    };
    int depth = 1;       // BOF ... EOF of charts and objects nest inside a sheet
    int pendingRow = -1; // a formula whose text result follows in a STRING record
    int pendingColumn = -1;
    while (depth > 0 && records.Next(&record, &error)) {
        if (record.type == biff::Bof) {
            ++depth;
            continue;
        }
        if (record.type == biff::Eof) {
            --depth;
            continue;
        }
        // Embedded charts can carry cell records of their own, which must not land in the sheet.
        if (depth > 1)
            continue;
        // The fixed-offset reads in each case rely on this test. Cell records begin with row,
        // column and XF at offsets 0, 2 and 4, and most have their value at 6.
        const auto need = [&](int size) { return record.size >= size; };
        switch (record.type) {
        case biff::LabelSst: {
            if (!need(10))
                return Broken(QStringLiteral("text cell"));
            const quint32 string = qFromLittleEndian<quint32>(stream_.constData() + record.body + 6);
            if (string >= strings_.size())
                return Broken(QStringLiteral("shared string number"));
            const QString &text = strings_[string];
            // An empty text is still placed, as an Empty cell, so that it can replace an earlier
            // record for the same cell. It is dropped after sorting.
            put(BodyU16(stream_, record, 0), BodyU16(stream_, record, 2),
                text.isEmpty() ? Cell{} : Cell::Text(text));
            break;
        }
        case biff::Label:
        case biff::RString: {
            if (!need(6))
                return Broken(QStringLiteral("text cell"));
            Fragments body = Continued(stream_, record, records, &error);
            body.Skip(6);
            QString text;
            if (!body.String(false, &text))
                return Broken(QStringLiteral("text cell"));
            // These texts lie outside the shared table, whose strings were already counted when
            // the globals were read.
            if (!counts_.AddText(text.size()))
                return counts_.Refusal();
            put(BodyU16(stream_, record, 0), BodyU16(stream_, record, 2),
                text.isEmpty() ? Cell{} : Cell::Text(text));
            break;
        }
        case biff::Number:
            if (!need(14))
                return Broken(QStringLiteral("number cell"));
            put(BodyU16(stream_, record, 0), BodyU16(stream_, record, 2),
                NumberCell(BodyF64(stream_, record, 6), BodyU16(stream_, record, 4)));
            break;
        case biff::Rk:
            if (!need(10))
                return Broken(QStringLiteral("number cell"));
            put(BodyU16(stream_, record, 0), BodyU16(stream_, record, 2),
                NumberCell(RkValue(qFromLittleEndian<quint32>(stream_.constData() + record.body + 6)),
                           BodyU16(stream_, record, 4)));
            break;
        case biff::MulRk: {
            if (!need(6))
                return Broken(QStringLiteral("number cells"));
            const int row = BodyU16(stream_, record, 0);
            const int first = BodyU16(stream_, record, 2);
            // Row, first column and last column take 6 bytes, and each cell takes 6 more for its
            // XF and RK. A body of 24 bytes holds 3 cells, at offsets 4, 10 and 16, and the last
            // column number at 22 is not needed.
            const int count = (record.size - 6) / 6;
            for (int i = 0; i < count; ++i) {
                const int at = 4 + i * 6;
                put(row, first + i,
                    NumberCell(
                        RkValue(qFromLittleEndian<quint32>(stream_.constData() + record.body + at + 2)),
                        BodyU16(stream_, record, at)));
            }
            break;
        }
        case biff::BoolErr: {
            if (!need(8))
                return Broken(QStringLiteral("flag cell"));
            const quint8 value = quint8(stream_.at(record.body + 6));
            // The second byte tells what the first one is: an error code or a flag.
            const bool isError = stream_.at(record.body + 7) != 0;
            put(BodyU16(stream_, record, 0), BodyU16(stream_, record, 2),
                isError ? Cell::ErrorValue(ErrorText(value)) : Cell::Boolean(value != 0));
            break;
        }
        case biff::Formula: {
            if (!need(20))
                return Broken(QStringLiteral("formula cell"));
            const int row = BodyU16(stream_, record, 0);
            const int column = BodyU16(stream_, record, 2);
            // The result fills 8 bytes from offset 6. 0xFFFF in its top two bytes would make a
            // double a NaN, so the format uses that pattern to mark results that are not numbers.
            if (BodyU16(stream_, record, 12) != 0xFFFF) {
                put(row, column, NumberCell(BodyF64(stream_, record, 6), BodyU16(stream_, record, 4)));
                break;
            }
            const quint8 kind = quint8(stream_.at(record.body + 6));
            const quint8 value = quint8(stream_.at(record.body + 8));
            if (kind == 0) {
                // Other records, such as a shared formula, may stand between the formula and its
                // text, so the place is remembered until the STRING record comes.
                pendingRow = row;
                pendingColumn = column;
            } else if (kind == 1) {
                put(row, column, Cell::Boolean(value != 0));
            } else if (kind == 2) {
                put(row, column, Cell::ErrorValue(ErrorText(value)));
            }
            break;
        }
        case biff::String: {
            Fragments body = Continued(stream_, record, records, &error);
            QString text;
            if (!body.String(false, &text))
                return Broken(QStringLiteral("formula text"));
            if (!counts_.AddText(text.size()))
                return counts_.Refusal();
            if (pendingRow >= 0 && !text.isEmpty())
                put(pendingRow, pendingColumn, Cell::Text(text));
            // The text is taken, so a further STRING record without a formula of its own places
            // nothing. The column needs no reset, being read only while pendingRow is set.
            pendingRow = -1;
            break;
        }
        default:
            break;
        }
    }
    // Tested before the depth, since a cut-off stream also leaves the depth above 0 and its own
    // reason says more.
    if (!error.isEmpty())
        return error;
    if (depth > 0)
        return Broken(QStringLiteral("sheet without end"));
    // The sort must be stable: records for the same cell stay in stream order, so the last of them
    // is the one that counts.
    std::stable_sort(placed.begin(), placed.end(), [](const PlacedCell &a, const PlacedCell &b) {
        return a.row != b.row ? a.row < b.row : a.cell.column < b.cell.column;
    });
    std::vector<RowCell> cells;
    for (size_t i = 0; i < placed.size(); ++i) {
        const int row = placed[i].row;
        const bool rowEnds = i + 1 == placed.size() || placed[i + 1].row != row;
        // With 5 and then 7 recorded for one cell, the entry holding 5 sees its twin behind it and
        // is passed over.
        if (!rowEnds && placed[i + 1].cell.column == placed[i].cell.column)
            continue; // a later record for the cell replaces this one
        // Empty cells go only now, after they have replaced what came before them. Cells are also
        // counted here rather than in `put`, so replaced and empty ones do not use up the limit.
        if (placed[i].cell.cell.kind != CellKind::Empty) {
            if (!counts_.AddCell())
                return counts_.Refusal();
            cells.push_back(std::move(placed[i].cell));
        }
        // A row left with no cells is not handed to onRow.
        if (!rowEnds || cells.empty())
            continue;
        // A handler that stops early is no failure: the result is still the empty text.
        if (!onRow(row, cells))
            break;
        cells.clear();
    }
    return {};
}

} // namespace

std::unique_ptr<WorkbookReader> OpenXlsWorkbook(const QByteArray &workbookStream, const ReadLimits &limits,
                                                QString *error)
{
    // The reader is handed out only once its globals are read; on an error it is destroyed here
    // and the caller gets null with the reason.
    auto reader = std::make_unique<XlsReader>(workbookStream, limits);
    *error = reader->ReadGlobals();
    if (!error->isEmpty())
        return nullptr;
    return reader;
}

} // namespace sheet
