#pragma once

#include <QDateTime>
#include <QString>

#include <stdexcept>

namespace os
{

// Raised when a value cannot be written (read-only file or folder, invalid value).
class IniWriteError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

// A settings file with Windows profile semantics: section and key names compare without case,
// blanks around keys and values are dropped, a value in matching quotes loses them, the first
// of duplicate sections or keys counts, and a missing file, section or key reads as the default.
// Nothing is cached: every read sees the file as it is on disk and every write reaches the disk
// before it returns (written to a temporary file and renamed over the old one). A file the write creates
// is readable by its owner alone (0600); an existing file keeps its mode. A section or key name that
// would not read back as written (blanks around it, a key that reads as a comment or a section line, a
// line break) is refused on write.
// Files are UTF-8; a file that starts with a UTF-16LE byte-order mark stays UTF-16LE.
class IniFile
{
  public:
    // Longest text a read returns; a longer value is cut.
    static constexpr int MaxValueLength = 2047;

    explicit IniFile(QString path);

    const QString &FileName() const { return path_; }

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Decimal, or hexadecimal after "0x"/"0X" (or "$"); empty text or no number gives the default.
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    // "yyyy-mm-dd hh:mm:ss" (the time may be left out); missing or malformed gives the default.
    QDateTime ReadDateTime(const QString &section, const QString &key, const QDateTime &defaultValue) const;
    bool ValueExists(const QString &section, const QString &key) const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteDateTime(const QString &section, const QString &key, const QDateTime &value);

  private:
    QString path_;
};

} // namespace os
