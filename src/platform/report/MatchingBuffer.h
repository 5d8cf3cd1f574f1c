#pragma once

#include <QByteArray>
#include <QIODevice>

// A write-only device that gathers what is written to it, expecting it to be the same as given bytes: while
// it is, it keeps nothing, and what it gathered shares the given bytes. A template saved as it was read is
// usually its file byte for byte, and a template's pictures make it megabytes.
namespace report
{

class MatchingBuffer : public QIODevice
{
  public:
    explicit MatchingBuffer(QByteArray expected);

    // What was written: the expected bytes themselves while it matched them.
    QByteArray Written() const;

  protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

  private:
    QByteArray expected_;
    qsizetype matched_ = 0; // bytes written, the same as the start of the expected ones
    bool differs_ = false;
    QByteArray written_; // what was written, once it differs
};

} // namespace report
