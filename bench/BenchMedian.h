#pragma once
// The median of repeated measurements, by which every benchmark compares its sides.

#include <algorithm>
#include <vector>

// The middle value, or the mean of the two middle values of an even count; 0 for none.
inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}
