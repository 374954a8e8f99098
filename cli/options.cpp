#include "cli/options.h"

#include <getopt.h>

#include <algorithm>
#include <string_view>

namespace vantrel::cli {
namespace {

// getopt_long answers this plus the entry's index for an option that has no short form.
constexpr int kLongOnly = 0x100;

// What is wrong with the option getopt_long stopped at: `code` is '?' (unknown, or a value
// given to a switch) or ':' (a value missing); `given` is the argument that held it.
std::string Complaint(int code, std::string_view given, std::span<const OptionEntry> entries) {
  if (given.starts_with("--")) {
    const std::string_view name = given.substr(0, given.find('='));
    const bool known = std::any_of(entries.begin(), entries.end(), [&](const OptionEntry& s) {
      return name.substr(2) == s.longName;
    });
    if (code == ':') return "option " + std::string(name) + " needs a value";
    if (known) return "option " + std::string(name) + " takes no value";
    return "unknown or ambiguous option " + std::string(name);
  }
  const std::string letter = std::string("-") + static_cast<char>(optopt);
  return code == ':' ? "option " + letter + " needs a value" : "unknown option " + letter;
}

}  // namespace

std::optional<std::string> ParsedOptions::Value(const std::string& longName) const {
  const auto found = values.find(longName);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

ParsedOptions ParseOptions(std::span<const std::string> args, std::span<const OptionEntry> entries) {
  // A leading ':' makes a missing value answer ':' instead of a printed complaint.
  std::string shortOptions = ":";
  std::vector<option> longOptions;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const OptionEntry& entry = entries[i];
    const int code = entry.shortName != 0 ? entry.shortName : kLongOnly + static_cast<int>(i);
    if (entry.shortName != 0) {
      shortOptions += entry.shortName;
      if (entry.valueName != nullptr) shortOptions += ':';
    }
    longOptions.push_back({entry.longName,
                           entry.valueName != nullptr ? required_argument : no_argument, nullptr,
                           code});
  }
  longOptions.push_back({nullptr, 0, nullptr, 0});

  // getopt_long reorders its argv, so it gets copies; argv[0] is never read as an option.
  std::vector<std::string> copies = {"vantrel-cli"};
  copies.insert(copies.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copies.size());

  ParsedOptions parsed;
  optind = 0;  // 0, not 1: glibc then forgets everything of an earlier parse
  opterr = 0;
  for (;;) {
    int longIndex = -1;
    const int code =
        getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(), &longIndex);
    if (code == -1) break;
    if (code == '?' || code == ':') {
      parsed.error = Complaint(code, argv[static_cast<std::size_t>(optind - 1)], entries);
      return parsed;
    }
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const OptionEntry& s) {
      return code >= kLongOnly ? &s == &entries[static_cast<std::size_t>(code - kLongOnly)]
                               : s.shortName == code;
    });
    if (entry == entries.end()) {
      parsed.error = "unknown option";
      return parsed;
    }
    parsed.values[entry->longName] = entry->valueName != nullptr && optarg != nullptr ? optarg : "";
  }
  // getopt_long has moved the operands, in their order, behind the options.
  for (int i = optind; i < argc; ++i)
    parsed.operands.emplace_back(argv[static_cast<std::size_t>(i)]);
  return parsed;
}

void PrintOptions(std::ostream& out, std::span<const OptionEntry> entries) {
  std::vector<std::string> heads;
  std::size_t width = 0;
  for (const OptionEntry& entry : entries) {
    std::string head = entry.shortName != 0 ? std::string("-") + entry.shortName + ", " : "    ";
    head += "--" + std::string(entry.longName);
    if (entry.valueName != nullptr) head += std::string("=") + entry.valueName;
    width = std::max(width, head.size());
    heads.push_back(std::move(head));
  }
  for (std::size_t i = 0; i < entries.size(); ++i)
    out << "  " << heads[i] << std::string(width - heads[i].size() + 2, ' ') << entries[i].help
        << "\n";
}

}  // namespace vantrel::cli
