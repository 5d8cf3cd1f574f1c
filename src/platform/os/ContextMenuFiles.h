#pragma once

#include <QString>

#include <stdexcept>

namespace os
{

// Raised when an entry file cannot be written.
class ContextMenuError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

// The two places an entry goes, handled in this order: the file manager's menu on a folder's
// background (a service menu) and the desktop's application list (an application entry).
enum class ContextMenuPlace { FolderBackground, Application };
inline constexpr ContextMenuPlace ContextMenuPlaces[] = {ContextMenuPlace::FolderBackground,
                                                         ContextMenuPlace::Application};

struct ContextMenuEntry {
    QString name;           // file name without ".desktop", e.g. rozivar_clt_d_10.1
    QString title;          // what the menu shows
    QString iconPath;       // written as it is; the file need not exist
    QString executablePath; // started without arguments
};

// Context-menu entries as freedesktop files under a data folder ($XDG_DATA_HOME):
//   kio/servicemenus/<name>.desktop   the folder background's menu
//   applications/<name>.desktop       the application entry
class ContextMenuFiles
{
  public:
    // $XDG_DATA_HOME, or $HOME/.local/share when it is not set.
    static QString DefaultDataHome();

    explicit ContextMenuFiles(QString dataHome = DefaultDataHome());

    QString EntryPath(ContextMenuPlace place, const QString &name) const;
    bool Exists(ContextMenuPlace place, const QString &name) const;
    // Whether the entry file holds exactly what Create writes for `entry`.
    bool Matches(ContextMenuPlace place, const ContextMenuEntry &entry) const;
    // Writes the entry file, replacing one that is there.
    void Create(ContextMenuPlace place, const ContextMenuEntry &entry) const;
    void Remove(ContextMenuPlace place, const QString &name) const;

  private:
    QString dataHome_;
};

// The text of an entry file (exposed for checks).
QString DesktopEntryText(ContextMenuPlace place, const ContextMenuEntry &entry);

// One argument of an Exec line: quoted, with the characters that the quoting and the
// desktop-entry string rules reserve escaped.
QString QuoteExecArgument(const QString &argument);

// Applies the menu switch to both places in order: 1 creates each missing entry and rewrites one whose
// stored values differ (the program moved, its title changed), 0 removes each existing entry, any other
// value changes nothing.
// The first failure ends the work and is raised.
void ApplyContextMenuSetting(int setting, const ContextMenuEntry &entry, const ContextMenuFiles &files);

} // namespace os
