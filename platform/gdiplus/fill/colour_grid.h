#pragma once
// A colour for each pixel of a box of the bitmap (a drawn image, resampled), and the painter
// that lays those colours over the pixels with the coverage the rasterizer found: the same
// fill step as every fill, only the colour changes from pixel to pixel.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/gdiplus/fill/pixel_view.h"

namespace vantrel::platform::gdiplus {

struct ColourGrid {
  const Premultiplied* colours = nullptr;  // the box's top-left pixel
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;  // in colours
};

class GridPainter {
 public:
  GridPainter(const PixelView& pixels, const ColourGrid& colours)
      : pixels_(pixels), colours_(colours) {}

  // Pixels [left, right) of row y; coverage 1 to 16.
  void Paint(int y, int left, int right, int coverage) {
    if (y < colours_.top || y - colours_.top >= colours_.height) return;
    left = std::max(left, colours_.left);
    right = std::min(right, colours_.left + colours_.width);
    if (left >= right) return;
    const Premultiplied* source = colours_.colours + (y - colours_.top) * colours_.stride;
    if (pixels_.format == StoredFormat::Rgb24) {
      PaintRun<3>(y, left, right, coverage, source);
    } else {
      PaintRun<4>(y, left, right, coverage, source);
    }
  }

 private:
  // `source` is the grid's row y, from its left edge.
  template <int kBytes>
  void PaintRun(int y, int left, int right, int coverage, const Premultiplied* source) {
    std::uint8_t* p = pixels_.scan0 + y * pixels_.stride + static_cast<std::ptrdiff_t>(left) * kBytes;
    const StoredFormat format = pixels_.format;
    int x = left;
    if (kBytes == 4 && coverage == kFullCoverage) {
      // Runs of opaque colours (a photo's pixels, mostly) are stored as they are, at once.
      while (x < right) {
        int end = x;
        while (end < right && (source[end - colours_.left] >> 24) == 0xFF) ++end;
        std::memcpy(p, source + (x - colours_.left), static_cast<std::size_t>(end - x) * 4);
        p += static_cast<std::ptrdiff_t>(end - x) * 4;
        x = end;
        if (x < right) {
          PaintPixel<kBytes>(p, source[x - colours_.left], coverage, format);
          ++x;
          p += 4;
        }
      }
      return;
    }
    for (; x < right; ++x, p += kBytes) {
      PaintPixel<kBytes>(p, source[x - colours_.left], coverage, format);
    }
  }

  template <int kBytes>
  static void PaintPixel(std::uint8_t* p, Premultiplied colour, int coverage,
                         StoredFormat format) {
    std::uint32_t raw;
    // An opaque colour fully covering a pixel is what it leaves there, stored as it is in
    // every format (24-bit pixels keep its low three bytes).
    if (coverage == kFullCoverage && (colour >> 24) == 0xFF) {
      raw = colour;
    } else {
      std::uint32_t before = 0;
      std::memcpy(&before, p, kBytes);
      raw = FillStep(before, colour, coverage, format);
    }
    std::memcpy(p, &raw, kBytes);
  }

  PixelView pixels_;
  ColourGrid colours_;
};

}  // namespace vantrel::platform::gdiplus
