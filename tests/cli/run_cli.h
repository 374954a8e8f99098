#pragma once
// Runs the built vantrel-cli as a child process with the given arguments and standard input.
#include <string>
#include <vector>

namespace vantrel::cli::testing {

struct CliResult {
  int exitCode = -1;  // -1 when the process did not exit normally
  int signal = 0;     // the signal that ended it, if one did
  std::string out;    // with a terminal: everything shown on it
  std::string err;
  long maxResidentKb = 0;  // the child's peak resident memory
};

struct CliRun {
  std::vector<std::string> args;
  std::string input;                     // standard input's bytes
  std::string inputPath;                 // or this file as standard input (a folder, /dev/zero)
  std::vector<std::string> environment;  // NAME=VALUE added to ours
  bool outputOnTerminal = false;         // standard output is a pseudo-terminal
  bool errorOnTerminal = false;          // standard error is one (the same one, if both)
  long cpuSeconds = 60;                  // a runaway child is ended by SIGXCPU/SIGKILL
  long addressSpaceMb = 0;               // RLIMIT_AS when not 0 (not under AddressSanitizer)
};

CliResult RunCli(const CliRun& run);
CliResult RunCli(const std::vector<std::string>& args, const std::string& input = "");

// True when this build runs with AddressSanitizer, which cannot start under RLIMIT_AS.
bool UnderAddressSanitizer();

}  // namespace vantrel::cli::testing
