/*
 * Test helpers that carry straight-ARGB pictures into bitmaps of a chosen pixel format and back,
 * build effects from raw parameter records, and compare pictures within a tolerance. A test
 * usually makes a picture with RandomPicture or FlatPicture, turns it into a bitmap with BitmapOf,
 * runs an effect made by MakeEffect, and reads the result back with PictureOf. Applied does that
 * whole round trip over the full picture and then releases the effect and the bitmap. Difference
 * reports the first pixel that is off, or an empty string when none is.
 */
#pragma once
// Pictures in straight ARGB moved in and out of bitmaps, and effects made with a record.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/gdiplus/gdiplus_effects.h"
#include "tests/platform/gdiplus/session_fixture.h"

namespace vantrel::platform::gdiplus::testing {

// Pixels are row-major, width*height of them, and x and y must lie inside the picture.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<ARGB> pixels;

  // The row index is widened to size_t before multiplying, so y*width is computed in size_t and
  // not in int.
  ARGB At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  ARGB& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline int AlphaOf(ARGB p) { return static_cast<int>(p >> 24); }
inline int RedOf(ARGB p) { return static_cast<int>((p >> 16) & 0xFF); }
inline int GreenOf(ARGB p) { return static_cast<int>((p >> 8) & 0xFF); }
inline int BlueOf(ARGB p) { return static_cast<int>(p & 0xFF); }
// Each argument must be in 0..255, because a larger value would spill into the next channel up.
inline ARGB ArgbOf(int a, int r, int g, int b) {
  return static_cast<ARGB>(a) << 24 | static_cast<ARGB>(r) << 16 | static_cast<ARGB>(g) << 8 |
         static_cast<ARGB>(b);
}

// Every channel uniform; a quarter of the pixels opaque, a few fully transparent.
inline Picture RandomPicture(int width, int height, unsigned seed) {
  // The same seed always gives the same picture. kind takes values 0..7: 0 and 1 force alpha to
  // 255 (a quarter of the pixels), 2 clears alpha (an eighth), and the rest keep their random
  // alpha.
  std::mt19937 random(seed);
  Picture picture{width, height, std::vector<ARGB>(static_cast<std::size_t>(width) * height)};
  for (ARGB& pixel : picture.pixels) {
    pixel = static_cast<ARGB>(random());
    const unsigned kind = random() % 8;
    if (kind < 2) pixel |= 0xFF000000u;
    if (kind == 2) pixel &= 0x00FFFFFFu;
  }
  return picture;
}

inline Picture FlatPicture(int width, int height, ARGB colour) {
  return {width, height, std::vector<ARGB>(static_cast<std::size_t>(width) * height, colour)};
}

inline GpBitmap* BitmapOf(const Picture& picture, PixelFormat format = PixelFormat32bppARGB) {
  GpBitmap* bitmap = MakeBitmap(picture.width, picture.height, format);
  BitmapData data;
  // Pixels are always written through a 32bppARGB lock whatever the storage format, so any
  // conversion to `format` is left to the bitmap.
  EXPECT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &data),
            Ok);
  for (int y = 0; y < picture.height; ++y) {
    // Rows are copied one at a time because Stride is the distance between rows in the locked data
    // and need not equal width*4.
    std::memcpy(static_cast<std::uint8_t*>(data.Scan0) + std::ptrdiff_t{data.Stride} * y,
                &picture.pixels[static_cast<std::size_t>(y) * picture.width],
                sizeof(ARGB) * picture.width);
  }
  EXPECT_EQ(GdipBitmapUnlockBits(bitmap, &data), Ok);
  return bitmap;
}

inline Picture PictureOf(GpBitmap* bitmap) {
  UINT width = 0, height = 0;
  EXPECT_EQ(GdipGetImageWidth(AsImage(bitmap), &width), Ok);
  EXPECT_EQ(GdipGetImageHeight(AsImage(bitmap), &height), Ok);
  return {static_cast<int>(width), static_cast<int>(height), PixelsOf(bitmap)};
}

template <class Record>
std::vector<std::uint8_t> BytesOf(const Record& record) {
  std::vector<std::uint8_t> bytes(sizeof(Record));
  std::memcpy(bytes.data(), &record, sizeof(Record));
  return bytes;
}

inline CGpEffect* MakeEffect(const GUID& guid, const std::vector<std::uint8_t>& parameters = {}) {
  CGpEffect* effect = nullptr;
  EXPECT_EQ(GdipCreateEffect(guid, &effect), Ok);
  // An empty record skips the set call and leaves the effect with its creation defaults, which the
  // no-parameter test depends on.
  if (!parameters.empty()) {
    EXPECT_EQ(GdipSetEffectParameters(effect, parameters.data(),
                                      static_cast<UINT>(parameters.size())),
              Ok);
  }
  return effect;
}

// The picture after the effect of `guid` with `parameters` ran over all of it in place.
inline Picture Applied(const Picture& picture, const GUID& guid,
                       const std::vector<std::uint8_t>& parameters) {
  // Each status is checked with EXPECT rather than ASSERT, so a failure is reported but the effect
  // and bitmap are still released.
  GpBitmap* bitmap = BitmapOf(picture);
  CGpEffect* effect = MakeEffect(guid, parameters);
  EXPECT_EQ(GdipBitmapApplyEffect(bitmap, effect, nullptr, 0, nullptr, nullptr), Ok);
  Picture result = PictureOf(bitmap);
  EXPECT_EQ(GdipDeleteEffect(effect), Ok);
  EXPECT_EQ(GdipDisposeImage(AsImage(bitmap)), Ok);
  return result;
}

// Where two pictures differ by more than `tolerance` in a channel: "" when nowhere. Colour is
// compared only where both pixels are more than barely visible.
inline std::string Difference(const Picture& actual, const Picture& expected, int tolerance) {
  // A size mismatch returns "size" before any pixel is read, so At never goes out of range for
  // `expected`.
  if (actual.width != expected.width || actual.height != expected.height) return "size";
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      const ARGB a = actual.At(x, y), e = expected.At(x, y);
      bool differs = std::abs(AlphaOf(a) - AlphaOf(e)) > tolerance;
      if (AlphaOf(a) > 1 && AlphaOf(e) > 1) {
        differs = differs || std::abs(RedOf(a) - RedOf(e)) > tolerance ||
                  std::abs(GreenOf(a) - GreenOf(e)) > tolerance ||
                  std::abs(BlueOf(a) - BlueOf(e)) > tolerance;
      }
      if (differs) {
        // 96 bytes hold the longest message: two coordinates and two eight-digit hex values.
        char text[96];
        std::snprintf(text, sizeof text, "at (%d, %d): %08X, expected %08X", x, y,
                      static_cast<unsigned>(a), static_cast<unsigned>(e));
        return text;
      }
    }
  }
  return "";
}

}  // namespace vantrel::platform::gdiplus::testing
