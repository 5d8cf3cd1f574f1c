/*
 * Turns the hex dump zint prints into rows of '0' and '1', and pads our own rows to whole hex
 * digits so that the two can be compared as strings.
 */
#include "ZintOracle.h"

#include "ToolRunner.h"

namespace testsupport
{

std::vector<std::string> ZintDump(int symbology, const std::string &data,
                                  const std::vector<std::string> &extraArguments)
{
    QStringList arguments{QStringLiteral("-b"), QString::number(symbology), QStringLiteral("--dump")};
    for (const std::string &argument : extraArguments)
        arguments << QString::fromStdString(argument);
    arguments << QStringLiteral("--input=-"); // the data as bytes on standard input
    const ToolResult zint = RunTool(QStringLiteral("zint"), arguments, QByteArray::fromStdString(data));
    if (!zint.started || zint.exitCode != 0)
        return {};
    std::vector<std::string> rows;
    for (const QByteArray &line : zint.standardOutput.split('\n')) {
        std::string row;
        for (char c : line.simplified().replace(" ", "").toStdString()) {
            // Expects capital hex digits: 'C' gives 12 and so "1100".
            const int nibble = c <= '9' ? c - '0' : c - 'A' + 10;
            for (int bit = 3; bit >= 0; --bit)
                row += (nibble >> bit) & 1 ? '1' : '0';
        }
        // Blank lines, such as the piece after the last line break, give no row.
        if (!row.empty())
            rows.push_back(row);
    }
    return rows;
}

std::string PadToHexDigits(std::string row)
{
    // Rounds the length up to a multiple of 4: 17 modules become 20, while 16 stay 16.
    row.resize((row.size() + 3) / 4 * 4, '0');
    return row;
}

} // namespace testsupport
