// Raster output: the window's picture in every format, and crisp whole-pixel modules read
// back through each format's own library and ZXing.
#include <gtest/gtest.h>

#include "app/generate_picture.h"
#include "tests/cli/render_checks.h"

namespace vantrel::cli::testing {
namespace {

// Every output format except SVG, each one a picture that can be decoded back to pixels.
constexpr OutputFormat kRasterFormats[] = {OutputFormat::Png, OutputFormat::Jpeg,
                                           OutputFormat::Bmp, OutputFormat::Gif,
                                           OutputFormat::Tiff};

// Names a format for SCOPED_TRACE; a value outside the enumerators falls through to "?".
std::string NameOf(OutputFormat format) {
  switch (format) {
    case OutputFormat::Png: return "png";
    case OutputFormat::Svg: return "svg";
    case OutputFormat::Jpeg: return "jpeg";
    case OutputFormat::Bmp: return "bmp";
    case OutputFormat::Gif: return "gif";
    case OutputFormat::Tiff: return "tiff";
  }
  return "?";
}

TEST(OutputFormat, ByNameAndByPath) {
  // Names match without regard to case and accept both jpg/jpeg and tif/tiff. An empty name, a
  // leading dot or an unknown name gives no format.
  EXPECT_EQ(FormatByName("png"), OutputFormat::Png);
  EXPECT_EQ(FormatByName("SVG"), OutputFormat::Svg);
  EXPECT_EQ(FormatByName("jpg"), OutputFormat::Jpeg);
  EXPECT_EQ(FormatByName("Jpeg"), OutputFormat::Jpeg);
  EXPECT_EQ(FormatByName("bmp"), OutputFormat::Bmp);
  EXPECT_EQ(FormatByName("gif"), OutputFormat::Gif);
  EXPECT_EQ(FormatByName("TIF"), OutputFormat::Tiff);
  EXPECT_EQ(FormatByName("tiff"), OutputFormat::Tiff);
  EXPECT_EQ(FormatByName("webp"), std::nullopt);
  EXPECT_EQ(FormatByName(""), std::nullopt);
  EXPECT_EQ(FormatByName(".png"), std::nullopt);

  // Only the last path component's extension counts. "-", no extension, an unknown extension, a
  // directory named like a picture, and a name that is only an extension such as ".gif" all fall
  // back to PNG.
  const struct {
    const char* path;
    OutputFormat format;
  } cases[] = {
      {"-", OutputFormat::Png},           {"out", OutputFormat::Png},
      {"a.svg", OutputFormat::Svg},       {"dir/A.JPG", OutputFormat::Jpeg},
      {"x.jpeg", OutputFormat::Jpeg},     {"x.bmp", OutputFormat::Bmp},
      {"x.gif", OutputFormat::Gif},       {"x.tif", OutputFormat::Tiff},
      {"x.tiff", OutputFormat::Tiff},     {"x.png", OutputFormat::Png},
      {"x.webp", OutputFormat::Png},      {"x.svg.txt", OutputFormat::Png},
      {"dir.svg/out", OutputFormat::Png}, {".gif", OutputFormat::Png},
      {"dir/", OutputFormat::Png},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatByPath(c.path), c.format) << c.path;
}

TEST(Colour, SixOrEightHexDigits) {
  // Six hex digits are RGB with alpha 0xFF. Eight are RGB followed by alpha, which moves to the
  // top byte, so "11223380" becomes 0x80112233. Digits of either case are accepted; a '#', a
  // space, a non-hex digit or any other length is refused.
  const struct {
    const char* text;
    std::optional<std::uint32_t> argb;
  } cases[] = {
      {"000000", 0xFF000000},   {"FFFFFF", 0xFFFFFFFF},   {"12aBcD", 0xFF12ABCD},
      {"11223380", 0x80112233}, {"ffffff00", 0x00FFFFFF}, {"", std::nullopt},
      {"12345", std::nullopt},  {"1234567", std::nullopt}, {"123456789", std::nullopt},
      {"#123456", std::nullopt}, {"12345g", std::nullopt}, {" 12345", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseColour(c.text), c.argb) << c.text;
}

// Without modulePixels the render must be byte for byte what app::GeneratePicture makes. The cases
// include non-square sizes and 1273 bytes, the most level H takes according to the refusal test
// below.
TEST(Render, DefaultRequestGivesTheWindowsPicture) {
  const struct {
    std::string content;
    int width;
    int height;
  } cases[] = {{"hello", 256, 256}, {"\xE4\xBA\x8C\xE7\xBB\xB4\xE7\xA0\x81", 300, 200},
               {std::string(1273, 'a'), 99, 512}};
  for (const auto& c : cases) {
    RenderRequest request;
    request.content = c.content;
    request.width = c.width;
    request.height = c.height;
    EXPECT_EQ(MustRender(request), app::GeneratePicture(c.content, c.width, c.height))
        << c.content.size();
  }
}

// The window's pipeline in another format: the same pixels where the format keeps them.
TEST(Render, ExactSizePictureInEveryRasterFormat) {
  RenderRequest request;
  request.content = "https://example.com/";
  request.width = 210;
  request.height = 180;
  // The PNG of the same request serves as the reference pixels for every other format.
  const platform::DecodedPicture png = Pixels(MustRender(request));
  for (const OutputFormat format : kRasterFormats) {
    SCOPED_TRACE(NameOf(format));
    request.format = format;
    const Bytes file = MustRender(request);
    ExpectFileOf(format, file, 210, 180);
    // Only BMP and TIFF are compared pixel for pixel; the other formats are checked for signature
    // and size only.
    if (format == OutputFormat::Bmp || format == OutputFormat::Tiff) {
      const platform::DecodedPicture pixels = Pixels(file);
      int differing = 0;
      for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 210; ++x)
          if (PixelAt(png, x, y) >> 24 == 255)
            differing += (PixelAt(pixels, x, y) & 0xFFFFFF) != (PixelAt(png, x, y) & 0xFFFFFF);
      EXPECT_EQ(differing, 0);
    }
  }
}

TEST(Crisp, WholePixelModulesInsideTheQuietZone) {
  const struct {
    int line;
    std::string content;
    int pixels;
    std::optional<int> margin;
    char level;
  } cases[] = {
      {__LINE__, "hello", 1, std::nullopt, 'H'},
      {__LINE__, "hello", 3, std::nullopt, 'H'},
      {__LINE__, "https://example.com/a/b?c=d", 2, 0, 'L'},
      {__LINE__, "\xE4\xBA\x8C\xE7\xBB\xB4\xE7\xA0\x81 WIFI:S:x;;", 5, 2, 'Q'},
      // 89 modules at 2 pixels a module: the size at which fractional modules fail.
      {__LINE__, std::string(700, 'z'), 2, 4, 'H'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    RenderRequest request;
    request.content = c.content;
    request.modulePixels = c.pixels;
    request.margin = c.margin;
    request.level = c.level;
    // The expected grid carries the quiet zone the request used, which is 4 modules when no margin
    // is given.
    const Matrix grid = WithMargin(SymbolMatrix(c.content, c.level), c.margin.value_or(4));
    const platform::DecodedPicture picture = Pixels(MustRender(request));
    ExpectUniformModules(picture, grid, c.pixels, 0xFF000000, 0xFFFFFFFF);
    if (c.margin == 0) continue;  // no quiet zone: not for a decoder
    const auto read = ReadPixels(picture);
    ASSERT_TRUE(read.has_value());
    // Content holding a 0xE4 byte is non-ASCII. Without ECI marking, the decoder then reads the
    // byte-order mark before the UTF-8 content.
    EXPECT_EQ(read->bytes, c.content.find('\xE4') == std::string::npos
                               ? Utf8Bytes(c.content)
                               : [&] {
                                   Bytes bytes = kByteOrderMark;
                                   bytes.insert(bytes.end(), c.content.begin(), c.content.end());
                                   return bytes;
                                 }());
    // The decoder must report the level the request asked for.
    EXPECT_EQ(read->level, std::string(1, c.level));
  }
}

TEST(Crisp, ColoursAsGivenAlphaKept) {
  RenderRequest request;
  request.content = "colours";
  request.modulePixels = 2;
  request.foreground = 0xFF1A237E;
  request.background = 0xFFFFF59D;
  // At 2 pixels a module and the default margin of 4, pixel (0,0) lies in the quiet zone and the
  // symbol starts at pixel (8,8).
  const Matrix grid = WithMargin(SymbolMatrix("colours"), 4);
  ExpectUniformModules(Pixels(MustRender(request)), grid, 2, 0xFF1A237E, 0xFFFFF59D);

  // A see-through background stays see-through in PNG; dark modules stay opaque.
  request.background = 0x00FFFFFF;
  const platform::DecodedPicture clear = Pixels(MustRender(request));
  EXPECT_EQ(PixelAt(clear, 0, 0) >> 24, 0u);
  EXPECT_EQ(PixelAt(clear, 8, 8), 0xFF1A237Eu);  // the finder's corner
  // Half alpha: kept to within the rounding of premultiplied storage.
  request.background = 0x80336699;
  const std::uint32_t half = PixelAt(Pixels(MustRender(request)), 0, 0);
  // Alpha 0x80 must survive exactly, while each colour channel may drift by 1.
  EXPECT_EQ(half >> 24, 0x80u);
  EXPECT_NEAR(static_cast<int>(half >> 16 & 0xFF), 0x33, 1);
  EXPECT_NEAR(static_cast<int>(half >> 8 & 0xFF), 0x66, 1);
  EXPECT_NEAR(static_cast<int>(half & 0xFF), 0x99, 1);
}

TEST(Crisp, EveryFormatIsReadBackByItsOwnLibrary) {
  const std::string content = "format check 0123456789";
  const Matrix grid = WithMargin(SymbolMatrix(content), 4);
  for (const OutputFormat format : kRasterFormats) {
    SCOPED_TRACE(NameOf(format));
    RenderRequest request;
    request.content = content;
    request.format = format;
    request.modulePixels = 4;
    const Bytes file = MustRender(request);
    // Four pixels a module make a picture grid.side*4 wide and high.
    ExpectFileOf(format, file, grid.side * 4, grid.side * 4);
    const platform::DecodedPicture picture = Pixels(file);
    if (format == OutputFormat::Jpeg) {
      // Lossy: each module's centre on the right side of grey.
      int wrong = 0;
      for (int r = 0; r < grid.side; ++r)
        for (int c = 0; c < grid.side; ++c)
          wrong += ((PixelAt(picture, c * 4 + 2, r * 4 + 2) >> 8 & 0xFF) < 128) != grid.at(r, c);
      EXPECT_EQ(wrong, 0);
    } else {
      ExpectUniformModules(picture, grid, 4, 0xFF000000, 0xFFFFFFFF);
    }
    const auto read = ReadPixels(picture);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->bytes, Utf8Bytes(content));
  }
}

// A picture that decodes must carry exactly four bytes per pixel; a refusal (nullopt) is also
// accepted.
void ExpectWholeOrNothing(const std::optional<platform::DecodedPicture>& picture) {
  if (!picture) return;
  EXPECT_EQ(picture->rgba.size(), static_cast<std::size_t>(picture->width) * picture->height * 4);
}

// Files cut short or with damaged bytes are refused (or read), never a crash or a read past
// the end; the sanitizers watch.
TEST(DecodePicture, SurvivesDamagedFiles) {
  for (const OutputFormat format : kRasterFormats) {
    SCOPED_TRACE(NameOf(format));
    RenderRequest request;
    request.content = "damage";
    request.format = format;
    request.modulePixels = 2;
    const Bytes file = MustRender(request);
    // Cuts at steps of 1 + size/17, giving about 17 truncated prefixes whatever the file size. A
    // 340-byte file is cut at 1, 22, 43 and so on.
    for (std::size_t cut = 1; cut < file.size(); cut += 1 + file.size() / 17) {
      const Bytes shorter(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
      ExpectWholeOrNothing(platform::DecodePicture(shorter));
    }
    // XORs 0xA5 into about 13 spread positions, starting at byte 8. The first eight bytes, which
    // hold every signature ExpectFileOf checks, stay intact.
    for (std::size_t at = 8; at < file.size(); at += 1 + file.size() / 13) {
      Bytes damaged = file;
      damaged[at] ^= 0xA5;
      ExpectWholeOrNothing(platform::DecodePicture(damaged));
    }
  }
  // Empty input and SVG text are both refused.
  EXPECT_FALSE(platform::DecodePicture(Bytes{}).has_value());
  EXPECT_FALSE(platform::DecodePicture(Utf8Bytes("<svg/>")).has_value());
}

TEST(Render, RefusesWhatMakesNoPicture) {
  // Applies one change to a request for "x", requires that nothing is rendered, and returns the
  // error text for comparison.
  const auto error = [](auto change) {
    RenderRequest request;
    request.content = "x";
    change(request);
    const Rendered rendered = Render(request);
    EXPECT_TRUE(rendered.bytes.empty());
    return rendered.error;
  };
  // Each length is one byte over its level's limit: 2954 is over L's 2953, and 1274 is over H's
  // 1273.
  const std::string longer(2954, 'a');
  const std::string longForH(1274, 'a');
  EXPECT_EQ(error([&](RenderRequest& r) { r.content = longer; r.level = 'L'; r.modulePixels = 1; }),
            "content too long for a QR code at level L (at most 2953 bytes, 2950 for non-ASCII text)");
  // A lowercase level letter is accepted and reported in upper case.
  EXPECT_EQ(error([&](RenderRequest& r) { r.content = longer; r.level = 'q'; r.eci = true; }),
            "content too long for a QR code at level Q (at most 1663 bytes, 1662 for non-ASCII text)");
  // With no level given, the limit applied is H's.
  EXPECT_EQ(error([&](RenderRequest& r) { r.content = longForH; }),
            "content too long for a QR code at level H (at most 1273 bytes, 1270 for non-ASCII text)");
  EXPECT_NE(error([](RenderRequest& r) { r.level = 'X'; }).find("L, M, Q or H"), std::string::npos);
  EXPECT_NE(error([](RenderRequest& r) { r.modulePixels = 0; }), "");
  EXPECT_NE(error([](RenderRequest& r) { r.modulePixels = 1; r.margin = -1; }), "");
  EXPECT_NE(error([](RenderRequest& r) { r.format = OutputFormat::Svg; r.margin = 101; }), "");
  // The "x" symbol with its default quiet zone is 29 modules a side, so 1000 pixels a module makes
  // 29000, past the 16384 limit.
  EXPECT_EQ(error([](RenderRequest& r) { r.modulePixels = 1000; }),
            "a picture of 29000 x 29000 pixels is too large (at most 16384 a side)");
  // A zero width on the window's picture is refused, and the message names both sides.
  EXPECT_EQ(error([](RenderRequest& r) { r.width = 0; }),
            "no picture of 0 x 256 pixels can be made (1 to 65535 a side, at most 268435456 pixels)");
  // Options of the crisp picture are not dropped silently on the window's picture.
  EXPECT_NE(error([](RenderRequest& r) { r.margin = 2; }), "");
  EXPECT_NE(error([](RenderRequest& r) { r.background = 0xFF00FF00; }), "");
}

}  // namespace
}  // namespace vantrel::cli::testing
