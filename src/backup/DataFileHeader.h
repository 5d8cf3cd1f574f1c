#pragma once
// What the first 100 bytes of a data file (an SQLite database file) say about the whole, read before the
// file is copied or unpacked: a file whose header is no SQLite header, or whose pages do not fill exactly
// the size it has, is no data file, however many gigabytes follow.

#include <QByteArray>

// The bytes of the header that the check reads.
inline constexpr int DataFileHeaderBytes = 100;

// Whether `header` (the file's first bytes, at most DataFileHeaderBytes of them read) opens an SQLite
// database file of `fileSize` bytes: the header string, a page size that is a power of two from 512 to
// 65536, the fixed payload fractions, and a size of whole pages, as many as the header counts where that
// count is valid (written by SQLite 3.7.0 or later).
bool IsDataFileHeader(const QByteArray &header, quint64 fileSize);
