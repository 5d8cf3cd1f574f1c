#pragma once
// Level codes of the category trees (aa_goodstype, aa_companytype): a path that grows two characters a
// level over "0123456789abcdefghijklmnopqrstuvwxyz". The children of one parent (and the top-level
// categories among themselves) take "01" up to "zz" after the parent's code, each new one one past the
// greatest so far; "00" is never given out.

#include <QString>

#include <optional>

inline constexpr char LevelCodeAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// The code after `greatestSibling` under `parentCode` ("01" after the parent's code when there is no
// sibling yet); nullopt when the greatest sibling ends in "zz" (the parent is full). A character outside
// the alphabet counts as coming before "0".
std::optional<QString> NextLevelCode(const QString &parentCode, const QString &greatestSibling);
