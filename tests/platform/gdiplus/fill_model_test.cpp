// The coverage and compositing rules on hand-worked pixels.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/gdiplus/fill/eager_fill.h"
#include "platform/gdiplus/fill/pixel_format.h"
#include "platform/gdiplus/fill/rect_span.h"

namespace vantrel::platform::gdiplus {
namespace {

struct Canvas {
  // Zeroed memory with a stride of width * 4, which is enough for every format. For Rgb24 the
  // stride narrows to width * 3, three bytes per pixel, inside the same buffer.
  Canvas(int width, int height, StoredFormat format = StoredFormat::Pargb32)
      : memory(static_cast<std::size_t>(width) * height * 4, 0),
        view{memory.data(), width, height, static_cast<std::ptrdiff_t>(width) * 4, format} {
    if (format == StoredFormat::Rgb24) view.stride = width * 3;
  }
  std::uint32_t At(int x, int y) const { return view.Read(x, y); }
  std::vector<std::uint8_t> memory;
  PixelView view;
};

TEST(FillModel, AWholeRectangleHalfCoversItsEdgePixelsWhenAntiAliased) {
  Canvas canvas(6, 4);
  const RectF rect{1, 1, 3, 2};
  // The rectangle spans x 1 to 4 and y 1 to 3. Since the colour is black at full alpha, only the
  // alpha byte shows coverage: a quarter at the corners (0x40) and a half along the edges (0x80).
  FillEagerly(canvas.view, std::span(&rect, 1), FillModeAlternate, 0xFF000000, true);
  // Pixel squares are centred on whole coordinates: x = 1 and x = 4 are half inside.
  const std::uint32_t rows[4][6] = {
      {0, 0, 0, 0, 0, 0},
      {0, 0x40000000, 0x80000000, 0x80000000, 0x40000000, 0},
      {0, 0x80000000, 0xFF000000, 0xFF000000, 0x80000000, 0},
      {0, 0x40000000, 0x80000000, 0x80000000, 0x40000000, 0},
  };
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(canvas.At(x, y), rows[y][x]) << x << "," << y;
    }
  }
}

TEST(FillModel, WithoutAntiAliasingAPixelIsCoveredByItsCentre) {
  Canvas canvas(6, 4);
  const RectF rects[] = {{1, 1, 3, 2}, {4.5f, 0, 0.25f, 4}};
  FillEagerly(canvas.view, rects, FillModeAlternate, 0xFF102030, false);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      // Left and top edges are inside, right and bottom edges outside; the thin strip
      // [4.5, 4.75) holds no centre.
      const bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
      EXPECT_EQ(canvas.At(x, y), inside ? 0xFF102030u : 0u) << x << "," << y;
    }
  }
}

TEST(FillModel, FillModesDifferOnlyWhereRectanglesOverlap) {
  // The rectangles overlap on [2, 4) in both axes, so (2, 2) to (3, 3) are covered twice, while
  // (1, 1) and (5, 5) lie in one rectangle only.
  const RectF rects[] = {{0, 0, 4, 4}, {2, 2, 4, 4}};
  Canvas alternate(7, 7), winding(7, 7);
  FillEagerly(alternate.view, rects, FillModeAlternate, 0xFFFFFFFF, false);
  FillEagerly(winding.view, rects, FillModeWinding, 0xFFFFFFFF, false);
  EXPECT_EQ(alternate.At(3, 3), 0u) << "covered twice: left out";
  EXPECT_EQ(winding.At(3, 3), 0xFFFFFFFFu);
  EXPECT_EQ(alternate.At(1, 1), 0xFFFFFFFFu);
  EXPECT_EQ(alternate.At(5, 5), 0xFFFFFFFFu);
}

TEST(FillModel, CompositingRoundsAsDocumented) {
  struct Row {
    int line;
    Premultiplied destination, source;
    int coverage;
    Premultiplied expected;
  };
  // Each expected value follows the per-channel rule checked in
  // ShortcutsAgreeWithTheDocumentedRules, where 16 is full coverage in these rows. Second row's
  // alpha: 255 * 8 * 255 + 128 * (4080 - 2040) + 2040 = 783360, and 783360 / 4080 = 192, which is
  // 0xC0.
  const Row rows[] = {
      {__LINE__, 0x00000000, 0xFF000000, 8, 0x80000000},
      {__LINE__, 0x80000000, 0xFF000000, 8, 0xC0000000},
      {__LINE__, 0xFFFFFFFF, 0xFF000000, 4, 0xFFBFBFBF},
      {__LINE__, 0xFF000000, 0xFFFFFFFF, 16, 0xFFFFFFFF},
      {__LINE__, 0xFF204060, 0x80808080, 16, 0xFF90A0B0},
      {__LINE__, 0x12345678, 0x00000000, 16, 0x12345678},
      {__LINE__, 0x40404040, 0xFF0000FF, 0, 0x40404040},
  };
  // A failure prints the actual value in hex and the table row's source line.
  for (const Row& row : rows) {
    EXPECT_EQ(CompositeOver(row.destination, row.source, row.coverage), row.expected)
        << std::hex << CompositeOver(row.destination, row.source, row.coverage) << " line "
        << std::dec << row.line;
  }
}

// The hot functions' shortcuts against the documented rules, on every input that matters.
TEST(FillModel, ShortcutsAgreeWithTheDocumentedRules) {
  // GridCount must equal the population count of the grid samples within the mask, for every mask
  // up to kAllSamples.
  for (SampleMask mask = 0; mask <= kAllSamples; ++mask) {
    ASSERT_EQ(GridCount(mask), std::popcount(mask & kGridSamples)) << std::hex << mask;
  }
  // Compositing, with its shortcut at full opaque coverage, on every source alpha, coverage
  // and destination, with channels from none to all of the alpha.
  for (std::uint32_t alpha = 0; alpha < 256; ++alpha) {
    // Source channels c, alpha - c and c / 2 are each at most alpha, so every source is a valid
    // premultiplied value.
    const std::uint32_t channels[] = {0, alpha / 3, 2 * alpha / 3, alpha};
    for (int coverage = 0; coverage <= kFullCoverage; ++coverage) {
      for (std::uint32_t d = 0; d < 256; ++d) {
        for (const std::uint32_t c : channels) {
          const Premultiplied source = alpha << 24 | c << 16 | (alpha - c) << 8 | c / 2;
          // The destination's channels vary with d independently of its alpha.
          const Premultiplied destination = d << 24 | (255 - d) << 16 | d << 8 | (d * 7 & 0xFF);
          Premultiplied expected = 0;
          for (int shift = 0; shift < 32; shift += 8) {
            const std::uint32_t sc = (source >> shift) & 0xFF, dc = (destination >> shift) & 0xFF;
            const std::uint32_t k = static_cast<std::uint32_t>(coverage);
            // 4080 is 255 * 16, and adding 2040, half of it, rounds half up. At alpha 255 and k 16
            // the destination term is zero, so the source replaces the destination.
            expected |= (sc * k * 255 + dc * (4080 - alpha * k) + 2040) / 4080 << shift;
          }
          ASSERT_EQ(CompositeOver(destination, source, coverage), expected)
              << std::hex << destination << " " << source << " " << std::dec << coverage;
        }
      }
    }
  }
}

TEST(FillModel, PremultiplyingRoundsHalfUpBothWays) {
  // Rounding goes half up both ways. Forward, 0x40 * 0x80 / 0xFF is 32.1, giving 0x20. Back, 0x20
  // * 0xFF / 0x80 is 63.75, giving 0x40.
  EXPECT_EQ(Premultiply(0x80FF4020), 0x80802010u);
  EXPECT_EQ(Premultiply(0xFF123456), 0xFF123456u);
  EXPECT_EQ(Unpremultiply(0x80802010), 0x80FF4020u);
  // Zero alpha gives zero, whatever the channels hold.
  EXPECT_EQ(Unpremultiply(0x00FFFFFF), 0u);
  EXPECT_EQ(Unpremultiply(0x02030000), 0x02FF0000u) << "channel above alpha is clamped";
}

TEST(FillModel, SpansClipAndRejectDegenerateOrHugeRectangles) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    int line;
    double start, length;
    int first, last;
  };
  // Each row gives an axis start and length and the expected first and last pixel on an axis of
  // 10, with last < first meaning empty. Spans clip to 0..9. Zero, negative, infinite or NaN sizes
  // give nothing, while a finite length reaching far past the axis still clips to all of it.
  const Row rows[] = {
      {__LINE__, 0, 12, 0, 9},      {__LINE__, -5, 3, 0, -1},   {__LINE__, 9, 5, 9, 9},
      {__LINE__, 2, 0, 0, -1},       {__LINE__, 2, -3, 0, -1},   {__LINE__, -1e30, 2e30, 0, 9},
      {__LINE__, 0, kInf, 0, -1},    {__LINE__, kNaN, 1, 0, -1}, {__LINE__, 3.2, 0.1, 3, 3},
      {__LINE__, 3.2, 0.3, 3, 3},
  };
  for (const Row& row : rows) {
    const AxisSpan span = SpanOnAxis(row.start, row.length, 10);
    if (row.last < row.first) {
      EXPECT_TRUE(span.Empty()) << row.line;
    } else {
      EXPECT_EQ(span.first, row.first) << row.line;
      EXPECT_EQ(span.last, row.last) << row.line;
    }
  }
  // [3.2, 3.5) holds the sample at 3.375 only: one column of the grid; [3.2, 3.3) none.
  EXPECT_EQ(SpanOnAxis(3.2, 0.3, 10).firstBits, 0x08);
  // [3.2, 3.3) still reports pixel 3 as first and last in the table above, but with no grid column
  // set.
  EXPECT_EQ(SpanOnAxis(3.2, 0.1, 10).firstBits, 0x00);
}

// Whole rectangles take an integer path; it must place them exactly as the general rule does,
// at every edge of the bitmap and up to where floats stop holding every whole number.
TEST(FillModel, WholeRectanglesLandWhereTheGeneralRulePutsThem) {
  // Two empty spans match whatever their other fields hold; otherwise all four fields must be
  // equal.
  auto same = [](const AxisSpan& a, const AxisSpan& b) {
    if (a.Empty() || b.Empty()) return a.Empty() && b.Empty();
    return a.first == b.first && a.last == b.last && a.firstBits == b.firstBits &&
           a.lastBits == b.lastBits;
  };
  std::vector<float> values;
  for (int v = -12; v <= 12; ++v) values.push_back(static_cast<float>(v));
  // 8388608 is 2^23 and 16777216 is 2^24, beyond which floats skip odd whole numbers; 3e9 and 1e30
  // lie past any int.
  for (const float big : {8388608.0f, 16777215.0f, 16777216.0f, 16777218.0f, 3e9f, 1e30f}) {
    values.push_back(big);
    values.push_back(-big);
  }
  values.push_back(-0.0f);
  values.push_back(0.5f);  // not whole: the general path, for contrast
  for (const int extent : {1, 2, 7, 10}) {
    for (const float start : values) {
      for (const float length : values) {
        // The rectangle is square, so both axes of SpanOfRect are checked against one SpanOnAxis
        // result.
        const RectF rect{start, start, length, length};
        const RectSpan whole = SpanOfRect(rect, extent, extent);
        const AxisSpan general = SpanOnAxis(start, length, extent);
        EXPECT_TRUE(same(whole.columns, general) && same(whole.rows, general))
            << "start " << start << " length " << length << " extent " << extent;
      }
    }
  }
}

TEST(FillModel, TwentyFourBitPixelsStayOpaqueAndKeepTheirNeighbours) {
  Canvas canvas(3, 1, StoredFormat::Rgb24);
  // Every byte starts at 0x11, so a write outside pixel 1's three bytes would show in a neighbour.
  canvas.memory.assign(canvas.memory.size(), 0x11);
  // This is exactly pixel 1's square, [0.5, 1.5) by [-0.5, 0.5), so coverage is full. Red: (0x80 *
  // 16 * 255 + 0x11 * (4080 - 0x80 * 16) + 2040) / 4080 = 136, which is 0x88. Green and blue:
  // (0x11 * 2032 + 2040) / 4080 = 8.
  const RectF rect{0.5f, -0.5f, 1, 1};
  FillEagerly(canvas.view, std::span(&rect, 1), FillModeAlternate, Premultiply(0x80FF0000), true);
  EXPECT_EQ(canvas.At(0, 0), 0x111111u);
  EXPECT_EQ(canvas.At(1, 0), 0x880808u);
  EXPECT_EQ(canvas.At(2, 0), 0x111111u);
}

}  // namespace
}  // namespace vantrel::platform::gdiplus
