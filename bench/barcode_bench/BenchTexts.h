#pragma once

// The texts both sides encode: every iteration encodes the whole set, so that neither side profits from
// one text's branch pattern or cached state.
#include <cstdio>
#include <string>
#include <vector>

// Sixteen texts from a printf pattern over one changing number (0 ... 15 times a step).
inline std::vector<std::string> NumberedTexts(const char *pattern, long long first, long long step)
{
    std::vector<std::string> texts;
    for (long long i = 0; i < 16; ++i) {
        char text[256];
        std::snprintf(text, sizeof text, pattern, first + i * step);
        texts.emplace_back(text);
    }
    return texts;
}
