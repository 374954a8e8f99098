#pragma once
// Runs a program as a child process with exactly the given environment and no input.
#include <string>
#include <vector>

namespace vantrel::testing {

struct ProgramResult {
  int exitCode = -1;  // -1 when the process did not exit normally
  int signal = 0;     // the signal that ended it, if one did
  std::string out;
  std::string err;
};

ProgramResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                         const std::vector<std::string>& environment);

// This process's environment without the named variables, plus NAME=VALUE additions.
std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& names,
                                            const std::vector<std::string>& additions = {});

}  // namespace vantrel::testing
