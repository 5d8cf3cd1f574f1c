#include "platform/report/Picture.h"

#include "platform/report/PictureReader.h"
#include "platform/report/TemplateBounds.h"
#include "platform/report/TemplateLimits.h"

#include <QHash>

#include <algorithm>
#include <list>
#include <unordered_map>
#include <vector>

namespace report
{

namespace
{

// The pictures alive, by their bytes and format: the same bytes taken again give the same picture.
class LivePictures
{
  public:
    static LivePictures &Instance()
    {
        static LivePictures live;
        return live;
    }
    static size_t Key(const QByteArray &bytes, const QByteArray &format)
    {
        return qHash(bytes) ^ (qHash(format) << 1);
    }

    std::shared_ptr<const Picture> Find(const QByteArray &bytes, const QByteArray &format)
    {
        const std::lock_guard lock(mutex_);
        const auto [first, last] = pictures_.equal_range(Key(bytes, format));
        for (auto it = first; it != last; ++it) {
            if (it->second->Format() != format || it->second->Bytes() != bytes)
                continue;
            // Null while the picture is being destroyed.
            if (std::shared_ptr<const Picture> picture = it->second->weak_from_this().lock())
                return picture;
        }
        return nullptr;
    }
    void Add(const Picture *picture)
    {
        const std::lock_guard lock(mutex_);
        pictures_.emplace(Key(picture->Bytes(), picture->Format()), picture);
    }
    void Remove(const Picture *picture)
    {
        const std::lock_guard lock(mutex_);
        const auto [first, last] = pictures_.equal_range(Key(picture->Bytes(), picture->Format()));
        for (auto it = first; it != last; ++it) {
            if (it->second == picture) {
                pictures_.erase(it);
                return;
            }
        }
    }

  private:
    std::mutex mutex_;
    std::unordered_multimap<size_t, const Picture *> pictures_;
};

// The images decoded from the pictures alive, each for one size, the most recently drawn first; those past
// the bound are let go, least recently drawn first.
class DecodedImages
{
  public:
    static DecodedImages &Instance()
    {
        static DecodedImages images;
        return images;
    }

    bool Find(const Picture *picture, const QSize &size, QImage &image, QString &error)
    {
        const std::lock_guard lock(mutex_);
        const auto found = std::ranges::find_if(images_, [&](const Decoded &decoded) {
            return decoded.picture == picture && decoded.size == size;
        });
        if (found == images_.end())
            return false;
        images_.splice(images_.begin(), images_, found);
        image = found->image;
        error = found->error;
        return true;
    }
    void Add(const Picture *picture, const QSize &size, const QImage &image, const QString &error)
    {
        const std::lock_guard lock(mutex_);
        images_.push_front({picture, size, image, error});
        bytes_ += image.sizeInBytes();
        while (bytes_ > MaxTemplatePictureBytes && images_.size() > 1) {
            bytes_ -= images_.back().image.sizeInBytes();
            images_.pop_back();
        }
    }
    void Remove(const Picture *picture)
    {
        const std::lock_guard lock(mutex_);
        std::erase_if(images_, [&](const Decoded &decoded) {
            if (decoded.picture != picture)
                return false;
            bytes_ -= decoded.image.sizeInBytes();
            return true;
        });
    }

  private:
    struct Decoded {
        const Picture *picture;
        QSize size;
        QImage image;
        QString error; // a failed decode is kept as well, and not tried again
    };
    std::mutex mutex_;
    std::list<Decoded> images_;
    qint64 bytes_ = 0;
};

} // namespace

std::shared_ptr<const Picture> Picture::Read(const QByteArray &bytes, const QByteArray &format,
                                             QString &refused)
{
    if (std::shared_ptr<const Picture> taken = LivePictures::Instance().Find(bytes, format))
        return taken;
    PictureReader picture(bytes, format);
    const PictureHeader header = ReadPictureHeader(picture);
    if (!header.size.isValid()) {
        refused = QStringLiteral("图片数据无效");
        return nullptr;
    }
    refused = PictureOverLimit(header);
    if (!refused.isEmpty())
        return nullptr;
    auto read = std::make_shared<const Picture>(bytes, format, header);
    LivePictures::Instance().Add(read.get());
    return read;
}

Picture::Picture(QByteArray bytes, QByteArray format, PictureHeader header)
    : bytes_(std::move(bytes)), format_(std::move(format)), header_(std::move(header))
{
}

Picture::~Picture()
{
    LivePictures::Instance().Remove(this);
    DecodedImages::Instance().Remove(this);
}

QImage Picture::DecodedAt(const QSize &size, QString *error) const
{
    const std::lock_guard lock(decodeMutex_);
    QImage decoded;
    QString decodeError;
    if (!DecodedImages::Instance().Find(this, size, decoded, decodeError)) {
        PictureReader picture(bytes_, format_);
        QImageReader &reader = picture.Reader();
        if (reader.size() != size)
            reader.setScaledSize(size);
        if (!reader.read(&decoded))
            decodeError = reader.errorString();
        DecodedImages::Instance().Add(this, size, decoded, decodeError);
    }
    if (error)
        *error = decodeError;
    return decoded;
}

bool SamePicture(const std::shared_ptr<const Picture> &a, const std::shared_ptr<const Picture> &b)
{
    if (a == b)
        return true;
    return a && b && a->Format() == b->Format() && a->Bytes() == b->Bytes();
}

} // namespace report
