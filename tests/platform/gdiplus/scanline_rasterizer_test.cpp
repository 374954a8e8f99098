// The scanline rasterizer against the per-sample reference (bit-exact, random figures), against
// the rectangle fill (rectangles as polygons), and against geometry (an ellipse's area).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "platform/gdiplus/fill/direct_fill.h"
#include "platform/gdiplus/fill/eager_fill.h"
#include "platform/gdiplus/fill/scanline_rasterizer.h"
#include "tests/platform/gdiplus/figure_reference.h"

namespace vantrel::platform::gdiplus {
namespace {

using Points = std::vector<FigurePoint>;

// The stored formats each random case picks from; the rectangle and huge-figure tests also run all
// four.
constexpr StoredFormat kFormats[] = {StoredFormat::Argb32, StoredFormat::Pargb32,
                                     StoredFormat::Rgb32, StoredFormat::Rgb24};

std::uint32_t EnvironmentNumber(const char* name, std::uint32_t fallback) {
  const char* text = std::getenv(name);
  // An unset or empty variable gives the fallback; otherwise the text is read as an unsigned
  // number.
  return text != nullptr && *text != '\0' ? static_cast<std::uint32_t>(std::stoul(text)) : fallback;
}

// Pixel memory holding anything to start with; rows `padding` bytes apart beyond the pixels,
// bottom-up (a negative stride) when asked.
struct Canvas {
  // The stride is in bytes: width times the bytes per pixel plus `padding`. For example, a 3-pixel
  // Rgb24 row with padding 2 is 3 · 3 + 2 = 11 bytes.
  Canvas(int width, int height, StoredFormat format, std::uint32_t seed, int padding = 0,
         bool bottomUp = false)
      : stride(static_cast<std::ptrdiff_t>(width) * BytesPerPixel(format) + padding),
        memory(static_cast<std::size_t>(stride) * height, 0),
        view{memory.data(), width, height, stride, format} {
    std::mt19937 random(seed);
    // About one byte in three gets a random value and the rest stay 0. The sequence depends only
    // on the seed, so two canvases built alike start byte for byte equal, padding included.
    for (auto& byte : memory) byte = static_cast<std::uint8_t>(random() % 3 == 0 ? random() : 0);
    if (bottomUp) {
      // For bottom-up, scan0 points at the last row in memory and the stride is negated, so row 0
      // is stored last.
      view.scan0 += stride * (height - 1);
      view.stride = -stride;
    }
  }
  // The members are initialised in declaration order. stride must come before memory and view,
  // which use it.
  std::ptrdiff_t stride;
  std::vector<std::uint8_t> memory;
  PixelView view;
};

std::vector<Figure> Spans(const std::vector<Points>& figures) {
  // One Figure per point list, in the same order.
  return {figures.begin(), figures.end()};
}

// One coordinate of a random figure on an axis of `extent` pixels, of the kind the case asks
// for: anywhere near the bitmap, on the 1/8 grid of sample rows and pixel edges, far outside,
// beyond the guard box, huge, tiny, or not a number at all.
float RandomCoordinate(std::mt19937& random, int extent, int kind) {
  auto real = [&](double low, double high) {
    return static_cast<float>(std::uniform_real_distribution<double>(low, high)(random));
  };
  // Kind 0 picks a kind afresh for each coordinate, so figures mix kinds. Any other kind applies
  // to every coordinate of the case.
  const int pick = kind == 0 ? static_cast<int>(random() % 8) : kind;
  switch (pick) {
    case 1:
    case 2:
      // Multiples of 1/8 from −1 up to extent + 1 − 1/8. For extent 4: random % 48 − 8 gives
      // −8..39, which is −1 to 4.875.
      return static_cast<float>(static_cast<int>(random() % (8 * (extent + 2))) - 8) / 8.0f;
    case 3:
      // Up to three extents before the bitmap and three beyond its far side.
      return real(-3.0 * extent, 4.0 * extent);
    case 4:
      return real(-1e8, 1e8);  // beyond the guard box at times
    case 5: {
      constexpr float kHuge[] = {1e30f, -1e30f, 3.4e38f, -3.4e38f, 16777216.0f, -2e7f};
      // A huge value one time in three, otherwise a coordinate within a pixel of the bitmap.
      return random() % 3 == 0 ? kHuge[random() % 6] : real(-1, extent + 1);
    }
    case 6: {
      constexpr float kTiny[] = {1e-30f, -1e-30f, 1e-45f, -1e-45f, 0.0f, -0.0f, 1e-7f};
      // Half the time a tiny value, including both signed zeros; 1e-45f rounds to the smallest
      // denormal float.
      return random() % 2 == 0 ? kTiny[random() % 7] : real(-1, extent + 1);
    }
    case 7:
      // One coordinate in forty of this kind is NaN or an infinity. The rest fall through to the
      // ordinary range.
      if (random() % 40 == 0) {
        constexpr float kBad[] = {std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity()};
        return kBad[random() % 3];
      }
      [[fallthrough]];
    default:
      // Within two pixels of the bitmap on either side.
      return real(-2, extent + 2);
  }
}

// One to four figures of one to nine points, often crossing themselves and each other.
std::vector<Points> RandomFigures(std::mt19937& random, int width, int height) {
  // One kind per case, shared by all its figures; kind 0 mixes kinds per coordinate.
  const int kind = static_cast<int>(random() % 8);
  std::vector<Points> figures(1 + random() % 4);
  for (Points& figure : figures) {
    figure.resize(1 + random() % 9);
    for (FigurePoint& point : figure) {
      point = {RandomCoordinate(random, width, kind), RandomCoordinate(random, height, kind)};
    }
    // Now and then a point repeated, or an edge along a sample row.
    if (figure.size() > 2 && random() % 4 == 0) figure[1] = figure[0];
    // Points 2 and 3 get the same y, which makes a horizontal edge.
    if (figure.size() > 3 && random() % 4 == 0) figure[3].y = figure[2].y;
  }
  return figures;
}

Premultiplied RandomColour(std::mt19937& random) {
  // Opaque black and white, translucent and nearly clear colours, and fully clear. The straight
  // values are premultiplied before use.
  const Premultiplied palette[] = {0xFF000000, 0xFFFFFFFF, Premultiply(0x80FF2010),
                                   Premultiply(0x10FFFFFF), 0x00000000, Premultiply(0xC0204080)};
  return palette[random() % 6];
}

// Each seed draws a bitmap, format, fill mode, anti-aliasing, colour and figures. It paints them
// with PaintFigures and with the per-sample reference onto identically seeded canvases. Whole
// memories are compared, so padding bytes must be left alone too.
TEST(ScanlineRasterizer, EqualsPerSampleReferenceOnRandomFigures) {
  const std::uint32_t firstSeed = EnvironmentNumber("VANTREL_SEED", 1);
  const std::uint32_t cases = EnvironmentNumber("VANTREL_CASES", 1500);
  for (std::uint32_t seed = firstSeed; seed < firstSeed + cases; ++seed) {
    // VANTREL_SEED and VANTREL_CASES choose the range of seeds, so a failing case can be rerun
    // alone.
    SCOPED_TRACE("replay with VANTREL_SEED=" + std::to_string(seed) + " VANTREL_CASES=1");
    std::mt19937 random(seed);
    const int width = 1 + static_cast<int>(random() % 24);
    const int height = 1 + static_cast<int>(random() % 24);
    const StoredFormat format = kFormats[random() % 4];
    const GpFillMode mode = random() % 2 ? FillModeWinding : FillModeAlternate;
    const bool antiAlias = random() % 3 != 0;
    const Premultiplied colour = RandomColour(random);
    const std::vector<Points> figures = RandomFigures(random, width, height);
    const std::vector<Figure> spans = Spans(figures);
    const int padding = static_cast<int>(random() % 5);
    // One case in four uses a negative stride.
    const bool bottomUp = random() % 4 == 0;
    Canvas fast(width, height, format, seed, padding, bottomUp);
    Canvas slow(width, height, format, seed, padding, bottomUp);
    PaintFigures(fast.view, spans, mode, colour, antiAlias);
    testing::PaintReference(slow.view, spans, mode, colour, antiAlias);
    ASSERT_EQ(fast.memory, slow.memory)
        << width << "x" << height << " format " << static_cast<int>(format) << " mode " << mode
        << " antiAlias " << antiAlias;
  }
}

// A path's rectangle: clockwise from (x, y), the far corner rounded to floats as a path stores
// it; `reversed` runs the other way round.
Points RectanglePolygon(const RectF& rect, bool reversed) {
  // The far corner is summed in float, as the path stores it, so both fills meet the same
  // rounding.
  const float right = rect.x + rect.width;
  const float bottom = rect.y + rect.height;
  Points points{{rect.x, rect.y}, {right, rect.y}, {right, bottom}, {rect.x, bottom}};
  // Swapping the second and fourth corners reverses direction while keeping the start point.
  if (reversed) std::swap(points[1], points[3]);
  return points;
}

// Random rectangles filled by FillEagerly must come out byte-identical to the same rectangles
// drawn as polygons.
TEST(ScanlineRasterizer, RectanglesAsPolygonsPaintTheRectangleFillsBytes) {
  const std::uint32_t firstSeed = EnvironmentNumber("VANTREL_SEED", 1);
  const std::uint32_t cases = EnvironmentNumber("VANTREL_CASES", 1500);
  for (std::uint32_t seed = firstSeed; seed < firstSeed + cases; ++seed) {
    SCOPED_TRACE("replay with VANTREL_SEED=" + std::to_string(seed) + " VANTREL_CASES=1");
    std::mt19937 random(seed);
    const int width = 1 + static_cast<int>(random() % 30);
    const int height = 1 + static_cast<int>(random() % 30);
    const StoredFormat format = kFormats[random() % 4];
    const GpFillMode mode = random() % 2 ? FillModeWinding : FillModeAlternate;
    const bool antiAlias = random() % 3 != 0;
    const bool whole = random() % 2 == 0;
    const Premultiplied colour = RandomColour(random);
    auto real = [&](double low, double high) {
      const double value = std::uniform_real_distribution<double>(low, high)(random);
      // With `whole`, every coordinate and size is floored to an integer.
      return static_cast<float>(whole ? std::floor(value) : value);
    };
    std::vector<RectF> rects(1 + random() % 5);
    std::vector<Points> polygons;
    for (RectF& rect : rects) {
      rect = {real(-3, width + 1), real(-3, height + 1), real(0, width), real(0, height)};
      // One rectangle in five starts at x = 0, 1e-7 or 2e-7, just past the pixel edge at 0.
      if (random() % 5 == 0) rect.x = 1e-7f * static_cast<float>(random() % 3);
      // Flooring can give a width or height of 0. Such a rectangle becomes 0.5 × 0.5 instead; the
      // negated test also catches NaN.
      if (!(rect.width > 0) || !(rect.height > 0)) rect.width = rect.height = 0.5f;
      // Far corners just past a sample (a grid one, a centre) that float arithmetic rounds
      // onto it: x + width is not a float here.
      if (random() % 6 == 0) rect = {0.1f, 0.1f, 2.775f, 2.775f};
      if (random() % 6 == 0) rect = {0.1f, 0.1f, 2.9f, 2.9f};
      // Under winding, rectangles all run one way, as a path adds them.
      polygons.push_back(RectanglePolygon(rect, mode == FillModeAlternate && random() % 2));
    }
    // No padding or negative stride here; both canvases start from the same seeded bytes.
    Canvas byRects(width, height, format, seed);
    Canvas byPolygons(width, height, format, seed);
    FillEagerly(byRects.view, rects, mode, colour, antiAlias);
    PaintFigures(byPolygons.view, Spans(polygons), mode, colour, antiAlias);
    ASSERT_EQ(byPolygons.memory, byRects.memory)
        << width << "x" << height << " whole " << whole << " mode " << mode << " antiAlias "
        << antiAlias;
  }
}

// The coverage each pixel got: white painted over transparent black, read back from alpha.
double CoverageArea(const PixelView& pixels) {
  double total = 0;
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      const int alpha = static_cast<int>(pixels.Read(x, y) >> 24);
      // Each alpha is rounded to the nearest 1/16: alpha 128 gives round(8.03) / 16 = 0.5.
      total += std::round(alpha * 16.0 / 255.0) / 16.0;
    }
  }
  return total;
}

// `points` vertices evenly spaced in angle, starting at (cx + a, cy).
Points Ellipse(double cx, double cy, double a, double b, int points) {
  Points ellipse;
  for (int k = 0; k < points; ++k) {
    const double angle = 2 * std::numbers::pi * k / points;
    ellipse.push_back({static_cast<float>(cx + a * std::cos(angle)),
                       static_cast<float>(cy + b * std::sin(angle))});
  }
  return ellipse;
}

TEST(ScanlineRasterizer, EllipseCoversItsArea) {
  struct Case {
    double cx, cy, a, b;
    bool antiAlias;
  };
  // A large ellipse both with and without anti-aliasing, a small one, and a thin one (3 wide, 18.2
  // tall) near the left and bottom edges. The tolerance is 1% with anti-aliasing and 5% without.
  const Case cases[] = {{100.3, 75.7, 80, 50, true}, {60.5, 60.5, 7.25, 3.5, true},
                        {100.3, 75.7, 80, 50, false}, {3, 140, 1.5, 9.1, true}};
  for (const auto& [cx, cy, a, b, antiAlias] : cases) {
    Canvas canvas(200, 150, StoredFormat::Pargb32, 0);
    // The seeded canvas is cleared to transparent black, which CoverageArea needs.
    std::fill(canvas.memory.begin(), canvas.memory.end(), 0);
    const Points ellipse = Ellipse(cx, cy, a, b, 4096);
    const Figure figure(ellipse);
    PaintFigures(canvas.view, std::span(&figure, 1), FillModeAlternate, 0xFFFFFFFF, antiAlias);
    const double area = std::numbers::pi * a * b;
    EXPECT_NEAR(CoverageArea(canvas.view), area, area * (antiAlias ? 0.01 : 0.05))
        << a << " x " << b << " antiAlias " << antiAlias;
  }
}

// Under alternate, every point of the doubled figure is crossed an even number of times, so
// nothing may change. Under winding, doubling gives the same nonzero set, so the bytes must equal
// a single copy, anti-aliased or not.
TEST(ScanlineRasterizer, SamePolygonTwicePaintsNothingUnderAlternateAndOnceUnderWinding) {
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    // 3..22 random points in [−4, 36) on a 32 × 32 canvas, so the polygons cross themselves and
    // cross the edges.
    Points polygon(3 + random() % 20);
    for (FigurePoint& point : polygon) {
      point = {std::uniform_real_distribution<float>(-4, 36)(random),
               std::uniform_real_distribution<float>(-4, 36)(random)};
    }
    const Figure twice[] = {polygon, polygon};
    for (const bool antiAlias : {false, true}) {
      Canvas canvas(32, 32, StoredFormat::Argb32, round);
      const std::vector<std::uint8_t> before = canvas.memory;
      PaintFigures(canvas.view, twice, FillModeAlternate, 0xFF102030, antiAlias);
      EXPECT_EQ(canvas.memory, before) << "round " << round;
      Canvas once(32, 32, StoredFormat::Argb32, round);
      Canvas doubled(32, 32, StoredFormat::Argb32, round);
      PaintFigures(once.view, std::span(twice, 1), FillModeWinding, 0xFF102030, antiAlias);
      PaintFigures(doubled.view, twice, FillModeWinding, 0xFF102030, antiAlias);
      EXPECT_EQ(doubled.memory, once.memory) << "round " << round;
    }
  }
}

TEST(ScanlineRasterizer, FiguresWithNonFiniteCoordinatesPaintNothingAndSpareTheOthers) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const Points good{{1, 1}, {9.5f, 2}, {5, 9}};
  // A NaN x, a +infinity x, a −infinity y, and all NaN.
  const Points bad[] = {{{kNaN, 1}, {9, 9}, {1, 9}},
                        {{0, 0}, {kInf, 5}, {0, 9}},
                        {{0, 0}, {9, -kInf}, {0, 9}},
                        {{kNaN, kNaN}, {kNaN, kNaN}, {kNaN, kNaN}}};
  // Each bad figure painted alongside the good one must leave the same bytes as the good figure
  // alone. A non-finite point drops its own figure and nothing else.
  for (const bool antiAlias : {false, true}) {
    Canvas expected(12, 12, StoredFormat::Argb32, 3);
    const Figure alone[] = {good};
    PaintFigures(expected.view, alone, FillModeWinding, 0xFF808080, antiAlias);
    for (const Points& figure : bad) {
      Canvas canvas(12, 12, StoredFormat::Argb32, 3);
      const Figure both[] = {figure, good};
      PaintFigures(canvas.view, both, FillModeWinding, 0xFF808080, antiAlias);
      EXPECT_EQ(canvas.memory, expected.memory);
    }
  }
}

TEST(ScanlineRasterizer, HugeFiguresCoverTheWholeBitmapAndEmptyBitmapsAreLeftAlone) {
  // Corners near the float limits, enclosing the whole bitmap.
  const Points huge{{-1e30f, -1e30f}, {3e38f, -2e30f}, {1e30f, 3.4e38f}, {-3.4e38f, 1e30f}};
  const Figure figure(huge);
  for (const StoredFormat format : kFormats) {
    Canvas canvas(17, 5, format, 9);
    PaintFigures(canvas.view, std::span(&figure, 1), FillModeAlternate, 0xFF123456, true);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 17; ++x) {
        // The colour is opaque, so every pixel must read back exactly as 0xFF123456 in each
        // format, Rgb24 included.
        EXPECT_EQ(RawToArgb(canvas.view.Read(x, y), format), 0xFF123456u) << x << "," << y;
      }
    }
  }
  // A bitmap with no memory and no pixels: the call must return without touching anything.
  PaintFigures(PixelView{nullptr, 0, 0, 0, StoredFormat::Argb32}, std::span(&figure, 1),
               FillModeAlternate, 0xFF123456, true);
}

TEST(ScanlineRasterizer, FiguresBeyondTheGuardBoxKeepTheirShapeInTheBitmap) {
  // Everything above and left of the line y = x/3, from corners far beyond the guard box; the
  // centres exactly on the line (x = 3y) are left out, they may fall either way after the cut.
  constexpr float kFar = 1073741824.0f;  // 2^30
  // The first two corners lie on y = x/3. The third corner is below that line in bitmap y, so the
  // covered pixels are those with 3y > x.
  const Points wedge{{-3 * kFar, -kFar}, {3 * kFar, kFar}, {-3 * kFar, kFar}};
  const Figure figure(wedge);
  for (const GpFillMode mode : {FillModeAlternate, FillModeWinding}) {
    Canvas canvas(40, 20, StoredFormat::Argb32, 0);
    // Cleared to zero so that an unpainted pixel reads as 0.
    std::fill(canvas.memory.begin(), canvas.memory.end(), 0);
    PaintFigures(canvas.view, std::span(&figure, 1), mode, 0xFF0000FF, false);
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 40; ++x) {
        if (x == 3 * y) continue;
        EXPECT_EQ(canvas.view.Read(x, y) != 0, 3 * y > x) << x << "," << y;
      }
    }
  }
}

// A translucent fill is recorded on the bitmap but not painted. FillFiguresDirectly must paint it
// first, then the triangle, and leave nothing pending.
TEST(ScanlineRasterizer, DirectFillPaintsRecordedFillsFirst) {
  // A translucent rectangle recorded, then a polygon over it: the order shows in the colours.
  for (const StoredFormat format : kFormats) {
    Bitmap bitmap(12, 9, format);
    auto rects = std::make_shared<RectList>(RectList{{1, 1, 8, 6}});
    bitmap.Record({rects, 1, FillModeAlternate, Premultiply(0x80FF0000), true});
    const Points triangle{{0, 0}, {11.5f, 2}, {4, 8.75f}};
    const Figure figure(triangle);
    FillFiguresDirectly(bitmap, std::span(&figure, 1), FillModeWinding, Premultiply(0x6000FF00),
                        true);
    EXPECT_FALSE(bitmap.HasPending());

    // Four bytes per pixel covers the widest format. The expected view's stride packs the rows of
    // the format in use.
    std::vector<std::uint8_t> memory(static_cast<std::size_t>(12) * 9 * 4, 0);
    const PixelView expected{memory.data(), 12, 9, 12 * BytesPerPixel(format), format};
    // The expected image is made in that order: the rectangle eagerly, then the figure painted
    // over it.
    FillEagerly(expected, *rects, FillModeAlternate, Premultiply(0x80FF0000), true);
    PaintFigures(expected, std::span(&figure, 1), FillModeWinding, Premultiply(0x6000FF00), true);
    const PixelView& painted = bitmap.Pixels();
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 12; ++x) EXPECT_EQ(painted.Read(x, y), expected.Read(x, y)) << x << "," << y;
    }
  }
}

TEST(ScanlineRasterizer, WideBitmapsWithLongSpansMatchTheReference) {
  // Spans many words of touched pixels long, and a star with many active edges a row.
  Points star;
  // 200 points alternating between radius 180 and 40, with y squeezed to 0.15 of the radius. x
  // spans about 20..380 of 400 and y about 3.6..57.6 of 60, so rows hold long spans and many
  // crossings.
  for (int k = 0; k < 200; ++k) {
    const double angle = std::numbers::pi * k / 100;
    const double radius = k % 2 ? 40 : 180;
    star.push_back({static_cast<float>(200.25 + radius * std::cos(angle)),
                    static_cast<float>(30.6 + radius * 0.15 * std::sin(angle))});
  }
  const Figure figure(star);
  for (const bool antiAlias : {false, true}) {
    Canvas fast(400, 60, StoredFormat::Rgb24, 5);
    Canvas slow(400, 60, StoredFormat::Rgb24, 5);
    PaintFigures(fast.view, std::span(&figure, 1), FillModeWinding, Premultiply(0x80406080),
                 antiAlias);
    testing::PaintReference(slow.view, std::span(&figure, 1), FillModeWinding,
                            Premultiply(0x80406080), antiAlias);
    // The whole Rgb24 memory is compared, starting from the same seeded bytes.
    EXPECT_EQ(fast.memory, slow.memory);
  }
}

}  // namespace
}  // namespace vantrel::platform::gdiplus
