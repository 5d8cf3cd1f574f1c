#pragma once
// The one exception type of the sheet writers; Message() is the text the error log receives.
#include <QString>

#include <stdexcept>

namespace sheet
{

class Error : public std::runtime_error
{
  public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &Message() const { return message_; }

  private:
    QString message_;
};

} // namespace sheet
