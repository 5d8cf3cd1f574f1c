#pragma once

#include <QString>

#include <stdexcept>

namespace report
{

// A template file that is ours but cannot be read; the loader turns it into an empty report and a log line.
class TemplateError : public std::runtime_error
{
  public:
    explicit TemplateError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

} // namespace report
