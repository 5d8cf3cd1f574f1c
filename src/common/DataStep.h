#pragma once
// The data step of a background routine.

#include <QString>

#include <functional>

// Runs the step, whose result is an error text (empty on success, or a text such as "no" that the caller
// gives its own meaning). An exception that leaves the step is written to the error log under the code
// and gives failureText: a failed step never reads as a success.
QString RunDataStep(const std::function<QString()> &step, const QString &code, const QString &failureText);
