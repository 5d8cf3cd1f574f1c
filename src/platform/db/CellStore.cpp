/*
 * Turns QVariants and database texts into small cells and back. Short texts are appended to the
 * last UTF-16 block, and the cell keeps a position counted as if every earlier block were full,
 * which Text splits again into block and offset. Values that fit neither a cell nor a block go
 * into a side list and are referred to by index. Nothing is removed singly, so references stay
 * good until Clear drops everything at once.
 */
#include "platform/db/CellStore.h"

#include "platform/db/Error.h"

#include <QStringDecoder>

#include <limits>

namespace db::detail
{

static_assert(sizeof(Cell) == 16, "a cell is two words: the value and the kind");

namespace
{

// Positions and indexes are kept in 32 bits, so anything beyond this could not be addressed and
// has to throw instead of wrapping round.
constexpr size_t maxReference = std::numeric_limits<quint32>::max();

[[noreturn]] void ThrowFull()
{
    throw Error(QStringLiteral("The memory table holds more values than it can keep"));
}

} // namespace

// The exact type decides: an int, unlike a qint64, goes to the side list and so comes back as an
// int. A null QString is stored as a text of length 0.
Cell CellStore::Store(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::UnknownType:
        return std::monostate();
    case QMetaType::LongLong:
        return qint64(value.toLongLong());
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString: {
        const QStringView text(*static_cast<const QString *>(value.constData()));
        if (text.size() > longestBlockText)
            return StoreOther(value);
        std::vector<char16_t> &block = BlockWithRoom(text.size());
        const qsizetype offset = qsizetype(block.size());
        block.insert(block.end(), text.utf16(), text.utf16() + text.size());
        return InLastBlock(offset, text.size());
    }
    default:
        return StoreOther(value);
    }
}

Cells CellStore::StoreRow(const std::vector<QVariant> &values)
{
    Cells cells;
    cells.reserve(values.size());
    for (const QVariant &value : values)
        cells.push_back(Store(value));
    return cells;
}

Cell CellStore::StoreUtf8(std::string_view utf8)
{
    const QByteArrayView bytes(utf8.data(), qsizetype(utf8.size()));
    // Stateless, so that a broken sequence at the end of one text does not carry into the next.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // An upper bound taken from the byte count, not the real length. 600 two-byte letters are 1200
    // bytes, so they go to the side list although 600 units would fit a block.
    const qsizetype room = decoder.requiredSpace(bytes.size());
    if (room > longestBlockText)
        return StoreOther(QString::fromUtf8(bytes));
    // Decoded straight into the block.
    std::vector<char16_t> &block = BlockWithRoom(room);
    const qsizetype offset = qsizetype(block.size());
    block.resize(size_t(offset + room));
    QChar *begin = reinterpret_cast<QChar *>(block.data() + offset);
    const qsizetype length = decoder.appendToBuffer(begin, bytes) - begin;
    // Gives back the units the decoder did not need, so that the next text starts right behind
    // this one.
    block.resize(size_t(offset + length));
    return InLastBlock(offset, length);
}

Cell CellStore::StoreBlob(const QByteArray &bytes)
{
    return StoreOther(QVariant(bytes));
}

Cell CellStore::StoreOther(const QVariant &value)
{
    if (others_.size() >= maxReference)
        ThrowFull();
    others_.push_back(value);
    return OtherRef{quint32(others_.size() - 1)};
}

// Makes a block even for length 0 in an empty store, because InLastBlock counts from the last
// block.
std::vector<char16_t> &CellStore::BlockWithRoom(qsizetype length)
{
    if (blocks_.empty() || qsizetype(blocks_.back().size()) + length > blockSize) {
        if ((blocks_.size() + 1) * size_t(blockSize) > maxReference)
            ThrowFull();
        // Most tables are small: the first block grows as needed, later ones come whole.
        const bool first = blocks_.empty();
        std::vector<char16_t> &block = blocks_.emplace_back();
        if (!first)
            block.reserve(size_t(blockSize));
    }
    return blocks_.back();
}

TextRef CellStore::InLastBlock(qsizetype offset, qsizetype length) const
{
    // With 32768 units a block, offset 100 in the second block becomes position 32868. Call it
    // before another block is started.
    return {quint32(qsizetype(blocks_.size() - 1) * blockSize + offset), quint32(length)};
}

QVariant CellStore::Value(const Cell &cell) const
{
    if (const auto *number = std::get_if<qint64>(&cell))
        return QVariant(qlonglong(*number));
    if (const auto *real = std::get_if<double>(&cell))
        return QVariant(*real);
    if (const auto *flag = std::get_if<bool>(&cell))
        return QVariant(*flag);
    // The first block may have no memory yet when only empty texts were stored, and a view of it
    // could turn into a null QString.
    if (const auto *text = std::get_if<TextRef>(&cell))
        return text->length == 0 ? QVariant(QStringLiteral("")) : QVariant(Text(*text).toString());
    if (const auto *other = std::get_if<OtherRef>(&cell))
        return others_[other->index];
    return {};
}

std::vector<QVariant> CellStore::Values(const Cells &cells) const
{
    std::vector<QVariant> values;
    values.reserve(cells.size());
    for (const Cell &cell : cells)
        values.push_back(Value(cell));
    return values;
}

// The view points into the block. The first block can move when it grows, so do not hold a view
// while storing more texts.
QStringView CellStore::Text(TextRef text) const
{
    // Position 40000 is block 1, offset 7232.
    const std::vector<char16_t> &block = blocks_[text.position / blockSize];
    return QStringView(block.data() + text.position % blockSize, qsizetype(text.length));
}

void CellStore::Clear()
{
    // Assigning empty vectors gives the memory back; clear() would keep it.
    blocks_ = std::vector<std::vector<char16_t>>();
    others_ = std::vector<QVariant>();
}

} // namespace db::detail
