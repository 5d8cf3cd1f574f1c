#pragma once
// The products' codes, names and pinyin initials in memory, for the product list's contains-searches:
// a search scans a few bytes per product instead of reading every product row from the database. Texts
// are held with their ASCII letters lowered, as the database's "like" compares them, so a search finds
// exactly the products the list's "like '%v%'" conditions select. Plain data: the database side is
// GoodsSearchCache.

#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One product as the index holds it; texts in UTF-8.
struct GoodsSearchEntry {
    qint64 goodsId = 0;
    int useFlag = -1;                 // 0 in use, 1 stopped, -1 neither (null or another value)
    std::optional<qint64> categoryId; // none: no category
    std::string_view code, name, initials;
};

struct GoodsSearchQuery {
    std::string code; // contained in the code, as typed; empty: any code
    std::string name; // contained in the name or in the initials; empty: any
    int useFlag = -1; // 0 or 1: only the products with that use flag; otherwise any
    // Only the products in one of these categories (sorted ascending); none: any category.
    std::optional<std::vector<qint64>> categoryIds;
};

class GoodsSearchIndex
{
  public:
    void Clear();
    // Adds the product, or replaces what the index held of it.
    void Put(const GoodsSearchEntry &entry);
    void Remove(qint64 goodsId);
    // Gives back what the arrays reserved beyond their contents and a little room for changes to come
    // (after a whole catalogue was read in).
    void ShrinkToFit();
    // The products the query selects, in ascending goodsid.
    std::vector<qint64> Find(const GoodsSearchQuery &query) const;
    size_t Size() const { return live_; }

  private:
    // Each product is a region of bytes_: code, name and initials, each ended by a 0 byte. The arrays
    // hold one element per region, in the order of bytes_. A replaced or removed product leaves its
    // region dead until the index is compacted. Regions [0, sorted_) are in ascending goodsid and unique;
    // the ones after them were added out of order and are few (compaction sorts them in).
    enum State : std::uint8_t { Live = 1, HasCategory = 2 };

    std::optional<size_t> Locate(qint64 goodsId) const;
    void Append(const GoodsSearchEntry &entry);
    void Kill(size_t region);
    void CompactWhenWorthIt();
    size_t RegionEnd(size_t region) const;
    bool Selects(size_t region, const GoodsSearchQuery &query) const;

    std::string bytes_;
    std::vector<qint64> ids_;
    std::vector<std::uint32_t> starts_;
    std::vector<qint64> categories_;
    std::vector<std::int8_t> useFlags_;
    std::vector<std::uint8_t> states_;
    size_t sorted_ = 0;
    size_t live_ = 0;
    size_t deadBytes_ = 0;
};

// The text as the index compares it: UTF-8 with the ASCII letters lowered.
std::string GoodsSearchText(std::string_view utf8);
