#include "backup/DataFileHeader.h"

namespace
{

quint32 BigEndian(const QByteArray &bytes, int at, int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

} // namespace

bool IsDataFileHeader(const QByteArray &header, quint64 fileSize)
{
    // The layout of the database header: https://www.sqlite.org/fileformat.html#the_database_header
    if (header.size() < DataFileHeaderBytes || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return false;
    const quint32 stored = BigEndian(header, 16, 2);
    const quint64 pageSize = stored == 1 ? 65536 : stored;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return false;
    if (quint8(header[21]) != 64 || quint8(header[22]) != 32 || quint8(header[23]) != 32)
        return false;
    if (fileSize == 0 || fileSize % pageSize != 0)
        return false;
    // The page count is valid when the change counter matches the number written beside it.
    const quint32 pageCount = BigEndian(header, 28, 4);
    const bool countValid = pageCount != 0 && BigEndian(header, 24, 4) == BigEndian(header, 92, 4);
    return !countValid || quint64(pageCount) * pageSize == fileSize;
}
