// Drawing images through the exported calls, checked against a reference built from the
// definitions alone: the resampler's per-pixel reference for colours, the per-sample figure
// reference for coverage, and the fill step for compositing. Also the world-transform calls,
// fills under a world transform, and the rotation sequence of the image wrapper.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include "platform/gdiplus/pixels/pixel_format_codes.h"
#include "tests/platform/gdiplus/figure_reference.h"
#include "tests/platform/gdiplus/resample_reference.h"
#include "tests/platform/gdiplus/session_fixture.h"
#include "tests/support/random_cases.h"

namespace vantrel::platform::gdiplus::testing {
namespace {

// All eight interpolation modes, which the drawing tests loop over.
constexpr InterpolationMode kModes[] = {
    InterpolationModeDefault,          InterpolationModeLowQuality,
    InterpolationModeHighQuality,      InterpolationModeBilinear,
    InterpolationModeBicubic,          InterpolationModeNearestNeighbor,
    InterpolationModeHighQualityBilinear, InterpolationModeHighQualityBicubic};

// Straight ARGB pixels, row-major, written into a new bitmap of that format.
GpBitmap* BitmapOf(int width, int height, const std::vector<ARGB>& pixels,
                   PixelFormat format = PixelFormat32bppARGB) {
  // The lock always asks for 32bppARGB, whatever the bitmap's own format, so callers supply
  // straight ARGB for any `format`.
  GpBitmap* bitmap = MakeBitmap(width, height, format);
  BitmapData data;
  EXPECT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &data), Ok);
  for (int y = 0; y < height; ++y) {
    // Each row is copied to its own stride offset, because the locked stride may exceed width * 4
    // bytes.
    std::memcpy(static_cast<std::uint8_t*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride,
                pixels.data() + static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width) * 4);
  }
  EXPECT_EQ(GdipBitmapUnlockBits(bitmap, &data), Ok);
  return bitmap;
}

// With `opaque` every alpha is 0xFF; otherwise a quarter are opaque, a quarter fully transparent
// and half take a random alpha. The low 24 bits are always random, so transparent pixels still
// carry colour bits.
std::vector<ARGB> RandomColours(std::mt19937& random, int count, bool opaque) {
  std::vector<ARGB> colours;
  for (int i = 0; i < count; ++i) {
    const std::uint32_t pick = random() % 4;
    const ARGB alpha = opaque || pick == 0 ? 0xFF000000u : pick == 1 ? 0 : (random() % 256) << 24;
    colours.push_back(alpha | (random() & 0xFFFFFFu));
  }
  return colours;
}

// The reference resampler works on premultiplied pixels, so each straight colour is premultiplied
// in row-major order.
ReferenceImage PremultipliedOf(int width, int height, const std::vector<ARGB>& pixels) {
  ReferenceImage image{width, height, {}};
  for (const ARGB colour : pixels) image.pixels.push_back(Premultiply(colour));
  return image;
}

// Where the image lands on the device, from the definitions: image point (u, v) goes to
// origin + u*across + v*down, device pixel (p, q) being the square [p, p+1) x [q, q+1).
struct Landing {
  // o is where image point (0, 0) lands; a is the device step per source pixel across and d the
  // step per source pixel down.
  double ox, oy, ax, ay, dx, dy;
};

// world: m11, m12, m21, m22, dx, dy (points as rows).
Landing LandingOf(const std::array<double, 6>& world, const std::array<GpPointF, 3>& corners,
                  int width, int height) {
  // With `vector` set the translation is left out, so edge directions are turned and scaled but
  // not moved.
  auto apply = [&](double x, double y, bool vector) {
    return std::array<double, 2>{world[0] * x + world[2] * y + (vector ? 0 : world[4]),
                                 world[1] * x + world[3] * y + (vector ? 0 : world[5])};
  };
  const auto origin = apply(corners[0].X, corners[0].Y, false);
  // The edge from the first to the second corner is split into `width` steps; corners (3, 2) and
  // (10, 2) with width 7 give across = (1, 0).
  const auto across = apply((double{corners[1].X} - corners[0].X) / width,
                            (double{corners[1].Y} - corners[0].Y) / width, true);
  const auto down = apply((double{corners[2].X} - corners[0].X) / height,
                          (double{corners[2].Y} - corners[0].Y) / height, true);
  return {origin[0], origin[1], across[0], across[1], down[0], down[1]};
}

// Device pixel (p, q) samples the source at its centre (p + 1/2, q + 1/2), mapped back; source
// pixel centres sit half a pixel into their squares.
SampleMap SampleMapFor(const Landing& at) {
  // Inverts the matrix with columns (ax, ay) and (dx, dy), turning device offsets back into source
  // pixels; the landing must not be flat, or det is zero.
  const double det = at.ax * at.dy - at.dx * at.ay;
  SampleMap map;
  map.xx = at.dy / det;
  map.xy = -at.dx / det;
  map.yx = -at.ay / det;
  map.yy = at.ax / det;
  // The device centre (0.5, 0.5) is taken back into the source, then 0.5 is subtracted so source
  // pixel i has its centre at i. Identity landing at origin (3, 2): xx = 1 and x0 = 0.5 - 3 - 0.5
  // = -3, so device pixel 3 samples source pixel 0.
  map.x0 = map.xx * (0.5 - at.ox) + map.xy * (0.5 - at.oy) - 0.5;
  map.y0 = map.yx * (0.5 - at.ox) + map.yy * (0.5 - at.oy) - 0.5;
  return map;
}

// The target's pixels (raw values of `format`; straight ARGB by default) after the image is
// drawn, pixel by pixel.
std::vector<ARGB> ExpectedDrawing(std::vector<ARGB> target, int width, int height,
                                  const ReferenceImage& image, const Landing& at,
                                  InterpolationMode mode, bool antiAlias,
                                  StoredFormat format = StoredFormat::Argb32) {
  const double w = image.width, h = image.height;
  // The landed parallelogram's four corners in order, each moved by (-1/2, -1/2) because drawn
  // pixel squares sit half a pixel right of and below the fill model's.
  const FigurePoint corners[4] = {
      {static_cast<float>(at.ox - 0.5), static_cast<float>(at.oy - 0.5)},
      {static_cast<float>(at.ox + w * at.ax - 0.5), static_cast<float>(at.oy + w * at.ay - 0.5)},
      {static_cast<float>(at.ox + w * at.ax + h * at.dx - 0.5),
       static_cast<float>(at.oy + w * at.ay + h * at.dy - 0.5)},
      {static_cast<float>(at.ox + h * at.dx - 0.5), static_cast<float>(at.oy + h * at.dy - 0.5)}};
  const Figure figure(corners);
  // One figure, snapped against a guard box for the target's size, gives the coverage mask the
  // fill reference would use for that quadrilateral.
  const SnappedFigures snapped = SnapFigures(std::span(&figure, 1), GuardBoxFor(width, height));
  const SampleMap map = SampleMapFor(at);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Pixels the figure does not reach keep the target's value untouched.
      const int coverage = CoverageOf(MaskAtPixel(snapped, x, y, FillModeAlternate), antiAlias);
      if (coverage == 0) continue;
      ARGB& pixel = target[static_cast<std::size_t>(y) * width + x];
      // The resampled premultiplied colour is composited with this pixel's coverage by the fill
      // step of the target's stored format.
      pixel = FillStep(pixel, ReferenceSample(image, map, mode, x, y), coverage, format);
    }
  }
  return target;
}

// Compares pixel for pixel, printing at most three mismatches with their (x, y) before failing on
// the total count.
void ExpectPixels(const std::vector<ARGB>& actual, const std::vector<ARGB>& expected, int width) {
  ASSERT_EQ(actual.size(), expected.size());
  int wrong = 0;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    // The && stops `wrong` from counting matching pixels, while every mismatch is still counted
    // after the third message.
    if (actual[i] != expected[i] && ++wrong <= 3) {
      ADD_FAILURE() << "pixel (" << i % width << ", " << i / width << "): " << std::hex
                    << actual[i] << " expected " << expected[i];
    }
  }
  EXPECT_EQ(wrong, 0);
}

class DrawImageTest : public SessionTest {
 protected:
  // A context on a new target holding `background`, with the mode and smoothing given.
  GpGraphics* Context(GpBitmap* target, InterpolationMode mode, bool antiAlias) {
    GpGraphics* graphics = nullptr;
    // The context is made on the bitmap itself, and mode and smoothing are set before anything is
    // drawn.
    EXPECT_EQ(GdipGetImageGraphicsContext(AsImage(target), &graphics), Ok);
    EXPECT_EQ(GdipSetInterpolationMode(graphics, mode), Ok);
    EXPECT_EQ(GdipSetSmoothingMode(graphics, antiAlias ? SmoothingModeAntiAlias : SmoothingModeNone), Ok);
    return graphics;
  }
};

// Identity in LandingOf's order m11, m12, m21, m22, dx, dy.
constexpr std::array<double, 6> kIdentity{1, 0, 0, 1, 0, 0};

// An opaque image drawn at whole offset (3, 2) and its own size must replace the background
// exactly, in all eight modes, both smoothings and all six call forms.
TEST_F(DrawImageTest, WholeOffsetsCopyExactlyInEveryModeAndForm) {
  std::mt19937 random(3);
  const int w = 7, h = 5, tw = 16, th = 12;
  const std::vector<ARGB> source = RandomColours(random, w * h, true);
  const std::vector<ARGB> background = RandomColours(random, tw * th, false);
  GpBitmap* image = BitmapOf(w, h, source);
  enum Form { At, AtI, Rect, RectI, Points, PointsI };
  for (const InterpolationMode mode : kModes) {
    for (const bool antiAlias : {false, true}) {
      for (const Form form : {At, AtI, Rect, RectI, Points, PointsI}) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode << " smoothing " << antiAlias
                                          << " form " << form);
        GpBitmap* target = BitmapOf(tw, th, background);
        GpGraphics* graphics = Context(target, mode, antiAlias);
        // Upper-left, upper-right and lower-left corners, the order the points calls take, giving
        // the same 7 x 5 rectangle at (3, 2).
        const GpPointF points[3] = {{3, 2}, {3 + w, 2}, {3, 2 + h}};
        const GpPoint pointsI[3] = {{3, 2}, {3 + w, 2}, {3, 2 + h}};
        switch (form) {
          case At: EXPECT_EQ(GdipDrawImage(graphics, AsImage(image), 3, 2), Ok); break;
          case AtI: EXPECT_EQ(GdipDrawImageI(graphics, AsImage(image), 3, 2), Ok); break;
          case Rect: EXPECT_EQ(GdipDrawImageRect(graphics, AsImage(image), 3, 2, w, h), Ok); break;
          case RectI: EXPECT_EQ(GdipDrawImageRectI(graphics, AsImage(image), 3, 2, w, h), Ok); break;
          case Points: EXPECT_EQ(GdipDrawImagePoints(graphics, AsImage(image), points, 3), Ok); break;
          case PointsI: EXPECT_EQ(GdipDrawImagePointsI(graphics, AsImage(image), pointsI, 3), Ok); break;
        }
        std::vector<ARGB> expected = background;
        for (int y = 0; y < h; ++y) {
          // The expected target is the background with the source pasted into columns 3 to 9 and
          // rows 2 to 6.
          for (int x = 0; x < w; ++x) expected[(y + 2) * tw + x + 3] = source[y * w + x];
        }
        ExpectPixels(PixelsOf(target), expected, tw);
        GdipDeleteGraphics(graphics);
        GdipDisposeImage(AsImage(target));
      }
    }
  }
  GdipDisposeImage(AsImage(image));
}

// Over a target whose pixels all read zero, drawing at whole offset (1, 1) must leave each covered
// pixel equal to its source colour premultiplied, for translucent and transparent colours too.
TEST_F(DrawImageTest, TranslucentImagesCopyOntoClearPremultipliedBitmapsExactly) {
  std::mt19937 random(5);
  const int w = 9, h = 6;
  const std::vector<ARGB> source = RandomColours(random, w * h, false);
  GpBitmap* image = BitmapOf(w, h, source);
  GpBitmap* target = MakeBitmap(w + 2, h + 2, PixelFormat32bppPARGB);
  GpGraphics* graphics = Context(target, InterpolationModeHighQualityBicubic, true);
  ASSERT_EQ(GdipDrawImageI(graphics, AsImage(image), 1, 1), Ok);
  BitmapData data;
  ASSERT_EQ(GdipBitmapLockBits(target, nullptr, ImageLockModeRead, PixelFormat32bppPARGB, &data), Ok);
  for (int y = 0; y < h + 2; ++y) {
    for (int x = 0; x < w + 2; ++x) {
      Premultiplied stored;
      // The raw premultiplied value is read straight from the locked memory, with no conversion
      // back to straight ARGB.
      std::memcpy(&stored, static_cast<std::uint8_t*>(data.Scan0) + y * data.Stride + x * 4, 4);
      // The image covers the w x h block starting at (1, 1); the one-pixel frame around it must
      // stay zero.
      const bool inside = x >= 1 && y >= 1 && x <= w && y <= h;
      EXPECT_EQ(stored, inside ? Premultiply(source[(y - 1) * w + x - 1]) : 0u) << x << "," << y;
    }
  }
  GdipBitmapUnlockBits(target, &data);
  GdipDeleteGraphics(graphics);
  GdipDisposeImage(AsImage(target));
  GdipDisposeImage(AsImage(image));
}

// Scaled, flipped, sheared and turned draws, every mode and smoothing, against the reference.
TEST_F(DrawImageTest, ScaledFlippedAndTurnedDrawsMatchTheReference) {
  struct Case {
    const char* name;
    // The same six values build the context's world matrix and, rounded through REAL, the
    // reference landing.
    std::array<double, 6> world;  // also set on the context
    std::array<GpPointF, 3> corners;
  };
  const int w = 11, h = 7, tw = 30, th = 26;
  // Cosine and sine of the angle the 30-degree case is named for.
  const double c = std::cos(0.5235987755982988), s = std::sin(0.5235987755982988);
  // Corners are in device units when the world is the identity; "enlarged 2.3 x 3.1" spans 26.55 -
  // 1.25 = 25.3 = 11 x 2.3 across and 22.2 - 0.5 = 21.7 = 7 x 3.1 down.
  const Case cases[] = {
      {"enlarged 2.3 x 3.1", kIdentity, {{{1.25f, 0.5f}, {26.55f, 0.5f}, {1.25f, 22.2f}}}},
      {"shrunk 0.37 x 0.45", kIdentity, {{{2.6f, 3.3f}, {6.67f, 3.3f}, {2.6f, 6.45f}}}},
      {"shrunk 0.23 whole", kIdentity, {{{4, 4}, {6.53f, 4}, {4, 5.61f}}}},
      {"flipped both ways", kIdentity, {{{25.5f, 20}, {3.5f, 20}, {25.5f, 3}}}},
      {"parallelogram", kIdentity, {{{3, 4}, {25, 9}, {8.5f, 21}}}},
      {"world turned 30 degrees", {c, s, -s, c, 12.5, 1.75}, {{{0, 0}, {11, 0}, {0, 7}}}},
      {"world scaled down", {0.3, 0, 0, 0.55, 7.2, 3.9}, {{{0, 0}, {22, 0}, {0, 14}}}},
  };
  // Each seed makes a fresh source and background, and VANTREL_TRACE_SEED reports which seed a
  // failure came from.
  for (const std::uint32_t seed : test_support::Seeds(1, 2)) {
    VANTREL_TRACE_SEED(seed);
    std::mt19937 random(seed);
    const std::vector<ARGB> source = RandomColours(random, w * h, false);
    const std::vector<ARGB> background = RandomColours(random, tw * th, false);
    GpBitmap* image = BitmapOf(w, h, source);
    const ReferenceImage reference = PremultipliedOf(w, h, source);
    for (const Case& test : cases) {
      for (const InterpolationMode mode : kModes) {
        for (const bool antiAlias : {false, true}) {
          SCOPED_TRACE(::testing::Message() << test.name << ", mode " << mode << ", smoothing " << antiAlias);
          GpBitmap* target = BitmapOf(tw, th, background);
          GpGraphics* graphics = Context(target, mode, antiAlias);
          GpMatrix* matrix = nullptr;
          const auto& m = test.world;
          ASSERT_EQ(GdipCreateMatrix2(static_cast<REAL>(m[0]), static_cast<REAL>(m[1]),
                                      static_cast<REAL>(m[2]), static_cast<REAL>(m[3]),
                                      static_cast<REAL>(m[4]), static_cast<REAL>(m[5]), &matrix), Ok);
          ASSERT_EQ(GdipSetWorldTransform(graphics, matrix), Ok);
          ASSERT_EQ(GdipDrawImagePoints(graphics, AsImage(image), test.corners.data(), 3), Ok);
          std::array<double, 6> world;
          // The reference takes the world values after their rounding to REAL, the precision the
          // matrix was built with, so both sides map the image through the same numbers.
          for (int i = 0; i < 6; ++i) world[i] = static_cast<REAL>(m[i]);
          ExpectPixels(PixelsOf(target),
                       ExpectedDrawing(background, tw, th, reference,
                                       LandingOf(world, test.corners, w, h), mode, antiAlias),
                       tw);
          GdipDeleteMatrix(matrix);
          GdipDeleteGraphics(graphics);
          GdipDisposeImage(AsImage(target));
        }
      }
    }
    GdipDisposeImage(AsImage(image));
  }
}

// Tall drawings are painted in bands of rows side by side; the rows where bands meet must come
// out as from one pass, edges included.
TEST_F(DrawImageTest, TallDrawingsPaintedInBandsMatchTheReference) {
  // Tall target (300 rows) so drawings reach the rows where bands meet; the slanted corners span
  // almost all of it and the upright ones nearly fill the canvas.
  const int w = 9, h = 13, tw = 37, th = 300;
  const std::array<GpPointF, 3> slanted{{{2.3f, 1.6f}, {33.7f, 9.2f}, {5.1f, 297.4f}}};
  const std::array<GpPointF, 3> upright{{{0.5f, 0.25f}, {36.75f, 0.25f}, {0.5f, 299.5f}}};
  std::mt19937 random(23);
  const std::vector<ARGB> source = RandomColours(random, w * h, false);
  const std::vector<ARGB> background = RandomColours(random, tw * th, false);
  GpBitmap* image = BitmapOf(w, h, source);
  const ReferenceImage reference = PremultipliedOf(w, h, source);
  for (const auto& corners : {slanted, upright}) {
    for (const InterpolationMode mode : {InterpolationModeBilinear, InterpolationModeHighQualityBicubic}) {
      for (const bool antiAlias : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode << ", smoothing " << antiAlias);
        GpBitmap* target = BitmapOf(tw, th, background);
        GpGraphics* graphics = Context(target, mode, antiAlias);
        ASSERT_EQ(GdipDrawImagePoints(graphics, AsImage(image), corners.data(), 3), Ok);
        ExpectPixels(PixelsOf(target),
                     ExpectedDrawing(background, tw, th, reference,
                                     LandingOf(kIdentity, corners, w, h), mode, antiAlias),
                     tw);
        GdipDeleteGraphics(graphics);
        GdipDisposeImage(AsImage(target));
      }
    }
  }
  GdipDisposeImage(AsImage(image));
}

// Raw pixels of a bitmap in its own format (24-bit ones in the low three bytes).
std::vector<std::uint32_t> RawPixelsOf(GpBitmap* bitmap, PixelFormat format) {
  BitmapData data;
  EXPECT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, format, &data), Ok);
  const int bytes = format == PixelFormat24bppRGB ? 3 : 4;
  std::vector<std::uint32_t> raw;
  for (UINT y = 0; y < data.Height; ++y) {
    for (UINT x = 0; x < data.Width; ++x) {
      std::uint32_t value = 0;
      std::memcpy(&value, static_cast<std::uint8_t*>(data.Scan0) + y * data.Stride + x * bytes, bytes);
      raw.push_back(value);
    }
  }
  EXPECT_EQ(GdipBitmapUnlockBits(bitmap, &data), Ok);
  return raw;
}

// The same translucent, sheared draw onto each of four target formats must match the fill step of
// that stored format, working on raw stored values.
TEST_F(DrawImageTest, EveryStoredFormatTakesTheFillStepOfItsOwn) {
  std::mt19937 random(19);
  const int w = 8, h = 6, tw = 17, th = 13;
  const std::vector<ARGB> source = RandomColours(random, w * h, false);
  const std::vector<ARGB> background = RandomColours(random, tw * th, false);
  GpBitmap* image = BitmapOf(w, h, source);
  const std::array<GpPointF, 3> corners{{{1.3f, 0.6f}, {15.2f, 2.1f}, {0.4f, 11.7f}}};
  const struct {
    PixelFormat code;
    StoredFormat stored;
  } formats[] = {{PixelFormat32bppARGB, StoredFormat::Argb32},
                 {PixelFormat32bppPARGB, StoredFormat::Pargb32},
                 {PixelFormat32bppRGB, StoredFormat::Rgb32},
                 {PixelFormat24bppRGB, StoredFormat::Rgb24}};
  for (const auto& format : formats) {
    SCOPED_TRACE(::testing::Message() << "format " << std::hex << format.code);
    GpBitmap* target = BitmapOf(tw, th, background, format.code);
    // Read back raw, because BitmapOf already converted the straight background into the target's
    // format; the reference starts from these stored values.
    const std::vector<std::uint32_t> before = RawPixelsOf(target, format.code);
    GpGraphics* graphics = Context(target, InterpolationModeBicubic, true);
    ASSERT_EQ(GdipDrawImagePoints(graphics, AsImage(image), corners.data(), 3), Ok);
    ExpectPixels(RawPixelsOf(target, format.code),
                 ExpectedDrawing(before, tw, th, PremultipliedOf(w, h, source),
                                 LandingOf(kIdentity, corners, w, h), InterpolationModeBicubic, true,
                                 format.stored),
                 tw);
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(AsImage(target));
  }
  GdipDisposeImage(AsImage(image));
}

// Each case draws the image with DrawImageRect on one grey bitmap and fills the same rectangle,
// moved by (-1/2, -1/2), with the image's colour on another; the two must be equal in every mode
// and smoothing.
TEST_F(DrawImageTest, SolidImageCoversWhatTheFillOfItsSquaresCovers) {
  // A drawn image covers its pixels' squares, which sit half a pixel right of and below the
  // fill model's: so a solid image equals the fill of its rectangle moved by (-1/2, -1/2).
  const int w = 6, h = 4, tw = 20, th = 14;
  // Translucent, so the result depends on compositing over the grey and not only on which pixels
  // are touched.
  const ARGB colour = 0xC0336699;
  GpBitmap* image = BitmapOf(w, h, std::vector<ARGB>(w * h, colour));
  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(colour, &brush), Ok);
  struct Case {
    REAL x, y, width, height;
  };
  // A case at the image's own size, an enlarged one, one smaller than the image, and one starting
  // off the canvas at negative coordinates.
  for (const Case& at : {Case{2.3f, 1.6f, 6, 4}, Case{3.125f, 2.875f, 13.4f, 7.7f},
                         Case{1.5f, 1.5f, 2.2f, 1.1f}, Case{-2.7f, -1.2f, 9, 9}}) {
    for (const InterpolationMode mode : kModes) {
      for (const bool antiAlias : {false, true}) {
        SCOPED_TRACE(::testing::Message() << at.x << ", " << at.y << " mode " << mode << " smoothing " << antiAlias);
        GpBitmap* drawn = MakeBitmap(tw, th);
        GpBitmap* filled = MakeBitmap(tw, th);
        GpGraphics* onDrawn = Context(drawn, mode, antiAlias);
        GpGraphics* onFilled = Context(filled, mode, antiAlias);
        ASSERT_EQ(GdipGraphicsClear(onDrawn, 0xFF808080), Ok);
        ASSERT_EQ(GdipGraphicsClear(onFilled, 0xFF808080), Ok);
        ASSERT_EQ(GdipDrawImageRect(onDrawn, AsImage(image), at.x, at.y, at.width, at.height), Ok);
        ASSERT_EQ(GdipFillRectangle(onFilled, AsBrush(brush), at.x - 0.5f, at.y - 0.5f, at.width, at.height), Ok);
        ExpectPixels(PixelsOf(drawn), PixelsOf(filled), tw);
        for (GpGraphics* graphics : {onDrawn, onFilled}) GdipDeleteGraphics(graphics);
        for (GpBitmap* bitmap : {drawn, filled}) GdipDisposeImage(AsImage(bitmap));
      }
    }
  }
  GdipDeleteBrush(AsBrush(brush));
  GdipDisposeImage(AsImage(image));
}

TEST_F(DrawImageTest, BadArgumentsAnswerAStatusAndDrawNothing) {
  GpBitmap* image = MakeBitmap(4, 4);
  GpBitmap* target = MakeBitmap(8, 8);
  GpGraphics* graphics = Context(target, InterpolationModeBilinear, false);
  const GpPointF points[4] = {{0, 0}, {4, 0}, {0, 4}, {4, 4}};
  const GpPoint pointsI[4] = {{0, 0}, {4, 0}, {0, 4}, {4, 4}};
  EXPECT_EQ(GdipDrawImage(graphics, nullptr, 0, 0), InvalidParameter);
  EXPECT_EQ(GdipDrawImage(nullptr, AsImage(image), 0, 0), InvalidParameter);
  // The points call takes exactly three points: four and two are both rejected, as is a null
  // array.
  EXPECT_EQ(GdipDrawImagePoints(graphics, AsImage(image), points, 4), InvalidParameter);
  EXPECT_EQ(GdipDrawImagePoints(graphics, AsImage(image), points, 2), InvalidParameter);
  EXPECT_EQ(GdipDrawImagePoints(graphics, AsImage(image), nullptr, 3), InvalidParameter);
  EXPECT_EQ(GdipDrawImagePointsI(graphics, AsImage(image), pointsI, 4), InvalidParameter);
  EXPECT_EQ(GdipDrawImageRect(graphics, AsImage(image), NAN, 0, 4, 4), InvalidParameter);
  // A flat destination draws nothing and is no error.
  EXPECT_EQ(GdipDrawImageRect(graphics, AsImage(image), 1, 1, 0, 4), Ok);
  BitmapData data;
  ASSERT_EQ(GdipBitmapLockBits(image, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
  // A locked source gives WrongState, and the next call shows a locked target does too.
  EXPECT_EQ(GdipDrawImage(graphics, AsImage(image), 0, 0), WrongState);
  ASSERT_EQ(GdipBitmapUnlockBits(image, &data), Ok);
  ASSERT_EQ(GdipBitmapLockBits(target, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
  EXPECT_EQ(GdipDrawImage(graphics, AsImage(image), 0, 0), WrongState);
  ASSERT_EQ(GdipBitmapUnlockBits(target, &data), Ok);
  // The target was never cleared or painted, and must still read zero after every call above, the
  // flat Ok one included.
  for (const ARGB pixel : PixelsOf(target)) EXPECT_EQ(pixel, 0u);
  GdipDeleteGraphics(graphics);
  GdipDisposeImage(AsImage(target));
  GdipDisposeImage(AsImage(image));
}

TEST_F(DrawImageTest, BitmapsOfFormatsThatCannotBePaintedGetNoContext) {
  // Painting them would write four bytes a pixel into memory laid out otherwise.
  int made = 0;
  // Two indexed formats, one 16-bit and one 64-bit; all four must be creatable, as `made` checks.
  for (const PixelFormat format : {PixelFormat1bppIndexed, PixelFormat8bppIndexed,
                                   PixelFormat16bppRGB565, PixelFormat64bppARGB}) {
    GpBitmap* bitmap = nullptr;
    if (GdipCreateBitmapFromScan0(33, 7, 0, format, nullptr, &bitmap) != Ok) continue;
    ++made;
    // Set to a non-null value first so the check below shows the failing call writes nullptr back.
    GpGraphics* graphics = reinterpret_cast<GpGraphics*>(1);
    const GpStatus status = GdipGetImageGraphicsContext(AsImage(bitmap), &graphics);
    EXPECT_NE(status, Ok) << format;
    if (IsIndexedFormat(format)) {
      // Indexed formats must fail with OutOfMemory in particular; the other two only need some
      // failure status.
      EXPECT_EQ(status, OutOfMemory);
    }
    EXPECT_EQ(graphics, nullptr);
    GdipDisposeImage(AsImage(bitmap));
  }
  EXPECT_EQ(made, 4);
}

// The bitmap is drawn onto itself one pixel right. Column 0 keeps its colour and each other column
// takes its left neighbour's old colour; reading pixels already written would smear the first
// column across each row.
TEST_F(DrawImageTest, ABitmapDrawnOntoItselfReadsItsPixelsBeforeTheDrawing) {
  std::mt19937 random(9);
  const int w = 8, h = 3;
  // Opaque, so each drawn pixel replaces the one below it outright.
  const std::vector<ARGB> pixels = RandomColours(random, w * h, true);
  GpBitmap* bitmap = BitmapOf(w, h, pixels);
  GpGraphics* graphics = Context(bitmap, InterpolationModeBicubic, true);
  ASSERT_EQ(GdipDrawImageI(graphics, AsImage(bitmap), 1, 0), Ok);
  std::vector<ARGB> expected = pixels;
  for (int y = 0; y < h; ++y) {
    for (int x = 1; x < w; ++x) expected[y * w + x] = pixels[y * w + x - 1];
  }
  ExpectPixels(PixelsOf(bitmap), expected, w);
  GdipDeleteGraphics(graphics);
  GdipDisposeImage(AsImage(bitmap));
}

// At 192 x 48 dpi drawn onto a 96 dpi target, the 4 x 2 image takes 4 x 96 / 192 = 2 pixels across
// and 2 x 96 / 48 = 4 down.
TEST_F(DrawImageTest, AnImageKeepsItsPhysicalSize) {
  GpBitmap* image = BitmapOf(4, 2, std::vector<ARGB>(8, 0xFF00FF00));
  ASSERT_EQ(GdipBitmapSetResolution(image, 192, 48), Ok);
  GpBitmap* target = MakeBitmap(10, 10);  // 96 dpi
  GpGraphics* graphics = Context(target, InterpolationModeNearestNeighbor, false);
  ASSERT_EQ(GdipDrawImageI(graphics, AsImage(image), 1, 1), Ok);
  // Half as wide, twice as tall: 2 x 4 pixels.
  const std::vector<ARGB> pixels = PixelsOf(target);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 1 && x < 3 && y >= 1 && y < 5;
      // Outside the 2 x 4 block at (1, 1) the target must keep its all-zero start.
      EXPECT_EQ(pixels[y * 10 + x], inside ? 0xFF00FF00u : 0u) << x << "," << y;
    }
  }
  GdipDeleteGraphics(graphics);
  GdipDisposeImage(AsImage(target));
  GdipDisposeImage(AsImage(image));
}

// The image wrapper's rotation, call for call: a canvas of the turned size (or the size given),
// the background filled, the source centred and turned about the canvas centre by a world
// transform, drawn at (0, 0).
struct Rotation {
  // Degrees, as passed to GdipRotateMatrix; background, mode and size are applied only when set.
  float angle = 0;
  std::optional<ARGB> background;
  std::optional<InterpolationMode> mode;
  std::optional<std::array<float, 2>> size;
  bool antiAlias = false;  // the wrapper leaves the context's smoothing as it comes
};

// Turns the corners of a (w - 1) x (h - 1) box centred on the origin and takes the larger span of
// the two diagonals in x and y; at 0 degrees 100 x 50 gives 99 x 49, and at 180 degrees 12 x 8
// gives 11 x 7.
std::array<float, 2> RotatedSize(float w, float h, int degrees) {
  // Degrees become radians in float before cos and sin are taken.
  const float r = static_cast<float>(degrees * 3.1415926535 / 180);
  const double c = std::cos(r), s = std::sin(r);
  const double x[4] = {-(w - 1) / 2.0, (w - 1) / 2.0, -(w - 1) / 2.0, (w - 1) / 2.0};
  const double y[4] = {(h - 1) / 2.0, (h - 1) / 2.0, -(h - 1) / 2.0, -(h - 1) / 2.0};
  double tx[4], ty[4];
  for (int i = 0; i < 4; ++i) {
    tx[i] = c * x[i] + s * y[i];
    ty[i] = -s * x[i] + c * y[i];
  }
  return {static_cast<float>(std::max(std::fabs(tx[3] - tx[0]), std::fabs(tx[2] - tx[1]))),
          static_cast<float>(std::max(std::fabs(ty[3] - ty[0]), std::fabs(ty[2] - ty[1])))};
}

GpBitmap* Rotate(GpBitmap* source, const Rotation& how) {
  UINT sw = 0, sh = 0;
  GdipGetImageWidth(AsImage(source), &sw);
  GdipGetImageHeight(AsImage(source), &sh);
  // The turned size uses the angle cut to whole degrees.
  const auto [cw, ch] = how.size ? *how.size
                                 : RotatedSize(static_cast<float>(sw), static_cast<float>(sh),
                                               static_cast<int>(how.angle));
  GpBitmap* canvas = nullptr;
  // The float size is cut to whole pixels for the canvas.
  EXPECT_EQ(GdipCreateBitmapFromScan0(static_cast<INT>(cw), static_cast<INT>(ch), 0,
                                      PixelFormat32bppARGB, nullptr, &canvas), Ok);
  GpGraphics* graphics = nullptr;
  EXPECT_EQ(GdipGetImageGraphicsContext(AsImage(canvas), &graphics), Ok);
  if (how.antiAlias) {
    EXPECT_EQ(GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias), Ok);
  }
  if (how.background) {
    GpSolidFill* brush = nullptr;
    EXPECT_EQ(GdipCreateSolidFill(*how.background, &brush), Ok);
    // Filled before any world transform is set, so the whole canvas takes the background in device
    // coordinates.
    EXPECT_EQ(GdipFillRectangle(graphics, AsBrush(brush), 0, 0, cw, ch), Ok);
    GdipDeleteBrush(AsBrush(brush));
  }
  if (how.mode) {
    EXPECT_EQ(GdipSetInterpolationMode(graphics, *how.mode), Ok);
  }
  GpMatrix* matrix = nullptr;
  EXPECT_EQ(GdipCreateMatrix(&matrix), Ok);
  // Each step is prepended, so points meet them last to first: moved by ((cw - sw)/2, (ch -
  // sh)/2), moved so the canvas centre is the origin, turned, then moved back. With sw = 100 and
  // cw = 99 the first move is -0.5.
  EXPECT_EQ(GdipTranslateMatrix(matrix, cw / 2, ch / 2, MatrixOrderPrepend), Ok);
  EXPECT_EQ(GdipRotateMatrix(matrix, how.angle, MatrixOrderPrepend), Ok);
  EXPECT_EQ(GdipTranslateMatrix(matrix, -cw / 2, -ch / 2, MatrixOrderPrepend), Ok);
  EXPECT_EQ(GdipTranslateMatrix(matrix, (cw - sw) / 2, (ch - sh) / 2, MatrixOrderPrepend), Ok);
  EXPECT_EQ(GdipSetWorldTransform(graphics, matrix), Ok);
  EXPECT_EQ(GdipDrawImage(graphics, AsImage(source), 0, 0), Ok);
  // The world transform is cleared before the context is deleted and the matrix freed.
  EXPECT_EQ(GdipResetWorldTransform(graphics), Ok);
  GdipDeleteMatrix(matrix);
  GdipDeleteGraphics(graphics);
  return canvas;
}

TEST_F(DrawImageTest, RotatingByNothingMakesTheCanvasOneSmallerAndSamplesBetweenPixels) {
  std::mt19937 random(11);
  const int w = 100, h = 50;
  const std::vector<ARGB> source = RandomColours(random, w * h, true);
  GpBitmap* image = BitmapOf(w, h, source);
  // Zero degrees, opaque black background, the new context's default mode and the computed 99 x 49
  // size.
  GpBitmap* turned = Rotate(image, {0, ARGB{0xFF000000}, std::nullopt, std::nullopt});
  UINT cw = 0, ch = 0;
  ASSERT_EQ(GdipGetImageWidth(AsImage(turned), &cw), Ok);
  ASSERT_EQ(GdipGetImageHeight(AsImage(turned), &ch), Ok);
  EXPECT_EQ(cw, 99u);
  EXPECT_EQ(ch, 49u);
  // Centred on the smaller canvas the source sits half a pixel up and left: every canvas pixel
  // reads the corner where four source pixels meet, bilinear as a new context is.
  const std::vector<ARGB> background(99 * 49, 0xFF000000);
  // Identity steps with origin (-0.5, -0.5): the source moved half a pixel up and left by Rotate's
  // centring.
  const Landing at{-0.5, -0.5, 1, 0, 0, 1};
  ExpectPixels(PixelsOf(turned),
               ExpectedDrawing(background, 99, 49, PremultipliedOf(w, h, source), at,
                               InterpolationModeBilinear, false),
               99);
  GdipDisposeImage(AsImage(turned));
  GdipDisposeImage(AsImage(image));
}

// Each quarter turn goes onto a canvas of exactly the turned size; pixel squares then line up, so
// every mode and smoothing must move pixels without blending. At 90 degrees the canvas is 5 x 9
// and source pixel (0, 0) lands at (4, 0).
TEST_F(DrawImageTest, QuarterTurnsOntoTheTurnedSizeMovePixelsExactly) {
  std::mt19937 random(13);
  const int w = 9, h = 5;
  const std::vector<ARGB> source = RandomColours(random, w * h, false);
  GpBitmap* image = BitmapOf(w, h, source);
  struct Turn {
    float angle;
    int cw, ch;
    // Where source pixel (i, j) lands.
    std::array<int, 2> (*to)(int i, int j);
  };
  const Turn turns[] = {
      {90, h, w, [](int i, int j) { return std::array<int, 2>{h - 1 - j, i}; }},
      {180, w, h, [](int i, int j) { return std::array<int, 2>{w - 1 - i, h - 1 - j}; }},
      {270, h, w, [](int i, int j) { return std::array<int, 2>{j, w - 1 - i}; }},
      {-90, h, w, [](int i, int j) { return std::array<int, 2>{j, w - 1 - i}; }},
  };
  for (const Turn& turn : turns) {
    for (const InterpolationMode mode : kModes) {
      for (const bool antiAlias : {false, true}) {
        SCOPED_TRACE(::testing::Message() << turn.angle << " degrees, mode " << mode << ", smoothing " << antiAlias);
        const std::array<float, 2> size{static_cast<float>(turn.cw), static_cast<float>(turn.ch)};
        GpBitmap* turned = Rotate(image, {turn.angle, std::nullopt, mode, size, antiAlias});
        // w * h entries, the same count as the cw x ch canvas in either orientation.
        std::vector<ARGB> expected(static_cast<std::size_t>(w) * h);
        for (int j = 0; j < h; ++j) {
          for (int i = 0; i < w; ++i) {
            const auto [x, y] = turn.to(i, j);
            // Drawn over a clear canvas: the colour as premultiplied arithmetic keeps it.
            expected[y * turn.cw + x] = Unpremultiply(Premultiply(source[j * w + i]));
          }
        }
        ExpectPixels(PixelsOf(turned), expected, turn.cw);
        GdipDisposeImage(AsImage(turned));
      }
    }
  }
  GdipDisposeImage(AsImage(image));
}

TEST_F(DrawImageTest, HalfATurnOnTheSmallerCanvasMatchesTheReference) {
  std::mt19937 random(17);
  const int w = 12, h = 8;
  const std::vector<ARGB> source = RandomColours(random, w * h, false);
  GpBitmap* image = BitmapOf(w, h, source);
  for (const InterpolationMode mode : kModes) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    // Half a turn onto the computed 11 x 7 canvas over an opaque background, in each mode, with
    // smoothing left as the context comes.
    GpBitmap* turned = Rotate(image, {180, ARGB{0xFF3060A0}, mode, std::nullopt});
    // Canvas 11 x 7; the source turned about its centre lands on (11.5 - u, 7.5 - v).
    const std::vector<ARGB> background(11 * 7, 0xFF3060A0);
    // Rotate's matrix moves (u, v) by (-0.5, -0.5) and then by minus the centre (5.5, 3.5), giving
    // (u - 6, v - 4); the half turn gives (6 - u, 4 - v), and adding the centre back gives origin
    // (11.5, 7.5) with steps (-1, 0) and (0, -1).
    const Landing at{11.5, 7.5, -1, 0, 0, -1};
    ExpectPixels(PixelsOf(turned),
                 ExpectedDrawing(background, 11, 7, PremultipliedOf(w, h, source), at, mode, false),
                 11);
    GdipDisposeImage(AsImage(turned));
  }
  GdipDisposeImage(AsImage(image));
}

}  // namespace
}  // namespace vantrel::platform::gdiplus::testing
