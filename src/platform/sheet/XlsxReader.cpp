// The xlsx reader: the package's parts streamed out of the zip with libzip into an XML reader (our
// XmlScanner for the large worksheets and shared strings, QXmlStreamReader where namespaces matter), so
// that a sheet of any size is read in constant memory. Every part is counted while it is unpacked: a part
// larger than the limits or packed far tighter than XML ever is (a zip bomb) stops the read.
#include "platform/sheet/NumberFormats.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/XmlScanner.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zip.h>

#include <functional>
#include <memory>

namespace sheet
{

namespace
{

constexpr int maxRows = 1048576;
constexpr int maxColumns = 16384;
constexpr qint64 tightPartFloor = qint64(16) << 20; // parts below this may be packed as tight as they like
constexpr qint64 maxEntries = 100000;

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
// larger than the limits or packed far tighter than XML ever is (a zip bomb) stops the read.
class PartStream
{
  public:
    PartStream(zip_t *archive, zip_int64_t index, const ReadLimits &limits, QString *error) : limits_(limits)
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
        if (!Allowed(unpacked_)) {
            error_ = bombError_;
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

    const ReadLimits limits_;
    std::unique_ptr<zip_file_t, ZipFileCloser> file_;
    qint64 packed_ = 0;
    qint64 unpacked_ = 0;
    QString error_;
    const QString bombError_ = QStringLiteral("工作簿解压后过大（可能是恶意压缩文件），无法读取");
};

// A small part of the package as a stream of XML tokens, namespaces resolved (QXmlStreamReader).
class XmlPart
{
  public:
    XmlPart(zip_t *archive, zip_int64_t index, const ReadLimits &limits, QString *error)
        : stream_(archive, index, limits, error)
    {
    }

    // The next token; Invalid with Error() set when the part is broken or too large.
    QXmlStreamReader::TokenType Next()
    {
        for (;;) {
            const QXmlStreamReader::TokenType token = xml_.readNext();
            if (token == QXmlStreamReader::DTD) {
                error_ = Broken(QStringLiteral("document type declaration"));
                return QXmlStreamReader::Invalid;
            }
            if (token != QXmlStreamReader::Invalid)
                return token;
            if (xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError || finished_) {
                error_ = Broken(xml_.errorString());
                return QXmlStreamReader::Invalid;
            }
            char buffer[1 << 16];
            const qint64 got = stream_.Read(buffer, sizeof buffer);
            if (got < 0) {
                error_ = stream_.Error();
                return QXmlStreamReader::Invalid;
            }
            if (got == 0)
                finished_ = true;
            else
                xml_.addData(QByteArray(buffer, qsizetype(got)));
        }
    }

    QXmlStreamReader &Xml() { return xml_; }
    const QString &Error() const { return error_; }

  private:
    PartStream stream_;
    QXmlStreamReader xml_;
    bool finished_ = false;
    QString error_;
};

// A large part of the package (a worksheet, the shared strings) through the fast scanner.
class ScannedPart
{
  public:
    ScannedPart(zip_t *archive, zip_int64_t index, const ReadLimits &limits, QString *error)
        : stream_(archive, index, limits, error),
          scanner_([this](char *buffer, qint64 size) { return stream_.Read(buffer, size); })
    {
    }

    // The next token; Invalid with Error() set when the part is broken or too large.
    XmlScanner::Token Next() { return scanner_.Next(); }
    std::string_view Name() const { return scanner_.Name(); }
    QString Attribute(std::string_view name) { return scanner_.Attribute(name); }
    QString Error() const { return stream_.Error().isEmpty() ? Broken(scanner_.Error()) : stream_.Error(); }

    // The text of the element just started, up to its end; phonetic runs (rPh) are left out.
    bool ElementText(QString *text)
    {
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
            } else if (!skipping) {
                text->append(scanner_.Text());
            }
        }
        return true;
    }

  private:
    PartStream stream_;
    XmlScanner scanner_;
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

// "A1" to 0-based row and column; false when the reference is not one.
bool ParseReference(QStringView reference, int *row, int *column)
{
    qsizetype i = 0;
    qint64 col = 0;
    while (i < reference.size() && reference[i].isLetter() && reference[i].unicode() < 128) {
        col = col * 26 + (reference[i].toUpper().unicode() - u'A' + 1);
        if (col > maxColumns)
            return false;
        ++i;
    }
    bool ok = false;
    const qint64 r = reference.mid(i).toLongLong(&ok);
    if (col == 0 || !ok || r < 1 || r > maxRows)
        return false;
    *row = int(r - 1);
    *column = int(col - 1);
    return true;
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

class XlsxReader : public WorkbookReader
{
  public:
    explicit XlsxReader(const ReadLimits &limits) : limits_(limits) {}

    QString Open(const QString &path);
    QString ReadSheet(int index, const RowHandler &onRow) override;

  private:
    struct Relationship {
        QString type;
        QString target; // resolved part name
    };

    // Opens a part (XmlPart or ScannedPart); null with *error set when it is missing or cannot be read.
    template <class PartKind> std::unique_ptr<PartKind> Part(const QString &name, QString *error) const;
    // Calls onElement at each start and end of an element of the part; a text it returns stops the read
    // and is returned.
    QString EachElement(const QString &part,
                        const std::function<QString(XmlPart &, bool start)> &onElement) const;
    QString Relationships(const QString &part, QHash<QString, Relationship> *out) const;
    QString ReadWorkbook(const QString &part);
    QString ReadStyles(const QString &part);
    QString ReadSharedStrings(const QString &part);
    Cell NumberCell(const QString &value, int style, QString *error) const;

    const ReadLimits limits_;
    std::unique_ptr<zip_t, ZipCloser> archive_;
    bool date1904_ = false;
    QStringList sheetParts_; // of each sheet in sheetNames_
    std::vector<QString> strings_;
    std::vector<bool> styleIsDate_;
    std::vector<bool> styleIsTimeOfDay_;
};

template <class PartKind>
std::unique_ptr<PartKind> XlsxReader::Part(const QString &name, QString *error) const
{
    const zip_int64_t index = zip_name_locate(archive_.get(), name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0) {
        *error = Broken(QStringLiteral("part %1 missing").arg(name));
        return nullptr;
    }
    auto part = std::make_unique<PartKind>(archive_.get(), index, limits_, error);
    return error->isEmpty() ? std::move(part) : nullptr;
}

QString XlsxReader::EachElement(const QString &partName,
                                const std::function<QString(XmlPart &, bool start)> &onElement) const
{
    QString error;
    std::unique_ptr<XmlPart> part = Part<XmlPart>(partName, &error);
    if (!part)
        return error;
    for (;;) {
        const auto token = part->Next();
        if (token == QXmlStreamReader::Invalid)
            return part->Error();
        if (token == QXmlStreamReader::EndDocument)
            return {};
        if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::EndElement) {
            error = onElement(*part, token == QXmlStreamReader::StartElement);
            if (!error.isEmpty())
                return error;
        }
    }
}

QString XlsxReader::Relationships(const QString &part, QHash<QString, Relationship> *out) const
{
    const QString folder = FolderOf(part);
    const QString name = (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") +
                         part.section(u'/', -1) + QStringLiteral(".rels");
    return EachElement(name, [&](XmlPart &xml, bool start) {
        const QXmlStreamAttributes attributes = xml.Xml().attributes();
        if (start && xml.Xml().name() == u"Relationship" &&
            attributes.value(QLatin1String("TargetMode")) != u"External")
            out->insert(attributes.value(QLatin1String("Id")).toString(),
                        {attributes.value(QLatin1String("Type")).toString(),
                         Resolve(folder, attributes.value(QLatin1String("Target")).toString())});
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

    QHash<QString, Relationship> packageRelationships;
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    if (Relationships(QString(), &packageRelationships).isEmpty())
        for (const Relationship &relationship : std::as_const(packageRelationships))
            if (relationship.type.endsWith(QLatin1String("/officeDocument")))
                workbookPart = relationship.target;
    if (workbookPart.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive))
        return QStringLiteral("不支持 Excel 二进制工作簿（xlsb），请另存为 xlsx 后再导入");
    return ReadWorkbook(workbookPart);
}

QString XlsxReader::ReadWorkbook(const QString &part)
{
    QHash<QString, Relationship> relationships;
    QString error = Relationships(part, &relationships);
    if (!error.isEmpty())
        return error;
    error = EachElement(part, [&](XmlPart &xml, bool start) {
        const QXmlStreamAttributes attributes = xml.Xml().attributes();
        if (start && xml.Xml().name() == u"workbookPr") {
            const auto value = attributes.value(QLatin1String("date1904"));
            date1904_ = value == u"1" || value == u"true";
        } else if (start && xml.Xml().name() == u"sheet") {
            QString id;
            for (const QXmlStreamAttribute &attribute : attributes)
                if (attribute.name() == u"id" && attribute.namespaceUri().contains(u"relationships"))
                    id = attribute.value().toString();
            const Relationship relationship = relationships.value(id);
            if (relationship.type.endsWith(QLatin1String("/worksheet"))) {
                sheetNames_ << attributes.value(QLatin1String("name")).toString();
                sheetParts_ << relationship.target;
            }
        }
        return QString();
    });
    for (auto it = relationships.cbegin(); error.isEmpty() && it != relationships.cend(); ++it) {
        if (it->type.endsWith(QLatin1String("/sharedStrings")))
            error = ReadSharedStrings(it->target);
        else if (it->type.endsWith(QLatin1String("/styles")))
            error = ReadStyles(it->target);
    }
    return error;
}

QString XlsxReader::ReadStyles(const QString &part)
{
    QHash<int, QString> formats;
    bool inCellFormats = false;
    return EachElement(part, [&](XmlPart &xml, bool start) {
        const auto name = xml.Xml().name();
        const QXmlStreamAttributes attributes = xml.Xml().attributes();
        if (name == u"cellXfs") {
            inCellFormats = start;
        } else if (start && name == u"numFmt") {
            formats.insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                           attributes.value(QLatin1String("formatCode")).toString());
        } else if (start && name == u"xf" && inCellFormats) {
            const int id = attributes.value(QLatin1String("numFmtId")).toInt();
            styleIsDate_.push_back(IsDateFormat(id, formats.value(id)));
            styleIsTimeOfDay_.push_back(IsTimeOfDayFormat(id, formats.value(id)));
        }
        return QString();
    });
}

QString XlsxReader::ReadSharedStrings(const QString &part)
{
    QString error;
    std::unique_ptr<ScannedPart> xml = Part<ScannedPart>(part, &error);
    if (!xml)
        return error;
    qint64 characters = 0;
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
        characters += text.size();
        if (characters > limits_.maxSharedStringChars)
            return QStringLiteral("工作簿的文本过多，无法读取");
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
    if (style >= 0 && size_t(style) < styleIsDate_.size() && styleIsDate_[size_t(style)])
        return CellFromDayNumber(number, date1904_, styleIsTimeOfDay_[size_t(style)]);
    return Cell::Number(number);
}

QString XlsxReader::ReadSheet(int index, const RowHandler &onRow)
{
    if (index < 0 || index >= sheetParts_.size())
        return QStringLiteral("工作簿中没有第 %1 个工作表").arg(index + 1);
    QString error;
    std::unique_ptr<ScannedPart> part = Part<ScannedPart>(sheetParts_.at(index), &error);
    if (!part)
        return error;
    std::vector<Cell> cells;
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
                while (!cells.empty() && cells.back().kind == CellKind::Empty)
                    cells.pop_back();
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
            const QString number = part->Attribute("r");
            const int given = number.isEmpty() ? row + 2 : number.toInt();
            if (given < 1 || given > maxRows)
                return Broken(QStringLiteral("row %1").arg(number.left(20)));
            row = given - 1;
            nextColumn = 0;
            continue;
        }
        if (name != "c")
            continue;
        int column = nextColumn;
        const QString reference = part->Attribute("r");
        if (!reference.isEmpty()) {
            int referencedRow;
            if (!ParseReference(reference, &referencedRow, &column))
                return Broken(QStringLiteral("cell %1").arg(reference.left(20)));
        }
        if (column >= maxColumns)
            return Broken(QStringLiteral("column beyond XFD"));
        nextColumn = column + 1;
        const QString type = part->Attribute("t");
        const QString styleText = part->Attribute("s");
        const int style = styleText.isEmpty() ? 0 : styleText.toInt();
        // The cell's value (v) or inline string (is); the formula (f) is left alone.
        QString value, inlineText;
        bool hasValue = false;
        for (int depth = 1; depth > 0;) {
            const XmlScanner::Token inner = part->Next();
            if (inner == XmlScanner::Token::Invalid || inner == XmlScanner::Token::EndDocument)
                return part->Error();
            if (inner == XmlScanner::Token::EndElement) {
                --depth;
            } else if (inner == XmlScanner::Token::StartElement) {
                if (part->Name() == "v") {
                    if (!part->ElementText(&value))
                        return part->Error();
                    hasValue = true;
                } else if (part->Name() == "is") {
                    if (!part->ElementText(&inlineText))
                        return part->Error();
                } else {
                    QString ignored;
                    if (!part->ElementText(&ignored))
                        return part->Error();
                }
            }
        }
        Cell cell;
        if (type == QLatin1String("inlineStr")) {
            if (!inlineText.isEmpty())
                cell = Cell::Text(Unescaped(inlineText));
        } else if (!hasValue) {
            // A cell with only a format.
        } else if (type == QLatin1String("s")) {
            bool ok = false;
            const qint64 string = value.toLongLong(&ok);
            if (!ok || string < 0 || size_t(string) >= strings_.size())
                return Broken(QStringLiteral("shared string number %1").arg(value.left(20)));
            if (!strings_[size_t(string)].isEmpty())
                cell = Cell::Text(strings_[size_t(string)]);
        } else if (type == QLatin1String("str")) {
            if (!value.isEmpty())
                cell = Cell::Text(Unescaped(value));
        } else if (type == QLatin1String("b")) {
            cell = Cell::Boolean(value.trimmed() == QLatin1String("1") ||
                                 value.trimmed() == QLatin1String("true"));
        } else if (type == QLatin1String("e")) {
            cell = Cell::ErrorValue(value);
        } else if (type == QLatin1String("d")) {
            // A date alone has ten characters; anything longer is read whole as a date and time (the
            // date parse would take the date in front of a time and drop the time). A time alone holds
            // no date: it stays the number it is in a day.
            const QString iso = value.trimmed();
            const QDate day = iso.size() == 10 ? QDate::fromString(iso, Qt::ISODate) : QDate();
            const QDateTime when =
                day.isValid() ? QDateTime() : QDateTime::fromString(iso, Qt::ISODateWithMs);
            const QTime time = QTime::fromString(iso, Qt::ISODateWithMs);
            if (time.isValid())
                cell = Cell::Number(time.msecsSinceStartOfDay() / 86400000.0);
            else if (day.isValid())
                cell = Cell::Date(day);
            else if (when.isValid())
                cell = when.time() == QTime(0, 0) ? Cell::Date(when.date()) : Cell::DateTime(when);
            else
                return Broken(QStringLiteral("date \"%1\"").arg(value.left(40)));
        } else if (!value.trimmed().isEmpty()) {
            cell = NumberCell(value.trimmed(), style, &error);
            if (!error.isEmpty())
                return error;
        }
        if (cells.size() <= size_t(column))
            cells.resize(size_t(column) + 1);
        cells[size_t(column)] = std::move(cell);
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
