#include "platform/os/IniFile.h"

#include "platform/os/DateTimeText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringList>

#include <limits>
#include <mutex>
#include <optional>

namespace os
{

namespace
{

constexpr char Utf16LeMark[] = "\xFF\xFE";
constexpr char Utf8Mark[] = "\xEF\xBB\xBF";

// The file as lines, with what is needed to write it back in the same form.
struct ProfileText {
    QStringList lines;
    bool utf16 = false;
    bool utf8Mark = false;
    QString lineBreak = QStringLiteral("\n");
};

ProfileText LoadProfile(const QString &path)
{
    ProfileText profile;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return profile; // a missing or unreadable file reads as empty
    QByteArray bytes = file.readAll();
    QString text;
    if (bytes.startsWith(Utf16LeMark)) {
        profile.utf16 = true;
        QStringDecoder decode(QStringConverter::Utf16LE);
        text = decode(bytes.mid(2));
    } else {
        if (bytes.startsWith(Utf8Mark)) {
            profile.utf8Mark = true;
            bytes.remove(0, 3);
        }
        text = QString::fromUtf8(bytes);
    }
    if (text.contains(QLatin1String("\r\n")))
        profile.lineBreak = QStringLiteral("\r\n");
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    profile.lines = text.split(QLatin1Char('\n'));
    if (!profile.lines.isEmpty() && profile.lines.last().isEmpty())
        profile.lines.removeLast(); // the break after the last line
    return profile;
}

void SaveProfile(const QString &path, const ProfileText &profile)
{
    QString text;
    for (const QString &line : profile.lines)
        text += line + profile.lineBreak;
    QByteArray bytes;
    if (profile.utf16) {
        QStringEncoder encode(QStringConverter::Utf16LE);
        bytes = QByteArray(Utf16LeMark, 2) + QByteArray(encode(text));
    } else {
        bytes = (profile.utf8Mark ? QByteArray(Utf8Mark, 3) : QByteArray()) + text.toUtf8();
    }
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

// Key of a "key=value" line, or nothing for other lines.
std::optional<QString> KeyName(const QString &line)
{
    if (IsComment(line))
        return std::nullopt;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    return line.left(equals).trimmed();
}

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a section and a key stand in the lines; -1 when absent.
struct Position {
    qsizetype section = -1;
    qsizetype sectionEnd = -1; // first line after the section
    qsizetype key = -1;
};

Position Locate(const QStringList &lines, const QString &section, const QString &key)
{
    Position at;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<QString> name = SectionName(lines[i]);
        if (name && SameName(*name, section)) {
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
        if (at.key < 0 && name && SameName(*name, key))
            at.key = i;
    }
    return at;
}

std::optional<QString> RawValue(const QString &path, const QString &section, const QString &key)
{
    const ProfileText profile = LoadProfile(path);
    const Position at = Locate(profile.lines, section, key);
    if (at.key < 0)
        return std::nullopt;
    const QString &line = profile.lines[at.key];
    QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    return value.left(IniFile::MaxValueLength);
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

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return RawValue(path_, section, key).value_or(defaultValue);
}

int IniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    int value = 0;
    const std::optional<QString> text = RawValue(path_, section, key);
    return text && ParseProfileInteger(*text, value) ? value : defaultValue;
}

QDateTime IniFile::ReadDateTime(const QString &section, const QString &key,
                                const QDateTime &defaultValue) const
{
    const std::optional<QString> text = RawValue(path_, section, key);
    if (!text)
        return defaultValue;
    return ParseDateTime(*text).value_or(defaultValue);
}

bool IniFile::ValueExists(const QString &section, const QString &key) const
{
    return RawValue(path_, section, key).has_value();
}

void IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    // A line break would end the value and start lines of its own.
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) || value.contains(QChar(0)))
        throw IniWriteError("Invalid value for " + key.toStdString() + ": line breaks are not allowed");
    CheckSectionName(section);
    const QString keyLine = key + QLatin1Char('=') + value;
    CheckKeyLine(key, keyLine);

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
    ProfileText profile = LoadProfile(path_);
    const Position at = Locate(profile.lines, section, key);
    if (at.key >= 0) {
        const QString &line = profile.lines[at.key];
        profile.lines[at.key] =
            line.left(line.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + value;
    } else if (at.section >= 0) {
        qsizetype insertAt = at.sectionEnd;
        while (insertAt - 1 > at.section && profile.lines[insertAt - 1].trimmed().isEmpty())
            --insertAt; // keep the blank lines that separate sections after the new key
        profile.lines.insert(insertAt, keyLine);
    } else {
        if (!profile.lines.isEmpty() && !profile.lines.last().trimmed().isEmpty())
            profile.lines.append(QString());
        profile.lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        profile.lines.append(keyLine);
    }
    SaveProfile(path_, profile);
}

void IniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteDateTime(const QString &section, const QString &key, const QDateTime &value)
{
    WriteString(section, key, FormatDateTime(value));
}

} // namespace os
