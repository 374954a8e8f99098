#pragma once
// What the render and program tests read back: the symbol matrix the encoder makes, a
// picture's pixels through the format's own library, what ZXing-C++ reads from a grey
// picture, an SVG document as XML, and terminal text.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/render.h"
#include "platform/picture/decode_picture.h"

namespace vantrel::cli::testing {

using Bytes = std::vector<std::uint8_t>;

// Row-major, true dark, without a quiet zone; side n.
struct Matrix {
  int side = 0;
  std::vector<bool> dark;
  bool at(int row, int col) const { return dark[static_cast<std::size_t>(row) * side + col]; }
};

// encoder::makeSymbol's matrix for the content at the level, marked with ECI or not.
Matrix SymbolMatrix(std::string_view content, char level = 'H', bool eci = false);

// The matrix inside a light quiet zone of `margin` modules.
Matrix WithMargin(const Matrix& matrix, int margin);

struct ZxingRead {
  Bytes bytes;          // raw content bytes
  std::string level;    // "L", "M", "Q" or "H"
  bool hasEci = false;
  std::string text;     // UTF-8
};

// Composites over white, takes the luminance and reads with ZXing.
std::optional<ZxingRead> ReadPixels(const platform::DecodedPicture& picture);
// A module grid drawn at `scale` pixels a module, black on white.
std::optional<ZxingRead> ReadGrid(const Matrix& grid, int scale = 4);

// The picture's pixels, or a failed test.
platform::DecodedPicture Pixels(std::span<const std::uint8_t> file);
std::uint32_t PixelAt(const platform::DecodedPicture& picture, int x, int y);  // ARGB

Bytes Utf8Bytes(std::string_view text);
inline const Bytes kByteOrderMark = {0xEF, 0xBB, 0xBF};

// Each format's own signature, and for BMP the header's own account of the file; then the
// pixels through the format's library, width x height of them.
void ExpectFileOf(OutputFormat format, const Bytes& file, int width, int height);

// Every pixel of a module has the module's colour, the quiet zone the background's.
void ExpectUniformModules(const platform::DecodedPicture& picture, const Matrix& grid, int scale,
                          std::uint32_t dark, std::uint32_t light);

// An SVG document read with an XML parser (a failed test when it is not well-formed).
struct SvgRead {
  std::string viewBox, width, height, shapeRendering;
  int paths = 0;
  std::string d, pathFill, rectFill;
};
SvgRead ParseSvg(const std::string& document);

// The unit squares of a path made of "M x y h w v 1 h -w z" figures, on a grid of `side`.
Matrix SquaresOf(const std::string& d, int side);

// Terminal text read back. Utf8: two module rows a line, light halves drawn. Ansi: a colour
// escape and two spaces a module. Both include the quiet zone.
Matrix ReadHalfBlocks(const std::string& text);
Matrix ReadColourCells(const std::string& text, const std::string& darkEscape,
                       const std::string& lightEscape);

// Render that must succeed.
Bytes MustRender(const RenderRequest& request);

}  // namespace vantrel::cli::testing
