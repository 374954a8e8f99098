// The symbol in every form: the SVG document read as XML, terminal text read back, and the
// levels and the ECI marking as ZXing reads them.
#include <gtest/gtest.h>

#include "tests/cli/render_checks.h"

namespace vantrel::cli::testing {
namespace {

// Reinterprets the rendered bytes as text, one char per byte.
std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(Svg, SquaresReproduceTheSymbolMatrix) {
  const struct {
    int line;
    std::string content;
    std::optional<int> pixels;
    std::optional<int> margin;
    char level;
  } cases[] = {
      {__LINE__, "hello", std::nullopt, std::nullopt, 'H'},
      {__LINE__, "https://example.com/path?query=1", 8, 2, 'M'},
      {__LINE__, std::string(300, 'q'), 3, 0, 'L'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    RenderRequest request;
    request.content = c.content;
    request.format = OutputFormat::Svg;
    request.modulePixels = c.pixels;
    request.margin = c.margin;
    request.level = c.level;
    const SvgRead svg = ParseSvg(AsText(MustRender(request)));
    const Matrix grid = WithMargin(SymbolMatrix(c.content, c.level), c.margin.value_or(4));
    // The viewBox counts modules, quiet zone included. Width and height appear only when a pixel
    // size was asked for, as side times pixels, and are empty otherwise.
    const std::string side = std::to_string(grid.side);
    EXPECT_EQ(svg.viewBox, "0 0 " + side + " " + side);
    EXPECT_EQ(svg.shapeRendering, "crispEdges");
    EXPECT_EQ(svg.paths, 1);
    EXPECT_EQ(svg.pathFill, "#000000");
    EXPECT_EQ(svg.rectFill, "#ffffff");
    const std::string pixels = c.pixels ? std::to_string(grid.side * *c.pixels) : std::string();
    EXPECT_EQ(svg.width, pixels);
    EXPECT_EQ(svg.height, pixels);
    // The dark squares of the single path must rebuild the expected grid exactly, with light
    // modules left unpainted.
    EXPECT_EQ(SquaresOf(svg.d, grid.side).dark, grid.dark);
    if (c.margin != 0) {
      // The rebuilt grid is drawn at 3 pixels a module and decoded, except when there is no quiet
      // zone.
      const auto read = ReadGrid(SquaresOf(svg.d, grid.side), 3);
      ASSERT_TRUE(read.has_value());
      EXPECT_EQ(read->bytes, Utf8Bytes(c.content));
    }
  }
}

TEST(Svg, ColoursWithOpacity) {
  RenderRequest request;
  request.content = "x";
  request.format = OutputFormat::Svg;
  request.foreground = 0xFF123456;
  request.background = 0x80ABCDEF;
  const std::string document = AsText(MustRender(request));
  // An alpha of 0x80 is written as 128/255 to four decimals, 0.5020, beside the background's
  // lowercase colour. The opaque foreground gets no opacity attribute before its path data.
  EXPECT_NE(document.find("fill=\"#abcdef\" fill-opacity=\"0.5020\""), std::string::npos);
  EXPECT_NE(document.find("<path fill=\"#123456\" d="), std::string::npos);
}

TEST(Terminal, RowsMapBackToTheMatrix) {
  // Margins 4, 1 and 0 check that both text styles carry the requested quiet zone, even a single
  // module or none.
  for (const int margin : {4, 1, 0}) {
    SCOPED_TRACE(margin);
    RenderRequest request;
    request.content = "terminal";
    request.margin = margin;
    const Matrix grid = WithMargin(SymbolMatrix("terminal"), margin);

    request.terminal = TerminalStyle::Utf8;
    const Matrix blocks = ReadHalfBlocks(AsText(MustRender(request)));
    EXPECT_EQ(blocks.side, grid.side);
    EXPECT_EQ(blocks.dark, grid.dark);

    request.terminal = TerminalStyle::Ansi;
    // Default colours use the two given escapes, the first for dark cells and the second for
    // light.
    const Matrix cells = ReadColourCells(AsText(MustRender(request)), "\x1b[40m", "\x1b[107m");
    EXPECT_EQ(cells.side, grid.side);
    EXPECT_EQ(cells.dark, grid.dark);
  }
  RenderRequest request;
  request.content = "terminal";
  request.terminal = TerminalStyle::Ansi;
  request.foreground = 0xFF102030;
  request.background = 0xFFF0E0D0;
  // Given colours become 24-bit background escapes with decimal components: 0x10, 0x20, 0x30 give
  // 16;32;48, and 0xF0, 0xE0, 0xD0 give 240;224;208.
  const Matrix coloured = ReadColourCells(AsText(MustRender(request)), "\x1b[48;2;16;32;48m",
                                          "\x1b[48;2;240;224;208m");
  EXPECT_EQ(coloured.dark, WithMargin(SymbolMatrix("terminal"), 4).dark);
}

// The smallest version for each level, from the standard's byte capacities (version before |
// version chosen): L 78 | 106, M 84 | 106, Q 86 | 108, H 98 | 119 for 100 bytes.
TEST(Levels, EachLevelReadsBackAsItselfInItsSmallestVersion) {
  const std::string content(100, 'v');
  const struct {
    char level;
    int version;
  } cases[] = {{'L', 5}, {'M', 6}, {'Q', 8}, {'H', 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    RenderRequest request;
    request.content = content;
    request.level = c.level;
    request.modulePixels = 3;
    const platform::DecodedPicture picture = Pixels(MustRender(request));
    // The picture's side is the symbol's 4v+17 modules plus two quiet zones of 4, at 3 pixels a
    // module. For L at version 5 that is (37 + 8) × 3 = 135.
    EXPECT_EQ(picture.width, (4 * c.version + 17 + 8) * 3);
    const auto read = ReadPixels(picture);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->level, std::string(1, c.level));
    EXPECT_EQ(read->bytes, Utf8Bytes(content));
    EXPECT_EQ(SymbolMatrix(content, c.level).side, 4 * c.version + 17);
  }
}

TEST(Eci, MarksUtf8InsteadOfTheByteOrderMark) {
  const std::string content = "WIFI:S:caf\xC3\xA9;T:WPA;P:\xE5\xAF\x86\xE7\xA0\x81;;";
  RenderRequest request;
  request.content = content;
  request.modulePixels = 4;
  request.eci = true;
  // With ECI marking, the decoder reports the marking and returns the exact UTF-8 bytes.
  const auto marked = ReadPixels(Pixels(MustRender(request)));
  ASSERT_TRUE(marked.has_value());
  EXPECT_TRUE(marked->hasEci);
  EXPECT_EQ(marked->bytes, Utf8Bytes(content));
  EXPECT_EQ(marked->text, content);  // no U+FEFF in front

  request.eci = false;
  const auto unmarked = ReadPixels(Pixels(MustRender(request)));
  ASSERT_TRUE(unmarked.has_value());
  EXPECT_FALSE(unmarked->hasEci);
  // Without marking, the decoder's bytes start with the byte-order mark.
  Bytes withMark = kByteOrderMark;
  withMark.insert(withMark.end(), content.begin(), content.end());
  EXPECT_EQ(unmarked->bytes, withMark);

  // ASCII needs no marking either way: the same symbol.
  request.content = "plain";
  request.eci = true;
  // For ASCII content, the ECI option yields the very same file.
  const Bytes eciAscii = MustRender(request);
  request.eci = false;
  EXPECT_EQ(eciAscii, MustRender(request));
}

// The window's pipeline keeps its painting and takes the level and the marking too.
TEST(Eci, AndLevelsReachTheExactSizePicture) {
  RenderRequest request;
  request.content = "\xE4\xBA\x8C\xE7\xBB\xB4\xE7\xA0\x81";
  request.width = 300;
  request.height = 300;
  request.level = 'L';
  request.eci = true;
  // VerifyPicture returns an empty string for the request that made the picture, and an error text
  // once the request's ECI flag or level differs.
  EXPECT_EQ(VerifyPicture(MustRender(request), request), "");
  RenderRequest other = request;
  other.eci = false;
  EXPECT_NE(VerifyPicture(MustRender(request), other), "");
  other = request;
  other.level = 'H';
  EXPECT_NE(VerifyPicture(MustRender(request), other), "");
}

}  // namespace
}  // namespace vantrel::cli::testing
