#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A growable sequence of bits into which the matrix encoders write their bit streams. Bit i lives in
// word i / 32 at bit position i % 32; bits at or past Size are 0 and there is always at least one word.
namespace barcode
{

class TBitArray
{
  public:
    TBitArray() : words_(1, 0) {}
    // size bits, all 0.
    explicit TBitArray(int size);

    void Clear();
    int GetSize() const { return size_; }
    int GetSizeInBytes() const { return (size_ + 7) / 8; }
    const std::vector<std::uint32_t> &Words() const { return words_; }

    bool Get(int i) const { return (words_[static_cast<std::size_t>(i) >> 5] >> (i & 31)) & 1u; }
    // Sets bit i to 1; the array does not grow.
    void SetBit(int i) { words_[static_cast<std::size_t>(i) >> 5] |= 1u << (i & 31); }
    // Sets bit i when value is true; leaves it unchanged otherwise.
    void SetItem(int i, bool value)
    {
        if (value)
            SetBit(i);
    }

    void AppendBit(bool bit);
    // Bits numBits-1 down to 0 of value, most significant first (0 <= numBits <= 32).
    void AppendBits(std::uint32_t value, int numBits);
    void AppendBitArray(const TBitArray &other);

    // numBytes bytes into dest[offset ...]; byte k takes bits bitOffset + 8k .. bitOffset + 8k + 7, the
    // first as its most significant bit.
    void ToBytes(int bitOffset, std::span<std::uint8_t> dest, int offset, int numBytes) const;
    // Every word becomes the xor with other's; nothing happens when the word counts differ.
    void XorOperation(const TBitArray &other);
    // Diagnostic text: a space before every bit whose index is a multiple of 8, "X" for 1, "^" for 0.
    std::string ToString() const;

  private:
    void EnsureCapacity(int bits);

    std::vector<std::uint32_t> words_;
    int size_ = 0;
};

} // namespace barcode
