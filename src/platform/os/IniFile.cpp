#include "platform/os/IniFile.h"

#include "platform/os/DateTimeText.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>

namespace os
{

namespace
{

constexpr char Utf8Mark[] = "\xEF\xBB\xBF";
constexpr char Utf16LeMark[] = "\xFF\xFE";
constexpr char Utf16BeMark[] = "\xFE\xFF";

struct Encoding {
    QStringConverter::Encoding converter = QStringConverter::Utf8;
    QByteArray mark; // written in front of the text; empty for none
};

// What tells one state of the file on disk from another without reading it.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileStamp Of(const struct stat &info)
    {
        return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    }
    bool operator==(const FileStamp &other) const
    {
        const auto same = [](const timespec &a, const timespec &b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return exists == other.exists && device == other.device && inode == other.inode &&
               size == other.size && same(modified, other.modified) && same(changed, other.changed);
    }
};

// The file as lines, with what is needed to write it back in the same form.
struct ProfileText {
    QStringList lines;
    Encoding encoding;
    QString lineBreak = QStringLiteral("\n");
    IniProblem problem = IniProblem::None;
};

// The text of the bytes after the mark in one encoding, and whether it is text throughout: every byte
// decodes (the last character whole, UTF-16 of an even length with its surrogates paired) and no
// character is a NUL, which no text file holds.
struct Decoded {
    QString text;
    bool valid = false;
};

Decoded Decode(const QByteArray &bytes, const Encoding &encoding)
{
    const QByteArray body = bytes.sliced(encoding.mark.size());
    // A second mark after the first is text of the file, not a mark to drop.
    QStringDecoder decode(encoding.converter,
                          QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    Decoded decoded{decode(body)};
    const bool wholeUnits = encoding.converter == QStringConverter::Utf8 || body.size() % 2 == 0;
    decoded.valid =
        wholeUnits && !decode.hasError() && decoded.text.isValidUtf16() && !decoded.text.contains(QChar(0));
    return decoded;
}

// A line a profile is made of: blank, a comment, a section or a key. Its marks are ASCII characters,
// which UTF-16 text read in the wrong encoding does not show.
bool IsProfileLine(const QString &line)
{
    const QString trimmed = line.trimmed();
    return trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.contains(QLatin1Char('=')) ||
           (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']')));
}

QStringList Lines(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the break after the last line
    return lines;
}

// The encoding the bytes are in, with their text. A byte-order mark names it. Without one, UTF-16 shows
// as a zero byte beside the first (ASCII) character; but so does UTF-8 text that starts with a NUL byte,
// so UTF-16 is taken only when the whole file reads as such, every line of it a profile line. Anything
// else is UTF-8, valid or not.
std::pair<Encoding, Decoded> DecodeProfile(const QByteArray &bytes)
{
    std::optional<Encoding> encoding;
    if (bytes.startsWith(Utf8Mark))
        encoding = {QStringConverter::Utf8, QByteArray(Utf8Mark)};
    else if (bytes.startsWith(Utf16LeMark))
        encoding = {QStringConverter::Utf16LE, QByteArray(Utf16LeMark)};
    else if (bytes.startsWith(Utf16BeMark))
        encoding = {QStringConverter::Utf16BE, QByteArray(Utf16BeMark)};
    if (encoding)
        return {*encoding, Decode(bytes, *encoding)};
    if (bytes.size() >= 2) {
        const auto first = static_cast<unsigned char>(bytes[0]);
        const auto second = static_cast<unsigned char>(bytes[1]);
        if (first != 0 && first < 0x80 && second == 0)
            encoding = {QStringConverter::Utf16LE, {}};
        else if (first == 0 && second != 0 && second < 0x80)
            encoding = {QStringConverter::Utf16BE, {}};
    }
    if (encoding) {
        Decoded utf16 = Decode(bytes, *encoding);
        if (utf16.valid && std::ranges::all_of(Lines(utf16.text), IsProfileLine))
            return {*encoding, std::move(utf16)};
    }
    const Encoding utf8;
    return {utf8, Decode(bytes, utf8)};
}

ProfileText ParseProfile(const QByteArray &bytes)
{
    ProfileText profile;
    auto [encoding, decoded] = DecodeProfile(bytes);
    profile.encoding = std::move(encoding);
    if (!decoded.valid) {
        profile.problem = IniProblem::NotText;
        // Such a file is never written back: a NUL byte in front of a section line must not hide it.
        decoded.text.remove(QChar(0));
    }
    if (decoded.text.contains(QLatin1String("\r\n")))
        profile.lineBreak = QStringLiteral("\r\n");
    profile.lines = Lines(std::move(decoded.text));
    return profile;
}

// The bytes of the file and its stamp, taken from the same open file. A missing or unreadable file has
// no stamp and no bytes; a file past the size limit is not read.
struct FileContent {
    FileStamp stamp;
    QByteArray bytes;
    bool tooLarge = false;
};

FileContent ReadContent(const QString &path)
{
    FileContent content;
    // Without O_NONBLOCK, opening a pipe put in place of the file would wait for a writer.
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QFile file;
    if (handle < 0 || !file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (handle >= 0)
            ::close(handle);
        return content;
    }
    struct stat info {
    };
    if (::fstat(file.handle(), &info) != 0 || !S_ISREG(info.st_mode))
        return content;
    content.stamp = FileStamp::Of(info);
    content.tooLarge = info.st_size > IniFile::MaxFileBytes;
    if (!content.tooLarge)
        content.bytes = file.read(IniFile::MaxFileBytes + 1);
    return content;
}

ProfileText ParseContent(const FileContent &content)
{
    if (!content.tooLarge)
        return ParseProfile(content.bytes);
    ProfileText refused;
    refused.problem = IniProblem::TooLarge;
    return refused;
}

// File times advance in clock ticks of a few milliseconds: a change within the tick of the one before
// can leave the stamp as it was. A stamp this much older than the moment it was read from cannot.
bool StampSettled(const FileStamp &stamp)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto milliseconds = [](const timespec &t) { return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000; };
    return !stamp.exists ||
           milliseconds(now) - std::max(milliseconds(stamp.modified), milliseconds(stamp.changed)) > 100;
}

// A write that the size limit stops; `standing` tells how the file stands to the limit. The operator sees
// it as the reason a save failed.
IniWriteError SizeLimitRefusal(const QString &path, const QString &standing)
{
    return IniWriteError(QStringLiteral("配置文件 %2 %3 %1 KB，本次保存未写入，文件保持原样")
                             .arg(IniFile::MaxFileBytes / 1024)
                             .arg(path, standing)
                             .toStdString());
}

void SaveProfile(const QString &path, const ProfileText &profile)
{
    QString text;
    for (const QString &line : profile.lines)
        text += line + profile.lineBreak;
    QStringEncoder encode(profile.encoding.converter);
    const QByteArray bytes = profile.encoding.mark + QByteArray(encode(text));
    // Past the limit the file would no longer be read, and every later save would be refused.
    if (bytes.size() > IniFile::MaxFileBytes)
        throw SizeLimitRefusal(path, QStringLiteral("保存后将大于"));
    // A new file may come to hold protected secrets and settings of the operator: only its owner reads
    // it, whatever the umask. An existing file keeps the mode it has.
    const bool created = !QFileInfo::exists(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        (created && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) ||
        file.write(bytes) != bytes.size() || !file.commit())
        throw IniWriteError("Unable to write to " + path.toStdString() + ": " +
                            file.errorString().toStdString());
}

std::optional<QString> SectionName(const QString &line)
{
    if (line.size() > IniFile::MaxLineLength)
        return std::nullopt;
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return trimmed.mid(1, close - 1).trimmed();
}

bool IsComment(const QString &line)
{
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(QLatin1Char(';'));
}

// Key of a "key=value" line, or nothing for other lines (over-long lines included).
std::optional<QString> KeyName(const QString &line)
{
    if (line.size() > IniFile::MaxLineLength || IsComment(line))
        return std::nullopt;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    return line.left(equals).trimmed();
}

QString Folded(const QString &name)
{
    return name.toCaseFolded();
}

// The value of a key line as a read returns it.
QString LineValue(const QString &line)
{
    QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    return value.left(IniFile::MaxValueLength);
}

// Where a section and a key stand in the lines; -1 when absent.
struct Position {
    qsizetype section = -1;
    qsizetype sectionEnd = -1; // first line after the section
    qsizetype key = -1;
};

Position Locate(const QStringList &lines, const QString &section, const QString &key)
{
    const QString wantedSection = Folded(section);
    const QString wantedKey = Folded(key);
    Position at;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<QString> name = SectionName(lines[i]);
        if (name && Folded(*name) == wantedSection) {
            at.section = i;
            break;
        }
    }
    if (at.section < 0)
        return at;
    at.sectionEnd = lines.size();
    for (qsizetype i = at.section + 1; i < lines.size(); ++i) {
        if (SectionName(lines[i])) {
            at.sectionEnd = i;
            break;
        }
        const std::optional<QString> name = KeyName(lines[i]);
        if (at.key < 0 && name && Folded(*name) == wantedKey)
            at.key = i;
    }
    return at;
}

bool ParseProfileInteger(QString text, int &value)
{
    text = text.trimmed();
    bool ok = false;
    qlonglong number = 0;
    if (text.size() > 2 && text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        text = text.mid(2);
    } else if (text.size() > 1 && text.startsWith(QLatin1Char('$'))) {
        text = text.mid(1);
    } else {
        number = text.toLongLong(&ok, 10);
        if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            return false;
        value = static_cast<int>(number);
        return true;
    }
    // Hexadecimal: up to 32 bits, read as the bit pattern of a signed integer.
    const qulonglong bits = text.toULongLong(&ok, 16);
    if (!ok || text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')) ||
        bits > std::numeric_limits<quint32>::max())
        return false;
    value = static_cast<int>(static_cast<quint32>(bits));
    return true;
}

void CheckValue(const QString &key, const QString &value)
{
    // A line break would end the value and start lines of its own; a NUL byte ends the text for many readers.
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        throw IniWriteError("Invalid value for " + key.toStdString() + ": line breaks are not allowed");
    if (value.contains(QChar(0)))
        throw IniWriteError("Invalid value for " + key.toStdString() + ": NUL characters are not allowed");
    // No encoding of the file holds half a surrogate pair: it would be written as another character.
    if (!value.isValidUtf16())
        throw IniWriteError("Invalid value for " + key.toStdString() +
                            ": an unpaired surrogate is not allowed");
    // Reads cut a longer value: it would come back as another one.
    if (value.size() > IniFile::MaxValueLength)
        throw IniWriteError("Invalid value for " + key.toStdString() + ": longer than " +
                            std::to_string(IniFile::MaxValueLength) + " characters");
}

// A name is written only when the line it makes reads back as that name: no blanks around it (reads
// drop them), no line break, no ']' in a section, and no key that reads as a comment (";"), a section
// ("[k" with a value holding "]") or the end of the key ("=").
void CheckSectionName(const QString &name)
{
    if (name.isEmpty() || name != name.trimmed() || name.contains(QLatin1Char('\n')) ||
        name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char(']')))
        throw IniWriteError("Invalid section name: " + name.toStdString());
}

void CheckKeyLine(const QString &key, const QString &line)
{
    if (key.isEmpty() || key != key.trimmed() || key.contains(QLatin1Char('\n')) ||
        key.contains(QLatin1Char('\r')) || SectionName(line) || KeyName(line) != key)
        throw IniWriteError("Invalid key name: " + key.toStdString());
}

QString KeyLine(const IniEntry &entry)
{
    return entry.key + QLatin1Char('=') + entry.value;
}

void Apply(ProfileText &profile, const IniEntry &entry)
{
    const Position at = Locate(profile.lines, entry.section, entry.key);
    if (at.key >= 0) {
        const QString &line = profile.lines[at.key];
        profile.lines[at.key] =
            line.left(line.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + entry.value;
    } else if (at.section >= 0) {
        qsizetype insertAt = at.sectionEnd;
        while (insertAt - 1 > at.section && profile.lines[insertAt - 1].trimmed().isEmpty())
            --insertAt; // keep the blank lines that separate sections after the new key
        profile.lines.insert(insertAt, KeyLine(entry));
    } else {
        if (!profile.lines.isEmpty() && !profile.lines.last().trimmed().isEmpty())
            profile.lines.append(QString());
        profile.lines.append(QLatin1Char('[') + entry.section + QLatin1Char(']'));
        profile.lines.append(KeyLine(entry));
    }
}

} // namespace

// The file parsed once: every section's keys by folded name, the first of duplicates counting.
struct IniFile::Parsed {
    FileContent content;
    bool settled = false; // the stamp alone tells whether the file changed since
    IniProblem problem = IniProblem::None;
    QHash<QString, QHash<QString, QString>> sections;

    explicit Parsed(FileContent read) : content(std::move(read)), settled(StampSettled(content.stamp))
    {
        const ProfileText profile = ParseContent(content);
        problem = profile.problem;
        QHash<QString, QString> *current = nullptr;
        for (const QString &line : profile.lines) {
            if (line.size() > MaxLineLength) {
                if (problem == IniProblem::None)
                    problem = IniProblem::LongLines;
                continue;
            }
            if (const std::optional<QString> section = SectionName(line)) {
                const QString name = Folded(*section);
                current = sections.contains(name) ? nullptr : &sections[name];
            } else if (const std::optional<QString> key = KeyName(line); key && current) {
                const QString name = Folded(*key);
                if (!current->contains(name))
                    current->insert(name, LineValue(line));
            }
        }
    }
};

IniFile::IniFile(QString path) : path_(std::move(path)) {}
IniFile::~IniFile() = default;
IniFile::IniFile(const IniFile &other) : path_(other.path_) {}

IniFile &IniFile::operator=(const IniFile &other)
{
    path_ = other.path_;
    parsed_.reset();
    return *this;
}

const IniFile::Parsed &IniFile::Current() const
{
    FileStamp now;
    struct stat info {
    };
    if (::stat(QFile::encodeName(path_).constData(), &info) == 0 && S_ISREG(info.st_mode))
        now = FileStamp::Of(info);
    if (parsed_ && parsed_->content.stamp == now && parsed_->settled)
        return *parsed_;
    // A stamp read within the tick of the last change is confirmed by the bytes, which is still far
    // cheaper than parsing them again.
    FileContent content = ReadContent(path_);
    if (parsed_ && parsed_->content.stamp == content.stamp && parsed_->content.bytes == content.bytes &&
        parsed_->content.tooLarge == content.tooLarge)
        parsed_->settled = StampSettled(content.stamp);
    else
        parsed_ = std::make_unique<Parsed>(std::move(content));
    return *parsed_;
}

namespace
{

std::optional<QString> Find(const QHash<QString, QHash<QString, QString>> &sections, const QString &section,
                            const QString &key)
{
    const auto keys = sections.constFind(Folded(section));
    if (keys == sections.constEnd())
        return std::nullopt;
    const auto value = keys->constFind(Folded(key));
    if (value == keys->constEnd())
        return std::nullopt;
    return *value;
}

} // namespace

QString IniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return Find(Current().sections, section, key).value_or(defaultValue);
}

int IniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    int value = 0;
    const std::optional<QString> text = Find(Current().sections, section, key);
    return text && ParseProfileInteger(*text, value) ? value : defaultValue;
}

QDateTime IniFile::ReadDateTime(const QString &section, const QString &key,
                                const QDateTime &defaultValue) const
{
    const std::optional<QString> text = Find(Current().sections, section, key);
    if (!text)
        return defaultValue;
    return ParseDateTime(*text).value_or(defaultValue);
}

bool IniFile::ValueExists(const QString &section, const QString &key) const
{
    return Find(Current().sections, section, key).has_value();
}

IniProblem IniFile::Problem() const
{
    return Current().problem;
}

void IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    WriteStrings({IniEntry{section, key, value}});
}

void IniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteDateTime(const QString &section, const QString &key, const QDateTime &value)
{
    WriteString(section, key, FormatDateTime(value));
}

void IniFile::WriteStrings(const std::vector<IniEntry> &entries)
{
    for (const IniEntry &entry : entries) {
        CheckValue(entry.key, entry.value);
        CheckSectionName(entry.section);
        CheckKeyLine(entry.key, KeyLine(entry));
    }

    // A file without any write permission is read-only, also for a user whom the system would
    // let write it anyway (as the read-only attribute on Windows).
    const QFileInfo info(path_);
    if (info.exists() &&
        !(info.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)))
        throw IniWriteError("Unable to write to " + path_.toStdString() + ": the file is read-only");

    // Writers on other threads (a token request beside the settings dialog) must not lose each
    // other's keys between reading and replacing the file.
    static std::mutex writeMutex;
    const std::lock_guard lock(writeMutex);
    ProfileText profile = ParseContent(ReadContent(path_));
    if (profile.problem == IniProblem::TooLarge)
        throw SizeLimitRefusal(path_, QStringLiteral("大于"));
    if (profile.problem == IniProblem::NotText)
        throw IniWriteError("Unable to write to " + path_.toStdString() +
                            ": the file is not valid text in its encoding and is left as it is");
    for (const IniEntry &entry : entries)
        Apply(profile, entry);
    SaveProfile(path_, profile);
    parsed_.reset();
}

} // namespace os
