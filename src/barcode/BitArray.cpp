/*
 * Grows a packed vector of 32-bit words bit by bit and reads it back as bytes or text, or combines
 * it with another by xor. Each append makes room first, because SetBit does not grow the vector,
 * then writes only the 1 bits and moves size_ on. Skipping the 0 bits relies on the bits past
 * size_ already being 0.
 */
#include "barcode/BitArray.h"

#include <stdexcept>

namespace barcode
{

TBitArray::TBitArray(int size)
    : words_(static_cast<std::size_t>(size > 0 ? (size + 31) / 32 : 1), 0), size_(size > 0 ? size : 0)
{
}

void TBitArray::Clear()
{
    words_.assign(1, 0);
    size_ = 0;
}

void TBitArray::EnsureCapacity(int bits)
{
    const std::size_t needed = static_cast<std::size_t>((bits + 31) / 32);
    if (needed > words_.size())
        words_.resize(needed, 0); // exactly the words needed, so equal sizes give equal word counts
}

void TBitArray::AppendBit(bool bit)
{
    EnsureCapacity(size_ + 1);
    if (bit)
        SetBit(size_);
    ++size_;
}

void TBitArray::AppendBits(std::uint32_t value, int numBits)
{
    if (numBits < 0 || numBits > 32)
        throw std::invalid_argument("AppendBits takes 0 to 32 bits");
    EnsureCapacity(size_ + numBits);
    for (int bit = numBits - 1; bit >= 0; --bit) {
        if ((value >> bit) & 1u)
            SetBit(size_);
        ++size_;
    }
}

void TBitArray::AppendBitArray(const TBitArray &other)
{
    EnsureCapacity(size_ + other.size_);
    for (int i = 0; i < other.size_; ++i) {
        if (other.Get(i))
            SetBit(size_);
        ++size_;
    }
}

void TBitArray::ToBytes(int bitOffset, std::span<std::uint8_t> dest, int offset, int numBytes) const
{
    for (int k = 0; k < numBytes; ++k) {
        unsigned value = 0;
        for (int j = 0; j < 8; ++j) {
            const int index = bitOffset + 8 * k + j;
            value <<= 1;
            // Bits past the end read as 0, which pads the last byte: with 12 bits and bitOffset 8,
            // bits 8 to 11 fill the high half and the low half is 0000.
            if (index < size_ && Get(index))
                value |= 1u;
        }
        dest[static_cast<std::size_t>(offset + k)] = static_cast<std::uint8_t>(value);
    }
}

void TBitArray::XorOperation(const TBitArray &other)
{
    // Compares words, not bits: new arrays of 33 and 64 bits both have two words and are combined,
    // while size_ stays as it was.
    if (words_.size() != other.words_.size())
        return;
    for (std::size_t i = 0; i < words_.size(); ++i)
        words_[i] ^= other.words_[i];
}

std::string TBitArray::ToString() const
{
    std::string text;
    text.reserve(static_cast<std::size_t>(size_ + size_ / 8 + 1));
    for (int i = 0; i < size_; ++i) {
        if (i % 8 == 0)
            text += ' ';
        text += Get(i) ? 'X' : '^';
    }
    return text;
}

} // namespace barcode
