/*
 * Holds the table of commands, with their options and help texts, and routes a command line to one
 * of them. Dispatch answers the overview, --version and "help COMMAND" itself; otherwise it hands
 * the arguments after the name to the matching row's function. Each command then calls
 * ParseCommandLine with its own name, which looks up its options in the same table and either
 * prints its help or reports a usage error. Failure and UsageError give every command the same
 * message prefix and exit status.
 */
#include "cli/commands.h"

#include <array>
#include <iostream>

#include "cli/picture_options.h"

#ifndef VANTREL_VERSION
#error "VANTREL_VERSION comes from the build (the CMake project version)"
#endif

namespace vantrel::cli {
namespace {

// Each command's options, in the order its help lists them. The rows below take these arrays as
// spans.
constexpr std::array kMatrixOptions = {kHelpOption};
constexpr std::array kCellsOptions = {kWidthOption, kHeightOption, kHelpOption};
constexpr std::array kGenerateOptions = {
    kWidthOption,
    kHeightOption,
    OptionEntry{"output", 'o', "FILE", "write to FILE (- or none: standard output)"},
    kFormatOption,
    kModuleOption,
    kMarginOption,
    kForegroundOption,
    kBackgroundOption,
    kLevelOption,
    kEciOption,
    OptionEntry{"type", 't', "utf8|ansi",
               "draw the symbol as text for a terminal instead of a picture"},
    kVerifyOption,
    kHelpOption,
};
constexpr std::array kBatchOptions = {
    kWidthOption,
    kHeightOption,
    OptionEntry{"dir", 'd', "DIR", "write the pictures into DIR (default .; made when missing)"},
    OptionEntry{"jobs", 'j', "N", "make pictures in N worker processes (default: the online CPUs)"},
    kBatchFormatOption,
    kModuleOption,
    kBatchMarginOption,
    kBatchForegroundOption,
    kBatchBackgroundOption,
    kLevelOption,
    kEciOption,
    kVerifyOption,
    kHelpOption,
};

// The overview lists the commands in this order, and Dispatch and CommandNamed search it by name.
constexpr std::array kCommands = {
    Command{"matrix", "TEXT", "print the symbol as rows of 0/1 (1 dark)", "", kMatrixOptions,
            RunMatrix},
    Command{"cells", "[-W WIDTH] [-H HEIGHT] TEXT",
            "print the cell list for an image of WIDTH x HEIGHT pixels (default 256)", "",
            kCellsOptions, RunCells},
    Command{
        "generate", "[OPTIONS] TEXT",
        "write the picture of TEXT to FILE or, without -o or with -o -, to standard output",
        "Without -s, --format svg or -t it is exactly the PNG the window makes (WIDTH x HEIGHT,\n"
        "anti-aliased, no quiet zone). A binary picture is not written to a terminal: use\n"
        "-o FILE, a pipe, or -t utf8 to see the symbol there.\n",
        kGenerateOptions, RunGenerate},
    Command{
        "batch", "[OPTIONS] FILE",
        "write DIR/N.png for every non-empty line N of FILE (- for standard input)",
        "Each line (without its line break and a CR before it) is a content; N.svg, N.jpg, ...\n"
        "for other formats. Every line that fails is reported as \"line N: why\", in line\n"
        "order, and the others are still made. A line that runs on for 1 MiB without a line\n"
        "break ends the reading (reported). While standard error is a terminal, progress is\n"
        "shown there.\n",
        kBatchOptions, RunBatch},
};

// Printed at the end of the overview and of every command's help.
constexpr std::string_view kCommonNotes =
    "Sizes are read like the window's size fields: \"12.9\" is 12, \"1e2\" is 100, \"２５６\" is "
    "256,\n"
    "\"abc\" is 0. TEXT is UTF-8; \"-\" reads it from standard input, every byte as given.\n"
    "Exit status: 0 done, 1 failed (content, size, file or check), 2 wrong command line.\n";

void PrintOverview(std::ostream& out) {
  out << "usage: vantrel-cli COMMAND [ARGS]\n"
         "       vantrel-cli COMMAND --help | --help | --version\n\ncommands:\n";
  for (const Command& command : kCommands)
    out << "  " << command.name << " " << command.usage << "\n      " << command.summary << "\n";
  out << "\n" << kCommonNotes;
}

int PrintCommandHelp(const Command& command) {
  std::cout << "usage: vantrel-cli " << command.name << " " << command.usage << "\n\n"
            << command.summary << ".\n";
  if (!command.details.empty()) std::cout << "\n" << command.details;
  std::cout << "\noptions:\n";
  PrintOptions(std::cout, command.options);
  std::cout << "\n" << kCommonNotes;
  return kExitOk;
}

}  // namespace

std::span<const Command> Commands() { return kCommands; }

const Command& CommandNamed(std::string_view name) {
  for (const Command& command : kCommands)
    if (command.name == name) return command;
  // An unknown name falls back to the first row instead of failing.
  return kCommands.front();
}

int Dispatch(std::span<const std::string> args) {
  if (args.empty()) {
    PrintOverview(std::cerr);
    return kExitUsage;
  }
  // "help" alone prints the overview to standard output with status 0. No arguments at all print
  // it to standard error as a usage error.
  if (args[0] == "-h" || args[0] == "--help" || (args[0] == "help" && args.size() == 1)) {
    PrintOverview(std::cout);
    return kExitOk;
  }
  if (args[0] == "--version") {
    std::cout << "vantrel-cli " << VANTREL_VERSION << "\n";
    return kExitOk;
  }
  // A "help" reaching here always has a second argument, since "help" alone returned above. That
  // argument names the command whose help is printed instead of running it.
  const bool help = args[0] == "help";
  const std::string& name = help ? args[1] : args[0];
  for (const Command& command : kCommands)
    if (command.name == name)
      return help ? PrintCommandHelp(command) : command.run(args.subspan(1));
  std::cerr << "vantrel-cli: unknown command \"" << name << "\"\n";
  PrintOverview(std::cerr);
  return kExitUsage;
}

std::optional<int> ParseCommandLine(std::string_view command, std::span<const std::string> args,
                                    ParsedOptions& parsed) {
  // A parse error is checked before --help, so a bad option reports usage even when --help is also
  // given.
  parsed = ParseOptions(args, CommandNamed(command).options);
  if (!parsed.error.empty()) return UsageError(command, parsed.error);
  if (parsed.Has("help")) return PrintCommandHelp(CommandNamed(command));
  return std::nullopt;
}

int UsageError(std::string_view command, std::string_view message) {
  std::cerr << "vantrel-cli: " << message << "\n";
  // The usage lines are added only when the command name is a row of the table.
  for (const Command& c : kCommands)
    if (c.name == command)
      std::cerr << "usage: vantrel-cli " << c.name << " " << c.usage << "\n"
                << "(vantrel-cli " << c.name << " --help tells more)\n";
  return kExitUsage;
}

// Status 1 marks work that failed, as opposed to a wrong command line.
int Failure(std::string_view message) {
  std::cerr << "vantrel-cli: " << message << "\n";
  return kExitFailure;
}

}  // namespace vantrel::cli
