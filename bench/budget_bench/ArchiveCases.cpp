// budget_bench cases of the restore's archive check: each archive goes through CheckBackupFile, the call
// the restore dialog's worker makes on the file the operator picked (it unpacks into the work folder and
// lists the entries). The control is the program's own kind of backup of a catalogue of 100 000 products.
#include "BudgetCase.h"
#include "StreamedZip.h"

#include "../BenchCatalogue.h"

#include "backup/RestoreCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace
{

using budget::HeadThenZeros;
using budget::Pieces;
using budget::Text;
using Entries = std::vector<std::pair<QByteArray, Pieces>>;

// The first 100 bytes of an SQLite file of `pages` pages of 4096 bytes, the page count valid.
QByteArray SqliteHeader(quint32 pages)
{
    QByteArray header(100, '\0');
    // The length of 16 keeps the closing NUL in the signature. Without it the array would stop at
    // 15 bytes, and replace would shorten the header to 99 bytes and shift every field after it.
    header.replace(0, 16, QByteArray("SQLite format 3\0", 16));
    // Writes big-endian, the most significant byte first: write(16, 4096, 2) stores 0x10 and then
    // 0x00. The caller keeps at + count within the 100 bytes.
    const auto write = [&header](int at, quint32 value, int count) {
        for (int i = 0; i < count; ++i)
            header[at + i] = char((value >> (8 * (count - 1 - i))) & 0xff);
    };
    write(16, 4096, 2);
    write(18, 0x0101, 2);
    write(21, 0x402020, 3);
    write(24, 1, 4);
    write(28, pages, 4);
    // The same value as the change counter at offset 24. SQLite trusts the page count at offset 28
    // only when the two agree.
    write(92, 1, 4);
    return header;
}

// Both the writing and the reading side take the path from here, so the child opens the very file
// the parent wrote.
QString ArchivePath(const QString &folder)
{
    return folder + QStringLiteral("/backup.zip");
}

// Runs in the child. An empty string from CheckBackupFile means the archive was accepted, and only
// then is the number of entries reported; other text is the refusal.
budget::Outcome Check(const QString &folder)
{
    QList<RestoreEntry> entries;
    const QString result = CheckBackupFile(ArchivePath(folder), &entries);
    if (!result.isEmpty())
        return {true, result};
    return {false, QStringLiteral("%1 entries listed").arg(entries.size())};
}

// 1900 * 2^20 is 1 992 294 400 bytes, still below 2^31, and a whole number of 4096-byte pages (486
// 400).
constexpr qint64 Gigabytes19 = qint64(1900) << 20;
const QByteArray DataEntry = "10.1_基准_手动备份_20261030093005_data.bak";

// Wraps a builder of entries into a case. The builder is held by value and runs only when the
// parent calls make, so neither static initialisation nor the child pays for building the archive.
bool Add(const char *name, const char *description, std::function<Entries(const QString &folder)> entries)
{
    return budget::Register(
        {QStringLiteral("archive"), QString::fromLatin1(name), QString::fromUtf8(description),
         [entries](const QString &folder) { return budget::WriteZip(ArchivePath(folder), entries(folder)); },
         Check});
}

// The initialisers run in order before main, which gives the table its order; the stored values
// are all true and serve only to have the calls made.
const bool registered[] = {
    Add("backup-100k-products", "the program's kind of backup: a catalogue of 100 000 products, two styles",
        [](const QString &folder) -> Entries {
            const QString data = folder + QStringLiteral("/data.bak");
            QFile::copy(QStringLiteral(VORLA_DATABASE_DIR "/TP_datacfg10.1.mdb"), data);
            // QFile::copy carries the permissions over, so a read-only template would give a copy
            // that the catalogue could not be written into.
            QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner);
            sqlite3 *db = nullptr;
            benchcatalogue::Check(sqlite3_open(QFile::encodeName(data).constData(), &db), db, "open");
            benchcatalogue::WriteCatalogue(db, 100000);
            // Closed before the file is read back as plain bytes, so that the connection has
            // finished with it.
            sqlite3_close(db);
            QFile file(data);
            file.open(QIODevice::ReadOnly);
            return {{DataEntry, Text(file.readAll())},
                    {"Print/aa_barcode1.lbt", Text(QByteArray(4000, 'x'))},
                    {"Print/aa_barcode2.lbt", Text(QByteArray(4000, 'y'))}};
        }),
    Add("data-zeros-1.9g", "a data file entry of 1.9 GB of zeros",
        [](const QString &) -> Entries {
            return {{DataEntry, HeadThenZeros({}, Gigabytes19)}};
        }),
    Add("data-header-zeros-1.9g",
        "a data file entry of 1.9 GB: an SQLite header counting its pages, then zeros",
        [](const QString &) -> Entries {
            // The page count comes from the same constant as the entry's size: 1 992 294 400 /
            // 4096 = 486 400.
            return {{DataEntry, HeadThenZeros(SqliteHeader(quint32(Gigabytes19 / 4096)), Gigabytes19)}};
        }),
    Add("style-zeros-1.9g", "a print style entry of 1.9 GB of zeros",
        [](const QString &) -> Entries {
            return {{"Print/a.lbt", HeadThenZeros({}, Gigabytes19)}};
        }),
    Add("styles-18000", "18 000 styles of one byte (as many as 2 MB hold)",
        [](const QString &) {
            Entries entries;
            for (int n = 0; n < 18000; ++n)
                entries.push_back({"Print/" + QByteArray::number(n) + ".lbt", Text("x")});
            return entries;
        }),
    Add("folders-10000", "a style in each of 9 999 folders of Print (the most an archive may make)",
        [](const QString &) {
            Entries entries;
            // Counting from 1 gives 9 999 folders, which with Print itself makes 10 000.
            for (int n = 1; n < 10000; ++n)
                entries.push_back({"Print/" + QByteArray::number(n) + "/a.lbt", Text("x")});
            return entries;
        }),
    Add("folders-deep-32", "312 chains of folders 32 deep, a style at the end of each",
        [](const QString &) {
            Entries entries;
            // Print, the number and 30 times "d" are 32 levels. Only Print is shared, so the
            // archive makes 312 * 31 + 1 = 9 673 folders.
            for (int n = 0; n < 312; ++n)
                entries.push_back(
                    {"Print/" + QByteArray::number(n) + "/" + QByteArray("d/").repeated(30) + "a.lbt",
                     Text("x")});
            return entries;
        }),
    Add("folders-too-many", "a style in each of 18 000 folders (as many as 2 MB hold)",
        [](const QString &) {
            Entries entries;
            // Base 36 keeps the names short (17 999 becomes "dvz"). A zip holds each name twice,
            // in the local header and in the directory, so every character saved counts double.
            for (int n = 0; n < 18000; ++n)
                entries.push_back({"Print/" + QByteArray::number(n, 36) + "/a.lbt", Text("x")});
            return entries;
        }),
    Add("data-at-the-ratio", "480 MB of a data file (an SQLite header, then zeros) beside 1.5 MB of noise",
        [](const QString &) -> Entries {
            QByteArray noise(3 << 19, '\0');
            // A fixed seed gives the same noise on each run; the unsigned arithmetic below wraps
            // at 2^32 by definition.
            quint32 state = 12345;
            for (char &byte : noise) {
                state = state * 1664525u + 1013904223u;
                // The top byte is taken because the low bits of such a generator repeat after
                // short periods and would compress.
                byte = char(state >> 24);
            }
            // 503 316 480 bytes, or 122 880 pages: 320 times the size of the noise, before the
            // packed zeros add their own share to the archive.
            constexpr qint64 data = qint64(480) << 20;
            return {{DataEntry, HeadThenZeros(SqliteHeader(quint32(data / 4096)), data)},
                    {"Print/noise.lbt", Text(noise)}};
        }),
    budget::Register({QStringLiteral("archive"), QStringLiteral("directory-claims"),
                      QStringLiteral("an end record claiming 65 535 entries, and a zip64 one claiming 2^40"),
                      [](const QString &folder) {
                          // A zip64 end record and its locator, then a plain end record that defers to them.
                          QByteArray bytes;
                          // Writes little-endian, as zip wants it, the reverse of the order in
                          // SqliteHeader.
                          const auto put = [&bytes](quint64 value, int count) {
                              for (int i = 0; i < count; ++i)
                                  bytes += char((value >> (8 * i)) & 0xff);
                          };
                          bytes += "PK\x06\x06";
                          // The size of what follows in this record: 56 bytes less the 12 of the
                          // signature and this field.
                          put(44, 8);
                          put(45, 2);
                          put(45, 2);
                          put(0, 4);
                          put(0, 4);
                          // The entry count, for this disk and in total. The directory size given
                          // next is 46 bytes, the fixed part of a single directory header, so the
                          // claim cannot be true.
                          put(quint64(1) << 40, 8);
                          put(quint64(1) << 40, 8);
                          put(46, 8);
                          put(0, 8);
                          bytes += "PK\x06\x07";
                          put(0, 4);
                          // The offset of the zip64 end record, which is 0 because that record
                          // opens the file.
                          put(0, 8);
                          put(1, 4);
                          bytes += "PK\x05\x06";
                          put(0, 4);
                          // All bits set in the counts, the size and the offset sends a zip64
                          // reader to the record above; a reader without zip64 sees 65 535
                          // entries.
                          put(0xffff, 2);
                          put(0xffff, 2);
                          put(0xffffffff, 4);
                          put(0xffffffff, 4);
                          // No archive comment, so this record ends the file, 98 bytes in all.
                          put(0, 2);
                          QFile file(ArchivePath(folder));
                          // On failure the table shows -1 as the input size, and the reading is
                          // run all the same.
                          if (!file.open(QIODevice::WriteOnly))
                              return qint64(-1);
                          return qint64(file.write(bytes));
                      },
                      Check}),
};

} // namespace
