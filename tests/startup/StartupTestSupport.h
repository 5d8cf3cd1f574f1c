#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <memory>

// The application object the start-up code reads its executable name from; made once per test
// binary.
inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "startup_test";
    static char *argv[] = {name, nullptr};
    static std::unique_ptr<QCoreApplication> app =
        QCoreApplication::instance() ? nullptr : std::make_unique<QCoreApplication>(argc, argv);
}

// Every entry of the error-log files of a program folder (UTF-16LE), one line each.
inline QStringList ErrorLogLines(const QString &programFolder)
{
    QStringList lines;
    const QDir folder(programFolder + QStringLiteral("/ErrorLog"));
    for (const QString &name : folder.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray bytes = file.readAll();
        if (bytes.startsWith("\xFF\xFE"))
            bytes.remove(0, 2);
        const QString text =
            QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
        lines += text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    return lines;
}
