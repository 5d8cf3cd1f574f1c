#pragma once

#include <cstdint>
#include <vector>

// The module matrix of a 2D symbol: first index the column, second the row, true for a dark module.
namespace barcode
{

class T2DBooleanArray
{
  public:
    T2DBooleanArray() = default;
    T2DBooleanArray(int columns, int rows)
        : columns_(columns), rows_(rows),
          cells_(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0)
    {
    }

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    bool Empty() const { return cells_.empty(); }

    bool Get(int column, int row) const { return cells_[Index(column, row)] != 0; }
    void Set(int column, int row, bool dark) { cells_[Index(column, row)] = dark ? 1 : 0; }

    bool operator==(const T2DBooleanArray &) const = default;

  private:
    std::size_t Index(int column, int row) const
    {
        return static_cast<std::size_t>(column) * static_cast<std::size_t>(rows_) +
               static_cast<std::size_t>(row);
    }

    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::uint8_t> cells_;
};

} // namespace barcode
