/*
 * Lays a mail out as a list of segments and hands it out as a byte stream without loading whole
 * attachments. Open builds headers, body text and part borders as literal segments, with the
 * opened files between them, and works out the total size in advance. Read copies from a pending
 * buffer, which FillPending refills from the next segment, encoding files chunk by chunk. The
 * position only moves forward; another Open starts over.
 */
#include "platform/net/MimeMessage.h"

#include "platform/net/NetError.h"

#include <QDateTime>
#include <QUuid>

#include <cstring>

namespace net
{

namespace
{

constexpr qint64 Base64LineInput = 57; // bytes per 76-character line
// A multiple of 57, and so of 3: a full chunk encodes without padding and stops at a line end, so
// the next chunk's lines simply follow on.
constexpr qint64 FileChunk = Base64LineInput * 1024;

void RefuseLineBreaks(const QByteArray &value)
{
    if (value.contains('\r') || value.contains('\n'))
        throw NetError(QStringLiteral("邮件头含有换行符"));
}

// Gives the length Base64Lines would produce, without encoding. For 100 bytes there is one full
// line (76 + 2) and a rest of 43 bytes, which takes 15 groups of 4 characters plus CR LF, 62 in
// all: 140 together.
qint64 Base64LinesSize(qint64 bytes)
{
    const qint64 fullLines = bytes / Base64LineInput;
    const qint64 rest = bytes % Base64LineInput;
    return fullLines * 78 + (rest > 0 ? ((rest + 2) / 3) * 4 + 2 : 0);
}

} // namespace

QByteArray Base64Lines(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76) {
        out.append(encoded.mid(i, 76));
        out.append("\r\n");
    }
    return out;
}

void MimeMessage::Open()
{
    RefuseLineBreaks(fromAddress);
    RefuseLineBreaks(fromNameHeader);
    RefuseLineBreaks(subjectHeader);
    for (const QByteArray &recipient : recipients)
        RefuseLineBreaks(recipient);

    // Drops the layout of an earlier Open, which also closes files still held by it.
    segments_.clear();
    segmentIndex_ = 0;
    fileRead_ = 0;
    pending_.clear();
    pendingPos_ = 0;

    // The underscore is not in the standard Base64 alphabet, so no encoded line can be mistaken
    // for this boundary.
    const QByteArray boundary = "=_vorla_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray head;
    // Without an '@' indexOf gives -1, so the whole address is taken as the domain.
    const QByteArray domain = fromAddress.mid(fromAddress.indexOf('@') + 1);
    head += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    head += "From: " + fromNameHeader + " <" + fromAddress + ">\r\n";
    head += "To: " + recipients.join(", ") + "\r\n";
    head += "Subject: " + subjectHeader + "\r\n";
    head += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::Id128) + "@" +
            (domain.isEmpty() ? QByteArray("localhost") : domain) + ">\r\n";
    head += "MIME-Version: 1.0\r\n";
    const QByteArray textHeaders =
        "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    const QByteArray bodyLines = Base64Lines(bodyText.toUtf8());
    if (attachments.empty()) {
        head += textHeaders + bodyLines;
        segments_.push_back({head, nullptr, 0});
    } else {
        head += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
        head += "This is a multi-part message in MIME format.\r\n\r\n";
        head += "--" + boundary + "\r\n" + textHeaders + bodyLines;
        // Each round closes the text collected so far and puts the file behind it. Two attachments
        // give text, file, text, file and the closing border; the first text also carries the mail
        // headers and the body.
        for (const MimeAttachment &attachment : attachments) {
            RefuseLineBreaks(attachment.fileNameHeader);
            head += "\r\n--" + boundary + "\r\n";
            head += "Content-Type: application/octet-stream; name=\"" + attachment.fileNameHeader + "\"\r\n";
            head += "Content-Transfer-Encoding: base64\r\n";
            head += "Content-Disposition: attachment; filename=\"" + attachment.fileNameHeader + "\"\r\n\r\n";
            segments_.push_back({head, nullptr, 0});
            head.clear();
            auto file = std::make_unique<QFile>(attachment.path);
            if (!file->open(QIODevice::ReadOnly))
                throw NetError(
                    QStringLiteral("无法打开文件 %1：%2").arg(attachment.path, file->errorString()));
            // The size is fixed here for both the total and the reading, so bytes added to the
            // file later are not sent.
            const qint64 fileSize = file->size();
            segments_.push_back({QByteArray(), std::move(file), fileSize});
        }
        head += "\r\n--" + boundary + "--\r\n";
        segments_.push_back({head, nullptr, 0});
    }
    size_ = 0;
    for (const Segment &segment : segments_)
        size_ += segment.file ? Base64LinesSize(segment.fileSize) : segment.text.size();
}

// Replaces pending_ with the next non-empty bytes, or returns false when the segments are used up.
// Read resets pendingPos_ before it calls this.
bool MimeMessage::FillPending()
{
    while (segmentIndex_ < segments_.size()) {
        Segment &segment = segments_[segmentIndex_];
        if (!segment.file) {
            pending_ = segment.text;
            ++segmentIndex_;
            if (!pending_.isEmpty())
                return true;
            continue;
        }
        if (fileRead_ < segment.fileSize) {
            const QByteArray chunk = segment.file->read(std::min(FileChunk, segment.fileSize - fileRead_));
            // The file ended or failed before its recorded size was reached, so the size already
            // given out could no longer be met.
            if (chunk.isEmpty())
                throw NetError(QStringLiteral("无法读取文件 %1：%2")
                                   .arg(segment.file->fileName(), segment.file->errorString()));
            fileRead_ += chunk.size();
            pending_ = Base64Lines(chunk);
            return true;
        }
        segment.file.reset();
        fileRead_ = 0;
        ++segmentIndex_;
    }
    return false;
}

size_t MimeMessage::Read(char *buffer, size_t capacity)
{
    size_t copied = 0;
    // Goes on across segment borders until the buffer is full, so a count below capacity means the
    // end of the message.
    while (copied < capacity) {
        if (pendingPos_ >= pending_.size()) {
            pending_.clear();
            pendingPos_ = 0;
            if (!FillPending())
                break;
        }
        const size_t count = std::min(capacity - copied, static_cast<size_t>(pending_.size() - pendingPos_));
        std::memcpy(buffer + copied, pending_.constData() + pendingPos_, count);
        pendingPos_ += static_cast<qsizetype>(count);
        copied += count;
    }
    return copied;
}

} // namespace net
