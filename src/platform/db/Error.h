#pragma once
// The one exception type of the database layer. Callers that log failures use Message(),
// the text the operator or the error log sees.
#include <QString>
#include <stdexcept>

namespace db
{

class Error : public std::runtime_error
{
  public:
    explicit Error(const QString &message, int sqliteCode = 0, int systemErrno = 0);

    const QString &Message() const { return message_; }
    // SQLite's extended result code, 0 when the failure did not come from SQLite.
    int SqliteCode() const { return sqliteCode_; }
    // The system's error number (errno) of the call that failed, 0 when none is known.
    int SystemErrno() const { return systemErrno_; }

  private:
    QString message_;
    int sqliteCode_;
    int systemErrno_;
};

} // namespace db
