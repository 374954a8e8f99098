// The window program's start: --help and --version answer without a display, and without a
// usable display it says so and ends with status 1 instead of Qt's abort.
#include <gtest/gtest.h>

#include "tests/app/run_program.h"

namespace vantrel::testing {
namespace {

const std::vector<std::string> kDisplayVariables = {"DISPLAY", "WAYLAND_DISPLAY",
                                                    "QT_QPA_PLATFORM"};

struct StartCase {
  int line;
  std::vector<std::string> args;
  std::vector<std::string> environment;  // added to an environment without any display
  int exitCode;
  const char* out;  // standard output contains this; nullptr: it is empty
  const char* err;  // standard error contains this; nullptr: it is empty
};

TEST(ProgramStart, AnswersHelpAndVersionAndRefusesToStartWithoutADisplay) {
  const std::string version = "vantrel " VANTREL_VERSION "\n";
  const StartCase cases[] = {
      {__LINE__, {"--help"}, {}, 0, "Usage: vantrel [options]", nullptr},
      {__LINE__, {"-h"}, {}, 0, "-v, --version", nullptr},
      {__LINE__, {"--help"}, {"QT_QPA_PLATFORM=bogus"}, 0, "Usage: vantrel", nullptr},
      {__LINE__, {"--version"}, {}, 0, version.c_str(), nullptr},
      {__LINE__, {"-v"}, {"DISPLAY=:4242"}, 0, version.c_str(), nullptr},
      {__LINE__, {}, {}, 1, nullptr, "no display to show the window on"},
      {__LINE__, {"some", "words"}, {}, 1, nullptr, "no display to show the window on"},
      {__LINE__, {}, {"DISPLAY=:4242"}, 1, nullptr, "no window system could be started"},
      {__LINE__, {}, {"QT_QPA_PLATFORM=bogus"}, 1, nullptr, "no window system could be started"},
      {__LINE__, {"-platform", "bogus"}, {}, 1, nullptr, "no window system could be started"},
  };
  for (const StartCase& c : cases) {
    const ProgramResult result =
        RunProgram(VANTREL_PROGRAM_PATH, c.args, EnvironmentWithout(kDisplayVariables, c.environment));
    EXPECT_EQ(result.signal, 0) << "line " << c.line;
    EXPECT_EQ(result.exitCode, c.exitCode) << "line " << c.line << ": " << result.err;
    if (c.out == nullptr) EXPECT_EQ(result.out, "") << "line " << c.line;
    else EXPECT_NE(result.out.find(c.out), std::string::npos) << "line " << c.line << ": " << result.out;
    if (c.err == nullptr) EXPECT_EQ(result.err, "") << "line " << c.line;
    else EXPECT_NE(result.err.find(c.err), std::string::npos) << "line " << c.line << ": " << result.err;
  }
}

TEST(ProgramStart, VersionIsExactlyTheProjects) {
  const ProgramResult result =
      RunProgram(VANTREL_PROGRAM_PATH, {"--version"}, EnvironmentWithout(kDisplayVariables));
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "vantrel " VANTREL_VERSION "\n");
}

}  // namespace
}  // namespace vantrel::testing
