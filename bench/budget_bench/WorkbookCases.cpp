// Workbooks read as the import wizard reads them: the sheet names when the file is chosen, then the chosen
// sheet's header and records. Files that claim a far larger extent than the cells they hold, or pack many
// small items tightly, beside everyday workbooks of 20 000 rows.
#include "BudgetCase.h"
#include "import/ImportSheet.h"
#include "platform/sheet/SheetExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <zip.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace
{

// A part of a package made piece by piece while libzip packs it, so that a part of hundreds of megabytes is
// never held whole: piece(i) for i from 0 to pieces - 1.
struct Part {
    QByteArray name;
    qint64 pieces = 1;
    std::function<QByteArray(qint64 index)> piece;
};

Part WholePart(const QByteArray &name, const QByteArray &text)
{
    return {name, 1, [text](qint64) { return text; }};
}

// The libzip source of one part.
struct PartSource {
    Part part;
    qint64 next = 0;
    QByteArray pending;
    qsizetype at = 0;
};

zip_int64_t ReadPart(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *source = static_cast<PartSource *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        source->next = 0;
        source->pending.clear();
        source->at = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        zip_uint64_t written = 0;
        while (written < length) {
            if (source->at == source->pending.size()) {
                if (source->next == source->part.pieces)
                    break;
                source->pending = source->part.piece(source->next++);
                source->at = 0;
                continue;
            }
            const qsizetype take = qsizetype(
                std::min<zip_uint64_t>(length - written, zip_uint64_t(source->pending.size() - source->at)));
            std::memcpy(static_cast<char *>(data) + written, source->pending.constData() + source->at,
                        size_t(take));
            source->at += take;
            written += zip_uint64_t(take);
        }
        return zip_int64_t(written);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT:
        zip_stat_init(static_cast<zip_stat_t *>(data));
        return sizeof(zip_stat_t);
    case ZIP_SOURCE_ERROR:
        return 2 * sizeof(int); // no error to tell: zeros
    case ZIP_SOURCE_FREE:
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

// Writes the package, every part packed as tightly as deflate packs it; returns the file's size, or -1.
qint64 WritePackage(const QString &path, const std::vector<Part> &parts)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return -1;
    for (const Part &part : parts) {
        zip_source_t *source = zip_source_function(
            archive, ReadPart, std::make_unique<PartSource>(PartSource{part, 0, {}, 0}).release());
        const zip_int64_t index = source ? zip_file_add(archive, part.name.constData(), source, 0) : -1;
        if (index < 0 || zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) != 0) {
            zip_discard(archive);
            return -1;
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return -1;
    }
    return QFileInfo(path).size();
}

const QByteArray mainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray relationshipTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A workbook of one sheet "数据" whose sheetData is `rows` (and whose shared strings, when given, are
// `sharedStrings`).
std::vector<Part> Workbook(const Part &rows, const std::optional<Part> &sharedStrings = std::nullopt)
{
    const QByteArray relationships = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas."
                                     "openxmlformats.org/package/2006/relationships\">";
    QByteArray workbookRelationships = relationships + "<Relationship Id=\"rId1\" Type=\"" +
                                       relationshipTypes + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    if (sharedStrings)
        workbookRelationships += "<Relationship Id=\"rId2\" Type=\"" + relationshipTypes +
                                 "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    std::vector<Part> parts{
        WholePart(
            "[Content_Types].xml",
            "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
            "content-types\"><Default Extension=\"rels\" ContentType=\"application/"
            "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
            "ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
            "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
            "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"),
        WholePart("_rels/.rels", relationships + "<Relationship Id=\"rId1\" Type=\"" + relationshipTypes +
                                     "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"),
        WholePart("xl/workbook.xml", "<?xml version=\"1.0\"?><workbook xmlns=\"" + mainNamespace +
                                         "\" xmlns:r=\"" + relationshipTypes +
                                         "\"><sheets><sheet name=\"数据\" sheetId=\"1\" r:id=\"rId1\"/>"
                                         "</sheets></workbook>"),
        WholePart("xl/_rels/workbook.xml.rels", workbookRelationships + "</Relationships>"),
    };
    const QByteArray head = "<?xml version=\"1.0\"?><worksheet xmlns=\"" + mainNamespace + "\"><sheetData>";
    const QByteArray tail = "</sheetData></worksheet>";
    parts.push_back(
        {"xl/worksheets/sheet1.xml", rows.pieces + 2, [rows, head, tail, count = rows.pieces](qint64 i) {
             return i == 0 ? head : i == count + 1 ? tail : rows.piece(i - 1);
         }});
    if (sharedStrings) {
        const QByteArray sstHead = "<?xml version=\"1.0\"?><sst xmlns=\"" + mainNamespace + "\">";
        parts.push_back(
            {"xl/sharedStrings.xml", sharedStrings->pieces + 2,
             [strings = *sharedStrings, sstHead, count = sharedStrings->pieces](qint64 i) {
                 return i == 0 ? sstHead : i == count + 1 ? QByteArray("</sst>") : strings.piece(i - 1);
             }});
    }
    return parts;
}

// `count` rows from row `first` on, row i made by `row(i)` (1-based row numbers).
Part Rows(qint64 count, std::function<QByteArray(qint64 row)> row, qint64 first = 1)
{
    return {{}, count, [row, first](qint64 i) { return row(first + i); }};
}

QByteArray Number(qint64 value)
{
    return QByteArray::number(value);
}

// Reads the workbook as the wizard does: the sheet names, then the first sheet's header and records.
budget::Outcome ReadAsTheWizard(const QString &path)
{
    QStringList names;
    QString error = ReadSheetNames(path, &names);
    ImportSheet sheet;
    if (error.isEmpty())
        error = ReadImportSheet(path, 0, &sheet);
    if (!error.isEmpty())
        return {true, error};
    return {false, QStringLiteral("%1 sheet(s), %2 columns, %3 records")
                       .arg(names.size())
                       .arg(sheet.columns.size())
                       .arg(sheet.records.size())};
}

QString CasePath(const QString &folder, const QString &extension)
{
    return QDir(folder).filePath(QStringLiteral("case.") + extension);
}

budget::Outcome ReadXlsx(const QString &folder)
{
    return ReadAsTheWizard(CasePath(folder, QStringLiteral("xlsx")));
}

budget::Outcome ReadXls(const QString &folder)
{
    return ReadAsTheWizard(CasePath(folder, QStringLiteral("xls")));
}

// Converts the folder's case.xlsx to case.xls with a headless LibreOffice of a profile of its own; returns
// the size of the xls, or -1.
qint64 SavedByLibreOffice(const QString &folder)
{
    QProcess office;
    office.start(
        QStringLiteral("soffice"),
        {QStringLiteral("-env:UserInstallation=file://") + QDir(folder).filePath(QStringLiteral("profile")),
         QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("xls"),
         QStringLiteral("--outdir"), folder, CasePath(folder, QStringLiteral("xlsx"))});
    if (!office.waitForFinished(300000) || office.exitCode() != 0)
        return -1;
    QFile::remove(CasePath(folder, QStringLiteral("xlsx")));
    return QFileInfo(CasePath(folder, QStringLiteral("xls"))).size();
}

// An everyday product list: code, name, unit, price, date, remark.
sheet::SheetData EverydayProducts(int rows)
{
    sheet::SheetData data;
    data.title = QStringLiteral("产品");
    for (const char *caption : {"*产品编号", "*产品名称", "单位", "进货价", "生产日期", "备注"})
        data.columns.push_back({QString::fromUtf8(caption)});
    for (int n = 1; n <= rows; ++n)
        data.rows.push_back({sheet::Cell::Text(QStringLiteral("P%1").arg(n, 6, 10, QLatin1Char('0'))),
                             sheet::Cell::Text(QStringLiteral("产品%1").arg(n)),
                             sheet::Cell::Text(QStringLiteral("个")), sheet::Cell::Number(n / 100.0),
                             sheet::Cell::Date(QDate(2024, 1, 1).addDays(n % 365)),
                             sheet::Cell::Text(n % 10 == 0 ? QStringLiteral("备注%1").arg(n) : QString())});
    return data;
}

qint64 WriteEveryday(const QString &folder, sheet::ExportFormat format)
{
    const QString path = CasePath(folder, sheet::ExportExtension(format));
    sheet::WriteSheetFile(format, path, EverydayProducts(20000));
    return QFileInfo(path).size();
}

const bool registered = [] {
    budget::Register({QStringLiteral("workbook"), QStringLiteral("xlsx-everyday-20000"),
                      QStringLiteral("an everyday xlsx of 20 000 product rows (our own writer)"),
                      [](const QString &folder) { return WriteEveryday(folder, sheet::ExportFormat::Xlsx); },
                      ReadXlsx});
    budget::Register({QStringLiteral("workbook"), QStringLiteral("xls-everyday-20000"),
                      QStringLiteral("an everyday xls of 20 000 product rows (our own writer)"),
                      [](const QString &folder) { return WriteEveryday(folder, sheet::ExportFormat::Xls); },
                      ReadXls});
    budget::Register({QStringLiteral("workbook"), QStringLiteral("xlsx-xfd-3000"),
                      QStringLiteral("xlsx: one number in column XFD on each of 3 000 rows"),
                      [](const QString &folder) {
                          return WritePackage(CasePath(folder, QStringLiteral("xlsx")),
                                              Workbook(Rows(3000, [](qint64 r) {
                                                  return "<row r=\"" + Number(r) + "\"><c r=\"XFD" +
                                                         Number(r) + "\"><v>" + Number(r) + "</v></c></row>";
                                              })));
                      },
                      ReadXlsx});
    budget::Register({QStringLiteral("workbook"), QStringLiteral("xlsx-row-repeated-3000"),
                      QStringLiteral("xlsx: row 2 (a number in XFD) given 3 000 times"),
                      [](const QString &folder) {
                          return WritePackage(
                              CasePath(folder, QStringLiteral("xlsx")), Workbook(Rows(3001, [](qint64 r) {
                                  return r == 1 ? QByteArray("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")
                                                : QByteArray("<row r=\"2\"><c r=\"XFD2\"><v>2</v></c></row>");
                              })));
                      },
                      ReadXlsx});
    budget::Register(
        {QStringLiteral("workbook"), QStringLiteral("xls-lo-iv-45000"),
         QStringLiteral("xls saved by LibreOffice: 45 000 rows, each a number in column IV"),
         [](const QString &folder) {
             if (WritePackage(CasePath(folder, QStringLiteral("xlsx")), Workbook(Rows(45000, [](qint64 r) {
                                  return "<row r=\"" + Number(r) + "\"><c r=\"IV" + Number(r) + "\"><v>" +
                                         Number(r) + "</v></c></row>";
                              }))) < 0)
                 return qint64(-1);
             return SavedByLibreOffice(folder);
         },
         ReadXls});
    budget::Register({QStringLiteral("workbook"), QStringLiteral("xlsx-sst-33m-empty"),
                      QStringLiteral("xlsx: 33 000 000 empty shared strings"),
                      [](const QString &folder) {
                          // A short random comment after every 1 000 strings keeps the part just inside the
                          // packing ratio the reader takes for a zip bomb.
                          const QByteArray thousand = QByteArray("<si><t/></si>").repeated(1000);
                          return WritePackage(
                              CasePath(folder, QStringLiteral("xlsx")),
                              Workbook(Rows(1,
                                            [](qint64) {
                                                return QByteArray(
                                                    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>");
                                            }),
                                       Part{{}, 33000, [thousand](qint64) {
                                                QByteArray noise(20, '\0');
                                                QRandomGenerator::global()->fillRange(
                                                    reinterpret_cast<quint32 *>(noise.data()), 5);
                                                return thousand + "<!--" + noise.toHex() + "-->";
                                            }}));
                      },
                      ReadXlsx});
    return true;
}();

} // namespace
