#pragma once
// What the render tests read back: the symbol matrix the encoder makes, a picture's pixels
// through the format's own library, and what ZXing-C++ reads from a grey picture.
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

// Render that must succeed.
Bytes MustRender(const RenderRequest& request);

}  // namespace vantrel::cli::testing
