#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace net
{

// One file attached to a mail, read from disk while the message is sent.
struct MimeAttachment {
    QString path;
    QByteArray fileNameHeader; // the file name as it goes into the part headers (an encoded word)
};

// A MIME mail with a UTF-8 plain-text body in Base64 and Base64 attachments (multipart/mixed when
// there are attachments). The header values are given ready to send: addresses bare, display names
// and subjects as encoded words. Values holding a line break are refused (no header injection).
class MimeMessage
{
  public:
    QByteArray fromAddress;
    QByteArray fromNameHeader;
    QList<QByteArray> recipients;
    QByteArray subjectHeader;
    QString bodyText;
    std::vector<MimeAttachment> attachments;

    // Opens every attachment and lays out the message; raises NetError when a value is refused or a
    // file cannot be opened. Must be called before Size and Read.
    void Open();
    // Bytes of the whole message.
    qint64 Size() const { return size_; }
    // Copies the next bytes of the message into buffer; 0 at the end. Raises NetError when a file
    // cannot be read or has changed its size since Open.
    size_t Read(char *buffer, size_t capacity);

  private:
    struct Segment {
        QByteArray text;             // literal bytes, or
        std::unique_ptr<QFile> file; // a file sent as Base64 lines
        qint64 fileSize = 0;
    };
    bool FillPending();

    std::vector<Segment> segments_;
    size_t segmentIndex_ = 0;
    qint64 fileRead_ = 0;
    QByteArray pending_;
    qsizetype pendingPos_ = 0;
    qint64 size_ = 0;
};

// Base64 of data in lines of 76 characters, each ended by CR LF.
QByteArray Base64Lines(const QByteArray &data);

} // namespace net
