#pragma once

#include <QString>

#include <utility>

// Deletes everything inside a folder, depth first, and keeps the folder itself. Symbolic links
// are never followed: a link inside is removed as a link, and a folder path that is itself a
// link is left alone. An entry that cannot be deleted stays (and so do the folders holding it);
// the walk goes on and nothing is reported. An empty path or a missing folder does nothing.
void ClearFolder(const QString &folder);

// ClearFolder, then the folder itself once it is empty. A path that is a link is left alone.
void RemoveFolder(const QString &folder);

// Removes the folder `relative` below `base` when it is empty, reaching it without following a link on the
// way (a link at any step leaves everything as it is).
void RemoveEmptyFolderBelow(const QString &base, const QString &relative);

// Empties a folder with ClearFolder when it goes out of scope, unless Keep() was called: what a routine
// put there goes on every way out but the ones that keep it.
class FolderClearing
{
  public:
    explicit FolderClearing(QString folder) : folder_(std::move(folder)) {}
    ~FolderClearing()
    {
        if (!kept_)
            ClearFolder(folder_);
    }
    FolderClearing(const FolderClearing &) = delete;
    FolderClearing &operator=(const FolderClearing &) = delete;
    void Keep() { kept_ = true; }

  private:
    QString folder_;
    bool kept_ = false;
};
