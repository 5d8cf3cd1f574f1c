#pragma once
// Unpacking a backup archive for the restore. Every entry is checked before anything is written, and one
// bad entry refuses the whole archive:
// - its name stays inside the target folder and names one place there alone (EntryNameStaysInside); no
//   symbolic link; two entries of one name fail the zip's consistency check;
// - it is one the program writes (BackupEntries.h): a data file at the top level or a print style under
//   "Print/", unpacked; any other entry under "Print/" is passed over (neither unpacked nor counted), and
//   the others are named in the refusal;
// - there is one data file at most: an archive with several is refused, naming them;
// - a print style is no larger than a template the program loads (MaxTemplateBytes);
// - the folders the entries are unpacked into are at most MaxEntryFolderDepth deep and MaxUnpackedFolders
//   in all, as each is made, and removed again, on its own;
// - the declared sizes of what is unpacked together stay within the byte limit and, past
//   UnpackedBytesAtAnyRatio, within MaxUnpackRatio times the archive's own size: unpacking costs by the
//   bytes it writes, and a real backup (a data file, templates) packs to a fifth or so of its size, while a
//   gigabyte of zeros packs into a megabyte;
// - the data file's first 100 bytes are the header of an SQLite file of its declared size
//   (DataFileHeader.h), read before anything is unpacked.
// All of these are checked before the first byte is written.
// While unpacking, an entry that grows past its declared size, or ends short of it, stops the work
// whatever the header claims, so the total stays within the limit. Unpacked files are the owner's alone
// (0600).

#include <QString>
#include <QStringList>

#include <functional>

// The deepest folder an entry may be unpacked into, and the most folders an archive's entries may make.
// The program's own backup holds Print with its sub-folders: a shop's are a few levels and a few dozen.
inline constexpr int MaxEntryFolderDepth = 32;
inline constexpr int MaxUnpackedFolders = 10000;
// What an archive may unpack to whatever its size, and the most it may unpack to beyond that, as a multiple
// of its size.
inline constexpr qint64 UnpackedBytesAtAnyRatio = qint64(256) << 20;
inline constexpr int MaxUnpackRatio = 250;

// Unpacks zipPath into folder (which must exist, empty), writing at most byteLimit bytes. An entry is
// never written over a file that stands there: not through a link, not over what another entry wrote
// (a name that differs in letter case only, where the file system ignores case); it is refused instead.
// Returns an empty text and the entry names of the files unpacked in archive order in *entries, or the
// operator's message: "备份文件不是有效的zip压缩文件！" for a file without a zip directory, else
// "验证备份文件失败！详细信息：" and the reason in Chinese (a file that cannot be read, with the cause; an
// unsafe, unexpected, oversized or damaged entry; more than one data file; a data file that is none).
// What was written before a refusal stays: the caller empties the folder. progress, when given, gets the
// fraction of the unpacked bytes written (0..1) as the work goes on.
QString ExtractBackupArchive(const QString &zipPath, const QString &folder, QStringList *entries,
                             qint64 byteLimit, const std::function<void(double)> &progress = {});

// Whether path is a regular file (not a link) holding a backup archive: a zip with a data file whose
// entries the restore takes (any it would refuse for its name or kind makes it no archive of the
// program's). What the retention purge deletes must pass it.
bool IsBackupArchiveFile(const QString &path);
