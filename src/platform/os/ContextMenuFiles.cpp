/*
 * Brings desktop-entry files on disk in line with a menu setting. ApplyContextMenuSetting goes
 * through the places, asks Exists and Matches how each file stands, and lets Create or Remove
 * change it. Create and Matches take their bytes from the same DesktopEntryText, so a file just
 * written compares equal on the next pass and is left alone. EntryPath builds the path for each of
 * these steps from the data folder, the object's only state.
 */
#include "platform/os/ContextMenuFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace os
{

namespace
{

// Escapes of the desktop-entry string type.
QString EscapeString(const QString &value)
{
    // Built in one pass over the input, so that a backslash added by one escape is not escaped
    // again by another.
    QString escaped;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            escaped += QStringLiteral("\\\\");
            break;
        case '\n':
            escaped += QStringLiteral("\\n");
            break;
        case '\t':
            escaped += QStringLiteral("\\t");
            break;
        case '\r':
            escaped += QStringLiteral("\\r");
            break;
        default:
            escaped += c;
        }
    }
    // Desktop-entry readers skip blanks after the equals sign, which would lose a leading one.
    // Only the first needs the escape, since the blanks behind it no longer lead.
    if (escaped.startsWith(QLatin1Char(' ')))
        escaped.replace(0, 1, QStringLiteral("\\s"));
    return escaped;
}

// EntryPath puts the name into the path as it stands, so a slash would lead to another folder.
// Create and Remove therefore call this before they touch the disk.
void CheckName(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        throw ContextMenuError("Invalid context-menu entry name: " + name.toStdString());
}

} // namespace

// Works in two layers that a reader undoes in reverse: Exec quoting first, string escapes second.
// The path a$b becomes "a\$b" with its quotes and then "a\\$b"; a single backslash ends up as
// four. Swapping the layers would give a text that reads back differently.
QString QuoteExecArgument(const QString &argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%'); // a field code would be expanded
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // The Exec value is also a desktop-entry string, whose own escapes come on top.
    return EscapeString(quoted);
}

QString DesktopEntryText(ContextMenuPlace place, const ContextMenuEntry &entry)
{
    // Escaping turns a line break in the title into a backslash and an n, so the title cannot
    // start a key line of its own.
    const QString name = QStringLiteral("Name=") + EscapeString(entry.title) + QLatin1Char('\n');
    const QString icon = QStringLiteral("Icon=") + EscapeString(entry.iconPath) + QLatin1Char('\n');
    const QString exec =
        QStringLiteral("Exec=") + QuoteExecArgument(entry.executablePath) + QLatin1Char('\n');
    // The word in Actions=start has to equal the one in the [Desktop Action start] group, as that
    // is how the action is found. Any change to this text makes Matches fail for files already
    // written, and setting 1 then rewrites them.
    if (place == ContextMenuPlace::FolderBackground)
        // A service menu of the file manager: its action shows on folders and their background.
        // Hidden from application lists; the main group repeats the action so the file is a
        // complete desktop entry of its own.
        return QStringLiteral("[Desktop Entry]\n"
                              "Type=Application\n"
                              "NoDisplay=true\n") +
               name + icon + exec +
               QStringLiteral("MimeType=inode/directory;\n"
                              "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
                              "X-KDE-Priority=TopLevel\n"
                              "Actions=start;\n"
                              "\n"
                              "[Desktop Action start]\n") +
               name + icon + exec;
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n") +
           name + icon + exec +
           QStringLiteral("Terminal=false\n"
                          "Categories=Office;\n");
}

// An unset variable reads as an empty string, so unset and empty take the same way. A relative
// value such as "data" is passed over too, because it would depend on the working directory.
QString ContextMenuFiles::DefaultDataHome()
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!dataHome.isEmpty() && !QDir::isRelativePath(dataHome))
        return dataHome;
    return QDir::homePath() + QStringLiteral("/.local/share");
}

ContextMenuFiles::ContextMenuFiles(QString dataHome) : dataHome_(std::move(dataHome)) {}

QString ContextMenuFiles::EntryPath(ContextMenuPlace place, const QString &name) const
{
    const QString folder = place == ContextMenuPlace::FolderBackground ? QStringLiteral("/kio/servicemenus/")
                                                                       : QStringLiteral("/applications/");
    return dataHome_ + folder + name + QStringLiteral(".desktop");
}

bool ContextMenuFiles::Exists(ContextMenuPlace place, const QString &name) const
{
    const QFileInfo info(EntryPath(place, name));
    // exists() follows a link and is false when its target is gone. The second test makes such a
    // dangling link count as present, so that setting 0 still removes it.
    return info.exists() || info.isSymLink();
}

bool ContextMenuFiles::Matches(ContextMenuPlace place, const ContextMenuEntry &entry) const
{
    QFile file(EntryPath(place, entry.name));
    // The link test comes first because open() would follow the link: a link does not match even
    // if its target holds the right text. A file that cannot be opened counts as different as
    // well.
    return !QFileInfo(file).isSymLink() && file.open(QIODevice::ReadOnly) &&
           file.readAll() == DesktopEntryText(place, entry).toUtf8();
}

void ContextMenuFiles::Create(ContextMenuPlace place, const ContextMenuEntry &entry) const
{
    CheckName(entry.name);
    const QString path = EntryPath(place, entry.name);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw ContextMenuError("Unable to create the folder of " + path.toStdString());
    const QByteArray text = DesktopEntryText(place, entry).toUtf8();
    // The text goes to a temporary file that takes the final name only at commit(). If a step
    // before that fails, the old file stays as it was.
    QSaveFile file(path);
    // File managers run a service menu only when its file is executable.
    const QFileDevice::Permissions mode =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther |
        (place == ContextMenuPlace::FolderBackground
             ? QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther
             : QFileDevice::Permissions());
    // The order matters: the mode is set before commit(), so the entry never appears under its
    // name without its execute bits. A short write counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.setPermissions(mode) ||
        !file.commit())
        throw ContextMenuError("Unable to write " + path.toStdString() + ": " +
                               file.errorString().toStdString());
}

void ContextMenuFiles::Remove(ContextMenuPlace place, const QString &name) const
{
    CheckName(name);
    // A file that stays behind does not stop ApplyContextMenuSetting from going on to the next
    // place.
    QFile::remove(EntryPath(place, name)); // the result is not checked, as with the registry
}

void ApplyContextMenuSetting(int setting, const ContextMenuEntry &entry, const ContextMenuFiles &files)
{
    // When Create throws for the first place, the second is not reached; when it throws for the
    // second, the change to the first stays.
    for (const ContextMenuPlace place : ContextMenuPlaces) {
        const bool exists = files.Exists(place, entry.name);
        // Matches reads the file only if there is one and the setting is 1. With setting 1, a
        // current file is not written again.
        if (exists && setting == 0)
            files.Remove(place, entry.name);
        else if (setting == 1 && (!exists || !files.Matches(place, entry)))
            files.Create(place, entry); // missing, or stale after the program moved
    }
}

} // namespace os
