// Reads mutated workbooks until the time is up; see CMakeLists.txt.
#include "platform/sheet/WorkbookReader.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <zip.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace
{

// Works on a copy and applies one to six random edits, each to the result of the one before, so
// that cuts, insertions and flipped bits combine. An empty seed comes back empty.
QByteArray Mutated(const QByteArray &seed, QRandomGenerator &random)
{
    QByteArray bytes = seed;
    // The size is read at each call, so the index still fits after an edit has shortened or
    // lengthened the bytes: 10 bytes give 0 to 9.
    const auto at = [&] { return qsizetype(random.bounded(quint32(std::max<qsizetype>(bytes.size(), 1)))); };
    const int steps = 1 + int(random.bounded(6));
    // A cut at index 0 leaves nothing, and the cases that write through an index need at least one
    // byte, so emptiness is tested before each step.
    for (int i = 0; i < steps && !bytes.isEmpty(); ++i) {
        switch (random.bounded(6)) {
        case 0: // a random byte
            bytes[at()] = char(random.bounded(256));
            break;
        case 1: { // a boundary value in a 16- or 32-bit field
            static const quint32 values[] = {0,      1,      0x7F,       0x80,       0xFF,
                                             0x7FFF, 0xFFFF, 0xFFFFFFFE, 0xFFFFFFFF, 0x2020};
            const quint32 value = values[random.bounded(quint32(std::size(values)))];
            const qsizetype where = at();
            // The value goes in low byte first and stops at the end of the data: 0x7FFF is written
            // as FF 7F 00 00, or as FF 7F alone when only two bytes are left.
            for (int b = 0; b < 4 && where + b < bytes.size(); ++b)
                bytes[where + b] = char((value >> (8 * b)) & 0xFF);
            break;
        }
        case 2: // cut
            bytes.truncate(at());
            break;
        case 3: { // a piece repeated
            const qsizetype from = at();
            // The piece is 0 to 599 bytes long, or shorter where the data ends first. It is a
            // value of its own, so it may be inserted inside the range it came from.
            bytes.insert(at(), bytes.mid(from, qsizetype(random.bounded(600))));
            break;
        }
        case 4: // a piece removed
            bytes.remove(at(), qsizetype(random.bounded(64)));
            break;
        default: // a bit flipped
            bytes[at()] = char(bytes[at()] ^ (1 << random.bounded(8)));
            break;
        }
    }
    return bytes;
}

// The parts of an xlsx seed, so that its XML can be mutated and packed again: mutating the packed bytes
// mostly stops at the zip's checksums.
std::vector<std::pair<QByteArray, QByteArray>> ZipParts(const QString &path)
{
    std::vector<std::pair<QByteArray, QByteArray>> parts;
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!file || zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0)
            continue;
        QByteArray data(qsizetype(stat.size), '\0');
        // The size is that of the unpacked content, so data holds the XML itself; a part that does
        // not yield all its bytes is left out.
        if (zip_fread(file, data.data(), stat.size) == zip_int64_t(stat.size))
            parts.emplace_back(QByteArray(stat.name), data);
        zip_fclose(file);
    }
    zip_discard(archive);
    return parts;
}

bool WriteZip(const QString &path, const std::vector<std::pair<QByteArray, QByteArray>> &parts)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    for (const auto &[name, data] : parts) {
        // The source only points at the part's bytes, and libzip reads them when the archive is
        // closed, so parts must stay alive and unchanged until zip_close.
        zip_source_t *source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        if (!source || zip_file_add(archive, name.constData(), source, ZIP_FL_OVERWRITE) < 0) {
            // The archive takes over a source only when the add succeeds; after a failed add it
            // still has to be freed here.
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

// True only when the workbook opens and each of its sheets returns an empty error text. The rows
// themselves are dropped, and a workbook without sheets counts as read.
bool ReadAll(const QString &path)
{
    QString error;
    const std::unique_ptr<sheet::WorkbookReader> reader = sheet::OpenWorkbook(path, &error);
    if (!reader)
        return false;
    for (int i = 0; i < reader->SheetNames().size(); ++i)
        if (!reader->ReadSheet(i, [](int, const std::vector<sheet::RowCell> &) { return true; }).isEmpty())
            return false;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <seconds> <output folder> <seed workbooks...>\n", argv[0]);
        return 2;
    }
    const qint64 seconds = QByteArray(argv[1]).toLongLong();
    const QString output = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(output);
    std::vector<QByteArray> seeds;
    std::vector<std::vector<std::pair<QByteArray, QByteArray>>> packages;
    for (int i = 3; i < argc; ++i) {
        QFile file(QString::fromLocal8Bit(argv[i]));
        if (file.open(QIODevice::ReadOnly))
            seeds.push_back(file.readAll());
        if (seeds.back().startsWith("PK"))
            packages.push_back(ZipParts(file.fileName()));
    }
    if (seeds.empty())
        return 2;
    // The process id makes each run draw other mutations, so a failure is repeated from the kept
    // current.bin, not by starting the program again.
    QRandomGenerator random(quint32(::getpid()));
    const QString current = QDir(output).filePath(QStringLiteral("current.bin"));
    QElapsedTimer clock;
    clock.start();
    qint64 runs = 0, read = 0;
    while (clock.elapsed() < seconds * 1000) {
        if (!packages.empty() && random.bounded(2) == 0) {
            // One part of an xlsx changed, the package packed again.
            auto parts = packages[random.bounded(quint32(packages.size()))];
            // This refers into the copy made above, so the stored package stays as it was and
            // mutations do not pile up from one input to the next.
            auto &part = parts[random.bounded(quint32(parts.size()))].second;
            part = Mutated(part, random);
            if (!WriteZip(current, parts))
                return 1;
        } else {
            const QByteArray bytes = Mutated(seeds[random.bounded(quint32(seeds.size()))], random);
            // The file is local to this branch: its destructor flushes and closes it before
            // ReadAll opens the same path.
            QFile file(current);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return 1;
        }
        ::alarm(20); // a hang ends the program with the input kept
        // A refused workbook is a normal outcome and only lowers this count; what the run looks
        // for is a crash or the alarm ending the process.
        read += ReadAll(current) ? 1 : 0;
        ::alarm(0);
        ++runs;
    }
    // Reached only when no input ended the process, so there is none to keep.
    QFile::remove(current);
    std::printf(
        "%lld inputs in %lld s (%.0f/s), %lld read whole, %lld refused with an error, no crash or hang\n",
        runs, seconds, runs * 1000.0 / double(clock.elapsed()), read, runs - read);
    return 0;
}
