#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs a command-line tool (a reference encoder or decoder used as a test oracle) and collects its output.
namespace testsupport
{

struct ToolResult {
    bool started = false; // false when the program is missing
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
};

// Feeds input on standard input and waits at most timeoutMs for the tool to end.
ToolResult RunTool(const QString &program, const QStringList &arguments, const QByteArray &input = {},
                   int timeoutMs = 60000);

} // namespace testsupport
