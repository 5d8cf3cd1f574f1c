/*
 * Turns a failure into one short cause for the operator. FailureCause picks the route by the
 * exception's dynamic type, and DatabaseCause maps SQLite results, both falling back on
 * FileErrorCause so that the same trouble reads the same whichever layer met it. FileSystemError
 * uses that table too when it builds its text.
 */
#include "base/FileErrorText.h"

#include "platform/db/Error.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <new>

QString FileErrorCause(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("磁盘空间已满");
    case EDQUOT:
        return QStringLiteral("超出了磁盘配额");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有权限");
    case EROFS:
        return QStringLiteral("文件系统是只读的");
    case EIO:
        return QStringLiteral("磁盘读写出错，磁盘可能有故障");
    case EXDEV:
        return QStringLiteral("不在同一个文件系统上");
    case EFBIG:
        return QStringLiteral("文件超过了系统允许的大小");
    case ENOENT:
        return QStringLiteral("文件或文件夹不存在");
    case ENOTDIR:
        return QStringLiteral("路径中有一段不是文件夹");
    case EISDIR:
        return QStringLiteral("目标是一个文件夹");
    case ENAMETOOLONG:
        return QStringLiteral("名称或路径过长");
    case EBUSY:
        return QStringLiteral("文件正在使用中");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件过多");
    case ENOMEM:
        return QStringLiteral("内存不足");
    default:
        // strerror answers in the encoding of the locale, hence fromLocal8Bit.
        return QStringLiteral("系统错误：") + QString::fromLocal8Bit(std::strerror(error));
    }
}

namespace
{

QString DatabaseCause(const db::Error &failure)
{
    // The low byte of an extended result code is its primary code: SQLITE_IOERR_WRITE is 778, and
    // 778 & 0xff gives 10, SQLITE_IOERR.
    const int primary = failure.SqliteCode() & 0xff;
    // The system's error number says more than the result code where a system call failed.
    const bool systemCall =
        primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY;
    // An error number of 0 means none was recorded, so the result code decides below.
    if (systemCall && failure.SystemErrno() != 0)
        return FileErrorCause(failure.SystemErrno());
    switch (primary) {
    case SQLITE_FULL:
        return FileErrorCause(ENOSPC);
    case SQLITE_IOERR:
        return FileErrorCause(EIO);
    case SQLITE_READONLY:
        return QStringLiteral("文件是只读的");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开文件");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("数据文件已损坏");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据文件正被占用");
    case SQLITE_NOMEM:
        return FileErrorCause(ENOMEM);
    default:
        return QStringLiteral("数据库错误：") + failure.Message();
    }
}

} // namespace

QString FailureCause(const std::exception &failure)
{
    // The specific types are tested before what() is used: the text of a FileSystemError also
    // names the action, while this function returns the cause alone.
    if (const auto *file = dynamic_cast<const FileSystemError *>(&failure))
        return FileErrorCause(file->Error());
    if (const auto *database = dynamic_cast<const db::Error *>(&failure))
        return DatabaseCause(*database);
    if (dynamic_cast<const std::bad_alloc *>(&failure))
        return FileErrorCause(ENOMEM);
    return QString::fromUtf8(failure.what());
}

FileSystemError::FileSystemError(const QString &action, int error)
    : std::runtime_error((action + QStringLiteral("：") + FileErrorCause(error)).toStdString()), error_(error)
{
}
