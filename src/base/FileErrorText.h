#pragma once
// Why a file operation failed, in the operator's words: the cause as the system's error number or
// SQLite's result code tells it (a full disk, no permission, a read-only file system, a failing disk,
// another file system, ...), in Chinese. The system's own text is added only where no words of ours fit.

#include <QString>

#include <stdexcept>

// The cause for an error number (errno): "磁盘空间已满" for ENOSPC, "没有权限" for EACCES and EPERM, ...;
// a number without words of its own gives "系统错误：" and the system's text.
QString FileErrorCause(int error);

// The cause of any failure caught as an exception: a FileSystemError's error number, a database error's
// system error or result code (a full disk, a damaged file, ...), or else the exception's own text.
QString FailureCause(const std::exception &failure);

// A file operation the system refused: what failed, in the operator's words ("无法替换数据文件"), and the
// error number. what() holds both ("无法替换数据文件：磁盘空间已满").
class FileSystemError : public std::runtime_error
{
  public:
    FileSystemError(const QString &action, int error);
    int Error() const { return error_; }

  private:
    int error_;
};
