#pragma once
// The print styles of a restore go back to Print so that a refusal or a failure leaves every live style
// as it was, save one case. What can be told beforehand is checked first (PrintStylePlacesRefusal); then
// every ticked style is staged, copied into a fresh folder of Print (StyleStaging.h) under a number of its
// own with the mode a saved style gets, its sub-folders made, and the copies flushed to the disk together;
// only then, once the data file's steps are done as well (RestoreFiles.h), is each staged copy renamed
// into its place. Only a failure of those renames, or of flushing them, leaves some styles restored and
// others not.

#include "backup/RestoreCheck.h"

#include "platform/os/FileDescriptor.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// Why a folder cannot take a renamed file, in the operator's words ("文件系统是只读的"), or "" when it can.
QString FolderNotWritableCause(const QString &folder);

// "" when every ticked print style has a place of its own in Print to go back to (BackupEntries.h), else
// why not, naming the style: a name that leaves Print; two places that differ in letter case only, or of
// which one is a folder on the other's way, since they land on one file where the file system ignores
// case; a folder on the way that stands there as a link or as anything but a folder; a place that stands
// there as anything but a regular file (a folder, a link); a place in a folder named like the staging
// folder; a name longer than its folder's file system allows (in bytes), or a whole path longer than the
// system takes; a folder it goes into (or in which its missing sub-folders would be made) that cannot be
// written, or that lies on another file system than Print, where the staged copy cannot be renamed into
// it (the folder is named). The restore refuses such a run before anything is written; the dialog asks
// for it before the restore's question.
QString PrintStylePlacesRefusal(const QList<RestoreEntry> &ticked);

// The staged copies of one restore's print styles. When it goes, the staging folder goes with what is
// left in it, and so do the sub-folders Stage made that no restored style fills.
class StagedPrintStyles
{
  public:
    StagedPrintStyles() = default;
    ~StagedPrintStyles();
    StagedPrintStyles(const StagedPrintStyles &) = delete;
    StagedPrintStyles &operator=(const StagedPrintStyles &) = delete;

    // Stages the ticked print styles (data-file entries are passed over), whose places passed
    // PrintStylePlacesRefusal, and flushes the copies. "" or the reason, naming the style where one
    // failed; no live style has changed either way.
    QString Stage(const QList<RestoreEntry> &ticked);

    // Renames the staged copies into their places in list order, calling beforeEach before each rename,
    // then flushes the folders. "" or the reason (the style that failed and the cause); *restored gets
    // the styles put in place, in order, either way.
    QString PutInPlace(const std::function<void()> &beforeEach, QStringList *restored);

  private:
    struct StagedStyle {
        QString name;   // the entry's, as the operator sees it
        QString copy;   // in the staging folder
        QString target; // its place in Print
    };

    QString stagingFolder_;
    std::optional<FileDescriptor> stagingFd_; // to flush the file system of the copies and their places
    QStringList madeFolders_;                 // in the order made
    std::vector<StagedStyle> staged_;
};
