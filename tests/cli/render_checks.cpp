/*
 * Turns what the renderer produces back into module grids and decoded text, so tests can compare
 * it with the encoder's own matrix. SymbolMatrix and WithMargin build the expected grid. Every
 * reader yields a Matrix in the same row-major layout, with true meaning dark, so results compare
 * with ==: pictures through ReadPixels or ReadGrid, SVG path data through ParseSvg and SquaresOf,
 * and terminal text through ReadHalfBlocks and ReadColourCells. Both raster readers flatten to an
 * 8-bit grey image and share one ZXing call, ReadGrey. Checks report through gtest and mostly keep
 * going, returning a partial or default value rather than stopping the test.
 */
#include "tests/cli/render_checks.h"

#include <QString>
#include <QXmlStreamReader>
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "encoder/qr_code.h"
#include "platform/text/code_page.h"

namespace vantrel::cli::testing {
namespace {

// Maps the level letter to the integer makeSymbol takes. Any letter other than L, M or Q, 'H'
// included, gives 2.
int LevelCode(char level) {
  switch (level) {
    case 'L': return 1;
    case 'M': return 0;
    case 'Q': return 3;
    default: return 2;
  }
}

// Reads one QR code from a width×height luminance buffer with one byte per pixel, letting ZXing
// try harder. An unreadable picture gives nullopt; otherwise the raw bytes, the level text, the
// ECI flag and the decoded text are copied out.
std::optional<ZxingRead> ReadGrey(const std::vector<std::uint8_t>& grey, int width, int height) {
  const ZXing::ImageView image(grey.data(), width, height, ZXing::ImageFormat::Lum);
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(true);
  const ZXing::Result result = ZXing::ReadBarcode(image, hints);
  if (!result.isValid()) return std::nullopt;
  return ZxingRead{Bytes(result.bytes().begin(), result.bytes().end()), result.ecLevel(),
                   result.hasECI(), result.text()};
}

bool StartsWith(const Bytes& bytes, std::string_view magic) {
  return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

// Assembles an unsigned 32-bit value stored least significant byte first. The top byte is widened
// to uint32 before its shift of 24, so a byte of 0x80 or more cannot land in an int's sign bit.
// Example: bytes 0x36 0 0 0 give 54.
std::uint32_t LittleEndian32(const Bytes& bytes, std::size_t offset) {
  return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
         std::uint32_t{bytes[offset + 3]} << 24;
}

}  // namespace

// Copies the encoder's module grid row by row into a flat vector, dark as true, so index r*side+c
// matches Matrix::at.
Matrix SymbolMatrix(std::string_view content, char level, bool eci) {
  const encoder::SymbolModel model =
      encoder::makeSymbol(platform::Utf8ToUtf16(content), LevelCode(level), eci);
  Matrix matrix{model.getModuleCount(), {}};
  for (int r = 0; r < matrix.side; ++r)
    for (int c = 0; c < matrix.side; ++c) matrix.dark.push_back(model.isDark(r, c));
  return matrix;
}

// Grows the side by two margins and starts every module light. For side 21 and margin 4 the framed
// side is 29, and module (0,0) lands at (4,4).
Matrix WithMargin(const Matrix& matrix, int margin) {
  Matrix framed{matrix.side + 2 * margin, {}};
  framed.dark.assign(static_cast<std::size_t>(framed.side) * framed.side, false);
  for (int r = 0; r < matrix.side; ++r)
    for (int c = 0; c < matrix.side; ++c)
      framed.dark[static_cast<std::size_t>(r + margin) * framed.side + c + margin] = matrix.at(r, c);
  return framed;
}

std::optional<ZxingRead> ReadPixels(const platform::DecodedPicture& picture) {
  // Expects rgba to hold four bytes per pixel in R, G, B, A order, the same order PixelAt reads.
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(picture.width) * picture.height);
  for (std::size_t i = 0; i < grey.size(); ++i) {
    const std::uint8_t* p = picture.rgba.data() + 4 * i;
    // Composites each channel over white. Alpha 255 keeps the channel and alpha 0 gives 255; alpha
    // 128 on a channel of 0 gives (0 + 255*127)/255 = 127.
    const auto over = [a = p[3]](int c) { return (c * a + 255 * (255 - a)) / 255; };
    // Weighs red, green and blue by 299, 587 and 114 thousandths, so opaque black maps to 0 and
    // opaque white to 255.
    grey[i] = static_cast<std::uint8_t>((over(p[0]) * 299 + over(p[1]) * 587 + over(p[2]) * 114) / 1000);
  }
  return ReadGrey(grey, picture.width, picture.height);
}

std::optional<ZxingRead> ReadGrid(const Matrix& grid, int scale) {
  // Each module becomes a scale×scale square, dark as 0 and light as 255. A 29-module grid at
  // scale 3 is an 87-pixel square.
  const int side = grid.side * scale;
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(side) * side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      grey[static_cast<std::size_t>(y) * side + x] = grid.at(y / scale, x / scale) ? 0 : 255;
  return ReadGrey(grey, side, side);
}

platform::DecodedPicture Pixels(std::span<const std::uint8_t> file) {
  // A failed decode records a non-fatal failure and hands back a value-initialized picture, so the
  // calling test keeps running.
  std::optional<platform::DecodedPicture> picture = platform::DecodePicture(file);
  EXPECT_TRUE(picture.has_value()) << "unreadable picture of " << file.size() << " bytes";
  return picture.value_or(platform::DecodedPicture{});
}

std::uint32_t PixelAt(const platform::DecodedPicture& picture, int x, int y) {
  // Packs the pixel as ARGB with alpha in the top byte. x and y must lie inside the picture, since
  // nothing here checks bounds.
  const std::uint8_t* p = picture.rgba.data() + (static_cast<std::size_t>(y) * picture.width + x) * 4;
  return std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
}

void ExpectFileOf(OutputFormat format, const Bytes& file, int width, int height) {
  switch (format) {
    case OutputFormat::Png: EXPECT_TRUE(StartsWith(file, "\x89PNG\r\n\x1a\n")); break;
    case OutputFormat::Jpeg: EXPECT_TRUE(StartsWith(file, "\xFF\xD8\xFF")); break;
    case OutputFormat::Gif: EXPECT_TRUE(StartsWith(file, "GIF8")); break;
    case OutputFormat::Tiff:
      EXPECT_TRUE(StartsWith(file, std::string_view("II*\0", 4)) ||
                  StartsWith(file, std::string_view("MM\0*", 4)));
      break;
    case OutputFormat::Bmp:
      // The BMP fields read below sit at offsets 2, 18 and 22, so at least 26 bytes are needed.
      // ASSERT returns from this function at once when they are missing.
      ASSERT_TRUE(StartsWith(file, "BM"));
      ASSERT_GE(file.size(), 26u);
      // The header's stored file size must equal the real length, and its stored width and height
      // the requested ones.
      EXPECT_EQ(LittleEndian32(file, 2), file.size());
      EXPECT_EQ(static_cast<int>(LittleEndian32(file, 18)), width);
      EXPECT_EQ(static_cast<int>(LittleEndian32(file, 22)), height);
      break;
    // SVG is text, not a raster, so passing it here fails and returns before any decode is tried.
    case OutputFormat::Svg: FAIL();
  }
  // Whatever the format, the file must also decode to exactly width×height pixels.
  const platform::DecodedPicture picture = Pixels(file);
  EXPECT_EQ(picture.width, width);
  EXPECT_EQ(picture.height, height);
}

void ExpectUniformModules(const platform::DecodedPicture& picture, const Matrix& grid, int scale,
                          std::uint32_t dark, std::uint32_t light) {
  // The grid must already include its quiet zone, because the picture's side must equal
  // grid.side*scale. Every mismatch is counted rather than stopping at the first.
  ASSERT_EQ(picture.width, grid.side * scale);
  ASSERT_EQ(picture.height, grid.side * scale);
  // A pixel without alpha has no colour to compare.
  const auto seen = [](std::uint32_t argb) { return argb >> 24 == 0 ? 0u : argb; };
  int wrong = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      wrong += seen(PixelAt(picture, x, y)) != seen(grid.at(y / scale, x / scale) ? dark : light);
  EXPECT_EQ(wrong, 0);
}

SvgRead ParseSvg(const std::string& document) {
  SvgRead svg;
  QXmlStreamReader xml(QByteArray::fromStdString(document));
  while (!xml.atEnd()) {
    // Only start tags matter; text, end tags and other tokens are skipped.
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const auto attributes = xml.attributes();
    // The svg element must be in the SVG namespace. An absent attribute reads as an empty string,
    // which tests compare against directly.
    if (xml.name() == u"svg") {
      EXPECT_EQ(xml.namespaceUri(), u"http://www.w3.org/2000/svg");
      svg.viewBox = attributes.value("viewBox").toString().toStdString();
      svg.width = attributes.value("width").toString().toStdString();
      svg.height = attributes.value("height").toString().toStdString();
      svg.shapeRendering = attributes.value("shape-rendering").toString().toStdString();
    } else if (xml.name() == u"path") {
      // Every path is counted, but only the last one's d and fill are kept; likewise only the last
      // rect's fill is kept.
      ++svg.paths;
      svg.d = attributes.value("d").toString().toStdString();
      svg.pathFill = attributes.value("fill").toString().toStdString();
    } else if (xml.name() == u"rect") {
      svg.rectFill = attributes.value("fill").toString().toStdString();
    }
  }
  // A document that is not well-formed stops the reader with an error, reported here with the
  // parser's message.
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return svg;
}

Matrix SquaresOf(const std::string& d, int side) {
  Matrix grid{side, std::vector<bool>(static_cast<std::size_t>(side) * side, false)};
  const std::string& data = d;
  std::size_t position = 0;
  while (position < data.size()) {
    int x = 0, y = 0, w = 0, back = 0, length = 0;
    // Each figure must be exactly one row tall. %n stores the characters consumed but is not
    // counted in the return value, so a full match gives 4 fields and a nonzero length. Example:
    // "M3 5h2v1h-2z" gives x 3, y 5, w 2, back 2 and length 12, and darkens row 5, columns 3 and
    // 4.
    const int fields = std::sscanf(data.c_str() + position, "M%d %dh%dv1h-%dz%n", &x, &y, &w, &back, &length);
    // A figure that stops before its closing z leaves length at 0, which ends the parse with a
    // failure.
    if (fields != 4 || length == 0) {
      ADD_FAILURE() << "the path holds another figure at " << position;
      break;
    }
    EXPECT_EQ(w, back);
    for (int i = 0; i < w; ++i) {
      // A square drawn twice is reported as an overlap before it is set.
      EXPECT_FALSE(grid.at(y, x + i)) << "overlap at " << x + i << "," << y;
      grid.dark[static_cast<std::size_t>(y) * side + x + i] = true;
    }
    position += static_cast<std::size_t>(length);
  }
  return grid;
}

Matrix ReadHalfBlocks(const std::string& text) {
  Matrix grid;
  std::vector<std::vector<bool>> rows;  // dark
  std::size_t start = 0;
  // Each text line holds two module rows. The blank character means both halves are dark, and each
  // three-byte glyph marks which halves are drawn, drawn halves being light.
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    EXPECT_NE(end, std::string::npos);
    std::vector<bool> upper, lower;
    for (std::size_t i = start; i < end;) {
      const std::string_view rest(text.data() + i, end - i);
      if (rest.starts_with(" ")) upper.push_back(true), lower.push_back(true), i += 1;
      else if (rest.starts_with("\u2580")) upper.push_back(false), lower.push_back(true), i += 3;
      else if (rest.starts_with("\u2584")) upper.push_back(true), lower.push_back(false), i += 3;
      else if (rest.starts_with("\u2588")) upper.push_back(false), lower.push_back(false), i += 3;
      else { ADD_FAILURE() << "unexpected text at " << i; return grid; }
    }
    rows.push_back(upper);
    rows.push_back(lower);
    start = end + 1;
  }
  // The side comes from the first line's character count. Every line yields two rows, so a side of
  // 29 gives 15 lines and 30 rows, and the extra last row is removed below.
  grid.side = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  // The last line's lower halves lie below the symbol when its side is odd: blank (dark).
  if (static_cast<int>(rows.size()) == grid.side + 1) {
    for (const bool dark : rows.back()) EXPECT_TRUE(dark);
    rows.pop_back();
  }
  EXPECT_EQ(static_cast<int>(rows.size()), grid.side);
  for (const auto& row : rows) grid.dark.insert(grid.dark.end(), row.begin(), row.end());
  return grid;
}

Matrix ReadColourCells(const std::string& text, const std::string& darkEscape,
                       const std::string& lightEscape) {
  Matrix grid;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end - start);
    // Every line must end in the 4-byte reset sequence, which is cut off before the cells are
    // read.
    EXPECT_TRUE(line.ends_with("\x1b[0m"));
    line.resize(line.size() - 4);
    int count = 0;
    for (std::size_t i = 0; i < line.size(); ++count) {
      // Each cell is one of the two given escapes followed by two spaces. Anything else ends the
      // read with a failure and returns the grid built so far.
      if (line.compare(i, darkEscape.size() + 2, darkEscape + "  ") == 0) {
        grid.dark.push_back(true);
        i += darkEscape.size() + 2;
      } else if (line.compare(i, lightEscape.size() + 2, lightEscape + "  ") == 0) {
        grid.dark.push_back(false);
        i += lightEscape.size() + 2;
      } else {
        ADD_FAILURE() << "unexpected text in " << line;
        return grid;
      }
    }
    // The side is the cell count of the line just read, so it ends as the last line's count.
    grid.side = count;
    start = end + 1;
  }
  return grid;
}

Bytes Utf8Bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Records a failure for an error message or empty output, but still returns the bytes so the rest
// of the test runs.
Bytes MustRender(const RenderRequest& request) {
  Rendered rendered = Render(request);
  EXPECT_EQ(rendered.error, "");
  EXPECT_FALSE(rendered.bytes.empty());
  return std::move(rendered.bytes);
}

}  // namespace vantrel::cli::testing
