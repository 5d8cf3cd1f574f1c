#pragma once

#include <string>
#include <vector>

// Runs the zint command-line encoder (Debian package zint) as a reference for the symbols our encoders
// build. Tests use it as an oracle only; it is never part of the program.
namespace testsupport
{

// The module rows of zint's --dump output for the symbology number (zint -b) and the data, each row as
// '0' and '1' characters padded with '0' to whole hex digits. extraArguments go before the data
// (e.g. "--cols=2", "--mode=5", "--binary"); the data goes on standard input as it stands. Empty when
// zint fails or reports an error.
std::vector<std::string> ZintDump(int symbology, const std::string &data,
                                  const std::vector<std::string> &extraArguments = {});

// Our rows in the same form: padded with '0' to whole hex digits.
std::string PadToHexDigits(std::string row);

} // namespace testsupport
