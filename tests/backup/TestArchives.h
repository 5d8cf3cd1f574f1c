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
