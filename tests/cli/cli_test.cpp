/*
 * Runs vantrel-cli through RunCli and checks its standard output, standard error and exit status.
 * matrix is compared against a fixed symbol and cells against encoder::test called directly with
 * the same content and size. Other tests cover text read from standard input with "-", exit status
 * 1 for texts the encoder refuses and 2 for command-line mistakes, long options against short
 * ones, and the help and version texts. Most tests are tables of cases that print their __LINE__
 * on failure.
 */
#include "encoder/entry.h"
#include "tests/cli/run_cli.h"

#include <gtest/gtest.h>

namespace vantrel::cli::testing {
namespace {

// The expected matrix output for abc: 21 rows of 21 characters, each row ending in a newline.
const char* const kAbcSymbol =
    "111111101111101111111\n100000100101101000001\n101110100000101011101\n"
    "101110101001001011101\n101110100111101011101\n100000100000001000001\n"
    "111111101010101111111\n000000000100100000000\n001011101111110001001\n"
    "101111011110111001011\n011010101001101010011\n110011000101101000000\n"
    "010001111110111010001\n000000001111010101011\n111111100110001101011\n"
    "100000101100010111001\n101110101110010100101\n101110100011100000110\n"
    "101110101010100010001\n100000100110111000110\n111111100000101010111\n";

TEST(Cli, MatrixPrintsTheSymbol) {
  const CliResult result = RunCli({"matrix", "abc"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, kAbcSymbol);
  EXPECT_EQ(result.err, "");
}

TEST(Cli, CellsEqualTheEncoderEntry) {
  // line holds __LINE__ so a failing row can be found; width and height are the values cells
  // should pass to the encoder.
  struct Case {
    int line;
    std::vector<std::string> args;
    std::u16string content;
    double width, height;
  };
  // Sizes are read as generate reads them: whole numbers by the window's size-field rule.
  const Case cases[] = {
      {__LINE__, {"cells", "abc"}, u"abc", 256, 256},
      {__LINE__, {"cells", "-W", "300", "-H", "200", "abc"}, u"abc", 300, 200},
      {__LINE__, {"cells", "--width=300", "--height", "200", "abc"}, u"abc", 300, 200},
      {__LINE__, {"cells", "-W1000", "--", "-abc"}, u"-abc", 1000, 256},
      {__LINE__, {"cells", "-H", "-5.5", "\xE4\xB8\xAD\xF0\x9F\x98\x80"}, u"\u4E2D\U0001F600", 256, -5},
      {__LINE__, {"cells", "-W", "12.9", "-H", "1e2", "x"}, u"x", 12, 100},
      {__LINE__, {"cells", "-W", "２５６", "-H", " 64", "x"}, u"x", 256, 64},
      {__LINE__, {"cells", "-W", "abc", "-H", "12px", "x"}, u"x", 0, 12},
  };
  // Worked cases: -5.5 gives -5 and 12.9 gives 12, both cut toward zero; 1e2 gives 100; fullwidth
  // digits give 256 and a leading space is skipped; abc gives 0 and 12px gives 12. -W1000 takes an
  // attached value, -- lets -abc be the text, and an omitted size stays 256. The UTF-8 bytes of
  // the Chinese sign and the emoji become one UTF-16 unit and a surrogate pair.
  for (const Case& c : cases) {
    const CliResult result = RunCli(c.args);
    EXPECT_EQ(result.exitCode, 0) << "line " << c.line << ": " << result.err;
    EXPECT_EQ(result.out, encoder::test(c.content, c.width, c.height) + "\n") << "line " << c.line;
  }
}

TEST(Cli, ReadsTextFromStandardInput) {
  // "-" takes the text from standard input; abc arrives without a newline and must give the same
  // symbol as the argument form.
  const CliResult matrix = RunCli({"matrix", "-"}, "abc");
  EXPECT_EQ(matrix.exitCode, 0);
  EXPECT_EQ(matrix.out, kAbcSymbol);

  // Every byte counts, a final newline included.
  const CliResult cells = RunCli({"cells", "-W", "210", "-"}, "line\n");
  EXPECT_EQ(cells.exitCode, 0);
  // Height stays at 256, and the trailing newline is part of the encoded content.
  EXPECT_EQ(cells.out, encoder::test(u"line\n", 210, 256) + "\n");

  const std::string big(1273, 'q');  // version 40, 1.3 MB of output
  // 1273 characters is one fewer than the 1274 that EncoderErrorsExitWithOne expects refused, so
  // this text sits just under that length.
  const CliResult large = RunCli({"cells", "-"}, big);
  EXPECT_EQ(large.exitCode, 0);
  EXPECT_EQ(large.out, encoder::test(std::u16string(1273, u'q'), 256, 256) + "\n");
}

TEST(Cli, EncoderErrorsExitWithOne) {
  for (const std::string command : {"matrix", "cells"}) {
    // 1274 characters is one more than the 1273 accepted in ReadsTextFromStandardInput, and the
    // refusal must reach standard error as the encoder's own message.
    const CliResult result = RunCli({command, std::string(1274, 'a')});
    EXPECT_EQ(result.exitCode, 1) << command;
    EXPECT_EQ(result.out, "") << command;
    EXPECT_NE(result.err.find("Too long data"), std::string::npos) << command;
  }
  // 424 three-byte characters from standard input.
  std::string chinese;
  // 424 × 3 = 1272 bytes, fewer than the 1273 accepted above, yet the test expects a refusal, so
  // the accepted length depends on the kind of text and not on byte count alone.
  for (int i = 0; i < 424; ++i) chinese += "\xE4\xB8\xAD";
  const CliResult result = RunCli({"matrix", "-"}, chinese);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
}

TEST(Cli, UsageErrorsExitWithTwo) {
  struct Case {
    int line;
    std::vector<std::string> args;
    const char* message;  // part of what standard error says
  };
  // Each row pairs a command line with part of its message, covering conflicting options, bad
  // values, unknown names and missing operands. The margin rows set the range at 0 to 100 modules,
  // so 101 and 65535 fail, and a module size given with -s cannot go with -W or -H.
  const Case cases[] = {
      {__LINE__, {}, "usage: vantrel-cli COMMAND"},
      {__LINE__, {"frobnicate", "abc"}, "unknown command \"frobnicate\""},
      {__LINE__, {"matrix"}, "missing TEXT"},
      {__LINE__, {"matrix", "a", "b"}, "too many arguments"},
      {__LINE__, {"matrix", "-W", "10", "abc"}, "unknown option -W"},
      {__LINE__, {"cells"}, "missing TEXT"},
      {__LINE__, {"cells", "-W"}, "option -W needs a value"},
      {__LINE__, {"cells", "abc", "--width"}, "option --width needs a value"},
      {__LINE__, {"cells", "-x", "abc"}, "unknown option -x"},
      {__LINE__, {"cells", "--frob", "abc"}, "unknown or ambiguous option --frob"},
      {__LINE__, {"cells", "--help=yes", "abc"}, "option --help takes no value"},
      {__LINE__, {"generate", "-s", "4", "-W", "100", "abc"}, "does not go with -W/--width or -H/--height"},
      {__LINE__, {"generate", "--height=9", "--module=4", "abc"}, "does not go with -W/--width or -H/--height"},
      {__LINE__, {"generate", "-s", "0", "abc"}, "bad module size \"0\""},
      {__LINE__, {"generate", "-s", "3.5", "abc"}, "bad module size"},
      {__LINE__, {"generate", "--format", "webp", "abc"}, "unknown format \"webp\""},
      {__LINE__, {"generate", "-l", "X", "abc"}, "unknown level \"X\""},
      {__LINE__, {"generate", "--level=HH", "abc"}, "unknown level"},
      {__LINE__, {"generate", "-t", "sixel", "abc"}, "unknown terminal type \"sixel\""},
      {__LINE__, {"generate", "-t", "utf8", "-W", "9", "abc"}, "do not go with it"},
      {__LINE__, {"generate", "-t", "utf8", "--verify", "abc"}, "not terminal text"},
      {__LINE__, {"generate", "-m", "2", "abc"}, "-m/--margin goes with"},
      {__LINE__, {"generate", "-s", "2", "-m", "-1", "abc"}, "bad margin"},
      // Wider than the renderer draws: refused with the command line, not after it.
      {__LINE__, {"generate", "--format=svg", "-m", "101", "abc"}, "bad margin \"101\" (a whole number of modules, 0 to 100)"},
      {__LINE__, {"batch", "-s", "1", "--margin=65535", "list"}, "bad margin"},
      {__LINE__, {"generate", "--fg", "FF0000", "abc"}, "--fg and --bg go with"},
      {__LINE__, {"generate", "-s", "2", "--bg", "blue", "abc"}, "bad colour \"blue\""},
      // Options that the chosen output would drop.
      {__LINE__, {"generate", "-t", "utf8", "--fg", "FF0000", "abc"}, "--fg and --bg go with -t ansi"},
      {__LINE__, {"generate", "--format", "svg", "-W", "300", "abc"}, "-W/--width and -H/--height do not go with it"},
      {__LINE__, {"batch", "-H", "64", "--format=svg", "list"}, "-W/--width and -H/--height do not go with it"},
      {__LINE__, {"generate", "-o", "x.SVG", "--height=64", "abc"}, "an SVG document is sized by its modules"},
      {__LINE__, {"generate", "--eci=1", "abc"}, "option --eci takes no value"},
      {__LINE__, {"generate", "-o", "", "abc"}, "empty output file name"},
      {__LINE__, {"batch", "-j", "0", "list"}, "bad number of jobs \"0\""},
      {__LINE__, {"batch", "--jobs=two", "list"}, "bad number of jobs"},
      {__LINE__, {"batch", "-t", "utf8", "list"}, "unknown option -t"},
      {__LINE__, {"batch"}, "missing FILE"},
  };
  // The usage line is required beside every message, so each refusal also shows how to call the
  // program.
  for (const Case& c : cases) {
    const CliResult result = RunCli(c.args);
    EXPECT_EQ(result.exitCode, 2) << "line " << c.line << ": " << result.err;
    EXPECT_EQ(result.out, "") << "line " << c.line;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << "line " << c.line << ": " << result.err;
    EXPECT_NE(result.err.find("usage: vantrel-cli"), std::string::npos) << "line " << c.line;
  }
}

TEST(Cli, LongOptionsAreTheShortOnes) {
  // The reference picture: 120 by 80, written to standard output through -o -.
  const CliResult shortForm = RunCli({"generate", "-W", "120", "-H", "80", "-o", "-", "abc"});
  ASSERT_EQ(shortForm.exitCode, 0) << shortForm.err;
  // The second row puts the text first, uses --wid as an unambiguous prefix of --width and
  // attaches the value in -H80. The third adds --level=H and still expects the same bytes, so
  // naming H changes nothing here.
  for (const std::vector<std::string>& args : {
           std::vector<std::string>{"generate", "--width", "120", "--height=80", "--output", "-", "abc"},
           std::vector<std::string>{"generate", "abc", "--wid=120", "-H80"},  // unambiguous prefixes, any order
           std::vector<std::string>{"generate", "--level=H", "-W", "120", "--height", "80", "abc"},
       }) {
    const CliResult result = RunCli(args);
    EXPECT_EQ(result.exitCode, 0) << args[1] << ": " << result.err;
    EXPECT_EQ(result.out, shortForm.out) << args[1];
  }
}

TEST(Cli, HelpAndVersion) {
  // The overview help goes to standard output with exit status 0.
  const CliResult overview = RunCli({"--help"});
  EXPECT_EQ(overview.exitCode, 0);
  EXPECT_NE(overview.out.find("matrix TEXT"), std::string::npos);
  EXPECT_NE(overview.out.find("Exit status: 0"), std::string::npos);

  struct Case {
    std::vector<std::string> args;
    std::vector<const char*> shows;
  };
  // Extra operands after -h do not turn the help into an error, and "help batch" gives the batch
  // command's own help.
  const Case cases[] = {
      {{"generate", "--help"}, {"usage: vantrel-cli generate", "--width=WIDTH", "--output=FILE", "--module=PX", "--verify", "--type=utf8|ansi", "Exit status"}},
      {{"generate", "-h", "ignored", "operands"}, {"usage: vantrel-cli generate"}},
      {{"help", "batch"}, {"usage: vantrel-cli batch", "--dir=DIR", "--jobs=N", "--format=FORMAT"}},
      {{"batch", "--help"}, {"usage: vantrel-cli batch", "--dir=DIR", "--jobs=N"}},
      {{"cells", "--help"}, {"--width=WIDTH", "--height=HEIGHT"}},
      {{"matrix", "--help"}, {"usage: vantrel-cli matrix TEXT"}},
  };
  for (const Case& c : cases) {
    const CliResult result = RunCli(c.args);
    EXPECT_EQ(result.exitCode, 0) << c.args[0];
    EXPECT_EQ(result.err, "") << c.args[0];
    for (const char* text : c.shows) EXPECT_NE(result.out.find(text), std::string::npos) << c.args[0] << ": " << text;
  }

  const CliResult version = RunCli({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // The version line is the program name, a space, the build's VANTREL_VERSION and a newline.
  EXPECT_EQ(version.out, std::string("vantrel-cli ") + VANTREL_VERSION + "\n");
}

}  // namespace
}  // namespace vantrel::cli::testing
