/*
 * Keeps a per-thread chain of picture tables: each constructor makes its object current and
 * remembers the previous one, which the destructor restores, so scopes must end in reverse order
 * on their own thread.
 */
#include "platform/report/PictureReferences.h"

#include "platform/report/Picture.h"

#include <algorithm>

namespace report
{

namespace
{

thread_local PictureReferences *inScope = nullptr;

qint64 Base64Size(qint64 bytes)
{
    // Padded base64: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    return (bytes + 2) / 3 * 4;
}

} // namespace

PictureReferences::PictureReferences(std::vector<std::shared_ptr<const Picture>> pictures)
    : pictures_(std::move(pictures)), outer_(inScope)
{
    inScope = this;
}

PictureReferences::~PictureReferences()
{
    inScope = outer_;
}

PictureReferences *PictureReferences::InScope()
{
    return inScope;
}

qint64 PictureReferences::FileBytesBeyondWritten()
{
    return inScope ? inScope->fileBytesBeyond_ : 0;
}

QString PictureReferences::Add(const std::shared_ptr<const Picture> &picture)
{
    // Compared by pointer: equal bytes in two Picture objects get two numbers.
    auto found = std::ranges::find(pictures_, picture);
    if (found == pictures_.end())
        found = pictures_.insert(pictures_.end(), picture);
    const QString reference = QString::number(found - pictures_.begin());
    // Counted on every call, since the file form repeats a picture's text at each use.
    fileBytesBeyond_ += Base64Size(picture->Bytes().size()) - reference.size();
    return reference;
}

std::shared_ptr<const Picture> PictureReferences::Find(const QString &reference) const
{
    bool ok = false;
    const qsizetype number = reference.toLongLong(&ok);
    return ok && number >= 0 && number < qsizetype(pictures_.size()) ? pictures_[size_t(number)] : nullptr;
}

} // namespace report
