#pragma once
// Zip archives of a test's own making, as a hostile or a foreign tool would write them.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace testsupport
{

// An archive with the given entries: name -> content; a content of "->target" makes a symbolic link.
inline void WriteZip(const QString &path, const QList<std::pair<QByteArray, QByteArray>> &entries)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto &[name, content] : entries) {
        const bool link = content.startsWith("->");
        const QByteArray body = link ? content.mid(2) : content;
        // libzip frees a buffer it owns with free().
        void *copy = std::malloc(size_t(std::max<qsizetype>(body.size(), 1)));
        std::memcpy(copy, body.constData(), size_t(body.size()));
        zip_source_t *source = zip_source_buffer(archive, copy, zip_uint64_t(body.size()), 1);
        const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0);
        if (link)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             (0120777u) << 16);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// A file of `pages` pages of 4096 bytes that opens with an SQLite header counting `counted` pages (and a
// valid count) and holds nothing but zeros after it: a data file by its header alone.
inline QByteArray SqliteHeaderThenZeros(quint32 pages, quint32 counted)
{
    QByteArray bytes(qsizetype(pages) * 4096, '\0');
    bytes.replace(0, 16, QByteArray("SQLite format 3\0", 16));
    const auto write = [&bytes](int at, quint32 value, int count) {
        for (int i = 0; i < count; ++i)
            bytes[at + i] = char((value >> (8 * (count - 1 - i))) & 0xff);
    };
    write(16, 4096, 2);     // page size
    write(18, 0x0101, 2);   // file format versions
    write(21, 0x402020, 3); // payload fractions
    write(24, 1, 4);        // change counter
    write(28, counted, 4);  // page count
    write(92, 1, 4);        // the change counter the page count is valid for
    write(96, 3045000, 4);
    return bytes;
}

// The names of an archive's entries, in the archive's order.
inline QStringList ZipEntryNames(const QString &path)
{
    QStringList names;
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    EXPECT_NE(archive, nullptr) << path.toStdString();
    if (!archive)
        return names;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        names << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
    zip_discard(archive);
    return names;
}

} // namespace testsupport
