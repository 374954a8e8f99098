// The picture options through the built vantrel-cli: every output it writes read back by the
// format's own library, an XML parser or ZXing-C++, and compared with what `vantrel-cli
// matrix` prints for the same content.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/cli/render_checks.h"
#include "tests/cli/run_cli.h"
#include "tests/support/file_bytes.h"

namespace vantrel::cli::testing {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Turns the expected content into the byte vector that the decoders report.
Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Takes args by value and appends to that copy, so callers can chain Joined on literals.
Args Joined(Args args, const Args& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The rows of 0/1 that `vantrel-cli matrix` prints, at the default level.
Matrix ProgramMatrix(const std::string& content) {
  // Content goes through standard input, so any bytes, including a leading '-', reach matrix
  // unchanged.
  const CliResult result = RunCli({"matrix", "-"}, content);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  Matrix matrix;
  for (const char c : result.out) {
    // Each newline closes one row, so counting newlines gives the side; every other character is
    // one module, and '1' means dark.
    if (c == '\n') {
      ++matrix.side;
      continue;
    }
    matrix.dark.push_back(c == '1');
  }
  // A square grid needs side × side modules; a ragged line shows up as a mismatch here.
  EXPECT_EQ(matrix.dark.size(), static_cast<std::size_t>(matrix.side) * matrix.side);
  return matrix;
}

// This is the byte string a reader decodes from a non-ASCII picture made without --eci: the
// byte-order mark, then the content.
Bytes WithByteOrderMark(const std::string& content) {
  Bytes bytes = kByteOrderMark;
  bytes.insert(bytes.end(), content.begin(), content.end());
  return bytes;
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vantrel-program-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the writable buffer; a null result means there is no folder
    // to write into.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // generate ARGS -o DIR/NAME CONTENT, which must succeed; the file's bytes.
  Bytes Generate(const Args& args, const std::string& name, const std::string& content) {
    // The case's options come first, then -o and the content. Output and content placed last mean
    // a content starting with '-' would still be read as an option.
    const std::string path = (dir_ / name).string();
    const CliResult result = RunCli(Joined(Joined({"generate"}, args), {"-o", path, content}));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    return vantrel::testing::FileBytes(path);
  }

  fs::path dir_;
};

TEST_F(Program, CrispPicturesAreWholeModulesInsideTheQuietZone) {
  const struct {
    int line;
    Args args;
    std::string content;
    int pixels, margin;
    std::uint32_t dark, light;
    bool decodes;
  } cases[] = {
      {__LINE__, {"-s", "4"}, "hello", 4, 4, 0xFF000000, 0xFFFFFFFF, true},
      {__LINE__, {"--module=3", "-m", "2"}, "https://example.com/a?b=c", 3, 2, 0xFF000000, 0xFFFFFFFF, true},
      {__LINE__, {"-s", "2", "--margin", "100"}, "widest zone", 2, 100, 0xFF000000, 0xFFFFFFFF, true},
      {__LINE__, {"-s", "2", "-m", "0"}, "no zone", 2, 0, 0xFF000000, 0xFFFFFFFF, false},
      {__LINE__, {"-s", "3", "--fg", "1a237e", "--bg=FFF59DFF"}, "colours", 3, 4, 0xFF1A237E, 0xFFFFF59D, true},
      {__LINE__, {"-s", "3", "--bg", "FFFFFF00"}, "clear", 3, 4, 0xFF000000, 0x00FFFFFF, true},
  };
  // Colours are given as RRGGBB or RRGGBBAA and expected as 0xAARRGGBB. So "FFF59DFF" becomes
  // 0xFFFFF59D, "FFFFFF00" becomes 0x00FFFFFF, and a missing -m means a margin of 4.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const platform::DecodedPicture picture = Pixels(Generate(c.args, "crisp.png", c.content));
    // The expected grid is the program's own matrix surrounded by margin light modules on every
    // side.
    const Matrix grid = WithMargin(ProgramMatrix(c.content), c.margin);
    // (n + 2m) s a side, each module one colour.
    ExpectUniformModules(picture, grid, c.pixels, c.dark, c.light);
    // With -m 0 there is no quiet zone, and the case marks the picture as not decodable, so only
    // its pixels are checked.
    if (!c.decodes) continue;
    const auto read = ReadPixels(picture);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->bytes, AsBytes(c.content));
  }
}

TEST_F(Program, SvgIsXmlWhoseSquaresAreTheMatrix) {
  const std::string content = "https://example.com/svg";
  const std::string file = (dir_ / "x.svg").string();
  const struct {
    int line;
    Args args;
    std::string written;  // "" for standard output
    int margin;
    int pixels;  // a module's, for the width and height; 0: none given
    std::string dark, light;
  } cases[] = {
      {__LINE__, {"-o", file}, file, 4, 0, "#000000", "#ffffff"},
      {__LINE__, {"--format", "svg"}, "", 4, 0, "#000000", "#ffffff"},
      {__LINE__, {"--format=SVG", "-o", "-", "-m", "1", "-s", "5"}, "", 1, 5, "#000000", "#ffffff"},
      // The format named wins over the extension.
      {__LINE__, {"--format", "svg", "-o", (dir_ / "y.png").string(), "-m", "2"}, (dir_ / "y.png").string(), 2, 0, "#000000", "#ffffff"},
      {__LINE__, {"-o", (dir_ / "Z.SvG").string(), "--fg", "AA0000", "--bg", "00ff00"}, (dir_ / "Z.SvG").string(), 4, 0, "#aa0000", "#00ff00"},
  };
  // The matrix depends only on the content, so it is fetched once for all cases.
  const Matrix symbol = ProgramMatrix(content);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const CliResult result = RunCli(Joined(Joined({"generate"}, c.args), {content}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string document =
        c.written.empty() ? result.out : [&] {
          const Bytes bytes = vantrel::testing::FileBytes(c.written);
          return std::string(bytes.begin(), bytes.end());
        }();
    const SvgRead svg = ParseSvg(document);
    const Matrix grid = WithMargin(symbol, c.margin);
    // The viewBox counts modules, including the margin. Width and height appear only with -s: with
    // -m 1 and -s 5 each is (n + 2) × 5; otherwise they are empty strings.
    const std::string side = std::to_string(grid.side);
    EXPECT_EQ(svg.viewBox, "0 0 " + side + " " + side);
    const std::string pixels = c.pixels != 0 ? std::to_string(grid.side * c.pixels) : "";
    EXPECT_EQ(svg.width, pixels);
    EXPECT_EQ(svg.height, pixels);
    // All dark squares are in one path, and the light colour is the rect's fill; colours come back
    // lower-case, so "AA0000" becomes "#aa0000".
    EXPECT_EQ(svg.paths, 1);
    EXPECT_EQ(svg.pathFill, c.dark);
    EXPECT_EQ(svg.rectFill, c.light);
    const Matrix squares = SquaresOf(svg.d, grid.side);
    EXPECT_EQ(squares.dark, grid.dark);
    // Rasterised, it decodes.
    const auto read = ReadGrid(squares, 3);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->bytes, AsBytes(content));
  }
}

// The smallest version for each level, from the standard's byte capacities (version before |
// version chosen): L 78 | 106, M 84 | 106, Q 86 | 108, H 98 | 119, for 99 bytes.
TEST_F(Program, EachLevelReadsBackAsItselfInItsSmallestVersion) {
  // The prefix is 27 bytes, so 27 + 72 gives the 99 bytes the capacities above assume.
  const std::string content = "https://example.com/levels/" + std::string(72, 'x');
  ASSERT_EQ(content.size(), 99u);
  const struct {
    int line;
    Args args;
    char level;
    int version;  // 0: the window's picture, whose size is its own
  } cases[] = {
      {__LINE__, {"-s", "3", "-l", "L"}, 'L', 5},
      {__LINE__, {"-s", "3", "--level=m"}, 'M', 6},
      {__LINE__, {"-s", "3", "-l", "Q"}, 'Q', 8},
      {__LINE__, {"-s", "3", "-lH"}, 'H', 10},
      {__LINE__, {"-s", "3"}, 'H', 10},
      {__LINE__, {"-W", "400", "-H", "400", "-l", "L"}, 'L', 0},
      {__LINE__, {"-W", "400", "-H", "400", "-l", "q"}, 'Q', 0},
  };
  // The case with no -l expects H, so H is what generate uses when no level is given.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const platform::DecodedPicture picture = Pixels(Generate(c.args, "level.png", content));
    if (c.version != 0) {
      // The crisp side is (4v + 17) modules plus a default zone of 4 on each side, at 3 pixels a
      // module: version 5 gives 37 + 8 = 45 modules, 135 pixels.
      EXPECT_EQ(picture.width, (4 * c.version + 17 + 8) * 3);
    }
    const auto read = ReadPixels(picture);
    ASSERT_TRUE(read.has_value());
    // The reader reports the error-correction level as a one-letter string.
    EXPECT_EQ(read->level, std::string(1, c.level));
    EXPECT_EQ(read->bytes, AsBytes(content));
  }
}

TEST_F(Program, EciCarriesNonAsciiTextWithoutTheByteOrderMark) {
  // Host, path and query all hold non-ASCII text, so without --eci the byte-order mark is added.
  const std::string content = "https://例え.jp/ü?q=二维码";
  const struct {
    int line;
    Args args;
    bool eci;
  } cases[] = {
      {__LINE__, {"-s", "4", "--eci"}, true},
      {__LINE__, {"-W", "300", "-H", "300", "--eci"}, true},
      {__LINE__, {"-s", "4", "--eci", "--format", "gif", "-l", "M"}, true},
      // As before: the byte-order mark in front.
      {__LINE__, {"-s", "4"}, false},
      {__LINE__, {"-W", "300", "-H", "300"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto read = ReadPixels(Pixels(Generate(c.args, "eci.png", content)));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->hasEci, c.eci);
    // With --eci the decoded bytes are the content exactly; without it they begin with
    // kByteOrderMark.
    EXPECT_EQ(read->bytes, c.eci ? AsBytes(content) : WithByteOrderMark(content));
    if (c.eci) {
      EXPECT_EQ(read->text, content);  // no U+FEFF in front
    }
  }
}

TEST_F(Program, TerminalRowsMapBackToTheMatrix) {
  const std::string content = "terminal rows";
  const struct {
    int line;
    Args args;
    int margin;
    std::string darkEscape, lightEscape;  // empty for half blocks
  } cases[] = {
      {__LINE__, {"-t", "utf8"}, 4, "", ""},
      {__LINE__, {"--type=utf8", "-m", "1"}, 1, "", ""},
      {__LINE__, {"-t", "utf8", "-m", "0"}, 0, "", ""},
      {__LINE__, {"-t", "ansi", "-m", "2"}, 2, "\x1b[40m", "\x1b[107m"},
      {__LINE__, {"-t", "ansi", "--fg", "102030", "--bg", "F0E0D0"}, 4, "\x1b[48;2;16;32;48m", "\x1b[48;2;240;224;208m"},
  };
  const Matrix symbol = ProgramMatrix(content);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const CliResult result = RunCli(Joined(Joined({"generate"}, c.args), {content}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // utf8 output is read as half blocks. ansi output is read by each cell's background escape: 40
    // and 107 by default, or 24-bit 48;2;R;G;B, where "102030" gives 16;32;48.
    const Matrix shown = c.darkEscape.empty()
                             ? ReadHalfBlocks(result.out)
                             : ReadColourCells(result.out, c.darkEscape, c.lightEscape);
    const Matrix grid = WithMargin(symbol, c.margin);
    // The side must include the margin: with -m 2 the shown grid is the symbol plus 2 light
    // modules on each side.
    EXPECT_EQ(shown.side, grid.side);
    EXPECT_EQ(shown.dark, grid.dark);
  }
}

// By the extension in any case (else PNG) or --format; each file read back by its own library
// and by ZXing, and checked by --verify.
TEST_F(Program, FormatsByExtensionAreReadByTheirLibraries) {
  const std::string content = "format 0123 https://example.com/";
  // The program's matrix plus the default four-module zone on each side, at three pixels a module.
  const int crispSide = (ProgramMatrix(content).side + 8) * 3;
  const struct {
    int line;
    std::string name;
    bool crisp;  // -s 3, else the window's picture of 256 x 256
    Args args;
    OutputFormat format;
  } cases[] = {
      {__LINE__, "a.png", false, {}, OutputFormat::Png},
      {__LINE__, "b.PNG", true, {}, OutputFormat::Png},
      {__LINE__, "c.jpg", true, {}, OutputFormat::Jpeg},
      {__LINE__, "d.JPEG", false, {}, OutputFormat::Jpeg},
      {__LINE__, "e.Bmp", false, {}, OutputFormat::Bmp},
      {__LINE__, "f.gif", true, {}, OutputFormat::Gif},
      {__LINE__, "g.tif", true, {}, OutputFormat::Tiff},
      {__LINE__, "h.TIFF", false, {}, OutputFormat::Tiff},
      {__LINE__, "i.webp", false, {}, OutputFormat::Png},
      {__LINE__, "no-extension", true, {}, OutputFormat::Png},
      {__LINE__, "j.png", false, {"--format", "tiff"}, OutputFormat::Tiff},
      {__LINE__, "k.gif", true, {"--format=bmp"}, OutputFormat::Bmp},
      // A see-through background where the format keeps no alpha: its colour, not black.
      {__LINE__, "l.BMP", true, {"--bg", "FFFFFF00"}, OutputFormat::Bmp},
      {__LINE__, "m.jpeg", true, {"--bg", "FFFFFF00"}, OutputFormat::Jpeg},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Args crisp = c.crisp ? Args{"-s", "3"} : Args{};
    // --verify goes last; a failed verify would exit 1, which Generate's own exit-code check
    // catches.
    const Bytes file = Generate(Joined(Joined(c.args, crisp), {"--verify"}), c.name, content);
    const int side = c.crisp ? crispSide : 256;
    // ExpectFileOf checks that the bytes are in the expected format and at the expected size,
    // whatever the extension said.
    ExpectFileOf(c.format, file, side, side);
    const auto read = ReadPixels(Pixels(file));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->bytes, AsBytes(content));
  }
  // A name without an extension is written as PNG under exactly that name; no ".png" is added.
  EXPECT_FALSE(fs::exists(dir_ / "no-extension.png"));
}

// --verify on good output is silent (the formats above); on a picture that cannot decode it
// fails, says so, and the picture has still been written.
TEST_F(Program, VerifyFailsOnAPictureThatCannotDecode) {
  // 400 bytes squeezed into 30 x 30 pixels cannot be read back, so verify fails, yet the BMP is
  // still written to standard output.
  const std::string text(400, 'v');
  const CliResult piped =
      RunCli({"generate", "-W", "30", "-H", "30", "--verify", "--format", "bmp", text});
  EXPECT_EQ(piped.exitCode, 1);
  EXPECT_EQ(piped.err,
            "vantrel-cli: the picture written to standard output does not read back as the "
            "content: no QR code can be read from the picture\n");
  EXPECT_TRUE(piped.out.starts_with("BM"));

  // The same content with room to read passes, to standard output too.
  const CliResult roomy = RunCli({"generate", "-s", "2", "--verify", text});
  EXPECT_EQ(roomy.exitCode, 0) << roomy.err;
  EXPECT_EQ(roomy.err, "");
  const CliResult svg = RunCli({"generate", "--format", "svg", "--verify", "-l", "L", "--eci", "é" + text});
  EXPECT_EQ(svg.exitCode, 0) << svg.err;
  // Version 40 at two pixels a module, which ZXing reads only at another size.
  const CliResult largest =
      RunCli({"generate", "-s", "2", "-l", "L", "--verify", "-o", (dir_ / "v40.png").string(), "-"},
             std::string(2900, 'a'));
  EXPECT_EQ(largest.exitCode, 0) << largest.err;
}

TEST_F(Program, BatchWritesSvgAndOtherFormatsAndVerifiesThem) {
  const std::vector<std::string> lines = {"first", "https://example.com/2", "中文 third"};
  std::ofstream(dir_ / "list.txt", std::ios::binary)
      << lines[0] << "\n" << lines[1] << "\r\n\n" << lines[2];
  const struct {
    int line;
    Args args;
    std::string extension;
    OutputFormat format;
  } cases[] = {
      {__LINE__, {"--format", "svg", "-m", "2", "-j", "2"}, ".svg", OutputFormat::Svg},
      {__LINE__, {"--format=JPEG", "-s", "3", "--eci", "-j", "1"}, ".jpg", OutputFormat::Jpeg},
      {__LINE__, {"--format", "tif", "-W", "300", "--eci", "-j", "2"}, ".tif", OutputFormat::Tiff},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Each format gets its own folder, named from the extension without its dot: outsvg, outjpg,
    // outtif.
    const fs::path out = dir_ / ("out" + c.extension.substr(1));
    const CliResult result = RunCli(Joined(Joined({"batch", "--verify"}, c.args),
                                           {"-d", out.string(), (dir_ / "list.txt").string()}));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // Pictures are named by line number, so 1, 2 and 4 map to lines[0], lines[1] and lines[2].
    for (const int number : {1, 2, 4}) {
      const std::string& content = lines[number == 4 ? 2 : number - 1];
      const Bytes file = vantrel::testing::FileBytes(out / (std::to_string(number) + c.extension));
      // SVG has no pixels to decode, so its squares are compared with the matrix, using the margin
      // of 2 from -m 2.
      if (c.format == OutputFormat::Svg) {
        const Matrix grid = WithMargin(ProgramMatrix(content), 2);
        EXPECT_EQ(SquaresOf(ParseSvg(std::string(file.begin(), file.end())).d, grid.side).dark,
                  grid.dark)
            << number;
        continue;
      }
      const auto read = ReadPixels(Pixels(file));
      ASSERT_TRUE(read.has_value()) << number;
      EXPECT_EQ(read->bytes, AsBytes(content)) << number;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 3);
  }
}

}  // namespace
}  // namespace vantrel::cli::testing
