#include "base/ErrorLog.h"

#include "base/Globals.h"
#include "platform/os/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>

namespace
{

// Serialises the writers of all threads, so that two entries never interleave and only one of them
// finds a new file empty and writes the byte-order mark.
std::mutex errorLogMutex;

QByteArray Utf16LittleEndian(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar unit : text) {
        const char16_t code = unit.unicode();
        bytes.append(static_cast<char>(code & 0xFF));
        bytes.append(static_cast<char>(code >> 8));
    }
    return bytes;
}

} // namespace

QString FormatErrorLogEntry(const QDateTime &when, const QString &message, const QString &code, int n2,
                            int n3)
{
    return QLatin1Char('[') + when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("] [") +
           code + QStringLiteral("] [0_") + QString::number(n2) + QLatin1Char('_') + QString::number(n3) +
           QStringLiteral("] ") + message + QStringLiteral("\r\n");
}

bool AppendErrorLogEntry(const QString &programFolder, const QDateTime &when, const QString &message,
                         const QString &code, int n2, int n3)
{
    try {
        const QByteArray entry = Utf16LittleEndian(FormatErrorLogEntry(when, message, code, n2, n3));
        const QString folder = programFolder + QStringLiteral("/ErrorLog");
        const QString path = folder + QLatin1Char('/') + when.date().toString(QStringLiteral("yyyy-MM-dd")) +
                             QStringLiteral(".txt");

        // Entries can name operators, statements and paths: the folder and its files are the owner's
        // alone, as the database files are, whatever the umask.
        constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        std::lock_guard lock(errorLogMutex);
        if (!QFileInfo(folder).isDir() &&
            !(QDir().mkpath(programFolder) && QDir().mkdir(folder, ownerOnly | QFileDevice::ExeOwner)))
            return false;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append, ownerOnly))
            return false;
        QByteArray bytes;
        if (file.size() == 0)
            bytes = QByteArray("\xFF\xFE", 2);
        bytes += entry;
        return file.write(bytes) == bytes.size() && file.flush();
    } catch (...) {
        return false;
    }
}

void WriteErrorLog(const QString &message, const QString &code, int n2, int n3)
{
    try {
        // Before start-up has set the program folder there is no place for the log.
        if (!AppPath.isEmpty())
            AppendErrorLogEntry(AppPath, os::CurrentDateTime(), message, code, n2, n3);
    } catch (...) {
        // The error log is the last resort: a failure to write it is dropped.
    }
}
