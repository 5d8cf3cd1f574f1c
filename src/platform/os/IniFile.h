#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

namespace os
{

// Raised when a value cannot be written (read-only file or folder, invalid value, a file that is not
// read as it stands, a file the write would make larger than IniFile::MaxFileBytes); nothing of the write
// reaches the file then.
class IniWriteError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

// Why a file reads (partly) as the defaults.
enum class IniProblem {
    None,
    TooLarge,  // larger than IniFile::MaxFileBytes: not read at all, never written
    LongLines, // lines longer than IniFile::MaxLineLength: those lines are passed over
    NotText    // not valid text in its encoding: read as far as it decodes, never written
};

// One key to write.
struct IniEntry {
    QString section;
    QString key;
    QString value;
};

// A settings file with Windows profile semantics: section and key names compare without case,
// blanks around keys and values are dropped, a value in matching quotes loses them, the first
// of duplicate sections or keys counts, and a missing file, section or key reads as the default.
// The file is parsed once and read from that parsed form until it changes on disk (its size, times or
// inode; within the clock tick of its last change, its bytes), so a read sees the disk as it is without
// parsing it again. Every write reaches the disk
// before it returns (written to a temporary file and renamed over the old one). A file the write creates
// is readable by its owner alone (0600); an existing file keeps its mode. A section or key name that
// would not read back as written (blanks around it, a key that reads as a comment or a section line, a
// line break) is refused on write.
// Encodings: UTF-8 with or without a byte-order mark, UTF-16LE or UTF-16BE with a mark, or without one
// when the whole file reads as UTF-16 lines of a profile. A file is written back in the encoding it came
// in; a new file is UTF-8. Text holding a NUL character is no text in any of them.
// Threads: one object per use and thread; writers on several threads are serialised.
class IniFile
{
  public:
    // Longest text a read returns; a longer value is cut on reading and refused on writing.
    static constexpr int MaxValueLength = 2047;
    // Larger files are refused, and so is a write that would make the file larger: a settings file of a few
    // kilobytes has no reason to grow this far, and parsing one that did would stall every reader.
    static constexpr qint64 MaxFileBytes = 1024 * 1024;
    // Longer lines are passed over on reading and kept as they stand on writing.
    static constexpr int MaxLineLength = 16 * 1024;

    explicit IniFile(QString path);
    ~IniFile();
    IniFile(const IniFile &);
    IniFile &operator=(const IniFile &);

    const QString &FileName() const { return path_; }

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Decimal, or hexadecimal after "0x"/"0X" (or "$"); empty text or no number gives the default.
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    // "yyyy-mm-dd hh:mm:ss" (the time may be left out); missing or malformed gives the default.
    QDateTime ReadDateTime(const QString &section, const QString &key, const QDateTime &defaultValue) const;
    bool ValueExists(const QString &section, const QString &key) const;
    // What keeps the file from being read as it stands.
    IniProblem Problem() const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteDateTime(const QString &section, const QString &key, const QDateTime &value);
    // Writes every entry, in order, in one replacement of the file: all of them or, when one is refused
    // or the file cannot be written, none.
    void WriteStrings(const std::vector<IniEntry> &entries);

  private:
    struct Parsed;
    const Parsed &Current() const;

    QString path_;
    mutable std::unique_ptr<Parsed> parsed_; // not shared by copies
};

} // namespace os
