#pragma once
// Zip files whose entries are made piece by piece while libzip packs them, so that an entry of gigabytes
// (a bomb) or of hundreds of megabytes of XML is never held whole: the cases' inputs.

#include <QByteArray>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace budget
{

// An entry's bytes: piece(i) for i from 0 to pieces - 1.
struct Pieces {
    qint64 pieces = 1;
    std::function<QByteArray(qint64 index)> piece;
};

Pieces Text(const QByteArray &text);
// The pieces of `first`, then those of `second`.
Pieces Joined(const Pieces &first, const Pieces &second);
// The pieces between `head` and `tail`.
Pieces Between(const QByteArray &head, const Pieces &body, const QByteArray &tail);
// `size` bytes that begin with `head` and are zeros after it.
Pieces HeadThenZeros(const QByteArray &head, qint64 size);

// Writes the zip of the entries (name, bytes), each deflated as tightly as deflate packs it; returns the
// file's size, or -1 when it cannot be written.
qint64 WriteZip(const QString &path, const std::vector<std::pair<QByteArray, Pieces>> &entries);

} // namespace budget
