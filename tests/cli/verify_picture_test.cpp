// VerifyPicture passes what reads back as the content and fails everything else.
#include <gtest/gtest.h>

#include "tests/cli/render_checks.h"

namespace vantrel::cli::testing {
namespace {

TEST(VerifyPicture, PassesGoodPicturesInEveryForm) {
  const struct {
    int line;
    OutputFormat format;
    std::optional<int> pixels;
    std::optional<TerminalStyle> terminal;
    char level;
    bool eci;
  } cases[] = {
      {__LINE__, OutputFormat::Png, std::nullopt, std::nullopt, 'H', false},
      {__LINE__, OutputFormat::Png, 3, std::nullopt, 'M', false},
      {__LINE__, OutputFormat::Jpeg, 4, std::nullopt, 'Q', true},
      {__LINE__, OutputFormat::Bmp, 2, std::nullopt, 'L', false},
      {__LINE__, OutputFormat::Gif, std::nullopt, std::nullopt, 'H', true},
      {__LINE__, OutputFormat::Tiff, 2, std::nullopt, 'H', false},
      {__LINE__, OutputFormat::Svg, std::nullopt, std::nullopt, 'L', true},
      {__LINE__, OutputFormat::Png, std::nullopt, TerminalStyle::Utf8, 'H', false},
      {__LINE__, OutputFormat::Png, std::nullopt, TerminalStyle::Ansi, 'Q', true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    RenderRequest request;
    request.content = "verify \xC3\xA9t\xC3\xA9 https://example.com/";
    request.format = c.format;
    request.modulePixels = c.pixels;
    request.terminal = c.terminal;
    request.level = c.level;
    request.eci = c.eci;
    EXPECT_EQ(VerifyPicture(MustRender(request), request), "");
  }
}

TEST(VerifyPicture, FailsWhatDoesNotReadBackAsTheContent) {
  RenderRequest request;
  request.content = "the content";
  request.modulePixels = 2;
  const Bytes good = MustRender(request);

  // A long text at 30 x 30 pixels: modules below a pixel, nothing a decoder can read.
  RenderRequest tiny;
  const std::string longText(400, 'L');
  tiny.content = longText;
  tiny.width = 30;
  tiny.height = 30;
  EXPECT_EQ(VerifyPicture(MustRender(tiny), tiny), "no QR code can be read from the picture");

  RenderRequest other = request;
  other.content = "other content";
  EXPECT_NE(VerifyPicture(good, other).find("other bytes than the content"), std::string::npos);
  other = request;
  other.level = 'L';
  EXPECT_NE(VerifyPicture(good, other).find("level H, not L"), std::string::npos);

  // Damaged files and files of another format.
  Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  EXPECT_EQ(VerifyPicture(cut, request), "the picture cannot be read as a PNG file");
  EXPECT_EQ(VerifyPicture(Bytes{}, request), "the picture cannot be read as a PNG file");
  other = request;
  other.format = OutputFormat::Svg;
  EXPECT_EQ(VerifyPicture(good, other),
            "the picture cannot be read as an SVG document of the symbol");

  // A light quiet zone on a dark foreground: the colours a scanner cannot tell apart.
  RenderRequest faint = request;
  faint.foreground = 0xFFF8F8F8;
  EXPECT_EQ(VerifyPicture(MustRender(faint), faint), "no QR code can be read from the picture");

  // Terminal text that is not the symbol's.
  RenderRequest text = request;
  text.terminal = TerminalStyle::Utf8;
  const std::string_view garbage = "not a symbol\n";
  EXPECT_NE(VerifyPicture(Bytes(garbage.begin(), garbage.end()), text), "");
}

TEST(VerifyPicture, ChecksTheMarkingOfNonAsciiText) {
  RenderRequest request;
  request.content = "\xE4\xBA\x8C\xE7\xBB\xB4\xE7\xA0\x81";
  request.modulePixels = 3;
  request.eci = true;
  const Bytes marked = MustRender(request);
  EXPECT_EQ(VerifyPicture(marked, request), "");
  RenderRequest unmarked = request;
  unmarked.eci = false;
  // The byte-order mark is missing from what the symbol carries.
  EXPECT_NE(VerifyPicture(marked, unmarked), "");
  EXPECT_NE(VerifyPicture(MustRender(unmarked), request), "");
}

}  // namespace
}  // namespace vantrel::cli::testing
