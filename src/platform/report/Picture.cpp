/*
 * Shares pictures with equal bytes and caches their decoded images across the whole process. Read
 * looks for a live picture first and otherwise checks the header, builds a picture and registers
 * it; DecodedAt serves an image from the cache or decodes and stores it. Both registries hold
 * plain pointers and keep no picture alive, so the destructor has to clear its entries from each.
 * Each registry has its own mutex, and DecodedAt takes the cache's mutex while holding the
 * picture's own, so cache code must not call back into a picture's decoding.
 */
#include "platform/report/Picture.h"

#include "platform/report/PictureReader.h"
#include "platform/report/TemplateBounds.h"
#include "platform/report/TemplateLimits.h"

#include <QHash>

#include <climits>
#include <iterator>
#include <list>
#include <map>
#include <tuple>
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
        // Different pictures may share a key, which is why Find still compares format and bytes.
        return qHash(bytes) ^ (qHash(format) << 1);
    }

    std::shared_ptr<const Picture> Find(const QByteArray &bytes, const QByteArray &format)
    {
        // A picture being destroyed waits for this lock in Remove, so the pointers met below can
        // still be read.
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
        // Matched by address, since an equal picture may stand under the same key. A picture that
        // was never added is simply not found.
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
// the bound are let go, least recently drawn first. An index finds one without walking the list.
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
        const auto found = index_.find(Key{picture, size.width(), size.height()});
        if (found == index_.end())
            return false;
        // Splicing moves the node without invalidating its iterator, so the index entry stays
        // right.
        images_.splice(images_.begin(), images_, found->second);
        image = found->second->image;
        error = found->second->error;
        return true;
    }
    void Add(const Picture *picture, const QSize &size, const QImage &image, const QString &error)
    {
        const std::lock_guard lock(mutex_);
        // A picture decodes one size at a time (Picture::DecodedAt), so the key is not in the index yet.
        const Key key{picture, size.width(), size.height()};
        images_.push_front({key, image, error});
        index_.emplace(key, images_.begin());
        bytes_ += image.sizeInBytes();
        // The newest image stays even when it alone exceeds the bound. Otherwise images go from
        // the back until the total fits.
        while (bytes_ > MaxTemplatePictureBytes && images_.size() > 1)
            Drop(std::prev(images_.end()));
    }
    void Remove(const Picture *picture)
    {
        const std::lock_guard lock(mutex_);
        // The index orders its keys by picture first: the picture's images stand together.
        auto first = index_.lower_bound(Key{picture, INT_MIN, INT_MIN});
        // The iterator steps on before Drop erases the entry it pointed to.
        while (first != index_.end() && std::get<0>(first->first) == picture)
            Drop((first++)->second);
    }

  private:
    using Key = std::tuple<const Picture *, int, int>;
    struct Decoded {
        Key key;
        QImage image;
        QString error; // a failed decode is kept as well, and not tried again
    };

    // The caller holds the mutex. The index entry goes first, because its key is read from the
    // node erased last.
    std::list<Decoded>::iterator Drop(std::list<Decoded>::iterator it)
    {
        bytes_ -= it->image.sizeInBytes();
        index_.erase(it->key);
        return images_.erase(it);
    }

    std::mutex mutex_;
    std::list<Decoded> images_;
    std::map<Key, std::list<Decoded>::iterator> index_;
    qint64 bytes_ = 0;
};

} // namespace

std::shared_ptr<const Picture> Picture::Read(const QByteArray &bytes, const QByteArray &format,
                                             QString &refused)
{
    // A hit returns before the header is read and leaves refused as the caller passed it, so
    // success is told by the pointer.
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
    // Registered only once a shared_ptr owns it, since Find hands it out through weak_from_this.
    LivePictures::Instance().Add(read.get());
    return read;
}

Picture::Picture(QByteArray bytes, QByteArray format, PictureHeader header)
    : bytes_(std::move(bytes)), format_(std::move(format)), header_(std::move(header))
{
}

Picture::~Picture()
{
    // Runs while bytes_ and format_ still exist, as the entry is found by hashing them. The
    // decoded images must go too: their keys hold this address, which a later picture could be
    // given.
    LivePictures::Instance().Remove(this);
    DecodedImages::Instance().Remove(this);
}

QImage Picture::DecodedAt(const QSize &size, QString *error) const
{
    // Held through the decode, so a second caller wanting the same size waits and then finds the
    // image in the cache.
    const std::lock_guard lock(decodeMutex_);
    QImage decoded;
    QString decodeError;
    if (!DecodedImages::Instance().Find(this, size, decoded, decodeError)) {
        PictureReader picture(bytes_, format_);
        QImageReader &reader = picture.Reader();
        // Scaling is asked for only when the size differs from the picture's own.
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
    // Also covers two nulls; a single null fails the test below.
    if (a == b)
        return true;
    return a && b && a->Format() == b->Format() && a->Bytes() == b->Bytes();
}

} // namespace report
