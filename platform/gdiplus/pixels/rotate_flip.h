#pragma once
// The eight turns and flips of GdipImageRotateFlip over packed pixel rows of any depth.
#include <cstddef>
#include <cstdint>

#include "platform/gdiplus/gdiplus_flat.h"

namespace vantrel::platform::gdiplus {

struct PackedRows {
  std::uint8_t* scan0 = nullptr;
  std::ptrdiff_t stride = 0;
  int width = 0;
  int height = 0;
  int bitsPerPixel = 32;

  std::uint8_t* Row(int y) const { return scan0 + y * stride; }
};

// Quarter and three-quarter turns swap width and height.
constexpr bool SwapsSides(RotateFlipType kind) { return (kind & 1) != 0; }

// Writes `from` turned clockwise by 90 degrees times (kind & 3), then mirrored left to right
// when kind >= 4, into `to`, which has the resulting size and the same depth.
void RotateFlipRows(const PackedRows& from, RotateFlipType kind, const PackedRows& to);

}  // namespace vantrel::platform::gdiplus
