/*
 * Builds a whole OLE compound file in memory from a set of named streams. It checks the names,
 * gives each stream its place, counts the sectors of every table, and only then writes. The
 * sectors follow the header in a fixed order: large streams, mini stream, mini allocation table,
 * directory, allocation table, extra table. Every start number is computed from the counts before
 * it, so all counts must be final before the first byte is placed.
 */
#include "platform/sheet/CompoundFile.h"

#include "platform/sheet/SheetError.h"

#include <QtEndian>

#include <algorithm>
#include <cstdint>

namespace sheet
{

namespace
{

constexpr int sectorSize = 512;
constexpr int miniSectorSize = 64;
// Also written into the header, where readers take it to decide which allocation table a stream's
// start belongs to.
constexpr quint32 miniStreamCutoff = 4096;
constexpr int idsPerSector = sectorSize / 4;
// The header's list starts at byte 76, and 109 numbers of 4 bytes fill it exactly to 512.
constexpr int headerDifatEntries = 109;
constexpr quint32 freeSector = 0xFFFFFFFF;
constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr quint32 fatSector = 0xFFFFFFFD;
constexpr quint32 difatSector = 0xFFFFFFFC;
constexpr quint32 noStream = 0xFFFFFFFF;

int SectorsFor(qint64 bytes, int unit)
{
    // Rounds up: 513 bytes in units of 512 give 2, and 0 bytes give 0.
    return int((bytes + unit - 1) / unit);
}

void Put16(QByteArray &out, int at, quint16 value)
{
    qToLittleEndian(value, out.data() + at);
}
void Put32(QByteArray &out, int at, quint32 value)
{
    qToLittleEndian(value, out.data() + at);
}

// Sibling order of directory entries: shorter names first, then by upper-case code units.
bool NameLess(const QString &a, const QString &b)
{
    // Readers look names up by this order, so it must match the format's. Names that differ only
    // in case are equal here, which the duplicate check relies on.
    if (a.size() != b.size())
        return a.size() < b.size();
    return a.toUpper() < b.toUpper();
}

// One 128-byte directory entry.
QByteArray DirectoryEntry(const QString &name, quint8 type, quint32 left, quint32 right, quint32 child,
                          quint32 start, quint32 size)
{
    QByteArray entry(128, '\0');
    const int units = std::min<int>(int(name.size()), 31);
    for (int i = 0; i < units; ++i)
        Put16(entry, i * 2, name.at(i).unicode());
    // The length is in bytes and includes the closing zero: "Book" gives 10. With 31 units the
    // name and its zero fill the 64 bytes before this field. An unused entry has length 0.
    Put16(entry, 64, quint16(name.isEmpty() ? 0 : (units + 1) * 2));
    entry[66] = char(type);
    entry[67] = 1; // black
    Put32(entry, 68, left);
    Put32(entry, 72, right);
    Put32(entry, 76, child);
    Put32(entry, 116, start);
    Put32(entry, 120, size);
    return entry;
}

// Appends a chain of `count` sectors starting at `first` to the allocation table.
void Chain(std::vector<quint32> &table, int first, int count)
{
    // Each slot holds the number of the next sector: first 5 and count 3 store 6, 7 and the end
    // mark in slots 5 to 7. A count of 0 writes nothing.
    for (int i = 0; i < count; ++i)
        table[size_t(first + i)] = i + 1 < count ? quint32(first + i + 1) : endOfChain;
}

} // namespace

QByteArray BuildCompoundFile(const std::vector<CompoundStream> &input)
{
    std::vector<CompoundStream> streams = input;
    std::sort(streams.begin(), streams.end(),
              [](const auto &a, const auto &b) { return NameLess(a.name, b.name); });
    for (size_t i = 0; i < streams.size(); ++i) {
        if (streams[i].name.isEmpty() || streams[i].name.size() > 31)
            throw Error(QStringLiteral("compound file stream name not usable: %1").arg(streams[i].name));
        // Sorting has put equal names side by side, so comparing neighbours finds every duplicate.
        if (i > 0 && !NameLess(streams[i - 1].name, streams[i].name))
            throw Error(QStringLiteral("compound file stream name used twice: %1").arg(streams[i].name));
    }

    // Place the streams: large ones in sectors of their own, small ones in the mini stream.
    struct Placement {
        bool mini = false;
        int first = 0;
        int count = 0;
    };
    std::vector<Placement> placement(streams.size());
    int regularSectors = 0;
    int miniSectors = 0;
    for (size_t i = 0; i < streams.size(); ++i) {
        const qint64 size = streams[i].data.size();
        // 4096 bytes take 8 sectors of their own, while 4095 bytes take 64 mini sectors. An empty
        // stream keeps count 0 and gets no place at all.
        if (size >= miniStreamCutoff) {
            placement[i] = {false, regularSectors, SectorsFor(size, sectorSize)};
            regularSectors += placement[i].count;
        } else if (size > 0) {
            placement[i] = {true, miniSectors, SectorsFor(size, miniSectorSize)};
            miniSectors += placement[i].count;
        }
    }
    // The mini stream is itself stored in ordinary sectors: 65 mini sectors make 4160 bytes and so
    // take 9.
    const int miniStreamSectors = SectorsFor(qint64(miniSectors) * miniSectorSize, sectorSize);
    const int miniFatSectors = SectorsFor(qint64(miniSectors) * 4, sectorSize);
    const int directoryEntries = int(streams.size()) + 1;
    const int directorySectors = SectorsFor(qint64(directoryEntries) * 128, sectorSize);
    const int contentSectors = regularSectors + miniStreamSectors + miniFatSectors + directorySectors;

    // The allocation table covers every sector, its own and those of the extra table of its sectors.
    int fatCount = 0;
    int difatCount = 0;
    // The table's own sectors need entries too, so the counts are repeated until they settle. With
    // 128 content sectors the first pass asks for 1 table sector, the second for 2 because there
    // are now 129 sectors, and the third again for 2.
    for (;;) {
        const int neededFat = SectorsFor(qint64(contentSectors + fatCount + difatCount) * 4, sectorSize);
        // An extra sector lists 127 table sectors; its last slot is kept for the link to the next
        // one.
        const int neededDifat =
            neededFat > headerDifatEntries ? SectorsFor(neededFat - headerDifatEntries, idsPerSector - 1) : 0;
        if (neededFat == fatCount && neededDifat == difatCount)
            break;
        fatCount = neededFat;
        difatCount = neededDifat;
    }

    const int miniStreamStart = regularSectors;
    const int miniFatStart = miniStreamStart + miniStreamSectors;
    const int directoryStart = miniFatStart + miniFatSectors;
    const int fatStart = directoryStart + directorySectors;
    const int difatStart = fatStart + fatCount;
    const int totalSectors = difatStart + difatCount;

    std::vector<quint32> fat(size_t(fatCount) * idsPerSector, freeSector);
    for (size_t i = 0; i < streams.size(); ++i)
        if (!placement[i].mini && placement[i].count > 0)
            Chain(fat, placement[i].first, placement[i].count);
    Chain(fat, miniStreamStart, miniStreamSectors);
    Chain(fat, miniFatStart, miniFatSectors);
    Chain(fat, directoryStart, directorySectors);
    // Table sectors are marked by kind, not chained: readers find them through the header's list
    // and the extra table.
    for (int i = 0; i < fatCount; ++i)
        fat[size_t(fatStart + i)] = fatSector;
    for (int i = 0; i < difatCount; ++i)
        fat[size_t(difatStart + i)] = difatSector;

    // Slots here count mini sectors within the mini stream, not sectors of the file.
    std::vector<quint32> miniFat(size_t(miniFatSectors) * idsPerSector, freeSector);
    for (size_t i = 0; i < streams.size(); ++i)
        if (placement[i].mini)
            Chain(miniFat, placement[i].first, placement[i].count);

    QByteArray file(sectorSize * (totalSectors + 1), '\0');
    // The header takes the first 512 bytes, so sector 0 starts at byte 512.
    auto sectorOffset = [](int sector) { return (sector + 1) * sectorSize; };

    // Header.
    static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(signature, signature + 8, file.data());
    Put16(file, 24, 0x003E); // minor version
    Put16(file, 26, 0x0003); // major version 3
    Put16(file, 28, 0xFFFE); // little-endian
    Put16(file, 30, 9);      // 512-byte sectors
    Put16(file, 32, 6);      // 64-byte mini sectors
    Put32(file, 44, quint32(fatCount));
    Put32(file, 48, quint32(directoryStart));
    Put32(file, 56, miniStreamCutoff);
    // Without small streams there is no mini table, and the end mark stands in for its start.
    Put32(file, 60, miniFatSectors > 0 ? quint32(miniFatStart) : endOfChain);
    Put32(file, 64, quint32(miniFatSectors));
    Put32(file, 68, difatCount > 0 ? quint32(difatStart) : endOfChain);
    Put32(file, 72, quint32(difatCount));
    for (int i = 0; i < headerDifatEntries; ++i)
        Put32(file, 76 + i * 4, i < fatCount ? quint32(fatStart + i) : freeSector);

    // Stream contents.
    for (size_t i = 0; i < streams.size(); ++i) {
        const QByteArray &data = streams[i].data;
        if (data.isEmpty())
            continue;
        // The mini stream's sectors are consecutive, so a mini sector's place is a plain offset:
        // number 9 lies 576 bytes in.
        const int at = placement[i].mini ? sectorOffset(miniStreamStart) + placement[i].first * miniSectorSize
                                         : sectorOffset(placement[i].first);
        std::copy(data.begin(), data.end(), file.begin() + at);
    }
    for (size_t i = 0; i < miniFat.size(); ++i)
        Put32(file, sectorOffset(miniFatStart) + int(i) * 4, miniFat[i]);

    // Directory: the root, then the streams as a chain of right siblings in name order.
    QByteArray directory;
    // The root entry's start and size describe the mini stream. Its child is entry 1, the first
    // stream in name order.
    directory += DirectoryEntry(
        QStringLiteral("Root Entry"), 5, noStream, noStream, streams.empty() ? noStream : 1,
        miniStreamSectors > 0 ? quint32(miniStreamStart) : endOfChain, quint32(miniSectors * miniSectorSize));
    for (size_t i = 0; i < streams.size(); ++i) {
        // Stream i is directory entry i + 1, as the root is entry 0, so its right sibling is entry
        // i + 2.
        const quint32 right = i + 1 < streams.size() ? quint32(i + 2) : noStream;
        // A mini stream's start counts mini sectors, a regular stream's start counts sectors.
        const quint32 start = placement[i].count > 0 ? quint32(placement[i].first) : endOfChain;
        directory += DirectoryEntry(streams[i].name, 2, noStream, right, noStream, start,
                                    quint32(streams[i].data.size()));
    }
    // Fills the last directory sector with unused entries, four to a sector: the root and two
    // streams need one more.
    while (directory.size() < directorySectors * sectorSize)
        directory += DirectoryEntry(QString(), 0, noStream, noStream, noStream, 0, 0);
    std::copy(directory.begin(), directory.end(), file.begin() + sectorOffset(directoryStart));

    for (size_t i = 0; i < fat.size(); ++i)
        Put32(file, sectorOffset(fatStart) + int(i) * 4, fat[i]);

    // Extra table of allocation sectors beyond the 109 the header holds.
    for (int d = 0; d < difatCount; ++d) {
        const int at = sectorOffset(difatStart + d);
        for (int j = 0; j < idsPerSector - 1; ++j) {
            // The numbering goes on where the header's list stops: the first extra sector starts
            // at table sector 109, the second at 236.
            const int fatIndex = headerDifatEntries + d * (idsPerSector - 1) + j;
            Put32(file, at + j * 4, fatIndex < fatCount ? quint32(fatStart + fatIndex) : freeSector);
        }
        Put32(file, at + (idsPerSector - 1) * 4,
              d + 1 < difatCount ? quint32(difatStart + d + 1) : endOfChain);
    }
    return file;
}

} // namespace sheet
