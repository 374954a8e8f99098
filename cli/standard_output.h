#pragma once
// Writing a command's result to standard output.
#include <string>
#include <string_view>

namespace vantrel::cli {

// Writes all of bytes to standard output; empty on success, otherwise the message.
std::string WriteStandardOutput(std::string_view bytes);

// Whether standard output (or standard error) is a terminal.
bool StandardOutputIsTerminal();
bool StandardErrorIsTerminal();

}  // namespace vantrel::cli
