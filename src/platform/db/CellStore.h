#pragma once
// How a MemTable keeps its values. A query result of 100 000 rows holds close to a million
// values, and one QVariant each (a heap-allocated QString for every text) made loading slow
// and large. So a value is a 16-byte Cell: numbers and flags inline, a text (dates and times
// included, in their database text form, which is what callers read and write back) a slice of
// the table's UTF-16 text blocks, and anything else (blobs, texts over 1024 units, values of
// other types handed to SetData) an entry in a list of QVariants beside. Loading a text then
// allocates nothing of its own, sorting and searching compare texts in place, and the QVariant
// a caller sees is made only when a value is read. Texts are kept as UTF-16 rather than UTF-8
// so that a QString comes back exactly as it was stored.
//
// A text block holds at most blockSize units: when one is full a new one is started, so that a
// growing table never copies its texts. A text never spans two blocks and is addressed by its
// position counted across all of them.
// The store only grows: a changed value is stored anew, since the change log may still refer to
// the old one. It is emptied when the table is closed, reloaded or emptied.
#include <QByteArray>
#include <QStringView>
#include <QVariant>

#include <string_view>
#include <variant>
#include <vector>

namespace db::detail
{

struct TextRef {
    quint32 position; // block * blockSize + offset in the block
    quint32 length;   // UTF-16 units
};

struct OtherRef {
    quint32 index; // in the table's list of other values
};

// std::monostate is NULL.
using Cell = std::variant<std::monostate, qint64, double, bool, TextRef, OtherRef>;
using Cells = std::vector<Cell>;

class CellStore
{
  public:
    // A value for storage: qint64, double and bool inline, QString as text, NULL as NULL and
    // everything else unchanged in the list of other values.
    Cell Store(const QVariant &value);
    Cells StoreRow(const std::vector<QVariant> &values);
    // Database text, decoded as QString::fromUtf8 would (invalid bytes become U+FFFD).
    Cell StoreUtf8(std::string_view utf8);
    Cell StoreBlob(const QByteArray &bytes);

    // The value as it was stored (a text as a QString; an empty text is empty, not null).
    QVariant Value(const Cell &cell) const;
    std::vector<QVariant> Values(const Cells &cells) const;
    QStringView Text(TextRef text) const;

    void Clear();

  private:
    // 64 KiB blocks: small enough to come from the heap rather than from a mapping of their own.
    static constexpr qsizetype blockSize = 32 * 1024;
    static constexpr qsizetype longestBlockText = 1024;

    // The last block, or a new one when `length` more units do not fit into it.
    std::vector<char16_t> &BlockWithRoom(qsizetype length);
    TextRef InLastBlock(qsizetype offset, qsizetype length) const;
    Cell StoreOther(const QVariant &value);

    std::vector<std::vector<char16_t>> blocks_; // each holds at most blockSize units
    std::vector<QVariant> others_;
};

} // namespace db::detail
