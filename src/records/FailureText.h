#pragma once
// The text of a caught failure as the error log records it: the database layer's own message for its
// errors, the exception's text otherwise.

#include <QString>

#include <exception>

QString FailureText(const std::exception &failure);
