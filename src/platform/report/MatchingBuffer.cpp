/*
 * Compares each write with the expected bytes at the current offset and only counts while they
 * agree; the first difference copies the matched prefix into a buffer that takes everything from
 * then on.
 */
#include "platform/report/MatchingBuffer.h"

#include <cstring>

namespace report
{

MatchingBuffer::MatchingBuffer(QByteArray expected) : expected_(std::move(expected))
{
    open(QIODevice::WriteOnly);
}

QByteArray MatchingBuffer::Written() const
{
    if (differs_)
        return written_;
    return matched_ == expected_.size() ? expected_ : expected_.first(matched_);
}

qint64 MatchingBuffer::writeData(const char *data, qint64 size)
{
    if (!differs_) {
        // The length test comes first, so memcmp stays inside the expected bytes.
        if (size <= expected_.size() - matched_ &&
            std::memcmp(expected_.constData() + matched_, data, size) == 0) {
            matched_ += size;
            return size;
        }
        differs_ = true;
        written_ = expected_.first(matched_);
    }
    written_.append(data, size);
    return size;
}

} // namespace report
