/*
 * Describes an entry's bytes as a count and a function that makes one piece by its index, and
 * packs such entries into a zip through libzip. The combinators copy the functions they join and
 * make no bytes themselves. WriteZip hands a one-piece entry over as a buffer and a longer one as
 * a callback source, for which ReadEntry makes the pieces in rising order. libzip pulls from these
 * sources inside zip_close, so each source's state has to live until then, and libzip frees it.
 */
#include "StreamedZip.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace budget
{

Pieces Text(const QByteArray &text)
{
    return {1, [text](qint64) { return text; }};
}

Pieces Joined(const Pieces &first, const Pieces &second)
{
    return {first.pieces + second.pieces, [first, second](qint64 i) {
                return i < first.pieces ? first.piece(i) : second.piece(i - first.pieces);
            }};
}

Pieces Between(const QByteArray &head, const Pieces &body, const QByteArray &tail)
{
    return Joined(Joined(Text(head), body), Text(tail));
}

namespace
{
constexpr qint64 PieceBytes = qint64(1) << 20;
}

Pieces HeadThenZeros(const QByteArray &head, qint64 size)
{
    // Rounds up, so 1 MiB and one byte makes two pieces, the second of one byte. A size of 0 still
    // gives one piece, which is empty.
    const qint64 count = std::max<qint64>(1, (size + PieceBytes - 1) / PieceBytes);
    return {count, [head, size](qint64 i) {
                QByteArray piece(qsizetype(std::min(PieceBytes, size - i * PieceBytes)), '\0');
                if (i == 0)
                    piece.replace(0, std::min(head.size(), piece.size()), head);
                return piece;
            }};
}

namespace
{

// The libzip source of one entry.
struct EntrySource {
    Pieces entry;
    qint64 next = 0;
    QByteArray pending;
    qsizetype at = 0;
};

zip_int64_t ReadEntry(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *source = static_cast<EntrySource *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        source->next = 0;
        source->pending.clear();
        source->at = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        zip_uint64_t written = 0;
        // One read may span several pieces or take part of one; at keeps the place in pending
        // between calls. An empty piece is stepped over, so 0 is returned for a non-zero length
        // only when no piece is left.
        while (written < length) {
            if (source->at == source->pending.size()) {
                if (source->next == source->entry.pieces)
                    break;
                source->pending = source->entry.piece(source->next++);
                source->at = 0;
                continue;
            }
            const qsizetype take = qsizetype(
                std::min<zip_uint64_t>(length - written, zip_uint64_t(source->pending.size() - source->at)));
            std::memcpy(static_cast<char *>(data) + written, source->pending.constData() + source->at,
                        size_t(take));
            source->at += take;
            written += zip_uint64_t(take);
        }
        return zip_int64_t(written);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    // The stat is left without a valid size, as the sum of the pieces is not known before they are
    // made.
    case ZIP_SOURCE_STAT:
        zip_stat_init(static_cast<zip_stat_t *>(data));
        return sizeof(zip_stat_t);
    case ZIP_SOURCE_ERROR:
        return 2 * sizeof(int); // no error to tell: zeros
    case ZIP_SOURCE_FREE:
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

} // namespace

qint64 WriteZip(const QString &path, const std::vector<std::pair<QByteArray, Pieces>> &entries)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return -1;
    for (const auto &[name, content] : entries) {
        zip_source_t *source = nullptr;
        if (content.pieces == 1) {
            // One piece is given whole: its size is known beforehand, so the entry needs no data descriptor.
            const QByteArray bytes = content.piece(0);
            // libzip releases this buffer with free, as the last argument of zip_source_buffer
            // asks, so it must come from malloc. The least size of 1 keeps an empty entry from a
            // null result of malloc(0).
            void *copy = std::malloc(size_t(std::max<qsizetype>(bytes.size(), 1)));
            std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
            source = zip_source_buffer(archive, copy, zip_uint64_t(bytes.size()), 1);
        } else {
            auto state = std::make_unique<EntrySource>(EntrySource{content, 0, {}, 0});
            source = zip_source_function(archive, ReadEntry, state.get());
            if (source)
                state.release(); // libzip frees it (ZIP_SOURCE_FREE)
        }
        const zip_int64_t index =
            source ? zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0)
            zip_source_free(source); // not taken by the archive
        // Once the entry is added the archive owns its source, so a failed compression setting
        // needs the discard alone.
        if (index < 0 || zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) != 0) {
            zip_discard(archive);
            return -1;
        }
    }
    // A failed close leaves the archive open, and the discard is what releases it and its sources.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return -1;
    }
    return QFileInfo(path).size();
}

} // namespace budget
