#pragma once
// The commands of vantrel-cli. A command is one function in its own file and one row of the
// table in commands.cpp, which also holds its options and its help.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/options.h"

namespace vantrel::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the work failed (an encoder error, an I/O error)
inline constexpr int kExitUsage = 2;    // the command line was wrong

// A command gets the arguments after its name and returns the exit code.
using CommandFunction = int (*)(std::span<const std::string> args);

struct Command {
  std::string_view name;
  std::string_view usage;    // after the name
  std::string_view summary;  // one line for the overview
  std::string_view details;  // more for the command's --help; may be empty
  std::span<const OptionEntry> options;
  CommandFunction run;
};

int RunMatrix(std::span<const std::string> args);
int RunCells(std::span<const std::string> args);
int RunGenerate(std::span<const std::string> args);
int RunBatch(std::span<const std::string> args);

std::span<const Command> Commands();
const Command& CommandNamed(std::string_view name);

// Runs the command named by args[0]; "--help", "--version" and "help [COMMAND]" answer here.
int Dispatch(std::span<const std::string> args);

// Parses a command's arguments. Nothing when the command goes on with `parsed`; otherwise the
// exit code: its help was shown (0), or the command line is wrong (2, reported).
std::optional<int> ParseCommandLine(std::string_view command, std::span<const std::string> args,
                                    ParsedOptions& parsed);

// Writes "vantrel-cli: message" and the command's usage to standard error; returns
// kExitUsage.
int UsageError(std::string_view command, std::string_view message);

// Writes "vantrel-cli: message" to standard error; returns kExitFailure.
int Failure(std::string_view message);

}  // namespace vantrel::cli
