/*
 * Assembles workbook files from XML fragments and records the caller supplies, putting them in
 * unescaped and unchecked, so that malformed content reaches the reader under test. WriteXlsxParts
 * wraps the fragments in the fixed parts of the package and zips them with libzip. XlsOfRecords
 * frames its own records with BiffRecord, works out where the sheet starts and has
 * BuildCompoundFile wrap the stream.
 */
#include "WorkbookParts.h"

#include "platform/sheet/BiffRecords.h"
#include "platform/sheet/CompoundFile.h"

#include <QFile>
#include <QtEndian>

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace testsupport
{

namespace
{

const QByteArray spreadsheetMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray relationshipsHead =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
    "package/2006/relationships\">";

} // namespace

QByteArray WorkbookRelationship(const QByteArray &id, const QByteArray &type, const QByteArray &target)
{
    return "<Relationship Id=\"" + id +
           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
           "relationships/" +
           type + "\" Target=\"" + target + "\"/>";
}

QString WriteXlsxParts(const QString &path, const XlsxParts &parts)
{
    // The ids tie the parts together: rId1 is the one the sheet element names in r:id. rId2 and
    // rId3 are used below, so moreRelationships needs other ids unless a clash is wanted.
    QByteArray relationships =
        relationshipsHead + WorkbookRelationship("rId1", "worksheet", "worksheets/sheet1.xml");
    std::vector<std::pair<const char *, QByteArray>> files{
        {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types "
                                "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                "<Default Extension=\"rels\" "
                                "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                                "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {"_rels/.rels", relationshipsHead +
                            WorkbookRelationship("rId1", "officeDocument", "xl/workbook.xml") +
                            "</Relationships>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\"?><workbook xmlns=\"" + spreadsheetMain +
             "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"数据\" sheetId=\"1\" r:id=\"rId1\"/>" +
             parts.moreSheets + "</sheets></workbook>"},
        {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?><worksheet xmlns=\"" + spreadsheetMain +
                                         "\"><sheetData>" + parts.sheetData + "</sheetData></worksheet>"},
    };
    // A value that is set but empty still writes the part, with an empty sst element; only nullopt
    // leaves out both the part and its relationship.
    if (parts.sharedStrings) {
        relationships += WorkbookRelationship("rId2", "sharedStrings", "sharedStrings.xml");
        files.push_back({"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst xmlns=\"" + spreadsheetMain +
                                                     "\">" + *parts.sharedStrings + "</sst>"});
    }
    if (parts.styles) {
        relationships += WorkbookRelationship("rId3", "styles", "styles.xml");
        files.push_back({"xl/styles.xml", "<?xml version=\"1.0\"?><styleSheet xmlns=\"" + spreadsheetMain +
                                              "\">" + *parts.styles + "</styleSheet>"});
    }
    // Added last, since the optional parts above extend the relationships.
    files.push_back(
        {"xl/_rels/workbook.xml.rels", relationships + parts.moreRelationships + "</Relationships>"});

    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return QStringLiteral("cannot create %1 (libzip %2)").arg(path).arg(code);
    for (const auto &[name, content] : files) {
        // libzip frees a buffer it owns with free().
        void *copy = std::malloc(size_t(std::max<qsizetype>(content.size(), 1)));
        std::memcpy(copy, content.constData(), size_t(content.size()));
        zip_source_t *source = zip_source_buffer(archive, copy, zip_uint64_t(content.size()), 1);
        // Ownership decides the clean-up: without a source the buffer is still ours, freeing a
        // source that was not added frees its buffer too, and an added source belongs to the
        // archive.
        if (!source || zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8) < 0) {
            if (source)
                zip_source_free(source);
            else
                std::free(copy);
            zip_discard(archive);
            return QStringLiteral("cannot add %1 to %2").arg(QString::fromUtf8(name), path);
        }
    }
    // The file is written here and not while parts are added. On failure the archive stays open,
    // so its error text is read before zip_discard frees it.
    if (zip_close(archive) != 0) {
        const QString error = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return error;
    }
    return {};
}

QByteArray BiffRecord(quint16 type, const QByteArray &body)
{
    // Type and size take two little-endian bytes each: type 0x0809 with a 16-byte body starts 09
    // 08 10 00. The size field limits a body to 65535 bytes.
    QByteArray record(4, '\0');
    qToLittleEndian<quint16>(type, record.data());
    qToLittleEndian<quint16>(quint16(body.size()), record.data() + 2);
    return record + body;
}

QByteArray XlsOfRecords(const QByteArray &globals, const QByteArray &sheet)
{
    // BOF: BIFF8, the workbook globals (5) or a worksheet (0x10).
    const QByteArray workbookStart =
        BiffRecord(sheet::biff::Bof, QByteArray::fromHex("00060500bb0dcc070000000006000000"));
    const QByteArray sheetStart =
        BiffRecord(sheet::biff::Bof, QByteArray::fromHex("00061000bb0dcc070000000006000000"));
    const QByteArray end = BiffRecord(sheet::biff::Eof, {});
    // BOUNDSHEET: where the sheet starts, visible, a worksheet, its name "S1".
    QByteArray sheetList(4, '\0');
    // The 02 is the number of characters in "S1" and must change with the name.
    sheetList += QByteArray::fromHex("00000200") + "S1";
    QByteArray workbook = workbookStart + globals + BiffRecord(sheet::biff::BoundSheet, sheetList) + end;
    // The sheet follows straight after this part, so its offset is the length so far. It goes into
    // the first four body bytes of the BOUNDSHEET record, past the 4-byte record header: with
    // empty globals, 38 is written at offset 24, which is 20 bytes of BOF plus 4.
    qToLittleEndian<quint32>(quint32(workbook.size()),
                             workbook.data() + workbookStart.size() + globals.size() + 4);
    return sheet::BuildCompoundFile({{QStringLiteral("Workbook"), workbook + sheetStart + sheet + end}});
}

} // namespace testsupport
