// Workbooks read as the import wizard reads them: the sheet names when the file is chosen, then the chosen
// sheet's header and records. Files that claim a far larger extent than the cells they hold, pack many small
// items tightly or make one item cost many times, beside everyday workbooks of 20 000 rows.
#include "BudgetCase.h"
#include "StreamedZip.h"
#include "import/ImportSheet.h"
#include "platform/sheet/BiffRecords.h"
#include "platform/sheet/CompoundFile.h"
#include "platform/sheet/SheetExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QtEndian>

#include <functional>
#include <optional>

namespace
{

using budget::Between;
using budget::Pieces;
using budget::Text;
using budget::WriteZip;

// `count` pieces of `text`, each followed by a comment of `noiseBytes` random bytes: a little noise keeps a
// part of repeated pieces just inside the packing ratio that the reader takes for a zip bomb.
Pieces Repeated(qint64 count, const QByteArray &text, int noiseBytes = 0)
{
    // The noise is made anew at each call, so two pieces of the same index differ in bytes but not
    // in length. Hex keeps it legal inside an XML comment, where raw bytes could form a double
    // hyphen. With 20 noise bytes a piece grows by 47: 40 digits and 7 characters of comment
    // marks.
    return {count, [text, noiseBytes](qint64) {
                QByteArray noise(noiseBytes, '\0');
                for (char &c : noise)
                    c = char(QRandomGenerator::global()->bounded(256));
                return noiseBytes > 0 ? text + "<!--" + noise.toHex() + "-->" : text;
            }};
}

// `count` rows, row r (1-based) made by `row(r)`.
Pieces Rows(qint64 count, std::function<QByteArray(qint64 row)> row)
{
    return {count, [row](qint64 i) { return row(i + 1); }};
}

const QByteArray mainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray relationshipTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// What a workbook of one sheet "数据" holds: the rows of its sheetData, the <si> elements of its shared
// strings and the elements of its style sheet where given, and more <Relationship> elements of the workbook
// and <sheet> elements in its sheet list where given.
struct Content {
    // The defaults give a valid workbook with an empty sheet, so a case sets just the fields it is
    // about. An absent optional leaves out both the part and its relationship, while an empty Text
    // would write a part without items.
    Pieces rows = Text({});
    std::optional<Pieces> sharedStrings = std::nullopt;
    std::optional<Pieces> styles = std::nullopt;
    Pieces moreRelationships = Text({});
    Pieces moreSheets = Text({});
};

QByteArray Relationship(const QByteArray &id, const QByteArray &type, const QByteArray &target)
{
    return "<Relationship Id=\"" + id + "\" Type=\"" + relationshipTypes + "/" + type + "\" Target=\"" +
           target + "\"/>";
}

// Writes case.xlsx into the folder; returns its size, or -1.
qint64 WriteXlsx(const QString &folder, const Content &content)
{
    const QByteArray relationships = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas."
                                     "openxmlformats.org/package/2006/relationships\">";
    // Left without its closing tag: the optional parts below append to it, and the closing tag is
    // added when the part itself is pushed, after them.
    QByteArray workbookRelationships =
        relationships + Relationship("rId1", "worksheet", "worksheets/sheet1.xml");
    std::vector<std::pair<QByteArray, Pieces>> parts{
        {"[Content_Types].xml",
         Text("<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
              "content-types\"><Default Extension=\"rels\" ContentType=\"application/"
              "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
              "ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" "
              "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
              "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
              "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>")},
        {"_rels/.rels", Text(relationships + Relationship("rId1", "officeDocument", "xl/workbook.xml") +
                             "</Relationships>")},
        {"xl/workbook.xml",
         Between("<?xml version=\"1.0\"?><workbook xmlns=\"" + mainNamespace + "\" xmlns:r=\"" +
                     relationshipTypes + "\"><sheets><sheet name=\"数据\" sheetId=\"1\" r:id=\"rId1\"/>",
                 content.moreSheets, "</sheets></workbook>")},
        {"xl/worksheets/sheet1.xml",
         Between("<?xml version=\"1.0\"?><worksheet xmlns=\"" + mainNamespace + "\"><sheetData>",
                 content.rows, "</sheetData></worksheet>")},
    };
    if (content.sharedStrings) {
        workbookRelationships += Relationship("rId2", "sharedStrings", "sharedStrings.xml");
        parts.push_back(
            {"xl/sharedStrings.xml", Between("<?xml version=\"1.0\"?><sst xmlns=\"" + mainNamespace + "\">",
                                             *content.sharedStrings, "</sst>")});
    }
    if (content.styles) {
        workbookRelationships += Relationship("rId3", "styles", "styles.xml");
        parts.push_back(
            {"xl/styles.xml", Between("<?xml version=\"1.0\"?><styleSheet xmlns=\"" + mainNamespace + "\">",
                                      *content.styles, "</styleSheet>")});
    }
    parts.push_back({"xl/_rels/workbook.xml.rels",
                     Between(workbookRelationships, content.moreRelationships, "</Relationships>")});
    return WriteZip(QDir(folder).filePath(QStringLiteral("case.xlsx")), parts);
}

QByteArray Number(qint64 value)
{
    return QByteArray::number(value);
}

// Row r with a number in the column.
QByteArray NumberIn(const QByteArray &column, qint64 row)
{
    return "<row r=\"" + Number(row) + "\"><c r=\"" + column + Number(row) + "\"><v>" + Number(row) +
           "</v></c></row>";
}

// A BIFF8 record.
QByteArray Record(quint16 type, const QByteArray &body)
{
    // The header is the type and the body's length, each 16 bits in little-endian order. The body
    // must stay below 65 536 bytes, or the length written would wrap.
    QByteArray record(4, '\0');
    qToLittleEndian<quint16>(type, record.data());
    qToLittleEndian<quint16>(quint16(body.size()), record.data() + 2);
    return record + body;
}

// Writes case.xls into the folder: a workbook stream of the global records `globals` and one sheet of the
// records `cells`; returns its size, or -1.
qint64 WriteXls(const QString &folder, const QByteArray &globals, const QByteArray &cells)
{
    const QByteArray bof = Record(sheet::biff::Bof, QByteArray::fromHex("0006050000000000000000000600000000"
                                                                        "00")
                                                        .left(16));
    QByteArray sheetBof = bof;
    // Offset 6 is the third byte of the body, as the 4 bytes of the record header come first.
    qToLittleEndian<quint16>(0x0010, sheetBof.data() + 6); // a worksheet
    const QByteArray eof = Record(sheet::biff::Eof, {});
    // The first 4 of these bytes are the position of the sheet's BOF record in the stream, filled
    // in below once the size of the globals is known.
    QByteArray boundSheet(6, '\0');
    boundSheet += QByteArray::fromHex("0200") + "S1"; // a worksheet named S1
    // The sheet begins right after the globals, so their size is its position. The 4 stands for
    // the header that Record adds to boundSheet. With empty globals this is 20 + 0 + 4 + 10 + 4 =
    // 38. Anything added to the globals of the stream below must be counted here too.
    const qsizetype globalsSize = bof.size() + globals.size() + 4 + boundSheet.size() + eof.size();
    qToLittleEndian<quint32>(quint32(globalsSize), boundSheet.data());
    const QByteArray stream =
        bof + globals + Record(sheet::biff::BoundSheet, boundSheet) + eof + sheetBof + cells + eof;
    const QString path = QDir(folder).filePath(QStringLiteral("case.xls"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(sheet::BuildCompoundFile({{QStringLiteral("Workbook"), stream}})) < 0)
        return -1;
    return file.size();
}

// Reads the workbook as the wizard does: the sheet names, then the first sheet's header and records.
budget::Outcome ReadAsTheWizard(const QString &path)
{
    // An empty error means success, so the sheet is read only after its names were. A failure of
    // either step ends as an outcome of true with the reader's message; otherwise the counts show
    // that the cells were really read.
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

budget::Outcome ReadXlsx(const QString &folder)
{
    return ReadAsTheWizard(QDir(folder).filePath(QStringLiteral("case.xlsx")));
}

budget::Outcome ReadXls(const QString &folder)
{
    return ReadAsTheWizard(QDir(folder).filePath(QStringLiteral("case.xls")));
}

// Converts the folder's case.xlsx to case.xls with a headless LibreOffice of a profile of its own; returns
// the size of the xls, or -1.
qint64 SavedByLibreOffice(const QString &folder)
{
    const QDir dir(folder);
    QProcess office;
    // A profile inside the case's folder keeps the call apart from a LibreOffice already running
    // for the user, which could otherwise take the request over.
    office.start(QStringLiteral("soffice"),
                 {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                  QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("xls"),
                  QStringLiteral("--outdir"), folder, dir.filePath(QStringLiteral("case.xlsx"))});
    // The wait is at most five minutes, and it also returns false when soffice could not be
    // started.
    if (!office.waitForFinished(300000) || office.exitCode() != 0)
        return -1;
    QFile::remove(dir.filePath(QStringLiteral("case.xlsx")));
    return QFileInfo(dir.filePath(QStringLiteral("case.xls"))).size();
}

// An everyday product list of 20 000 rows written by our own writer: code, name, unit, price, date, remark.
qint64 WriteEveryday(const QString &folder, sheet::ExportFormat format)
{
    sheet::SheetData data;
    data.title = QStringLiteral("产品");
    for (const char *caption : {"*产品编号", "*产品名称", "单位", "进货价", "生产日期", "备注"})
        data.columns.push_back({QString::fromUtf8(caption)});
    // The values vary by row but are the same on each run: codes P000001 to P020000, prices 0.01
    // to 200, dates that start again at 1 January 2024 every 365 rows, and a remark on each tenth
    // row, 2 000 in all.
    for (int n = 1; n <= 20000; ++n)
        data.rows.push_back({sheet::Cell::Text(QStringLiteral("P%1").arg(n, 6, 10, QLatin1Char('0'))),
                             sheet::Cell::Text(QStringLiteral("产品%1").arg(n)),
                             sheet::Cell::Text(QStringLiteral("个")), sheet::Cell::Number(n / 100.0),
                             sheet::Cell::Date(QDate(2024, 1, 1).addDays(n % 365)),
                             sheet::Cell::Text(n % 10 == 0 ? QStringLiteral("备注%1").arg(n) : QString())});
    const QString path = QDir(folder).filePath(QStringLiteral("case.") + sheet::ExportExtension(format));
    sheet::WriteSheetFile(format, path, data);
    return QFileInfo(path).size();
}

// Registers an xlsx case. The content is given as a function, called when the file is written, so
// that registering does not build the large strings of the cases.
void Xlsx(const char *name, const char *description, const std::function<Content()> &content)
{
    budget::Register({QStringLiteral("workbook"), QString::fromUtf8(name), QString::fromUtf8(description),
                      [content](const QString &folder) { return WriteXlsx(folder, content()); }, ReadXlsx});
}

// Runs while the program's static objects are initialised. It must stay cheap for that reason:
// files are made and read inside the registered functions, not here.
const bool registered = [] {
    const QString kind = QStringLiteral("workbook");
    budget::Register({kind, QStringLiteral("xlsx-everyday-20000"),
                      QStringLiteral("an everyday xlsx of 20 000 product rows (our own writer)"),
                      [](const QString &folder) { return WriteEveryday(folder, sheet::ExportFormat::Xlsx); },
                      ReadXlsx});
    budget::Register({kind, QStringLiteral("xls-everyday-20000"),
                      QStringLiteral("an everyday xls of 20 000 product rows (our own writer)"),
                      [](const QString &folder) { return WriteEveryday(folder, sheet::ExportFormat::Xls); },
                      ReadXls});
    // XFD is column 16 384, the last that xlsx allows. A reader that fills the whole extent would
    // make 3 000 x 16 384, about 49 million cells, for 3 000 numbers.
    Xlsx("xlsx-xfd-3000", "xlsx: one number in column XFD on each of 3 000 rows",
         [] { return Content{Rows(3000, [](qint64 row) { return NumberIn("XFD", row); })}; });
    Xlsx("xlsx-row-repeated-3000", "xlsx: row 2 (a number in XFD) given 3 000 times", [] {
        // Piece 1 is A1 and the pieces 2 to 3 001 are all cut to row 2, so XFD2 comes 3 000 times
        // while the sheet's extent stays at two rows.
        return Content{Rows(
            3001, [](qint64 row) { return NumberIn(row == 1 ? "A" : "XFD", std::min<qint64>(row, 2)); })};
    });
    budget::Register(
        {kind, QStringLiteral("xls-lo-iv-45000"),
         QStringLiteral("xls saved by LibreOffice: 45 000 rows, each a number in column IV"),
         [](const QString &folder) {
             // IV is column 256, the last of the xls format, and 45 000 rows stay below its limit
             // of 65 536. The extent is 11 520 000 cells for 45 000 numbers. LibreOffice converts
             // the xlsx written here, so that file has to exist first.
             if (WriteXlsx(folder, {Rows(45000, [](qint64 row) { return NumberIn("IV", row); })}) < 0)
                 return qint64(-1);
             return SavedByLibreOffice(folder);
         },
         ReadXls});
    Xlsx("xlsx-sst-33m-empty", "xlsx: 33 000 000 empty shared strings", [] {
        // 33 000 pieces of 1 000 strings. At 13 047 bytes a piece with its noise, the part unpacks
        // to about 430 MB without holding one character of text.
        return Content{Text({}), Repeated(33000, QByteArray("<si><t/></si>").repeated(1000), 20)};
    });
    Xlsx(
        "xlsx-every-limit",
        "xlsx at the limits: 1 048 576 shared strings, 1 572 864 cells (half of them inline texts)", [] {
            // 768 x 1 024 rows of two cells make the 1 572 864 cells, and 1 024 x 1 024 strings
            // the 1 048 576. Rows and cells carry no reference, so their places follow from their
            // order. The shared cells all name string 0.
            return Content{
                Repeated(768,
                         QByteArray(
                             "<row><c t=\"s\"><v>0</v></c><c t=\"inlineStr\"><is><t>abcde</t></is></c></row>")
                             .repeated(1024),
                         60),
                Repeated(1024, QByteArray("<si><t>abc</t></si>").repeated(1024), 60)};
        });
    Xlsx("xlsx-empty-cells", "xlsx: 31 000 000 empty cells (125 MB), 16 384 a row", [] {
        // 1 900 rows of 16 384 cells are 31 129 600 cells, each of 4 bytes and without a reference
        // or a value. The row is one piece, so the noise falls between rows.
        return Content{Repeated(1900, "<row>" + QByteArray("<c/>").repeated(16384) + "</row>", 200)};
    });
    Xlsx("xlsx-shared-strings-100x", "xlsx: one part of 900 000 shared strings named by 100 relationships",
         [] {
             Content content{Text({}), Repeated(900, QByteArray("<si><t>a</t></si>").repeated(1000))};
             // These come on top of the rId2 that WriteXlsx adds for the shared strings, so 101
             // relationships name the one part. Reading it once for each would mean 90.9 million
             // strings instead of 900 000.
             content.moreRelationships = Rows(100, [](qint64 n) {
                 return Relationship("s" + Number(n), "sharedStrings", "sharedStrings.xml");
             });
             return content;
         });
    Xlsx("xlsx-cell-formats", "xlsx: 790 000 cell formats naming one number format of 20 000 characters", [] {
        Content content;
        // The id 200 in the format and in each xf must agree, or the formats would name nothing. A
        // copy of the 20 000 characters for each of the 790 000 formats would come to 15.8 billion
        // characters.
        content.styles =
            Between("<numFmts><numFmt numFmtId=\"200\" formatCode=\"" + QByteArray(20000, 'y') +
                        "\"/></numFmts><cellXfs>",
                    Repeated(790, QByteArray("<xf numFmtId=\"200\"/>").repeated(1000)), "</cellXfs>");
        return content;
    });
    Xlsx("xlsx-nested-10m", "xlsx: 10 000 000 elements nested in a row", [] {
        // Both halves hold 1 000 x 10 000 tags, so each opened element is closed again and the XML
        // stays well formed; a change to one count needs the same change to the other. The noise
        // comments lie within the nested elements.
        return Content{Between("<row>",
                               Joined(Repeated(1000, QByteArray("<x>").repeated(10000), 128),
                                      Repeated(1000, QByteArray("</x>").repeated(10000), 128)),
                               "</row>")};
    });
    Xlsx("xlsx-sheets-150000", "xlsx: 150 000 sheets, each with its relationship", [] {
        Content content;
        // The sheetId is n + 1 because WriteXlsx gives 1 to its own sheet, which makes 150 001
        // sheets in all. The ids w1 to w150000 must match those of the relationships below.
        content.moreSheets = Rows(150000, [](qint64 n) {
            return "<sheet name=\"S" + Number(n) + "\" sheetId=\"" + Number(n + 1) + "\" r:id=\"w" +
                   Number(n) + "\"/>";
        });
        // Each relationship leads to the same sheet1.xml, so the zip holds one worksheet part
        // however many sheets the list names.
        content.moreRelationships = Rows(150000, [](qint64 n) {
            return Relationship("w" + Number(n), "worksheet", "worksheets/sheet1.xml");
        });
        return content;
    });
    budget::Register({kind, QStringLiteral("xls-cell-formats"),
                      QStringLiteral("xls: 80 000 cell formats naming one number format of 8 000 characters"),
                      [](const QString &folder) {
                          // The body is the format's index, 200, then the text's length, 8 000, a
                          // zero byte and the text. All of it, 8 005 bytes, fits one record; a
                          // longer text must have its length changed here as well.
                          QByteArray format = QByteArray::fromHex("c800") + QByteArray::fromHex("401f00") +
                                              QByteArray(8000, 'y');
                          QByteArray xf(20, '\0');
                          // The format index is the second 16-bit field of the XF body and must
                          // equal the 200 given in the format record.
                          qToLittleEndian<quint16>(200, xf.data() + 2);
                          // The sheet gets no cells, so the cost lies in the globals: the XF
                          // records take 80 000 x 24 bytes, under 2 MB, while a copy of the text
                          // for each would be 640 million characters.
                          return WriteXls(folder,
                                          Record(sheet::biff::Format, format) +
                                              Record(sheet::biff::Xf, xf).repeated(80000),
                                          {});
                      },
                      ReadXls});
    return true;
}();

} // namespace
