/*
 * Opens a compound file held in memory and hands out its streams by name. The constructor works
 * through the header, the allocation table, the directory and the mini stream in that order,
 * because the later steps find their sectors through the tables read earlier; the first failure is
 * kept in error_ and ends the work. ReadStream then repeats that error or looks the name up in the
 * directory entries and gathers the bytes, either from file sectors through fat_ or from 64-byte
 * pieces of miniStream_ through miniFat_. Both routes get their sector list from Chain.
 */
#include "platform/sheet/CompoundFileReader.h"

#include <QtEndian>

#include <vector>

namespace sheet
{

namespace
{

constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr quint32 freeSector = 0xFFFFFFFF;
constexpr int headerDifatEntries = 109;
const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Neither this nor U32 checks the range: the caller must have made sure that the bytes from `at`
// on lie inside the data.
quint16 U16(const QByteArray &data, qint64 at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}
quint32 U32(const QByteArray &data, qint64 at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

QString Broken(const QString &detail)
{
    return QStringLiteral("文件已损坏或不完整（%1）").arg(detail);
}

} // namespace

bool IsCompoundFile(const QByteArray &file)
{
    // The size test has to come first: it keeps the comparison inside the data and lets the
    // constructor read the 512-byte header without further checks.
    return file.size() >= 512 &&
           std::equal(signature, signature + 8, reinterpret_cast<const unsigned char *>(file.constData()));
}

// file_ is a reference to the caller's bytes, not a copy, so they must outlive the reader and stay
// unchanged while streams are read.
CompoundFileReader::CompoundFileReader(const QByteArray &file) : file_(file)
{
    if (!IsCompoundFile(file)) {
        error_ = QStringLiteral("不是 Excel 97-2003 工作簿");
        return;
    }
    if (U16(file, 28) != 0xFFFE) {
        error_ = Broken(QStringLiteral("byte order"));
        return;
    }
    // The shift is limited to 9 or 12, sectors of 512 or 4096 bytes, before it is used, since
    // every offset below is computed with it.
    sectorShift_ = U16(file, 30);
    if (sectorShift_ != 9 && sectorShift_ != 12) {
        error_ = Broken(QStringLiteral("sector size"));
        return;
    }
    if (U16(file, 32) != 6) {
        error_ = Broken(QStringLiteral("mini sector size"));
        return;
    }
    const qint64 sectorSize = qint64(1) << sectorShift_;
    // The header takes up one whole sector and at least one more must follow it.
    if (file.size() < 2 * sectorSize) {
        error_ = Broken(QStringLiteral("too short"));
        return;
    }
    const qint64 sectorCount = SectorCount();
    // Whole sectors only for the tables and the directory.
    const auto whole = [&](quint32 sector) { return ((qint64(sector) + 2) << sectorShift_) <= file.size(); };
    const quint32 fatCount = U32(file, 44);
    const quint32 directoryStart = U32(file, 48);
    miniCutoff_ = U32(file, 56);
    const quint32 miniFatStart = U32(file, 60);
    const quint32 miniFatCount = U32(file, 64);
    quint32 difatSector = U32(file, 68);
    const quint32 difatCount = U32(file, 72);
    // No table can have more sectors than the file. Checking this here bounds the loops below and
    // the memory reserved for fat_ by the file's real size.
    if (fatCount > quint64(sectorCount) || miniFatCount > quint64(sectorCount) ||
        difatCount > quint64(sectorCount)) {
        error_ = Broken(QStringLiteral("table sizes"));
        return;
    }

    // The sectors of the allocation table: 109 in the header, the rest in a chain of DIFAT sectors.
    std::vector<quint32> fatSectors;
    for (int i = 0; i < headerDifatEntries && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(U32(file, 76 + i * 4));
    const int idsPerSector = int(sectorSize / 4);
    // With 512-byte sectors each DIFAT sector holds 127 table sector numbers and, in its last
    // slot, the number of the next one. For fatCount 300 the header gives 109, the first DIFAT
    // sector 127 and the second the remaining 64. The loop is bounded by difatCount, so a chain
    // that points back to itself still ends.
    for (quint32 d = 0; d < difatCount && fatSectors.size() < fatCount; ++d) {
        if (!whole(difatSector)) {
            error_ = Broken(QStringLiteral("DIFAT chain"));
            return;
        }
        // Sector 0 starts after the header sector, hence the + 1: with 512-byte sectors, sector 3
        // begins at byte 2048.
        const qint64 at = (qint64(difatSector) + 1) << sectorShift_;
        for (int j = 0; j < idsPerSector - 1 && fatSectors.size() < fatCount; ++j)
            fatSectors.push_back(U32(file, at + j * 4));
        difatSector = U32(file, at + (idsPerSector - 1) * 4);
    }
    if (fatSectors.size() < fatCount) {
        error_ = Broken(QStringLiteral("DIFAT"));
        return;
    }
    fat_.reserve(size_t(fatCount) * size_t(idsPerSector));
    // The tables are appended in the order listed, so that the index in fat_ is the sector number
    // and its value is the next sector of the chain.
    for (quint32 sector : fatSectors) {
        if (!whole(sector)) {
            error_ = Broken(QStringLiteral("allocation table beyond the end"));
            return;
        }
        const qint64 at = (qint64(sector) + 1) << sectorShift_;
        for (int j = 0; j < idsPerSector; ++j)
            fat_.push_back(U32(file, at + j * 4));
    }

    // Directory.
    std::vector<quint32> directorySectors;
    error_ = Chain(fat_, directoryStart, sectorCount, &directorySectors);
    if (!error_.isEmpty())
        return;
    for (quint32 sector : directorySectors) {
        if (!whole(sector)) {
            error_ = Broken(QStringLiteral("directory beyond the end"));
            return;
        }
        const qint64 base = (qint64(sector) + 1) << sectorShift_;
        for (qint64 at = base; at + 128 <= base + sectorSize; at += 128) {
            Entry entry;
            entry.type = quint8(file.at(at + 66));
            // The stored length is in bytes and includes the closing null character, which the
            // loop leaves out: "Workbook" has length 18 and gives 8 characters. The cap of 64
            // keeps a false length inside the name field, and length 0 gives an empty name.
            const int nameBytes = std::min<int>(U16(file, at + 64), 64);
            for (int i = 0; i + 1 < nameBytes - 1; i += 2)
                entry.name += QChar(U16(file, at + i));
            entry.start = U32(file, at + 116);
            // With 512-byte sectors just the lower 32 bits of the size count, as the upper half
            // may hold leftovers.
            entry.size = sectorShift_ == 9 ? U32(file, at + 120)
                                           : qFromLittleEndian<quint64>(file.constData() + at + 120);
            entries_.push_back(entry);
        }
    }
    // The first entry must be the root, because the mini stream is found through its start and
    // size.
    if (entries_.empty() || entries_.front().type != 5) {
        error_ = Broken(QStringLiteral("root entry"));
        return;
    }

    // The mini stream (in the root entry's chain) and its allocation table.
    if (miniFatCount > 0) {
        std::vector<quint32> sectors;
        error_ = Chain(fat_, miniFatStart, sectorCount, &sectors);
        if (!error_.isEmpty())
            return;
        for (quint32 sector : sectors) {
            if (!whole(sector)) {
                error_ = Broken(QStringLiteral("small stream table beyond the end"));
                return;
            }
            const qint64 at = (qint64(sector) + 1) << sectorShift_;
            for (int j = 0; j < idsPerSector; ++j)
                miniFat_.push_back(U32(file, at + j * 4));
        }
        const Entry &root = entries_.front();
        // This needs fat_ to be complete. Without a mini allocation table the mini stream stays
        // empty, and ReadStream then reports any small stream that is not empty as broken.
        error_ = ReadRegular(root.start, root.size, &miniStream_);
    }
}

qint64 CompoundFileReader::SectorCount() const
{
    // Sectors after the header, the last one possibly cut short.
    const qint64 sectorSize = qint64(1) << sectorShift_;
    // This rounds up, so a partial last sector counts: 1300 bytes with 512-byte sectors give 2,
    // the second holding 276 bytes. Code that needs full sectors must check that separately.
    return (file_.size() - sectorSize + sectorSize - 1) / sectorSize;
}

// `out` must come in empty, as its length serves as the loop check. `limit` is the number of
// sectors that exist in the file or the mini stream, whichever the table describes.
QString CompoundFileReader::Chain(const std::vector<quint32> &table, quint32 start, qint64 limit,
                                  std::vector<quint32> *out) const
{
    for (quint32 sector = start; sector != endOfChain;) {
        if (sector >= table.size() || qint64(sector) >= limit)
            return Broken(QStringLiteral("sector chain"));
        // A chain without repeats cannot have more sectors than exist, so a longer one must have
        // come back to a sector it already passed.
        if (qint64(out->size()) >= limit)
            return Broken(QStringLiteral("sector chain loops"));
        out->push_back(sector);
        sector = table[sector];
        if (sector == freeSector)
            return Broken(QStringLiteral("sector chain"));
    }
    return {};
}

QString CompoundFileReader::ReadRegular(quint32 start, quint64 size, QByteArray *data) const
{
    const qint64 sectorSize = qint64(1) << sectorShift_;
    const qint64 sectorCount = SectorCount();
    // Checked before anything is reserved, so a false size in the directory cannot ask for more
    // memory than the file's own length.
    if (size > quint64(file_.size()))
        return Broken(QStringLiteral("stream longer than the file"));
    std::vector<quint32> sectors;
    // An empty stream needs no chain, so its start sector is not looked at.
    if (size > 0) {
        const QString error = Chain(fat_, start, sectorCount, &sectors);
        if (!error.isEmpty())
            return error;
    }
    if (quint64(sectors.size()) * quint64(sectorSize) < size)
        return Broken(QStringLiteral("stream cut short"));
    // Errors up to here leave *data as it was; the one in the loop below can leave it partly
    // filled.
    data->clear();
    data->reserve(qsizetype(size));
    for (quint32 sector : sectors) {
        if (quint64(data->size()) >= size)
            break;
        const qint64 at = (qint64(sector) + 1) << sectorShift_;
        // The last sector gives just what is missing: 5000 bytes take nine full sectors of 512 and
        // 392 bytes of the tenth. Only those bytes must be present, which allows for a file whose
        // last sector is cut short.
        const qint64 take = std::min<qint64>(sectorSize, qint64(size) - data->size());
        if (at + take > file_.size())
            return Broken(QStringLiteral("stream beyond the end"));
        data->append(file_.constData() + at, take);
    }
    return {};
}

QStringList CompoundFileReader::StreamNames() const
{
    QStringList names;
    for (const Entry &entry : entries_)
        if (entry.type == 2)
            names << entry.name;
    return names;
}

QString CompoundFileReader::ReadStream(const QString &name, QByteArray *data) const
{
    if (!error_.isEmpty())
        return error_;
    // The first match in directory order wins, whichever storage it belongs to.
    for (const Entry &entry : entries_) {
        if (entry.type != 2 || entry.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // A size equal to the cut-off already counts as regular: with 4096, a stream of 4095 bytes
        // is read from the mini stream and one of 4096 from file sectors.
        if (entry.size >= miniCutoff_)
            return ReadRegular(entry.start, entry.size, data);
        // A small stream lives in 64-byte sectors of the mini stream.
        std::vector<quint32> sectors;
        // Rounded down, so a partial piece at the end of the mini stream cannot be reached and the
        // append below stays within it.
        const qint64 miniSectors = miniStream_.size() / 64;
        if (entry.size > 0) {
            const QString error = Chain(miniFat_, entry.start, miniSectors, &sectors);
            if (!error.isEmpty())
                return error;
        }
        if (quint64(sectors.size()) * 64 < entry.size)
            return Broken(QStringLiteral("small stream cut short"));
        data->clear();
        for (quint32 sector : sectors) {
            // A stream of 100 bytes takes 64 from its first piece and 36 from the second; further
            // pieces in the chain are ignored.
            const qint64 take = std::min<qint64>(64, qint64(entry.size) - data->size());
            if (take <= 0)
                break;
            data->append(miniStream_.constData() + qint64(sector) * 64, take);
        }
        return {};
    }
    return QStringLiteral("文件中没有 %1 数据").arg(name);
}

} // namespace sheet
