// The cell list: "width" W "height" H "+", then "x,y,true|" or "x,y,false|" per module, row by
// row. Each column's "x," and each row's "y,true|" and "y,false|" are made once, each in a
// slot of fixed width, so a cell is two fixed-size copies; the list is reserved once at its
// exact size.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "encoder/number_text.h"
#include "encoder/qr_code.h"

namespace vantrel::encoder {
namespace {

constexpr std::string_view kDark = ",true|";
constexpr std::string_view kLight = ",false|";

// Room for a number and ",false|".
struct Piece {
  static constexpr std::size_t kWidth = 32;
  std::array<char, kWidth> text{};
  std::size_t size = 0;
};
static_assert(kMaxNumberText + kLight.size() <= Piece::kWidth);

Piece numberPiece(double value, std::string_view tail) {
  Piece piece;
  char* end = writeNumberText(piece.text.data(), value);
  std::memcpy(end, tail.data(), tail.size());
  piece.size = static_cast<std::size_t>(end - piece.text.data()) + tail.size();
  return piece;
}

char* append(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

std::string drawwww(const SymbolModel& model, double width, double height) {
  const int n = model.getModuleCount();
  const double fx = width / n;
  const double fy = height / n;
  char header[2 * kMaxNumberText + 16];
  char* headerEnd = append(header, "width");
  headerEnd = writeNumberText(headerEnd, roundHalfUp(fx));
  headerEnd = append(headerEnd, "height");
  headerEnd = writeNumberText(headerEnd, roundHalfUp(fy));
  *headerEnd++ = '+';
  const std::string_view head(header, static_cast<std::size_t>(headerEnd - header));

  const std::span<const std::uint8_t> modules = model.modules();
  std::vector<Piece> xs(static_cast<std::size_t>(n));
  // Row r's light piece at 2r, its dark piece at 2r + 1.
  std::vector<Piece> ys(2 * static_cast<std::size_t>(n));
  std::size_t size = head.size();
  std::size_t xTotal = 0;
  for (int i = 0; i < n; ++i) {
    xs[i] = numberPiece(i * fx, ",");
    xTotal += xs[i].size;
  }
  for (int row = 0; row < n; ++row) {
    Piece& light = ys[2 * static_cast<std::size_t>(row)];
    Piece& dark = ys[2 * static_cast<std::size_t>(row) + 1];
    if (fx == fy) {
      // A square picture's row texts are its column texts.
      light = xs[static_cast<std::size_t>(row)];
      std::memcpy(light.text.data() + light.size - 1, kLight.data(), kLight.size());
      light.size += kLight.size() - 1;
    } else {
      light = numberPiece(row * fy, kLight);
    }
    dark = light;
    std::memcpy(dark.text.data() + light.size - kLight.size(), kDark.data(), kDark.size());
    dark.size = light.size - kLight.size() + kDark.size();
    std::size_t darkCells = 0;
    const std::uint8_t* cells = modules.data() + static_cast<std::size_t>(row) * n;
    for (int col = 0; col < n; ++col) darkCells += cells[col] == SymbolModel::DARK;
    size += xTotal + darkCells * dark.size + (static_cast<std::size_t>(n) - darkCells) * light.size;
  }

  // Each row is written into a small buffer with room for the copies' slack, then appended.
  std::size_t longestRow = 0;
  for (int row = 0; row < n; ++row)
    longestRow = std::max(longestRow, ys[2 * static_cast<std::size_t>(row)].size);
  longestRow = xTotal + static_cast<std::size_t>(n) * longestRow;
  std::vector<char> rowText(longestRow + Piece::kWidth);
  std::string list;
  list.reserve(size);
  list.append(head);
  for (int row = 0; row < n; ++row) {
    const Piece* y = ys.data() + 2 * static_cast<std::size_t>(row);
    const std::uint8_t* cells = modules.data() + static_cast<std::size_t>(row) * n;
    char* out = rowText.data();
    for (int col = 0; col < n; ++col) {
      const Piece& x = xs[static_cast<std::size_t>(col)];
      std::memcpy(out, x.text.data(), Piece::kWidth);
      out += x.size;
      const Piece& state = y[cells[col] == SymbolModel::DARK];
      std::memcpy(out, state.text.data(), Piece::kWidth);
      out += state.size;
    }
    list.append(rowText.data(), out);
  }
  return list;
}

}  // namespace vantrel::encoder
