/*
 * Answers contains-searches over products kept in memory: their lowered texts lie end to end in
 * one byte string, with parallel arrays giving each region's start, id, category, use flag and
 * state. Put marks a product's old region dead and appends a new one, Remove only marks, and both
 * then let the index compact itself. Find searches the byte string directly, turns a hit's offset
 * into a region through the ascending starts, and leaves the verdict to Selects. The arrays must
 * stay equal in length and order. Nothing here locks, so a change must not overlap another use.
 */
#include "products/GoodsSearchIndex.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace
{

// Regions added out of order are found by a walk; beyond this many the index is compacted.
constexpr size_t unsortedLimit = 4096;

void AppendLowered(std::string &target, std::string_view utf8)
{
    // Bytes of multi-byte UTF-8 characters lie outside A to Z, so they pass through unchanged and
    // the text keeps its length.
    for (const char c : utf8)
        target.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    // Keeps a match from running across two texts: with code "ab" and name "cd", a search for "bc"
    // meets the 0 byte between them.
    target.push_back('\0');
}

// Reserves what the container holds and a sixteenth more: the products added afterwards (a few at a
// time, as they change) then go in without moving everything, and growth by doubling does not leave up
// to twice the memory reserved.
template <class Container> void FitWithHeadroom(Container &container)
{
    Container fitted;
    // 1600 elements get room for 1600 + 100 + 64 = 1764. The old storage goes only after the swap,
    // so both copies exist for a moment.
    fitted.reserve(container.size() + container.size() / 16 + 64);
    fitted.insert(fitted.end(), container.begin(), container.end());
    container.swap(fitted);
}

bool Contains(std::string_view text, std::string_view part)
{
    return part.empty() || text.find(part) != std::string_view::npos;
}

} // namespace

std::string GoodsSearchText(std::string_view utf8)
{
    std::string text;
    text.reserve(utf8.size() + 1);
    AppendLowered(text, utf8);
    // Drops the ending 0, since Find returns nothing for a query that holds one.
    text.pop_back();
    return text;
}

void GoodsSearchIndex::Clear()
{
    *this = GoodsSearchIndex();
}

void GoodsSearchIndex::Put(const GoodsSearchEntry &entry)
{
    // Beyond every product held (as when the index is read in key order) it cannot be held yet.
    const bool beyondAll = sorted_ == ids_.size() && (ids_.empty() || ids_.back() < entry.goodsId);
    // The old region is killed before the new one goes in, so a goodsid has at most one live
    // region and Find cannot list a product twice.
    if (const std::optional<size_t> old = beyondAll ? std::nullopt : Locate(entry.goodsId))
        Kill(*old);
    Append(entry);
    CompactWhenWorthIt();
}

void GoodsSearchIndex::Remove(qint64 goodsId)
{
    if (const std::optional<size_t> old = Locate(goodsId))
        Kill(*old);
    CompactWhenWorthIt();
}

void GoodsSearchIndex::ShrinkToFit()
{
    FitWithHeadroom(bytes_);
    FitWithHeadroom(ids_);
    FitWithHeadroom(starts_);
    FitWithHeadroom(categories_);
    FitWithHeadroom(useFlags_);
    FitWithHeadroom(states_);
}

std::optional<size_t> GoodsSearchIndex::Locate(qint64 goodsId) const
{
    const auto sortedEnd = ids_.begin() + std::ptrdiff_t(sorted_);
    const auto found = std::lower_bound(ids_.begin(), sortedEnd, goodsId);
    // A dead match does not end the search: the product's newer region may lie in the unsorted
    // tail.
    if (found != sortedEnd && *found == goodsId && (states_[size_t(found - ids_.begin())] & Live))
        return size_t(found - ids_.begin());
    for (size_t region = sorted_; region < ids_.size(); ++region)
        if (ids_[region] == goodsId && (states_[region] & Live))
            return region;
    return std::nullopt;
}

void GoodsSearchIndex::Append(const GoodsSearchEntry &entry)
{
    const size_t length = entry.code.size() + entry.name.size() + entry.initials.size() + 3;
    // Starts are 32-bit offsets, and the 3 above counts the ending 0 bytes. The check precedes the
    // first push, so a throw here leaves the arrays equal in length.
    if (bytes_.size() + length > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("the product search index is full");
    // Once an id arrives out of order, sorted_ stays put and later products join the tail until a
    // compaction: ids 5, 9, 7, 12 leave sorted_ at 2.
    const bool inOrder = sorted_ == ids_.size() && (ids_.empty() || ids_.back() < entry.goodsId);
    starts_.push_back(std::uint32_t(bytes_.size()));
    AppendLowered(bytes_, entry.code);
    AppendLowered(bytes_, entry.name);
    AppendLowered(bytes_, entry.initials);
    ids_.push_back(entry.goodsId);
    // The 0 is only a filler when there is no category; HasCategory in the state tells it from a
    // real category 0.
    categories_.push_back(entry.categoryId.value_or(0));
    useFlags_.push_back(std::int8_t(entry.useFlag == 0 || entry.useFlag == 1 ? entry.useFlag : -1));
    states_.push_back(Live | (entry.categoryId ? HasCategory : 0));
    if (inOrder)
        sorted_ = ids_.size();
    ++live_;
}

void GoodsSearchIndex::Kill(size_t region)
{
    // The region keeps its id and bytes, so the binary search in Locate and the neighbours'
    // offsets still hold.
    states_[region] &= std::uint8_t(~Live);
    deadBytes_ += RegionEnd(region) - starts_[region];
    --live_;
}

size_t GoodsSearchIndex::RegionEnd(size_t region) const
{
    return region + 1 < starts_.size() ? starts_[region + 1] : bytes_.size();
}

void GoodsSearchIndex::CompactWhenWorthIt()
{
    // With 1,000,000 bytes held, compaction waits until more than 565,536 are dead. The fixed
    // 65,536 keeps a small index from being rebuilt after every few changes.
    if (ids_.size() - sorted_ <= unsortedLimit && deadBytes_ <= bytes_.size() / 2 + 65536)
        return;
    std::vector<size_t> order;
    order.reserve(live_);
    for (size_t region = 0; region < ids_.size(); ++region)
        if (states_[region] & Live)
            order.push_back(region);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ids_[a] < ids_[b]; });
    GoodsSearchIndex compact;
    compact.bytes_.reserve(bytes_.size() - deadBytes_);
    compact.ids_.reserve(order.size());
    compact.categories_.reserve(order.size());
    for (const size_t region : order) {
        compact.starts_.push_back(std::uint32_t(compact.bytes_.size()));
        compact.bytes_.append(bytes_, starts_[region], RegionEnd(region) - starts_[region]);
        compact.ids_.push_back(ids_[region]);
        compact.categories_.push_back(categories_[region]);
        compact.useFlags_.push_back(useFlags_[region]);
        compact.states_.push_back(states_[region]);
    }
    compact.sorted_ = compact.live_ = order.size();
    compact.ShrinkToFit();
    *this = std::move(compact);
}

bool GoodsSearchIndex::Selects(size_t region, const GoodsSearchQuery &query) const
{
    if (!(states_[region] & Live))
        return false;
    if ((query.useFlag == 0 || query.useFlag == 1) && useFlags_[region] != query.useFlag)
        return false;
    if (query.categoryIds &&
        (!(states_[region] & HasCategory) ||
         !std::binary_search(query.categoryIds->begin(), query.categoryIds->end(), categories_[region])))
        return false;
    const std::string_view texts(bytes_.data() + starts_[region], RegionEnd(region) - starts_[region]);
    // The first 0 ends the code. What follows is the name, a 0 and the initials, so one search
    // covers both.
    const size_t codeEnd = texts.find('\0');
    return Contains(texts.substr(0, codeEnd), query.code) && Contains(texts.substr(codeEnd + 1), query.name);
}

// Compares bytes as given and does not lower the query, so an uppercase ASCII letter in it matches
// nothing; GoodsSearchText gives the form that matches.
std::vector<qint64> GoodsSearchIndex::Find(const GoodsSearchQuery &query) const
{
    std::vector<qint64> found;
    // A 0 byte ends every text, so a text with one is in no product.
    if (query.code.find('\0') != std::string::npos || query.name.find('\0') != std::string::npos)
        return found;
    // One scan of all texts for the longer part, which fewer products hold; each hit is then checked
    // whole against the query, and the scan goes on at the next product.
    const bool byName = query.name.size() >= query.code.size();
    const std::string &part = byName ? query.name : query.code;
    if (part.empty()) {
        for (size_t region = 0; region < ids_.size(); ++region)
            if (Selects(region, query))
                found.push_back(ids_[region]);
    } else {
        const char *const base = bytes_.data();
        size_t at = 0;
        size_t region = 0;
        while (at < bytes_.size()) {
            const void *hit = memmem(base + at, bytes_.size() - at, part.data(), part.size());
            if (hit == nullptr)
                break;
            const size_t offset = size_t(static_cast<const char *>(hit) - base);
            // With starts 0, 10, 25 a hit at 12 gives index 2, less one is region 1. Hits only
            // move forward, so the lookup begins at the last region instead of the first.
            region = size_t(std::upper_bound(starts_.begin() + std::ptrdiff_t(region), starts_.end(),
                                             std::uint32_t(offset)) -
                            starts_.begin()) -
                     1;
            const size_t codeEnd =
                size_t(static_cast<const char *>(
                           std::memchr(base + starts_[region], 0, RegionEnd(region) - starts_[region])) -
                       base);
            if (byName && offset < codeEnd) {
                at = codeEnd + 1; // in the code: the name and initials may still hold it
                continue;
            }
            if (!byName && offset > codeEnd) {
                at = RegionEnd(region); // in the name or initials only
                continue;
            }
            if (Selects(region, query))
                found.push_back(ids_[region]);
            // One hit settles the product whatever the verdict, as Selects has looked at all its
            // texts.
            at = RegionEnd(region);
        }
    }
    if (sorted_ < ids_.size())
        std::sort(found.begin(), found.end());
    return found;
}
