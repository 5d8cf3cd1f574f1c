/*
 * Turns bytes into the module matrix of an Aztec symbol. Search walks the text once, keeps rival
 * states whose token chains share one arena, and writes the cheapest chain out as bits.
 * TEncoder::Encode then tries the symbol sizes from small to large, stuffs the bits into words of
 * the length that size uses, and stops at the first size that also has room for the error
 * correction. The words and layer count of that size feed MessageBits and ModeMessage, whose bits
 * are drawn into one matrix together with the bull's eye and the reference grid.
 */
#include "barcode/Aztec.h"

#include "barcode/BarcodeError.h"
#include "barcode/ReedSolomon.h"

#include <algorithm>
#include <cstdint>

namespace barcode
{

#include "barcode/aztec_tables.inc"

namespace
{

// The values index kAztecCharCode, kAztecLatch and kAztecShift, so their order is tied to the
// order of those tables.
enum Mode { Upper = 0, Lower = 1, Digit = 2, Mixed = 3, Punct = 4 };
constexpr int kModeCount = 5;
constexpr int kBinaryShiftCode = 31;
// The long header stores the length less 31 in 11 bits, and 2047 is the largest number those bits
// hold.
constexpr int kMaxBinaryShiftBytes = 2047 + 31; // one long header

// Zero means that the mode has no code for the byte. The parameter is unsigned so that bytes above
// 127 cannot become negative indexes.
int CodeOf(int mode, unsigned char c)
{
    return kAztecCharCode[mode][c];
}
// Width of a code read in the given mode. It also sets the price of a shift, which is written in
// the mode being left.
int WordBits(int mode)
{
    return mode == Digit ? 4 : 5;
}

// A piece of the bit stream: a code of a few bits, or a run of the text's bytes in binary shift. Tokens
// form backward-linked chains whose beginnings the states share; the encoder's arena owns them all.
struct Token {
    int previous; // index in the arena, -1 for the first
    bool binaryShift;
    int value; // code, or the first byte of the run
    int count; // bits of the code, or bytes of the run
};

// Where the search stands after some bytes: the mode, the last token of the stream, the bytes of a binary
// shift still open and the bits so far (the open binary shift included). States are never changed.
struct TState {
    int mode = Upper;
    int token = -1;
    // Bytes of an open run have no token yet. EndBinaryShift finds their start by counting back
    // from the current index, so the count must match the bytes just passed.
    int binaryShiftByteCount = 0;
    int bitCount = 0;
};

// One search over one text. The arena only grows, so a token index held by a state stays valid
// while the vector reallocates.
class Search
{
  public:
    explicit Search(std::string_view text) : text_(text) {}

    TBitArray Run();

  private:
    int Add(int previous, int value, int bitCount)
    {
        tokens_.push_back({previous, false, value, bitCount});
        return static_cast<int>(tokens_.size()) - 1;
    }
    int AddBinaryShift(int previous, int start, int byteCount)
    {
        tokens_.push_back({previous, true, start, byteCount});
        return static_cast<int>(tokens_.size()) - 1;
    }

    TState LatchAndAppend(const TState &s, int mode, int value);
    TState ShiftAndAppend(const TState &s, int mode, int value);
    TState AddBinaryShiftChar(const TState &s, int index);
    TState EndBinaryShift(const TState &s, int index);
    void CharSuccessors(const TState &s, int index, std::vector<TState> &out);
    void PairSuccessors(const TState &s, int index, int pairCode, std::vector<TState> &out);
    void AppendToken(const Token &token, TBitArray &bits) const;

    // A view: the caller's bytes must outlive Run, because binary shift tokens refer to positions
    // in the text and are resolved only at the end.
    std::string_view text_;
    std::vector<Token> tokens_;
};

// Switches to the mode for good and appends the code there. The result has no open binary shift,
// so the caller must pass a state already closed by EndBinaryShift or the open bytes would be
// lost.
TState Search::LatchAndAppend(const TState &s, int mode, int value)
{
    int token = s.token;
    int bitCount = s.bitCount;
    if (mode != s.mode) {
        const AztecLatch &latch = kAztecLatch[s.mode][mode];
        token = Add(token, latch.value, latch.bits);
        bitCount += latch.bits;
    }
    token = Add(token, value, WordBits(mode));
    return {mode, token, 0, bitCount + WordBits(mode)};
}

// Borrows one code from another mode and stays in the current one. The shift code takes the
// current mode's width and the borrowed code five bits: 9 bits from Digit, 10 from the other
// modes.
TState Search::ShiftAndAppend(const TState &s, int mode, int value)
{
    int token = Add(s.token, kAztecShift[s.mode][mode], WordBits(s.mode));
    token = Add(token, value, 5);
    return {s.mode, token, 0, s.bitCount + WordBits(s.mode) + 5};
}

// Counts the byte into the open run without adding a token for it. A run is opened only after
// leaving Punct and Digit, so a state with an open run is in Upper, Lower or Mixed.
TState Search::AddBinaryShiftChar(const TState &s, int index)
{
    TState next = s;
    if (next.mode == Punct || next.mode == Digit) { // binary shift starts from Upper, Lower or Mixed
        const AztecLatch &latch = kAztecLatch[next.mode][Upper];
        next.token = Add(next.token, latch.value, latch.bits);
        next.bitCount += latch.bits;
        next.mode = Upper;
    }
    // A header of 5 + 5 bits, a second short header after 31 bytes, the long header after 62.
    const int open = next.binaryShiftByteCount;
    // The prices must match what AppendToken writes. 62 bytes cost two 10-bit headers and 496
    // bits, 516 in all; the 63rd turns the headers into one of 21 bits, hence 9 more: 525 = 21 +
    // 504.
    next.bitCount += open == 0 || open == 31 ? 18 : open == 62 ? 9 : 8;
    next.binaryShiftByteCount = open + 1;
    // A longer run would overflow the 11-bit length, so the run is closed here and the next byte
    // has to open a new one.
    if (next.binaryShiftByteCount == kMaxBinaryShiftBytes)
        return EndBinaryShift(next, index + 1);
    return next;
}

// Turns the open bytes, which end just before index, into one token. The bit count stays as it is
// because AddBinaryShiftChar has already charged for the header and the bytes.
TState Search::EndBinaryShift(const TState &s, int index)
{
    if (s.binaryShiftByteCount == 0)
        return s;
    const int token = AddBinaryShift(s.token, index - s.binaryShiftByteCount, s.binaryShiftByteCount);
    return {s.mode, token, 0, s.bitCount};
}

// True when a, even after latching into b's mode, has spent no more bits than b, so b can be
// dropped.
bool IsBetterThanOrEqualTo(const TState &a, const TState &b)
{
    // Ten more bits stand for a short header when b has a run open that a lacks or has longer.
    // With a at 20 bits and a latch of 5, b is beaten from 25 bits on, or from 35 when the header
    // is added.
    int bits = a.bitCount + kAztecLatch[a.mode][b.mode].bits;
    if (b.binaryShiftByteCount > 0 &&
        (a.binaryShiftByteCount == 0 || a.binaryShiftByteCount > b.binaryShiftByteCount))
        bits += 10;
    return bits <= b.bitCount;
}

// Keeps the states that no other state beats, in their order.
std::vector<TState> SimplifyStates(const std::vector<TState> &states)
{
    std::vector<TState> kept;
    for (const TState &candidate : states) {
        if (std::any_of(kept.begin(), kept.end(),
                        [&](const TState &k) { return IsBetterThanOrEqualTo(k, candidate); }))
            continue;
        // The candidate survived the kept states, so it may now remove those it beats. Testing in
        // this order keeps the earlier of two equal states and never leaves the list empty for a
        // non-empty input.
        std::erase_if(kept, [&](const TState &k) { return IsBetterThanOrEqualTo(candidate, k); });
        kept.push_back(candidate);
    }
    return kept;
}

// Appends the ways to encode one byte from this state. At least one is added: the code of the
// current mode if it has one, otherwise binary shift. Run relies on this, since it takes the
// minimum of the states.
void Search::CharSuccessors(const TState &s, int index, std::vector<TState> &out)
{
    const unsigned char c = static_cast<unsigned char>(text_[static_cast<size_t>(index)]);
    const bool inCurrentMode = CodeOf(s.mode, c) > 0;
    bool ended = false;
    TState withoutBinary;
    for (int mode = 0; mode < kModeCount; ++mode) {
        const int code = CodeOf(mode, c);
        if (code == 0)
            continue;
        // The run is closed once, and only when some mode holds the byte, because closing adds a
        // token to the arena.
        if (!ended) {
            withoutBinary = EndBinaryShift(s, index);
            ended = true;
        }
        // If the current mode already holds the byte, latching elsewhere is tried only for Digit,
        // whose codes are a bit shorter.
        if (!inCurrentMode || mode == s.mode || mode == Digit)
            out.push_back(LatchAndAppend(withoutBinary, mode, code));
        // A negative table entry means that there is no shift between the two modes.
        if (!inCurrentMode && kAztecShift[s.mode][mode] >= 0)
            out.push_back(ShiftAndAppend(withoutBinary, mode, code));
    }
    if (s.binaryShiftByteCount > 0 || !inCurrentMode)
        out.push_back(AddBinaryShiftChar(s, index));
}

// Encodes two bytes with a single Punct code, by latch or by shift. The other ways are two Digit
// codes, where Digit has both characters, and carrying on a run that is already open; a new run is
// not started for a pair.
void Search::PairSuccessors(const TState &s, int index, int pairCode, std::vector<TState> &out)
{
    const TState withoutBinary = EndBinaryShift(s, index);
    out.push_back(LatchAndAppend(withoutBinary, Punct, pairCode));
    if (s.mode != Punct)
        out.push_back(ShiftAndAppend(withoutBinary, Punct, pairCode));
    if (pairCode == 3 || pairCode == 4) {
        // ". " and ", " as the Digit codes of '.' (13) or ',' (12), then space (1).
        out.push_back(LatchAndAppend(LatchAndAppend(withoutBinary, Digit, 16 - pairCode), Digit, 1));
    }
    // Each byte is added with its own index, since the first may fill the run and close it.
    if (s.binaryShiftByteCount > 0)
        out.push_back(AddBinaryShiftChar(AddBinaryShiftChar(s, index), index + 1));
}

// Writes one token as bits. A run of up to 31 bytes has one short header, one of 32 to 62 has a
// second before byte 31, and a longer one has a single long header.
void Search::AppendToken(const Token &token, TBitArray &bits) const
{
    if (!token.binaryShift) {
        bits.AppendBits(static_cast<std::uint32_t>(token.value), token.count);
        return;
    }
    const int count = token.count;
    for (int i = 0; i < count; ++i) {
        // For 40 bytes the first header says 31 and the second says 9; for 100 bytes the only
        // header says 69.
        if (i == 0 || (i == 31 && count <= 62)) {
            bits.AppendBits(kBinaryShiftCode, 5);
            if (count > 62)
                bits.AppendBits(static_cast<std::uint32_t>(count - 31), 16); // 5 zero bits, then 11 bits
            else if (i == 0)
                bits.AppendBits(static_cast<std::uint32_t>(std::min(count, 31)), 5);
            else
                bits.AppendBits(static_cast<std::uint32_t>(count - 31), 5);
        }
        // Going through unsigned char keeps bytes above 127 from being sign-extended into the
        // wider value.
        bits.AppendBits(static_cast<unsigned char>(text_[static_cast<size_t>(token.value + i)]), 8);
    }
}

// The Punct code, 2 to 5, of the two characters starting at index, or 0 when they form no pair or
// index is the last byte.
int PairCode(std::string_view text, size_t index)
{
    if (index + 1 >= text.size())
        return 0;
    const char next = text[index + 1];
    switch (text[index]) {
    case '\r':
        return next == '\n' ? 2 : 0;
    case '.':
        return next == ' ' ? 3 : 0;
    case ',':
        return next == ' ' ? 4 : 0;
    case ':':
        return next == ' ' ? 5 : 0;
    default:
        return 0;
    }
}

// Advances all states together, one byte or one pair at a time, then rebuilds the bit stream of
// the cheapest.
TBitArray Search::Run()
{
    std::vector<TState> states{TState{}};
    std::vector<TState> next;
    for (size_t index = 0; index < text_.size(); ++index) {
        next.clear();
        // The pair is found from the text alone, so all states move on by the same number of bytes
        // and their bit counts stay comparable.
        const int pairCode = PairCode(text_, index);
        for (const TState &s : states) {
            if (pairCode > 0)
                PairSuccessors(s, static_cast<int>(index), pairCode, next);
            else
                CharSuccessors(s, static_cast<int>(index), next);
        }
        states = SimplifyStates(next);
        if (pairCode > 0)
            ++index;
    }
    const TState best = *std::min_element(states.begin(), states.end(), [](const TState &a, const TState &b) {
        return a.bitCount < b.bitCount;
    });
    // A run still open reaches to the end of the text and gets its token here; without this its
    // bytes would be missing from the stream.
    const TState final = EndBinaryShift(best, static_cast<int>(text_.size()));
    std::vector<int> chain;
    // The links lead from the last token to the first, so the chain is collected backwards and
    // written in reverse.
    for (int token = final.token; token >= 0; token = tokens_[static_cast<size_t>(token)].previous)
        chain.push_back(token);
    TBitArray bits;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        AppendToken(tokens_[static_cast<size_t>(*it)], bits);
    return bits;
}

// --- Symbol ---------------------------------------------------------------------------------------

int WordSizeOfLayers(int layers)
{
    // Compact and full-range symbols share these limits: compact symbols use 6-bit words for 1 or
    // 2 layers and 8-bit words for 3 or 4.
    return layers <= 2 ? 6 : layers <= 8 ? 8 : layers <= 22 ? 10 : 12;
}

// The field must match the word size, as check words are computed over whole words; the default
// serves 12 bits, the one size left from WordSizeOfLayers.
const TGenericGF &DataField(int wordSize)
{
    switch (wordSize) {
    case 6:
        return TGenericGF::CreateAztecData6();
    case 8:
        return TGenericGF::CreateAztecData8();
    case 10:
        return TGenericGF::CreateAztecData10();
    default:
        return TGenericGF::CreateAztecData12();
    }
}

// Closed form of the sum of rowSize * 8 over the layers drawn in TEncoder::Encode. One compact
// layer has 13 * 8 = 104 bits, 32 full-range layers have 19968.
int TotalBitsInLayers(int layers, bool compact)
{
    return ((compact ? 88 : 112) + 16 * layers) * layers;
}

// The words followed by Reed-Solomon check words up to totalWords, as wordSize-bit words after
// (totalBits mod wordSize) leading zero bits.
TBitArray MessageBits(const std::vector<int> &dataWords, int totalBits, int wordSize)
{
    const int totalWords = totalBits / wordSize;
    std::vector<int> words(dataWords);
    // The added tail is the room for the check words, whose number is passed to the encoder with
    // the whole vector.
    words.resize(static_cast<size_t>(totalWords), 0);
    TReedSolomonEncoder encoder(DataField(wordSize));
    encoder.Encode(words, totalWords - static_cast<int>(dataWords.size()));
    TBitArray bits;
    // The padding goes in front so that the last word ends on the last module: 104 bits in 6-bit
    // words give 2 zero bits and 17 words.
    bits.AppendBits(0, totalBits % wordSize);
    for (int word : words)
        bits.AppendBits(static_cast<std::uint32_t>(word), wordSize);
    return bits;
}

// Tells a reader the layer count and the number of data words, each less one. Compact symbols use
// 8 bits plus 5 check words, 28 bits in all; full-range ones use 16 bits plus 6 check words, 40
// bits.
TBitArray ModeMessage(bool compact, int layers, int dataWords)
{
    TBitArray message;
    if (compact) {
        message.AppendBits(static_cast<std::uint32_t>(layers - 1), 2);
        message.AppendBits(static_cast<std::uint32_t>(dataWords - 1), 6);
    } else {
        message.AppendBits(static_cast<std::uint32_t>(layers - 1), 5);
        message.AppendBits(static_cast<std::uint32_t>(dataWords - 1), 11);
    }
    std::vector<int> words;
    // Cuts the message into 4-bit words, first bit highest, because its check words are computed
    // over 4-bit values.
    for (int i = 0; i < message.GetSize(); i += 4) {
        int word = 0;
        for (int j = 0; j < 4; ++j)
            word = word << 1 | (message.Get(i + j) ? 1 : 0);
        words.push_back(word);
    }
    const int totalWords = compact ? 7 : 10;
    const int checkWords = totalWords - static_cast<int>(words.size());
    words.resize(static_cast<size_t>(totalWords), 0);
    TReedSolomonEncoder encoder(TGenericGF::CreateAztecParam());
    encoder.Encode(words, checkWords);
    TBitArray bits;
    for (int word : words)
        bits.AppendBits(static_cast<std::uint32_t>(word), 4);
    return bits;
}

// Writes the bits clockwise round the bull's eye, starting at the top left. The bottom and left
// sides are walked backwards, hence the falling indexes 20 - i and 27 - i.
void DrawModeMessage(T2DBooleanArray &matrix, bool compact, int matrixSize, const TBitArray &mode)
{
    const int c = matrixSize / 2;
    if (compact) {
        for (int i = 0; i < 7; ++i) {
            const int p = c - 3 + i;
            if (mode.Get(i))
                matrix.Set(p, c - 5, true);
            if (mode.Get(i + 7))
                matrix.Set(c + 5, p, true);
            if (mode.Get(20 - i))
                matrix.Set(p, c + 5, true);
            if (mode.Get(27 - i))
                matrix.Set(c - 5, p, true);
        }
    } else {
        for (int i = 0; i < 10; ++i) {
            // The term i / 5 skips the middle module of each side, where the reference grid runs:
            // i = 4 lands on c - 1 and i = 5 on c + 1.
            const int p = c - 5 + i + i / 5;
            if (mode.Get(i))
                matrix.Set(p, c - 7, true);
            if (mode.Get(i + 10))
                matrix.Set(c + 7, p, true);
            if (mode.Get(29 - i))
                matrix.Set(p, c + 7, true);
            if (mode.Get(39 - i))
                matrix.Set(c - 7, p, true);
        }
    }
}

// Draws dark squares at even distances from the centre and leaves the odd ones light. The corners
// at distance size get three dark modules top left, two top right, one bottom right and none
// bottom left, so that the rotation can be told.
void DrawBullsEye(T2DBooleanArray &matrix, int c, int size)
{
    for (int i = 0; i < size; i += 2) {
        for (int j = c - i; j <= c + i; ++j) {
            matrix.Set(j, c - i, true);
            matrix.Set(j, c + i, true);
            matrix.Set(c - i, j, true);
            matrix.Set(c + i, j, true);
        }
    }
    // Orientation marks at three corners of the mode message ring.
    matrix.Set(c - size, c - size, true);
    matrix.Set(c - size + 1, c - size, true);
    matrix.Set(c - size, c - size + 1, true);
    matrix.Set(c + size, c - size, true);
    matrix.Set(c + size, c - size + 1, true);
    matrix.Set(c + size, c + size - 1, true);
}

} // namespace

TBitArray THighLevelEncoder::Encode() const
{
    return Search(FText).Run();
}

std::vector<int> StuffBits(const TBitArray &bits, int wordSize)
{
    std::vector<int> words;
    const int n = bits.GetSize();
    const int mask = (1 << wordSize) - 2; // the upper wordSize - 1 bits
    for (int i = 0; i < n; i += wordSize) {
        int word = 0;
        for (int j = 0; j < wordSize; ++j)
            if (i + j >= n || bits.Get(i + j))
                word |= 1 << (wordSize - 1 - j);
        // A word whose upper bits are all ones takes only wordSize - 1 bits of the stream;
        // stepping i back makes the next word start with the bit left over. With 6 bits, both
        // 111111 and 111110 give 111110, and their last bit is read again.
        if ((word & mask) == mask) {
            words.push_back(word & mask);
            --i;
        } else if ((word & mask) == 0) {
            words.push_back(word | 1);
            --i;
        } else {
            words.push_back(word);
        }
    }
    return words;
}

TEncoder TEncoder::Encode(std::string_view data, int minEccPercent)
{
    if (minEccPercent < 0)
        throw BarcodeError("MinECCPercent must not be negative");
    // No mode spends less than five bits on two characters: a longer text never fits the largest symbol,
    // and is refused before the costly choice of modes.
    if (data.size() * 5 > static_cast<std::size_t>(TotalBitsInLayers(32, false)) * 2)
        throw BarcodeError("Data too large for an Aztec code");
    const TBitArray bits = THighLevelEncoder(data).Encode();
    // Computed in 64 bits so that a large percentage does not overflow the product. 100 bits at 33
    // percent need 33 + 11 = 44 bits of error correction.
    const std::int64_t eccBits = static_cast<std::int64_t>(bits.GetSize()) * minEccPercent / 100 + 11;
    const std::int64_t totalSizeBits = bits.GetSize() + eccBits;

    TEncoder result;
    std::vector<int> stuffed;
    int wordSize = 0;
    int totalBits = 0;
    bool found = false;
    // Compact 1 to 4 layers, then full range from 4 layers (full range with 1 to 3 is never used).
    for (int step = 0; step < 4 + 29 && !found; ++step) {
        const bool compact = step < 4;
        // Step 3 is compact with 4 layers, step 4 full range with 4 and step 32 full range with
        // 32.
        const int layers = compact ? step + 1 : step;
        totalBits = TotalBitsInLayers(layers, compact);
        // Stuffing can only lengthen the data, so a size too small for the plain bits is passed
        // over without stuffing.
        if (totalSizeBits > totalBits)
            continue;
        // The words depend on the bits and the word size alone, so they are kept while the next
        // size uses the same word size.
        if (wordSize != WordSizeOfLayers(layers)) {
            wordSize = WordSizeOfLayers(layers);
            stuffed = StuffBits(bits, wordSize);
        }
        const std::int64_t stuffedBits = static_cast<std::int64_t>(stuffed.size()) * wordSize;
        const int usableBits = totalBits - totalBits % wordSize;
        // The compact mode message has 6 bits for the number of data words less one, which allows
        // no more than 64.
        if (compact && stuffed.size() > 64)
            continue;
        if (stuffedBits + eccBits <= usableBits) {
            result.FCompact = compact;
            result.FLayers = layers;
            // Ends the loop before totalBits, wordSize or stuffed can change, so the code below
            // still sees the values of the chosen size.
            found = true;
        }
    }
    if (!found)
        throw BarcodeError("Data too large for an Aztec code");

    const bool compact = result.FCompact;
    const int layers = result.FLayers;
    result.FCodeWords = static_cast<int>(stuffed.size());
    const TBitArray message = MessageBits(stuffed, totalBits, wordSize);
    const TBitArray modeMessage = ModeMessage(compact, layers, result.FCodeWords);

    // Module positions of the data layers, leaving room for the reference grid of full-range symbols.
    const int base = (compact ? 11 : 14) + layers * 4;
    std::vector<int> position(static_cast<size_t>(base));
    int matrixSize = base;
    if (compact) {
        for (int i = 0; i < base; ++i)
            position[static_cast<size_t>(i)] = i;
    } else {
        // One centre line plus a pair of lines for each full 15 modules outwards. 4 layers have
        // base 30 and no pair, giving 31; 5 layers have base 34 and one pair, giving 37.
        matrixSize = base + 1 + 2 * ((base / 2 - 1) / 15);
        const int half = base / 2;
        const int centre = matrixSize / 2;
        for (int i = 0; i < half; ++i) {
            // Skips a grid line after each 15 modules: i = 14 lands 15 from the centre and i = 15
            // lands 17 from it, leaving 16 to the grid.
            const int offset = i + i / 15;
            position[static_cast<size_t>(half - i - 1)] = centre - offset - 1;
            position[static_cast<size_t>(half + i)] = centre + offset + 1;
        }
    }
    result.FMatrixSize = matrixSize;
    T2DBooleanArray &matrix = result.FMatrix = T2DBooleanArray(matrixSize, matrixSize);
    const auto at = [&](int i) { return position[static_cast<size_t>(i)]; };

    // Layers go from the outside in, each two modules thick. The bits fill the left side
    // downwards, the bottom to the right, the right side upwards and the top to the left, rowSize
    // pairs each. One compact layer has base 15 and rowSize 13, so each side stops two modules
    // short and leaves the corner to the next.
    for (int i = 0, rowOffset = 0; i < layers; ++i) {
        const int rowSize = (layers - i) * 4 + (compact ? 9 : 12);
        for (int j = 0; j < rowSize; ++j) {
            const int columnOffset = j * 2;
            for (int k = 0; k < 2; ++k) {
                if (message.Get(rowOffset + columnOffset + k))
                    matrix.Set(at(i * 2 + k), at(i * 2 + j), true);
                if (message.Get(rowOffset + rowSize * 2 + columnOffset + k))
                    matrix.Set(at(i * 2 + j), at(base - 1 - i * 2 - k), true);
                if (message.Get(rowOffset + rowSize * 4 + columnOffset + k))
                    matrix.Set(at(base - 1 - i * 2 - k), at(base - 1 - i * 2 - j), true);
                if (message.Get(rowOffset + rowSize * 6 + columnOffset + k))
                    matrix.Set(at(base - 1 - i * 2 - j), at(i * 2 + k), true);
            }
        }
        rowOffset += rowSize * 8;
    }

    DrawModeMessage(matrix, compact, matrixSize, modeMessage);
    const int centre = matrixSize / 2;
    DrawBullsEye(matrix, centre, compact ? 5 : 7);
    if (!compact) {
        // i counts data modules and j the real distance, which is one larger per line passed.
        // Starting k at the centre's parity keeps the dark modules of crossing lines in step with
        // each other and with the bull's eye.
        for (int i = 0, j = 0; i < base / 2 - 1; i += 15, j += 16) {
            for (int k = centre & 1; k < matrixSize; k += 2) {
                matrix.Set(centre - j, k, true);
                matrix.Set(centre + j, k, true);
                matrix.Set(k, centre - j, true);
                matrix.Set(k, centre + j, true);
            }
        }
    }
    return result;
}

} // namespace barcode
