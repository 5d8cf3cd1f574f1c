#pragma once
// Reading streams out of a compound file (the container of the Excel 97-2003 formats, versions 3 and 4),
// for files from anywhere: every sector number, chain and size is checked against the file, so a broken
// or hostile file gives an error text, never a crash or an endless loop.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace sheet
{

// True when the bytes start with the compound file signature.
bool IsCompoundFile(const QByteArray &file);

class CompoundFileReader
{
  public:
    // Reads the header, allocation tables and directory. Error() tells what is wrong with the file.
    explicit CompoundFileReader(const QByteArray &file);

    const QString &Error() const { return error_; }
    // The names of the streams in the file (any storage), as stored.
    QStringList StreamNames() const;
    // The stream's bytes; the name is matched without regard to case. Empty text on success.
    QString ReadStream(const QString &name, QByteArray *data) const;

  private:
    struct Entry {
        QString name;
        int type = 0; // 1 storage, 2 stream, 5 root
        quint32 start = 0;
        quint64 size = 0;
    };

    qint64 SectorCount() const;
    // The sectors of a chain in the given table; empty text on success.
    QString Chain(const std::vector<quint32> &table, quint32 start, qint64 limit,
                  std::vector<quint32> *out) const;
    QString ReadRegular(quint32 start, quint64 size, QByteArray *data) const;

    const QByteArray &file_;
    QString error_;
    int sectorShift_ = 9;
    quint32 miniCutoff_ = 4096;
    std::vector<quint32> fat_;
    std::vector<quint32> miniFat_;
    std::vector<Entry> entries_;
    QByteArray miniStream_;
};

} // namespace sheet
