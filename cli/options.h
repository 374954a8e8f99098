#pragma once
// The command line of one command, read with getopt_long: short and long options, "--" to end
// them, "-" as an operand (standard input or output).
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace vantrel::cli {

struct OptionEntry {
  const char* longName;   // "width" for --width
  char shortName;         // 'W' for -W; 0 when there is only the long form
  const char* valueName;  // "WIDTH" when the option takes a value; nullptr for a switch
  const char* help;       // one line for --help
};

struct ParsedOptions {
  std::map<std::string, std::string> values;  // long name -> the last value given ("" for a switch)
  std::vector<std::string> operands;
  std::string error;  // empty when the command line parses

  bool Has(const std::string& longName) const { return values.contains(longName); }
  std::optional<std::string> Value(const std::string& longName) const;
};

ParsedOptions ParseOptions(std::span<const std::string> args, std::span<const OptionEntry> entries);

// "  -W, --width=WIDTH   help", one option a line.
void PrintOptions(std::ostream& out, std::span<const OptionEntry> entries);

}  // namespace vantrel::cli
