#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

// The pictures of a copy of a template held beside its XML (TemplateCopy in TemplateFile.h). While one is
// in scope on a thread, a template written there writes each picture as its number among them, and a
// template read there takes the pictures so numbered: neither encodes nor decodes a picture.
namespace report
{

class Picture;

class PictureReferences
{
  public:
    // In scope from here to its end on this thread, starting with the pictures given.
    explicit PictureReferences(std::vector<std::shared_ptr<const Picture>> pictures = {});
    ~PictureReferences();
    PictureReferences(const PictureReferences &) = delete;
    PictureReferences &operator=(const PictureReferences &) = delete;

    // The one in scope on this thread, or null.
    static PictureReferences *InScope();
    // The bytes the file form of what was written in scope on this thread holds beyond the written form:
    // each picture's text less its reference. 0 when none is in scope.
    static qint64 FileBytesBeyondWritten();

    // The reference to write for the picture: its number, the picture added when it is not there yet.
    QString Add(const std::shared_ptr<const Picture> &picture);
    // The picture a reference names; null when it names none.
    std::shared_ptr<const Picture> Find(const QString &reference) const;

    const std::vector<std::shared_ptr<const Picture>> &Pictures() const { return pictures_; }

  private:
    std::vector<std::shared_ptr<const Picture>> pictures_;
    qint64 fileBytesBeyond_ = 0;
    PictureReferences *outer_;
};

} // namespace report
