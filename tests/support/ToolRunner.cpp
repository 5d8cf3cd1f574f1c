/*
 * Runs one process from start to end, blocking the caller, and sorts the outcome into not started,
 * timed out or ended.
 */
#include "ToolRunner.h"

#include <QProcess>

namespace testsupport
{

ToolResult RunTool(const QString &program, const QStringList &arguments, const QByteArray &input,
                   int timeoutMs)
{
    ToolResult result;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(timeoutMs))
        return result;
    result.started = true;
    process.write(input);
    // A tool that reads standard input to its end would otherwise wait for more.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        // A timeout leaves started true, exitCode -1 and both outputs empty.
        process.kill();
        process.waitForFinished();
        return result;
    }
    // A crashed tool has no exit code of its own and gives -1 as well.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    return result;
}

} // namespace testsupport
