#pragma once
// Pinyin initials (the mnemonic code "助记码" of names).

#include <QString>

// Every GB2312 Chinese character becomes the capital initial of its pinyin ("[" for the radical forms
// without a reading); every other character is kept. The text is scanned as code page 936 bytes, two
// bytes of 0xA1 or more forming one character, so a GBK character outside GB2312 can shift the pairing
// of the bytes after it (such characters come back unchanged). A character that code page 936 cannot
// represent becomes '?'.
QString GetPinyinInitials(const QString &text);
