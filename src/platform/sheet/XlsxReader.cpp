// The xlsx reader: the package's parts streamed out of the zip with libzip into our XmlScanner, so that a
// sheet of any size is read in constant memory. Every part is counted while it is unpacked: a part larger
// than the limits or packed far tighter than XML ever is (a zip bomb), or all parts together past their
// limit, stop the read. Of the parts a part names only the first of each kind is read, so that no part
// is read twice; the shared strings and cell formats are read with the first sheet, not to list the
// sheets.
#include "platform/sheet/CellRules.h"
#include "platform/sheet/NumberFormats.h"
#include "platform/sheet/ReadCounts.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/XmlScanner.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <zip.h>

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace sheet
{

namespace
{

constexpr int maxRows = 1048576;
constexpr int maxColumns = 16384;
constexpr qint64 tightPartFloor = qint64(16) << 20; // parts below this may be packed as tight as they like
constexpr qint64 maxEntries = 100000;
// One text or value: Excel holds at most 32 767 characters in a cell.
constexpr qint64 maxElementCharacters = qint64(1) << 20;

QString Broken(const QString &detail)
{
    return QStringLiteral("xlsx 文件已损坏或不完整（%1）").arg(detail);
}

struct ZipCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// One part of the package, unpacked as it is read. Every part is counted while it is unpacked: a part
// larger than the limits or packed far tighter than XML ever is (a zip bomb) stops the read, and so do
// all the parts a reader unpacks together (`unpacked`) past their limit.
class PartStream
{
  public:
    PartStream(zip_t *archive, zip_int64_t index, const ReadLimits &limits, qint64 *unpacked, QString *error)
        : limits_(limits), total_(unpacked)
    {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, zip_uint64_t(index), 0, &stat) != 0) {
            *error = Broken(QString::fromUtf8(zip_strerror(archive)));
            return;
        }
        packed_ = (stat.valid & ZIP_STAT_COMP_SIZE) ? qint64(stat.comp_size) : 0;
        if ((stat.valid & ZIP_STAT_SIZE) && !Allowed(qint64(stat.size))) {
            *error = bombError_;
            return;
        }
        file_.reset(zip_fopen_index(archive, zip_uint64_t(index), 0));
        if (!file_) {
            const int code = zip_error_code_zip(zip_get_error(archive));
            *error = code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP
                         ? QStringLiteral("工作簿设有打开密码，请在 Excel 中取消密码后再导入")
                         : Broken(QString::fromUtf8(zip_strerror(archive)));
        }
    }

    // Up to `size` more bytes of the part into `buffer`: how many, 0 at its end, -1 with Error() set.
    qint64 Read(char *buffer, qint64 size)
    {
        const zip_int64_t got = zip_fread(file_.get(), buffer, zip_uint64_t(size));
        if (got < 0) {
            error_ = Broken(QString::fromUtf8(zip_file_strerror(file_.get())));
            return -1;
        }
        unpacked_ += got;
        *total_ += got;
        if (!Allowed(unpacked_)) {
            error_ = bombError_;
            return -1;
        }
        if (*total_ > limits_.maxUnpackedBytes) {
            error_ = QStringLiteral("工作簿解压后超过 %1 MB，无法读取").arg(limits_.maxUnpackedBytes >> 20);
            return -1;
        }
        return got;
    }

    const QString &Error() const { return error_; }

  private:
    bool Allowed(qint64 size) const
    {
        if (size > limits_.maxPartBytes)
            return false;
        return size <= tightPartFloor ||
               double(size) <= double(std::max<qint64>(packed_, 1)) * limits_.maxCompression;
    }

    const ReadLimits &limits_;
    qint64 *total_;
    std::unique_ptr<zip_file_t, ZipFileCloser> file_;
    qint64 packed_ = 0;
    qint64 unpacked_ = 0;
    QString error_;
    const QString bombError_ = QStringLiteral("工作簿解压后过大（可能是恶意压缩文件），无法读取");
};

// A part of the package as a stream of XML tokens.
class ScannedPart
{
  public:
    ScannedPart(zip_t *archive, zip_int64_t index, const ReadLimits &limits, qint64 *unpacked, QString *error)
        : stream_(archive, index, limits, unpacked, error),
          scanner_([this](char *buffer, qint64 size) { return stream_.Read(buffer, size); })
    {
    }

    // The next token; Invalid with Error() set when the part is broken or too large.
    XmlScanner::Token Next() { return scanner_.Next(); }
    std::string_view Name() const { return scanner_.Name(); }
    QString Attribute(std::string_view name) { return scanner_.Attribute(name); }
    std::string_view AttributeBytes(std::string_view name) { return scanner_.AttributeBytes(name); }
    QString Error() const
    {
        if (!tooLong_.isEmpty())
            return tooLong_;
        return stream_.Error().isEmpty() ? Broken(scanner_.Error()) : stream_.Error();
    }

    // The text of the element just started, up to its end; phonetic runs (rPh) are left out. With a null
    // `text` the element is only passed over. False at a broken part or a text longer than a cell holds
    // many times over.
    bool ElementText(QString *text)
    {
        if (text)
            text->clear();
        int depth = 1;
        int skipping = 0;
        while (depth > 0) {
            const XmlScanner::Token token = Next();
            if (token == XmlScanner::Token::Invalid || token == XmlScanner::Token::EndDocument)
                return false;
            if (token == XmlScanner::Token::StartElement) {
                ++depth;
                if (skipping || Name() == "rPh")
                    ++skipping;
            } else if (token == XmlScanner::Token::EndElement) {
                --depth;
                if (skipping)
                    --skipping;
            } else if (!skipping && text) {
                text->append(scanner_.Text());
                if (text->size() > maxElementCharacters) {
                    tooLong_ = Broken(QStringLiteral("一段文本超过 %1 个字符").arg(maxElementCharacters));
                    return false;
                }
            }
        }
        return true;
    }

  private:
    PartStream stream_;
    XmlScanner scanner_;
    QString tooLong_;
};

// "_x000D_" and the like stand for characters XML cannot hold.
QString Unescaped(const QString &text)
{
    if (!text.contains(QStringLiteral("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && text.at(i + 6) == u'_') {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

// A whole number of decimal digits, at most `max`; false for anything else.
bool ParseNumber(std::string_view digits, qint64 max, qint64 *number)
{
    if (digits.empty())
        return false;
    qint64 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
        if (value > max)
            return false;
    }
    *number = value;
    return true;
}

// The 0-based column of a reference such as "A1" or "XFD1048576"; false when the reference is not one.
bool ParseReference(std::string_view reference, int *column)
{
    size_t i = 0;
    qint64 col = 0;
    while (i < reference.size() &&
           ((reference[i] >= 'A' && reference[i] <= 'Z') || (reference[i] >= 'a' && reference[i] <= 'z'))) {
        col = col * 26 + ((reference[i] & ~0x20) - 'A' + 1);
        if (col > maxColumns)
            return false;
        ++i;
    }
    qint64 row = 0;
    if (col == 0 || !ParseNumber(reference.substr(i), maxRows, &row) || row < 1)
        return false;
    *column = int(col - 1);
    return true;
}

QString Shown(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(std::min<size_t>(bytes.size(), 20)));
}

// Part names inside the package: a target relative to the folder of the part that names it.
QString Resolve(const QString &folder, const QString &target)
{
    QStringList parts = target.startsWith(u'/') ? QStringList() : folder.split(u'/', Qt::SkipEmptyParts);
    for (const QString &piece : target.split(u'/', Qt::SkipEmptyParts)) {
        if (piece == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (piece != QLatin1String(".")) {
            parts << piece;
        }
    }
    return parts.join(u'/');
}

QString FolderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// What a cell's value is, by its type attribute (t).
enum class ValueType { Number, SharedString, InlineString, FormulaText, Boolean, ErrorValue, IsoDate };

ValueType TypeOf(std::string_view type)
{
    static constexpr std::pair<std::string_view, ValueType> types[] = {
        {"s", ValueType::SharedString},  {"inlineStr", ValueType::InlineString},
        {"str", ValueType::FormulaText}, {"b", ValueType::Boolean},
        {"e", ValueType::ErrorValue},    {"d", ValueType::IsoDate}};
    for (const auto &[name, value] : types)
        if (name == type)
            return value;
    return ValueType::Number; // "n" or none
}

// The parts a part names that the reader reads: the first of each kind, and the worksheets by their ids.
struct Relationships {
    QString officeDocument;
    QString sharedStrings;
    QString styles;
    QHash<QString, QString> worksheets;
};

class XlsxReader : public WorkbookReader
{
  public:
    explicit XlsxReader(const ReadLimits &limits) : limits_(limits), counts_(limits) {}

    QString Open(const QString &path);
    QString ReadSheet(int index, const RowHandler &onRow) override;

  private:
    // Opens a part; null with *error set when it is missing or cannot be read.
    std::unique_ptr<ScannedPart> Part(const QString &name, QString *error);
    // Calls onElement at each start and end of an element of the part; a text it returns stops the read
    // and is returned.
    QString EachElement(const QString &part,
                        const std::function<QString(ScannedPart &, bool start)> &onElement);
    QString ReadRelationships(const QString &part, Relationships *out);
    QString ReadWorkbook(const QString &part);
    // The shared strings and the cell formats, read with the first sheet.
    QString ReadSheetGlobals();
    QString ReadStyles(const QString &part);
    QString ReadSharedStrings(const QString &part);
    Cell NumberCell(const QString &value, int style, QString *error) const;
    // The cell of a <c> element just started, its value read up to its end; its type from `type`.
    QString ReadCell(ScannedPart &part, ValueType type, int style, Cell *cell);

    const ReadLimits limits_;
    ReadCounts counts_;
    qint64 unpacked_ = 0; // all parts together
    std::unique_ptr<zip_t, ZipCloser> archive_;
    bool date1904_ = false;
    QStringList sheetParts_; // of each sheet in sheetNames_
    QString sharedStringsPart_;
    QString stylesPart_;
    std::optional<QString> globalsError_; // set once the shared strings and cell formats were read
    std::vector<QString> strings_;
    std::vector<DateShown> styles_;
};

std::unique_ptr<ScannedPart> XlsxReader::Part(const QString &name, QString *error)
{
    const zip_int64_t index = zip_name_locate(archive_.get(), name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0) {
        *error = Broken(QStringLiteral("part %1 missing").arg(name));
        return nullptr;
    }
    auto part = std::make_unique<ScannedPart>(archive_.get(), index, limits_, &unpacked_, error);
    return error->isEmpty() ? std::move(part) : nullptr;
}

QString XlsxReader::EachElement(const QString &partName,
                                const std::function<QString(ScannedPart &, bool start)> &onElement)
{
    QString error;
    std::unique_ptr<ScannedPart> part = Part(partName, &error);
    if (!part)
        return error;
    for (;;) {
        const XmlScanner::Token token = part->Next();
        if (token == XmlScanner::Token::Invalid)
            return part->Error();
        if (token == XmlScanner::Token::EndDocument)
            return {};
        if (token == XmlScanner::Token::StartElement || token == XmlScanner::Token::EndElement) {
            error = onElement(*part, token == XmlScanner::Token::StartElement);
            if (!error.isEmpty())
                return error;
        }
    }
}

QString XlsxReader::ReadRelationships(const QString &part, Relationships *out)
{
    const QString folder = FolderOf(part);
    const QString name = (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") +
                         part.section(u'/', -1) + QStringLiteral(".rels");
    return EachElement(name, [&](ScannedPart &xml, bool start) {
        if (!start || xml.Name() != "Relationship" || xml.AttributeBytes("TargetMode") == "External")
            return QString();
        const std::string_view type = xml.AttributeBytes("Type");
        const std::string_view kind = type.substr(std::min(type.size(), type.rfind('/') + 1));
        QString *first = kind == "officeDocument"  ? &out->officeDocument
                         : kind == "sharedStrings" ? &out->sharedStrings
                         : kind == "styles"        ? &out->styles
                                                   : nullptr;
        if ((first && !first->isEmpty()) || (!first && kind != "worksheet"))
            return QString(); // a second of its kind, or a part the reader does not read
        const QString target = Resolve(folder, xml.Attribute("Target"));
        if (first) {
            *first = target;
            return QString();
        }
        const QString id = xml.Attribute("Id");
        if (!counts_.AddSheetPart(id.size() + target.size()))
            return counts_.Refusal();
        out->worksheets.insert(id, target);
        return QString();
    });
}

QString XlsxReader::Open(const QString &path)
{
    int code = 0;
    archive_.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code));
    if (!archive_)
        return QStringLiteral("不是 Excel 工作簿或文件已损坏（zip：%1）").arg(code);
    if (zip_get_num_entries(archive_.get(), 0) > maxEntries)
        return Broken(QStringLiteral("too many parts"));

    Relationships package;
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    if (ReadRelationships(QString(), &package).isEmpty() && !package.officeDocument.isEmpty())
        workbookPart = package.officeDocument;
    if (workbookPart.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive))
        return QStringLiteral("不支持 Excel 二进制工作簿（xlsb），请另存为 xlsx 后再导入");
    return ReadWorkbook(workbookPart);
}

QString XlsxReader::ReadWorkbook(const QString &part)
{
    Relationships relationships;
    QString error = ReadRelationships(part, &relationships);
    if (!error.isEmpty())
        return error;
    sharedStringsPart_ = relationships.sharedStrings;
    stylesPart_ = relationships.styles;
    return EachElement(part, [&](ScannedPart &xml, bool start) {
        if (start && xml.Name() == "workbookPr") {
            const std::string_view value = xml.AttributeBytes("date1904");
            date1904_ = value == "1" || value == "true";
        } else if (start && xml.Name() == "sheet") {
            // The relationship id is r:id; the scanner gives attributes by their local names.
            const auto target = relationships.worksheets.constFind(xml.Attribute("id"));
            if (target != relationships.worksheets.constEnd()) {
                const QString name = xml.Attribute("name");
                if (!counts_.AddSheet(name.size()))
                    return counts_.Refusal();
                sheetNames_ << name;
                sheetParts_ << *target;
            }
        }
        return QString();
    });
}

QString XlsxReader::ReadSheetGlobals()
{
    if (!globalsError_) {
        QString error;
        if (!sharedStringsPart_.isEmpty())
            error = ReadSharedStrings(sharedStringsPart_);
        if (error.isEmpty() && !stylesPart_.isEmpty())
            error = ReadStyles(stylesPart_);
        globalsError_ = error;
    }
    return *globalsError_;
}

QString XlsxReader::ReadStyles(const QString &part)
{
    QHash<int, DateShown> formats;
    bool inCellFormats = false;
    return EachElement(part, [&](ScannedPart &xml, bool start) {
        const std::string_view name = xml.Name();
        qint64 id = 0;
        if (name == "cellXfs") {
            inCellFormats = start;
        } else if (start && name == "numFmt") {
            if (!ParseNumber(xml.AttributeBytes("numFmtId"), INT_MAX, &id))
                return QString(); // a format no cell can name
            if (!formats.contains(int(id)) && !counts_.AddNumberFormat())
                return counts_.Refusal();
            formats.insert(int(id), DateShownBy(int(id), xml.Attribute("formatCode")));
        } else if (start && name == "xf" && inCellFormats) {
            ParseNumber(xml.AttributeBytes("numFmtId"), INT_MAX, &id);
            const auto format = formats.constFind(int(id));
            styles_.push_back(format != formats.constEnd() ? *format : DateShownBy(int(id), QString()));
        }
        return QString();
    });
}

QString XlsxReader::ReadSharedStrings(const QString &part)
{
    QString error;
    std::unique_ptr<ScannedPart> xml = Part(part, &error);
    if (!xml)
        return error;
    for (;;) {
        const XmlScanner::Token token = xml->Next();
        if (token == XmlScanner::Token::Invalid)
            return xml->Error();
        if (token == XmlScanner::Token::EndDocument)
            return {};
        if (token != XmlScanner::Token::StartElement || xml->Name() != "si")
            continue;
        QString text;
        if (!xml->ElementText(&text))
            return xml->Error();
        if (!counts_.AddSharedString(text.size()))
            return counts_.Refusal();
        strings_.push_back(Unescaped(text));
    }
}

Cell XlsxReader::NumberCell(const QString &value, int style, QString *error) const
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok) {
        // A well-formed number past what a double holds is a cell that cannot be read, not a damaged file.
        static const QRegularExpression wellFormed(
            QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
        if (wellFormed.match(value).hasMatch())
            return Cell::ErrorValue(QStringLiteral("#NUM!"));
        *error = Broken(QStringLiteral("number \"%1\"").arg(value.left(40)));
        return {};
    }
    if (style >= 0 && size_t(style) < styles_.size() && styles_[size_t(style)].date)
        return CellFromDayNumber(number, date1904_, styles_[size_t(style)].timeOfDay);
    return Cell::Number(number);
}

QString XlsxReader::ReadCell(ScannedPart &part, ValueType type, int style, Cell *cell)
{
    // The cell's value (v) or inline string (is); the formula (f) and anything else are passed over.
    QString value, inlineText;
    bool hasValue = false;
    for (int depth = 1; depth > 0;) {
        const XmlScanner::Token inner = part.Next();
        if (inner == XmlScanner::Token::Invalid || inner == XmlScanner::Token::EndDocument)
            return part.Error();
        if (inner == XmlScanner::Token::EndElement) {
            --depth;
        } else if (inner == XmlScanner::Token::StartElement) {
            QString *text = part.Name() == "v" ? &value : part.Name() == "is" ? &inlineText : nullptr;
            if (!part.ElementText(text))
                return part.Error();
            hasValue = hasValue || text == &value;
        }
    }
    *cell = {};
    QString error;
    switch (type) {
    case ValueType::InlineString:
        if (!inlineText.isEmpty())
            *cell = Cell::Text(Unescaped(inlineText));
        break;
    case ValueType::SharedString: {
        if (!hasValue)
            break; // a cell with only a format
        bool ok = false;
        const qint64 string = value.toLongLong(&ok);
        if (!ok || string < 0 || size_t(string) >= strings_.size())
            return Broken(QStringLiteral("shared string number %1").arg(value.left(20)));
        if (!strings_[size_t(string)].isEmpty())
            *cell = Cell::Text(strings_[size_t(string)]);
        break;
    }
    case ValueType::FormulaText:
        if (!value.isEmpty())
            *cell = Cell::Text(Unescaped(value));
        break;
    case ValueType::Boolean:
        if (hasValue)
            *cell = Cell::Boolean(value.trimmed() == QLatin1String("1") ||
                                  value.trimmed() == QLatin1String("true"));
        break;
    case ValueType::ErrorValue:
        if (hasValue)
            *cell = Cell::ErrorValue(value);
        break;
    case ValueType::IsoDate: {
        if (!hasValue)
            break;
        // A date alone has ten characters; anything longer is read whole as a date and time (the date
        // parse would take the date in front of a time and drop the time). A time alone holds no date: it
        // stays the number it is in a day.
        const QString iso = value.trimmed();
        const QDate day = iso.size() == 10 ? QDate::fromString(iso, Qt::ISODate) : QDate();
        const QDateTime when = day.isValid() ? QDateTime() : QDateTime::fromString(iso, Qt::ISODateWithMs);
        const QTime time = QTime::fromString(iso, Qt::ISODateWithMs);
        if (time.isValid())
            *cell = Cell::Number(time.msecsSinceStartOfDay() / 86400000.0);
        else if (day.isValid())
            *cell = Cell::Date(day);
        else if (when.isValid())
            *cell = when.time() == QTime(0, 0) ? Cell::Date(when.date()) : Cell::DateTime(when);
        else
            return Broken(QStringLiteral("date \"%1\"").arg(value.left(40)));
        break;
    }
    case ValueType::Number:
        if (hasValue && !value.trimmed().isEmpty())
            *cell = NumberCell(value.trimmed(), style, &error);
        break;
    }
    // Texts a cell holds of its own count against the characters the reader keeps (shared strings were
    // counted once, when they were read).
    if (error.isEmpty() && type != ValueType::SharedString &&
        (cell->kind == CellKind::Text || cell->kind == CellKind::Error) &&
        !counts_.AddText(cell->value.toString().size()))
        return counts_.Refusal();
    return error;
}

QString XlsxReader::ReadSheet(int index, const RowHandler &onRow)
{
    if (index < 0 || index >= sheetParts_.size())
        return QStringLiteral("工作簿中没有第 %1 个工作表").arg(index + 1);
    QString error = ReadSheetGlobals();
    if (!error.isEmpty())
        return error;
    std::unique_ptr<ScannedPart> part = Part(sheetParts_.at(index), &error);
    if (!part)
        return error;
    std::vector<RowCell> cells;
    int row = -1;
    int nextColumn = 0;
    bool inData = false;
    for (;;) {
        const XmlScanner::Token token = part->Next();
        if (token == XmlScanner::Token::Invalid)
            return part->Error();
        if (token == XmlScanner::Token::EndDocument)
            return {};
        const std::string_view name = part->Name();
        if (token == XmlScanner::Token::EndElement) {
            if (name == "sheetData")
                inData = false;
            if (name == "row" && inData) {
                if (!cells.empty() && !onRow(row, cells))
                    return {};
                cells.clear();
            }
            continue;
        }
        if (token != XmlScanner::Token::StartElement)
            continue;
        if (name == "sheetData") {
            inData = true;
            continue;
        }
        if (!inData)
            continue;
        if (name == "row") {
            // Rows come in ascending order, each once: Excel refuses a file whose rows repeat or go back,
            // and reading such a row again would hold its cells again.
            const std::string_view number = part->AttributeBytes("r");
            qint64 given = row + 2;
            if (!number.empty() && !ParseNumber(number, maxRows, &given))
                return Broken(QStringLiteral("row %1").arg(Shown(number)));
            if (given < 1 || given > maxRows)
                return Broken(QStringLiteral("row %1").arg(given));
            if (given <= row + 1)
                return Broken(QStringLiteral("第 %1 行重复或不在上一行之后").arg(given));
            row = int(given - 1);
            nextColumn = 0;
            continue;
        }
        if (name != "c")
            continue;
        int column = nextColumn;
        const std::string_view reference = part->AttributeBytes("r");
        if (!reference.empty() && !ParseReference(reference, &column))
            return Broken(QStringLiteral("cell %1").arg(Shown(reference)));
        if (column >= maxColumns)
            return Broken(QStringLiteral("column beyond XFD"));
        if (column < nextColumn)
            return Broken(QStringLiteral("单元格 %1 重复或不在上一单元格之后").arg(CellAddress(row, column)));
        nextColumn = column + 1;
        const ValueType type = TypeOf(part->AttributeBytes("t"));
        qint64 style = 0;
        ParseNumber(part->AttributeBytes("s"), INT_MAX, &style);
        Cell cell;
        error = ReadCell(*part, type, int(style), &cell);
        if (!error.isEmpty())
            return error;
        if (cell.kind == CellKind::Empty)
            continue;
        if (!counts_.AddCell())
            return counts_.Refusal();
        cells.push_back({column, std::move(cell)});
    }
}

} // namespace

std::unique_ptr<WorkbookReader> OpenXlsxWorkbook(const QString &path, const ReadLimits &limits,
                                                 QString *error)
{
    auto reader = std::make_unique<XlsxReader>(limits);
    *error = reader->Open(path);
    if (!error->isEmpty())
        return nullptr;
    return reader;
}

} // namespace sheet
