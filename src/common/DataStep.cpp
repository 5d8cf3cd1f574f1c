/*
 * Runs one step and turns an escaping exception, standard or not, into an error-log entry and the
 * caller's failure text.
 */
#include "common/DataStep.h"

#include "base/ErrorLog.h"

#include <exception>

QString RunDataStep(const std::function<QString()> &step, const QString &code, const QString &failureText)
{
    try {
        return step();
    } catch (const std::exception &e) {
        WriteErrorLog(QString::fromUtf8(e.what()), code);
    } catch (...) {
        WriteErrorLog(QStringLiteral("unknown exception"), code);
    }
    return failureText;
}
