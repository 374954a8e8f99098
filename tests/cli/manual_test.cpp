// The manual page, written by hand, against the option table the parser and --help use.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "cli/commands.h"

namespace vantrel::cli::testing {
namespace {

TEST(Manual, NamesEveryOptionOfEveryCommand) {
  std::ifstream in(VANTREL_MANUAL_PAGE);
  const std::string page{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(page.empty()) << VANTREL_MANUAL_PAGE;
  for (const Command& command : Commands()) {
    EXPECT_NE(page.find(".B " + std::string(command.name)), std::string::npos) << command.name;
    for (const OptionEntry& option : command.options) {
      // As the troff source writes them: .BR \-W ", " \-\-width =\fIWIDTH\fR
      std::string entry = ".B";
      if (option.shortName != 0)
        entry += std::string("R \\-") + option.shortName + " \", \" ";
      else if (option.valueName != nullptr)
        entry += "R ";
      else
        entry += " ";
      entry += "\\-\\-" + std::string(option.longName);
      if (option.valueName != nullptr) entry += " =\\f";
      EXPECT_NE(page.find(entry), std::string::npos) << command.name << ": " << entry;
    }
  }
  EXPECT_NE(page.find(".B \\-\\-version"), std::string::npos);
}

}  // namespace
}  // namespace vantrel::cli::testing
