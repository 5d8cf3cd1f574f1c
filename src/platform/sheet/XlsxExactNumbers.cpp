/*
 * Rewrites the number cells of a finished xlsx file so that doubles needing 17 digits read back
 * exactly. WriteExactNumbers leaves the file alone when sixteen digits carry each number;
 * otherwise RewriteSheet streams the worksheet into a temporary file, which then replaces the
 * archive entry. Cells are matched by reference alone, so the SheetData must be what the file was
 * written from, with its first row in sheet row 2.
 */
#include "platform/sheet/XlsxExactNumbers.h"

#include "platform/sheet/SheetError.h"

#include <zip.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <charconv>
#include <cmath>
#include <memory>

namespace sheet
{

namespace
{

constexpr const char *sheetPart = "xl/worksheets/sheet1.xml";
// Size of one read, and the amount of output gathered before a write.
constexpr qint64 chunkBytes = 1 << 20;
const QByteArray cellStart = QByteArrayLiteral("<c r=\"");

// What libxlsxwriter writes ("%.16G") reads back to the same double.
bool SixteenDigitsCarry(double value)
{
    char text[40];
    // 0.1 + 0.2 comes out as 0.3 with sixteen digits, which reads back as a different double, so
    // the answer is false. Sign, point and exponent add only a few characters, so the buffer is
    // large enough.
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 16);
    double read = 0;
    std::from_chars(text, written.ptr, read);
    return read == value;
}

bool IsExactNumber(const Cell &cell)
{
    return cell.kind == CellKind::Number && std::isfinite(cell.value.toDouble());
}

// The cell of `data` at a reference such as "B3"; nullptr when it is no number cell.
const Cell *NumberAt(const SheetData &data, const QByteArray &reference)
{
    qsizetype i = 0;
    qint64 column = 0;
    // Letters count in base 26 without a zero: "AB" is 1 * 26 + 2 = 28. The bound ends a long run
    // before it overflows; letters left over then make the row number fail to parse.
    while (i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z' && column < 1 << 20)
        column = column * 26 + (reference[i++] - 'A' + 1);
    bool ok = false;
    const qint64 row = reference.mid(i).toLongLong(&ok);
    // Data starts in row 2, so "B3" means data.rows[1] and its cell 1. Requiring a letter also
    // keeps the column at 1 or more for the subtraction below.
    if (i == 0 || !ok || row < 2 || size_t(row - 2) >= data.rows.size())
        return nullptr;
    const auto &cells = data.rows[size_t(row - 2)];
    if (size_t(column - 1) >= cells.size() || !IsExactNumber(cells[size_t(column - 1)]))
        return nullptr;
    return &cells[size_t(column - 1)];
}

// Closes the archive without saving, so an error thrown before zip_close leaves the file as it
// was.
struct ArchiveDiscarder {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

[[noreturn]] void Fail(const QString &path, const QString &what)
{
    throw Error(QStringLiteral("xlsx: cannot rewrite the numbers of %1: %2").arg(path, what));
}

// Copies the worksheet from `in` to `out` with the values of the number cells replaced. libxlsxwriter
// writes such a cell as <c r="B3"><v>...</v></c>: no style, no type (dates have a style, texts and flags
// a type); a "<c" in a text is escaped, so the pattern only ever matches a cell.
void RewriteSheet(zip_file_t *in, QFile &out, const SheetData &data, const QString &path)
{
    // Holds what is read but not yet dealt with; done marks how far the current pass has come.
    QByteArray pending;
    QByteArray rewritten;
    bool atEnd = false;
    while (!atEnd) {
        QByteArray chunk(chunkBytes, Qt::Uninitialized);
        const zip_int64_t read = zip_fread(in, chunk.data(), zip_uint64_t(chunk.size()));
        if (read < 0)
            Fail(path, QString::fromUtf8(zip_error_strerror(zip_file_get_error(in))));
        // The end shows as an empty read, so one more pass runs to empty what is still pending.
        atEnd = read == 0;
        pending.append(chunk.constData(), qsizetype(read));
        qsizetype done = 0;
        for (;;) {
            const qsizetype start = pending.indexOf(cellStart, done);
            if (start < 0) {
                // The tail may hold the start of a cell.
                const qsizetype keep =
                    atEnd ? pending.size() : std::max(done, pending.size() - cellStart.size());
                // Six bytes are held back, the length of the pattern, so one split between two
                // chunks is found next time. The lower bound of done prevents copying anything
                // twice.
                rewritten.append(pending.constData() + done, keep - done);
                done = keep;
                break;
            }
            rewritten.append(pending.constData() + done, start - done);
            done = start;
            const qsizetype quote = pending.indexOf('"', start + cellStart.size());
            const qsizetype valueStart = quote + 5; // after "><v>
            const bool whole = quote >= 0 && pending.size() >= valueStart;
            const Cell *cell =
                whole && pending.mid(quote, 5) == "\"><v>"
                    ? NumberAt(data, pending.mid(start + cellStart.size(), quote - start - cellStart.size()))
                    : nullptr;
            const qsizetype valueEnd = cell ? pending.indexOf("</v>", valueStart) : -1;
            // Waiting leaves done at the cell's start, so the whole cell is looked at again with
            // more data. At the end nothing more can come, and the rest is copied unchanged.
            if (!whole || (cell && valueEnd < 0)) {
                if (!atEnd)
                    break; // the rest comes with the next chunk
                rewritten.append(pending.constData() + start, pending.size() - start);
                done = pending.size();
                break;
            }
            if (cell == nullptr) {
                // Only the pattern is copied and the search goes on behind it; the rest of the
                // cell passes through with the text up to the next match.
                rewritten.append(pending.constData() + start, cellStart.size());
                done = start + cellStart.size();
                continue;
            }
            rewritten.append(pending.constData() + start, valueStart - start);
            rewritten.append(CellText(*cell).toLatin1());
            // Skips the old digits but not the closing tag, which is copied in the next round.
            done = valueEnd;
        }
        pending.remove(0, done);
        if (rewritten.size() >= chunkBytes || atEnd) {
            if (out.write(rewritten) != rewritten.size())
                Fail(path, out.errorString());
            rewritten.clear();
        }
    }
    // The archive reads this file by name later, so buffered bytes must be written out first.
    if (!out.flush())
        Fail(path, out.errorString());
}

} // namespace

void WriteExactNumbers(const QString &path, const SheetData &data)
{
    // One number that sixteen digits cannot carry is enough, and then all finite number cells are
    // rewritten.
    bool needed = false;
    for (const auto &cells : data.rows)
        for (const Cell &cell : cells)
            needed = needed || (IsExactNumber(cell) && !SixteenDigitsCarry(cell.value.toDouble()));
    if (!needed)
        return;

    int openError = 0;
    std::unique_ptr<zip_t, ArchiveDiscarder> archive(
        zip_open(QFile::encodeName(path).constData(), 0, &openError));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        const QString what = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        Fail(path, what);
    }
    const zip_int64_t index = zip_name_locate(archive.get(), sheetPart, 0);
    if (index < 0)
        Fail(path, QStringLiteral("no worksheet"));
    // Deleted when the function returns, so it outlives zip_close, which is when libzip reads it.
    QTemporaryFile sheet(QFileInfo(path).absolutePath() + QStringLiteral("/.sheet.XXXXXX"));
    if (!sheet.open())
        Fail(path, sheet.errorString());
    {
        // The inner block closes the old entry before its content is replaced.
        std::unique_ptr<zip_file_t, EntryCloser> entry(
            zip_fopen_index(archive.get(), zip_uint64_t(index), 0));
        if (!entry)
            Fail(path, QString::fromUtf8(zip_strerror(archive.get())));
        RewriteSheet(entry.get(), sheet, data, path);
    }
    zip_source_t *source =
        zip_source_file(archive.get(), QFile::encodeName(sheet.fileName()).constData(), 0, -1);
    if (source == nullptr)
        Fail(path, QString::fromUtf8(zip_strerror(archive.get())));
    if (zip_file_replace(archive.get(), zip_uint64_t(index), source, 0) < 0) {
        // The archive owns the source only after a successful replace; until then it must be freed
        // here.
        zip_source_free(source);
        Fail(path, QString::fromUtf8(zip_strerror(archive.get())));
    }
    if (zip_close(archive.get()) < 0)
        Fail(path, QString::fromUtf8(zip_strerror(archive.get())));
    // A successful close has already freed the archive, so the pointer must not discard it again.
    // After a failed close it still does.
    archive.release(); // closed
}

} // namespace sheet
