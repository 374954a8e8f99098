// Applying effects: each against a slow reference or known values, regions of interest,
// auxiliary data, and the call that makes a new bitmap.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "tests/platform/gdiplus/effect_fixture.h"
#include "tests/platform/gdiplus/effect_reference.h"

namespace vantrel::platform::gdiplus::testing {
namespace {

using EffectApplyTest = SessionTest;
using Bytes = std::vector<std::uint8_t>;

// Unit diagonal over all five rows, so the fifth row, which is multiplied by a constant 1, adds
// nothing and each channel maps to itself; tests start from it and change single entries.
ColorMatrix IdentityMatrix() {
  ColorMatrix matrix{};
  for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1;
  return matrix;
}

// The ten effects run by the first test with no parameters set, each of which must leave every
// pixel as it was.
const GUID kWorkingEffects[] = {
    BlurEffectGuid,         SharpenEffectGuid,  TintEffectGuid,
    ColorMatrixEffectGuid,  ColorLUTEffectGuid, BrightnessContrastEffectGuid,
    ColorBalanceEffectGuid, LevelsEffectGuid,   HueSaturationLightnessEffectGuid,
    ColorCurveEffectGuid,
};

// `before` is read back from the bitmap rather than taken from `picture`, so any loss from storing
// in PARGB, RGB or 24bpp is already in it and only the effect's own change is measured. A fresh
// bitmap for each effect keeps one effect's output from feeding the next.
TEST_F(EffectApplyTest, NewEffectsChangeNoPixelInAnyFormat) {
  const Picture picture = RandomPicture(13, 9, 1);
  for (const PixelFormat format :
       {PixelFormat32bppARGB, PixelFormat32bppPARGB, PixelFormat32bppRGB, PixelFormat24bppRGB}) {
    for (const GUID& guid : kWorkingEffects) {
      GpBitmap* bitmap = BitmapOf(picture, format);
      const Picture before = PictureOf(bitmap);
      CGpEffect* effect = MakeEffect(guid);
      ASSERT_EQ(GdipBitmapApplyEffect(bitmap, effect, nullptr, 0, nullptr, nullptr), Ok);
      EXPECT_EQ(PictureOf(bitmap).pixels, before.pixels)
          << std::hex << guid.Data1 << " format " << format;
      GdipDeleteEffect(effect);
      GdipDisposeImage(AsImage(bitmap));
    }
  }
}

// Each row runs one effect over a single pixel and demands the exact result. For example,
// halfAlphaPlusGreen takes 0xFF102030 to alpha 0.5*255 = 127.5, stored as 0x80, and green 0x20 +
// 0.25*255 = 95.75, stored as 0x60.
TEST_F(EffectApplyTest, KnownValues) {
  ColorMatrix swapRedBlue{};
  // The input row (r, g, b, a, 1) is multiplied by the matrix, so m[0][2] carries red into blue
  // and m[2][0] carries blue into red, while the diagonal entries keep green and alpha: 0x80123456
  // becomes 0x80563412.
  swapRedBlue.m[0][2] = swapRedBlue.m[2][0] = swapRedBlue.m[1][1] = swapRedBlue.m[3][3] = 1;
  ColorMatrix halfAlphaPlusGreen = IdentityMatrix();
  halfAlphaPlusGreen.m[3][3] = 0.5f;
  // The fifth row meets the constant 1, so m[4][1] adds a quarter of full scale to green whatever
  // the pixel holds.
  halfAlphaPlusGreen.m[4][1] = 0.25f;
  const auto curve = [](CurveAdjustments adjustment, CurveChannel channel, INT value) {
    return BytesOf(ColorCurveParams{adjustment, channel, value});
  };
  // `line` is filled with __LINE__ so that a failure names the row that produced it; `record` is
  // the raw parameter bytes for the effect.
  struct Row {
    int line;
    GUID guid;
    Bytes record;
    ARGB in;
    ARGB out;
  };
  const Row rows[] = {
      {__LINE__, BrightnessContrastEffectGuid, BytesOf(BrightnessContrastParams{255, 0}),
       0x80102030, 0x80FFFFFF},
      {__LINE__, BrightnessContrastEffectGuid, BytesOf(BrightnessContrastParams{-255, 0}),
       0xFFF0E0D0, 0xFF000000},
      {__LINE__, BrightnessContrastEffectGuid, BytesOf(BrightnessContrastParams{0, -100}),
       0xFF00FF40, 0xFF808080},
      {__LINE__, BrightnessContrastEffectGuid, BytesOf(BrightnessContrastParams{0, 100}),
       0xFF7F80FF, 0xFF00FFFF},
      {__LINE__, BrightnessContrastEffectGuid, BytesOf(BrightnessContrastParams{0, 50}),
       0xFF40A080, 0xFF01C181},
      {__LINE__, LevelsEffectGuid, BytesOf(LevelsParams{50, 0, 0}), 0xFF408020, 0xFF80FF40},
      {__LINE__, LevelsEffectGuid, BytesOf(LevelsParams{100, 0, 50}), 0xFF7FFFC0, 0xFF00FF81},
      {__LINE__, LevelsEffectGuid, BytesOf(LevelsParams{100, 100, 0}), 0xFF000040, 0xFF0000B4},
      {__LINE__, LevelsEffectGuid, BytesOf(LevelsParams{100, -100, 0}), 0xFF00FF80, 0xFF00FF10},
      {__LINE__, ColorBalanceEffectGuid, BytesOf(ColorBalanceParams{100, -100, 0}), 0xFF00C811,
       0xFF806411},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustExposure, CurveChannelAll, 85), 0x7F6480C8,
       0x7FC8FFFF},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustDensity, CurveChannelAll, -85), 0xFFC8FF00,
       0xFF91FF00},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustWhiteSaturation, CurveChannelRed, 128),
       0xFF404040, 0xFF804040},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustBlackSaturation, CurveChannelGreen, 128),
       0xFF80C080, 0xFF808180},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustHighlight, CurveChannelBlue, 100),
       0xFFC0C0C0, 0xFFC0C0FF},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustShadow, CurveChannelAll, -100), 0xFF3F0080,
       0xFF000056},
      {__LINE__, ColorMatrixEffectGuid, BytesOf(swapRedBlue), 0x80123456, 0x80563412},
      {__LINE__, ColorMatrixEffectGuid, BytesOf(halfAlphaPlusGreen), 0xFF102030, 0x80106030},
      {__LINE__, HueSaturationLightnessEffectGuid, BytesOf(HueSaturationLightnessParams{120, 0, 0}),
       0xFFFF0000, 0xFF00FF00},
      {__LINE__, HueSaturationLightnessEffectGuid,
       BytesOf(HueSaturationLightnessParams{-120, 0, 0}), 0x40FF0000, 0x400000FF},
      {__LINE__, HueSaturationLightnessEffectGuid,
       BytesOf(HueSaturationLightnessParams{0, -100, 0}), 0xFFFF0000, 0xFF808080},
      {__LINE__, HueSaturationLightnessEffectGuid,
       BytesOf(HueSaturationLightnessParams{0, 0, 100}), 0xFF123456, 0xFFFFFFFF},
      {__LINE__, HueSaturationLightnessEffectGuid,
       BytesOf(HueSaturationLightnessParams{0, 0, -100}), 0xFF123456, 0xFF000000},
      {__LINE__, TintEffectGuid, BytesOf(TintParams{0, 100}), 0xFFFFFFFF, 0xFFE2E2FF},
      {__LINE__, TintEffectGuid, BytesOf(TintParams{90, 100}), 0xFF000000, 0xFF000000},
  };
  // A 1x1 picture has no neighbours, so only the per-pixel mapping counts. In the Tint row at hue
  // 0, white has luma 255, so red and green fall by 255*0.114 to 0xE2 and blue is held at 0xFF;
  // black has luma 0 and stays black.
  for (const Row& row : rows) {
    const Picture result = Applied(FlatPicture(1, 1, row.in), row.guid, row.record);
    EXPECT_EQ(result.pixels[0], row.out)
        << std::hex << result.pixels[0] << " line " << std::dec << row.line;
  }
}

// The colour functions of the point effects, as README.md states them.
double Slope(int contrast) {
  // The slope about the midpoint 127.5 steepens as 100/(100-c) for positive levels, so 35 gives
  // about 1.54, and flattens as (100+c)/100 for negative ones, so -30 gives 0.7. Level 100 returns
  // 256 directly because the formula would divide by zero.
  if (contrast == 100) return 256;
  return contrast > 0 ? 100.0 / (100 - contrast) : (100 + contrast) / 100.0;
}
// A power curve on 0..255 with exponent 4^(-midtone/100): 45 gives about 0.54, which raises
// midtones, and -30 gives about 1.52, which lowers them. 0 and 255 stay fixed for any midtone.
double Gamma(double v, int midtone) { return 255 * std::pow(v / 255, std::pow(4, -midtone / 100.0)); }

// Each effect is compared with a per-pixel reference formula over a 16x16 random picture. each()
// applies one scalar curve to red, green and blue, while onBlue() applies it to blue alone, for
// records aimed at a single channel.
TEST_F(EffectApplyTest, PointEffectsFollowTheirFormulas) {
  struct Row {
    int line;
    GUID guid;
    Bytes record;
    std::function<Colour(Colour)> reference;
  };
  const auto each = [](std::function<double(double)> f) {
    return [f](Colour c) { return Colour{f(c.r), f(c.g), f(c.b)}; };
  };
  const auto onBlue = [](std::function<double(double)> f) {
    return [f](Colour c) { return Colour{c.r, c.g, f(c.b)}; };
  };
  const auto curve = [](CurveAdjustments adjustment, CurveChannel channel, INT value) {
    return BytesOf(ColorCurveParams{adjustment, channel, value});
  };
  // A positive level moves a channel toward 255 by level/200 of the remaining gap, and a negative
  // level moves it toward 0 by the same share: level 70 takes 100 to 100 + 155*0.35 = 154.25, and
  // level -40 takes 100 to 80.
  const auto balance = [](double v, int level) {
    return level >= 0 ? v + (255 - v) * level / 200.0 : v * (1 + level / 200.0);
  };
  // Brightness is added first and clamped to 0..255, then contrast scales about 127.5, by 0.7 for
  // -30 and by 100/40 = 2.5 for 60. In the second levels row the third value, 60, is above the
  // first, 30, so the curve collapses to a step at 60% of 255 = 153. Exposure multiplies by
  // 2^(level/85), and density applies the same factor to the distance from 255. White saturation
  // 200 stretches 0..200 over 0..255, and black saturation 30 stretches 30..255.
  const Row rows[] = {
      {__LINE__, BrightnessContrastEffectGuid, BytesOf(BrightnessContrastParams{40, -30}),
       each([](double v) { return (std::min(v + 40, 255.0) - 127.5) * 0.7 + 127.5; })},
      {__LINE__, BrightnessContrastEffectGuid, BytesOf(BrightnessContrastParams{-70, 60}),
       each([](double v) { return (std::max(v - 70, 0.0) - 127.5) * 2.5 + 127.5; })},
      {__LINE__, LevelsEffectGuid, BytesOf(LevelsParams{90, -30, 20}), each([](double v) {
         // 51 and 229.5 are 20% and 90% of 255, taken from the third and first values of the
         // record; the stretched value then passes through Gamma with the middle value.
         return Gamma(std::clamp((v - 51) / (229.5 - 51), 0.0, 1.0) * 255, -30);
       })},
      {__LINE__, LevelsEffectGuid, BytesOf(LevelsParams{30, 0, 60}),
       each([](double v) { return v > 153 ? 255.0 : 0.0; })},
      {__LINE__, ColorBalanceEffectGuid, BytesOf(ColorBalanceParams{-40, 25, 70}),
       [&](Colour c) { return Colour{balance(c.r, -40), balance(c.g, 25), balance(c.b, 70)}; }},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustExposure, CurveChannelAll, -100),
       each([](double v) { return v * std::pow(2, -100 / 85.0); })},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustDensity, CurveChannelBlue, 200),
       onBlue([](double v) { return 255 - (255 - v) * std::pow(2, -200 / 85.0); })},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustContrast, CurveChannelAll, 35),
       each([](double v) { return (v - 127.5) * Slope(35) + 127.5; })},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustHighlight, CurveChannelAll, -60),
       each([](double v) {
         // Highlight moves the three-quarter point 191.25 down by 0.6 of a quarter range, to 153,
         // and joins it with straight lines to 0 and to 255.
         const double y = 191.25 - 0.6 * 63.75;
         return v <= 191.25 ? v * y / 191.25 : y + (v - 191.25) * (255 - y) / 63.75;
       })},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustShadow, CurveChannelAll, 80),
       each([](double v) {
         // Shadow lifts the quarter point 63.75 by 0.8 of a quarter range, to 114.75, with a
         // straight segment on either side of it.
         const double y = 63.75 + 0.8 * 63.75;
         return v <= 63.75 ? v * y / 63.75 : y + (v - 63.75) * (255 - y) / 191.25;
       })},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustMidtone, CurveChannelAll, 45),
       each([](double v) { return Gamma(v, 45); })},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustWhiteSaturation, CurveChannelAll, 200),
       each([](double v) { return v * 255 / 200; })},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustBlackSaturation, CurveChannelBlue, 30),
       onBlue([](double v) { return (v - 30) * 255 / 225; })},
  };
  const Picture picture = RandomPicture(16, 16, 7);
  for (const Row& row : rows) {
    const Picture result = Applied(picture, row.guid, row.record);
    // One level of difference per channel is allowed; a failure shows the first pixel that is off
    // and the row's source line.
    EXPECT_EQ(Difference(result, MapPixels(picture, row.reference), 1), "") << "line " << row.line;
  }
}

// Four random tables must be applied exactly, with no tolerance: the expected picture indexes each
// channel of each pixel into that channel's own table.
TEST_F(EffectApplyTest, LookupTablesMapEveryChannelExactly) {
  std::mt19937 random(11);
  ColorLUTParams tables;
  // The aux-data test later expects the effect's handed-out tables to equal this record byte for
  // byte, in the order blue, green, red, alpha.
  for (BYTE* table : {tables.lutB, tables.lutG, tables.lutR, tables.lutA}) {
    for (int v = 0; v < 256; ++v) table[v] = static_cast<BYTE>(random());
  }
  Picture picture = RandomPicture(20, 12, 5);
  const Picture result = Applied(picture, ColorLUTEffectGuid, BytesOf(tables));
  for (ARGB& p : picture.pixels) {
    p = ArgbOf(tables.lutA[AlphaOf(p)], tables.lutR[RedOf(p)], tables.lutG[GreenOf(p)],
               tables.lutB[BlueOf(p)]);
  }
  EXPECT_EQ(result.pixels, picture.pixels);
}

// Each pixel, scaled to 0..1, becomes the row (r, g, b, a, 1), which is multiplied by the 5x5
// matrix. Column j gives output channel j in the same r, g, b, a order, and the fifth row adds a
// constant. Entries drawn from [-1, 1.5) put many sums outside 0..1.
TEST_F(EffectApplyTest, ColourMatrixIsTheRowTimesTheMatrix) {
  std::mt19937 random(13);
  std::uniform_real_distribution<float> entry(-1.0f, 1.5f);
  ColorMatrix matrix;
  for (auto& row : matrix.m) {
    for (REAL& value : row) value = entry(random);
  }
  Picture picture = RandomPicture(20, 12, 6);
  const Picture result = Applied(picture, ColorMatrixEffectGuid, BytesOf(matrix));
  for (ARGB& p : picture.pixels) {
    const double in[5] = {RedOf(p) / 255.0, GreenOf(p) / 255.0, BlueOf(p) / 255.0,
                          AlphaOf(p) / 255.0, 1};
    int out[4];
    for (int j = 0; j < 4; ++j) {
      double sum = 0;
      for (int i = 0; i < 5; ++i) sum += in[i] * matrix.m[i][j];
      out[j] = Round255(sum * 255);
    }
    // out holds r, g, b, a in that order, so alpha for ArgbOf comes from out[3].
    p = ArgbOf(out[3], out[0], out[1], out[2]);
  }
  EXPECT_EQ(Difference(result, picture, 1), "");
}

// Each anchor's tint colour t is in 0..1. Every pixel moves by k*(t - grey), where grey is t's own
// luma and k is amount/100 of the pixel's luma. Since t - grey has zero luma, the pixel's luma is
// kept before clamping, black stays black, and a negative amount pushes toward the opposite
// colour. Hues 180 and -180 name the same yellow.
TEST_F(EffectApplyTest, TintFollowsTheDocumentedColourWheel) {
  // The wheel's documented anchors, from the hue to the colour it names.
  struct Anchor {
    INT hue;
    Colour colour;
  };
  const Anchor anchors[] = {{0, {0, 0, 1}},   {60, {0, 1, 1}},    {120, {0, 1, 0}}, {180, {1, 1, 0}},
                            {-180, {1, 1, 0}}, {-120, {1, 0, 0}}, {-60, {1, 0, 1}}};
  const Picture picture = RandomPicture(12, 10, 8);
  for (const Anchor& anchor : anchors) {
    // Each anchor is tried at a full amount, a negative amount and a partial one.
    for (const INT amount : {100, -45, 30}) {
      const Colour& t = anchor.colour;
      const double grey = 0.299 * t.r + 0.587 * t.g + 0.114 * t.b;
      const Picture expected = MapPixels(picture, [&](Colour c) {
        const double luma = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
        const double k = amount / 100.0 * luma;
        return Colour{c.r + k * (t.r - grey), c.g + k * (t.g - grey), c.b + k * (t.b - grey)};
      });
      const Picture result = Applied(picture, TintEffectGuid, BytesOf(TintParams{anchor.hue, amount}));
      EXPECT_EQ(Difference(result, expected, 1), "") << "hue " << anchor.hue << " amount " << amount;
    }
  }
}

// HSL the classic way, through the two-point "hue to channel" helper.
double HueToChannel(double p, double q, double t) {
  // t is a hue in turns, offset by up to a third either way, so one wrap is enough to bring it
  // into 0..1. From p the value rises to q over the first sixth, holds q until one half, falls
  // back until two thirds, and stays at p after that.
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 1.0 / 2) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

Colour AdjustHsl(Colour c, int hueLevel, int saturationLevel, int lightnessLevel) {
  // Works in straight 0..255 colour: it converts to hue in turns, saturation and lightness, shifts
  // hue by hueLevel degrees, scales saturation by 1 + level/100 capped at 1, and moves lightness
  // toward 0 or toward 1 by the level's share, then converts back.
  const double r = c.r / 255, g = c.g / 255, b = c.b / 255;
  const double high = std::max({r, g, b}), low = std::min({r, g, b});
  double h = 0, s = 0, l = (high + low) / 2;
  if (high != low) {
    const double d = high - low;
    // The spread is divided by the range that lightness allows, so any fully saturated colour gets
    // s = 1.
    s = l > 0.5 ? d / (2 - high - low) : d / (high + low);
    if (high == r) {
      // Adding 6 when green is below blue keeps red-dominant hues in 0..6 rather than letting them
      // go negative.
      h = (g - b) / d + (g < b ? 6 : 0);
    } else if (high == g) {
      h = (b - r) / d + 2;
    } else {
      h = (r - g) / d + 4;
    }
    h /= 6;
  }
  // Adding 1 before fmod keeps the argument positive for shifts down to -360 degrees. For example,
  // pure red shifted by +120 lands on h = 1/3, which is green, as in KnownValues.
  h = std::fmod(h + hueLevel / 360.0 + 1, 1.0);
  s = std::min(1.0, s * (1 + saturationLevel / 100.0));
  l = lightnessLevel < 0 ? l * (1 + lightnessLevel / 100.0) : l + (1 - l) * lightnessLevel / 100.0;
  // Zero saturation, from a grey input or a -100 level, gives l in every channel.
  if (s == 0) return {l * 255, l * 255, l * 255};
  const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  const double p = 2 * l - q;
  return {HueToChannel(p, q, h + 1.0 / 3) * 255, HueToChannel(p, q, h) * 255,
          HueToChannel(p, q, h - 1.0 / 3) * 255};
}

TEST_F(EffectApplyTest, HueSaturationLightnessAgreesWithTheClassicHslModel) {
  // Six sets cover positive and negative hue shifts, raised and lowered saturation, and lightness
  // at both extremes.
  const HueSaturationLightnessParams cases[] = {
      {45, 0, 0}, {-170, 30, 0}, {0, -60, 25}, {180, 100, -40}, {-90, 0, 100}, {10, 50, -100}};
  const Picture picture = RandomPicture(16, 12, 9);
  for (const HueSaturationLightnessParams& p : cases) {
    const Picture expected = MapPixels(picture, [&](Colour c) {
      return AdjustHsl(c, p.hueLevel, p.saturationLevel, p.lightnessLevel);
    });
    const Picture result = Applied(picture, HueSaturationLightnessEffectGuid, BytesOf(p));
    EXPECT_EQ(Difference(result, expected, 1), "")
        << p.hueLevel << " " << p.saturationLevel << " " << p.lightnessLevel;
  }
}

TEST_F(EffectApplyTest, BlurIsTheGaussianOfPremultipliedColour) {
  // Small and large radii are each tried with edge expansion off and on against ReferenceBlur,
  // allowing one level per channel.
  const Picture picture = RandomPicture(17, 11, 21);
  for (const float radius : {0.5f, 1.0f, 2.5f, 4.0f}) {
    for (const BOOL expandEdge : {0, 1}) {
      const Picture result =
          Applied(picture, BlurEffectGuid, BytesOf(BlurParams{radius, expandEdge}));
      EXPECT_EQ(Difference(result, ReferenceBlur(picture, radius, expandEdge, 0), 1), "")
          << "radius " << radius << " expandEdge " << expandEdge;
    }
  }
}

TEST_F(EffectApplyTest, BlurKeepsFlatColourFlatAndTransparentColourOut) {
  const Picture flat = FlatPicture(30, 20, 0xC0336699);
  // Without soft edges a uniform picture averages to itself exactly, even at radius 7.
  EXPECT_EQ(Applied(flat, BlurEffectGuid, BytesOf(BlurParams{7, 0})).pixels, flat.pixels);
  // With soft edges the corner fades and the middle keeps its colour.
  const Picture soft = Applied(flat, BlurEffectGuid, BytesOf(BlurParams{3, 1}));
  // At radius 3 the corner loses more than half its alpha, while (15, 10) lies far enough from
  // every edge to stay exact.
  EXPECT_LT(AlphaOf(soft.At(0, 0)), 0xC0 / 2);
  EXPECT_EQ(soft.At(15, 10), 0xC0336699u);

  // The left half is transparent red, which must not tint the opaque blue.
  Picture halves = FlatPicture(12, 6, 0xFF0000FF);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) halves.At(x, y) = 0x00FF0000;
  }
  const Picture blurred = Applied(halves, BlurEffectGuid, BytesOf(BlurParams{3, 0}));
  // (5, 3) is in the last transparent column, next to the blue, so the blur must give it some
  // coverage.
  EXPECT_GT(AlphaOf(blurred.At(5, 3)), 0);
  for (const ARGB p : blurred.pixels) {
    // Fully transparent results carry no colour and are skipped. Every other pixel must be pure
    // blue, which holds only if transparent red adds nothing to the colour average.
    if (AlphaOf(p) == 0) continue;
    EXPECT_EQ(p & 0x00FFFFFF, 0x0000FFu) << std::hex << p;
  }
}

TEST_F(EffectApplyTest, SharpenIsAnUnsharpMask) {
  // Two radii and two amounts are compared with ReferenceSharpen. A flat picture must then come
  // back unchanged, because its blur equals itself.
  const Picture picture = RandomPicture(15, 12, 31);
  for (const float radius : {1.0f, 3.0f}) {
    for (const float amount : {50.0f, 100.0f}) {
      const Picture result =
          Applied(picture, SharpenEffectGuid, BytesOf(SharpenParams{radius, amount}));
      EXPECT_EQ(Difference(result, ReferenceSharpen(picture, radius, amount), 1), "")
          << "radius " << radius << " amount " << amount;
    }
  }
  const Picture flat = FlatPicture(9, 9, 0x80402010);
  EXPECT_EQ(Applied(flat, SharpenEffectGuid, BytesOf(SharpenParams{4, 100})).pixels, flat.pixels);
}

// One changing record per working effect.
struct Changing {
  // name labels failures through SCOPED_TRACE; record is passed to MakeEffect as it stands.
  const char* name;
  GUID guid;
  Bytes record;
  bool tables;  // a point effect, which hands out its tables
};

// Each record is chosen so that its effect changes pixels; `tables` is set for exactly five of
// them, the ones expected to hand out a 1024-byte table block.
std::vector<Changing> ChangingEffects() {
  ColorMatrix matrix = IdentityMatrix();
  matrix.m[0][1] = 0.5f;
  ColorLUTParams lut;
  for (int v = 0; v < 256; ++v) {
    lut.lutB[v] = static_cast<BYTE>(v / 2);
    lut.lutG[v] = static_cast<BYTE>(255 - v);
    lut.lutR[v] = static_cast<BYTE>(v * v / 255);
    // v | 1 makes every alpha entry odd, so no output alpha is 0.
    lut.lutA[v] = static_cast<BYTE>(v | 1);
  }
  return {
      {"blur", BlurEffectGuid, BytesOf(BlurParams{2, 0}), false},
      {"sharpen", SharpenEffectGuid, BytesOf(SharpenParams{2, 80}), false},
      {"tint", TintEffectGuid, BytesOf(TintParams{30, 60}), false},
      {"matrix", ColorMatrixEffectGuid, BytesOf(matrix), false},
      {"hsl", HueSaturationLightnessEffectGuid, BytesOf(HueSaturationLightnessParams{40, 20, 5}),
       false},
      {"lut", ColorLUTEffectGuid, BytesOf(lut), true},
      {"brightness", BrightnessContrastEffectGuid, BytesOf(BrightnessContrastParams{30, 20}),
       true},
      {"balance", ColorBalanceEffectGuid, BytesOf(ColorBalanceParams{20, -30, 40}), true},
      {"levels", LevelsEffectGuid, BytesOf(LevelsParams{80, 10, 10}), true},
      {"curve", ColorCurveEffectGuid,
       BytesOf(ColorCurveParams{AdjustMidtone, CurveChannelGreen, 60}), true},
  };
}

// For each effect and region, the in-place call may change only the clipped region, and what it
// writes there must match a new bitmap made from that region alone. The regions are one inside,
// one crossing two edges, and the single bottom-right pixel.
TEST_F(EffectApplyTest, ARegionOfInterestIsTheWholeInputAndNothingElseChanges) {
  const Picture picture = RandomPicture(19, 14, 41);
  const RECT rois[] = {{3, 2, 11, 9}, {-5, 6, 7, 40}, {18, 13, 19, 14}};
  for (const Changing& row : ChangingEffects()) {
    for (const RECT& roi : rois) {
      SCOPED_TRACE(::testing::Message() << row.name << " roi " << roi.left << "," << roi.top);
      // Clip to the 19x14 picture: {-5, 6, 7, 40} becomes {0, 6, 7, 14}.
      const int left = std::max(0, roi.left), top = std::max(0, roi.top);
      const int right = std::min(19, roi.right), bottom = std::min(14, roi.bottom);
      GpBitmap* bitmap = BitmapOf(picture);
      CGpEffect* effect = MakeEffect(row.guid, row.record);
      RECT asked = roi;
      ASSERT_EQ(GdipBitmapApplyEffect(bitmap, effect, &asked, 0, nullptr, nullptr), Ok);
      const Picture result = PictureOf(bitmap);

      // The same region through the call that makes a new bitmap.
      GpBitmap* made = nullptr;
      RECT covered{};
      // This call runs on the already changed `bitmap` and is used only for the covered rectangle,
      // whose left and bottom must be the clipped ones.
      ASSERT_EQ(GdipBitmapCreateApplyEffect(&bitmap, 1, effect, &asked, &covered, &made, 0,
                                            nullptr, nullptr),
                Ok);
      EXPECT_EQ(covered.left, left);
      EXPECT_EQ(covered.bottom, bottom);
      GdipDisposeImage(AsImage(made));
      // A fresh copy is needed because `bitmap` was changed in place; the call must also leave
      // this source untouched.
      GpBitmap* original = BitmapOf(picture);
      ASSERT_EQ(GdipBitmapCreateApplyEffect(&original, 1, effect, &asked, nullptr, &made, 0,
                                            nullptr, nullptr),
                Ok);
      const Picture region = PictureOf(made);
      EXPECT_EQ(PictureOf(original).pixels, picture.pixels);
      ASSERT_EQ(region.width, right - left);
      ASSERT_EQ(region.height, bottom - top);
      for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 19; ++x) {
          const bool inside = x >= left && x < right && y >= top && y < bottom;
          // Inside the region the in-place result equals the new bitmap shifted by the region's
          // corner; outside it equals the original picture.
          const ARGB expected = inside ? region.At(x - left, y - top) : picture.At(x, y);
          ASSERT_EQ(result.At(x, y), expected) << x << ", " << y;
        }
      }
      GdipDisposeImage(AsImage(made));
      GdipDisposeImage(AsImage(original));
      GdipDeleteEffect(effect);
      GdipDisposeImage(AsImage(bitmap));
    }
  }
}

TEST_F(EffectApplyTest, EmptyOrMissedRegionsAndBadInputsAreRefused) {
  const Picture picture = RandomPicture(8, 6, 2);
  GpBitmap* bitmap = BitmapOf(picture);
  CGpEffect* effect = MakeEffect(BrightnessContrastEffectGuid,
                                 BytesOf(BrightnessContrastParams{100, 0}));
  // Each region is empty either as given or after clipping: zero width, inverted, starting at the
  // right edge, or ending at the top-left corner.
  for (RECT roi : {RECT{2, 2, 2, 5}, RECT{3, 4, 1, 5}, RECT{8, 0, 12, 6}, RECT{-4, -4, 0, 0}}) {
    EXPECT_EQ(GdipBitmapApplyEffect(bitmap, effect, &roi, 0, nullptr, nullptr), InvalidParameter);
    // made starts non-null so that the check below shows a failing call clears it.
    GpBitmap* made = reinterpret_cast<GpBitmap*>(1);
    EXPECT_EQ(GdipBitmapCreateApplyEffect(&bitmap, 1, effect, &roi, nullptr, &made, 0, nullptr,
                                          nullptr),
              InvalidParameter);
    EXPECT_EQ(made, nullptr);
  }
  GpBitmap* made = nullptr;
  GpBitmap* two[] = {bitmap, bitmap};
  // Only a count of one input bitmap is accepted, so counts of 2 and 0, a null array and a null
  // output are all refused.
  EXPECT_EQ(GdipBitmapCreateApplyEffect(two, 2, effect, nullptr, nullptr, &made, 0, nullptr,
                                        nullptr),
            InvalidParameter);
  EXPECT_EQ(GdipBitmapCreateApplyEffect(two, 0, effect, nullptr, nullptr, &made, 0, nullptr,
                                        nullptr),
            InvalidParameter);
  EXPECT_EQ(GdipBitmapCreateApplyEffect(nullptr, 1, effect, nullptr, nullptr, &made, 0, nullptr,
                                        nullptr),
            InvalidParameter);
  EXPECT_EQ(GdipBitmapCreateApplyEffect(two, 1, effect, nullptr, nullptr, nullptr, 0, nullptr,
                                        nullptr),
            InvalidParameter);
  EXPECT_EQ(made, nullptr);
  // Data wanted but nowhere to put it.
  void* aux = nullptr;
  INT auxSize = 0;
  // Asking for aux data (1) needs both the pointer and the size to be given.
  EXPECT_EQ(GdipBitmapApplyEffect(bitmap, effect, nullptr, 1, nullptr, &auxSize), InvalidParameter);
  EXPECT_EQ(GdipBitmapApplyEffect(bitmap, effect, nullptr, 1, &aux, nullptr), InvalidParameter);
  // A locked bitmap is busy.
  BitmapData data;
  // While the bits are locked, the effect must refuse with WrongState.
  ASSERT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data),
            Ok);
  EXPECT_EQ(GdipBitmapApplyEffect(bitmap, effect, nullptr, 0, nullptr, nullptr), WrongState);
  EXPECT_EQ(GdipBitmapUnlockBits(bitmap, &data), Ok);
  // The brightness record would change the pixels, so unchanged pixels show that none of the
  // refused calls ran the effect.
  EXPECT_EQ(PictureOf(bitmap).pixels, picture.pixels);
  GdipDeleteEffect(effect);
  GdipDisposeImage(AsImage(bitmap));
}

TEST_F(EffectApplyTest, PointEffectsHandOutTheTablesTheyApplied) {
  const Picture picture = RandomPicture(16, 16, 51);
  for (const Changing& row : ChangingEffects()) {
    SCOPED_TRACE(row.name);
    GpBitmap* bitmap = BitmapOf(picture);
    CGpEffect* effect = MakeEffect(row.guid, row.record);
    // Both outputs start at values no call leaves behind, so each must be written.
    void* aux = reinterpret_cast<void*>(1);
    INT auxSize = -1;
    ASSERT_EQ(GdipBitmapApplyEffect(bitmap, effect, nullptr, 1, &aux, &auxSize), Ok);
    const Picture result = PictureOf(bitmap);
    if (!row.tables) {
      EXPECT_EQ(aux, nullptr);
      EXPECT_EQ(auxSize, 0);
    } else {
      ASSERT_NE(aux, nullptr);
      ASSERT_EQ(auxSize, 1024);
      // Blue, green, red, alpha: 256 entries each.
      const auto* tables = static_cast<const BYTE*>(aux);
      Picture looked = picture;
      for (ARGB& p : looked.pixels) {
        p = ArgbOf(tables[768 + AlphaOf(p)], tables[512 + RedOf(p)], tables[256 + GreenOf(p)],
                   tables[BlueOf(p)]);
      }
      EXPECT_EQ(result.pixels, looked.pixels);
      if (row.guid == ColorLUTEffectGuid) {
        // For the LUT effect the block must be the record itself.
        EXPECT_EQ(Bytes(tables, tables + 1024), row.record);
      }
      // The caller owns the block and releases it with GdipFree.
      GdipFree(aux);
    }
    // Without asking, nothing is handed out, whatever the pointers held.
    aux = reinterpret_cast<void*>(1);
    auxSize = 7;
    ASSERT_EQ(GdipBitmapApplyEffect(bitmap, effect, nullptr, 0, &aux, &auxSize), Ok);
    EXPECT_EQ(aux, nullptr);
    EXPECT_EQ(auxSize, 0);
    GpBitmap* made = nullptr;
    ASSERT_EQ(GdipBitmapCreateApplyEffect(&bitmap, 1, effect, nullptr, nullptr, &made, 1, &aux,
                                          &auxSize),
              Ok);
    // The new-bitmap call hands out the same block size as the in-place call.
    EXPECT_EQ(auxSize, row.tables ? 1024 : 0);
    GdipFree(aux);
    GdipDisposeImage(AsImage(made));
    GdipDeleteEffect(effect);
    GdipDisposeImage(AsImage(bitmap));
  }
}

// With soft edges the output grows by 3 pixels on each side for radius 2.2: roi {2, 1, 9, 7} gives
// covered {-1, -2, 12, 10}. The new bitmap is 32bppARGB and is compared with ReferenceBlur of the
// cropped input, passed 3, the same amount the covered rectangle grows by. The source bitmap stays
// unchanged.
TEST_F(EffectApplyTest, ABlurWithSoftEdgesMakesALargerBitmap) {
  const Picture picture = RandomPicture(10, 7, 61);
  GpBitmap* bitmap = BitmapOf(picture);
  CGpEffect* effect = MakeEffect(BlurEffectGuid, BytesOf(BlurParams{2.2f, 1}));
  RECT roi{2, 1, 9, 7};
  RECT covered{};
  GpBitmap* made = nullptr;
  ASSERT_EQ(GdipBitmapCreateApplyEffect(&bitmap, 1, effect, &roi, &covered, &made, 0, nullptr,
                                        nullptr),
            Ok);
  EXPECT_EQ(covered.left, -1);
  EXPECT_EQ(covered.top, -2);
  EXPECT_EQ(covered.right, 12);
  EXPECT_EQ(covered.bottom, 10);
  PixelFormat format = 0;
  EXPECT_EQ(GdipGetImagePixelFormat(AsImage(made), &format), Ok);
  EXPECT_EQ(format, PixelFormat32bppARGB);
  Picture input{7, 6, {}};
  // Crop rows 1..6 and columns 2..8 in row-major order to form the 7x6 input.
  for (int y = 1; y < 7; ++y) {
    for (int x = 2; x < 9; ++x) input.pixels.push_back(picture.At(x, y));
  }
  EXPECT_EQ(Difference(PictureOf(made), ReferenceBlur(input, 2.2, true, 3), 1), "");
  EXPECT_EQ(PictureOf(bitmap).pixels, picture.pixels);
  GdipDisposeImage(AsImage(made));
  GdipDeleteEffect(effect);
  GdipDisposeImage(AsImage(bitmap));
}

TEST_F(EffectApplyTest, EffectsReachEveryFormatThroughItsStraightColours) {
  ColorMatrix swapRedBlue{};
  swapRedBlue.m[0][2] = swapRedBlue.m[2][0] = swapRedBlue.m[1][1] = swapRedBlue.m[3][3] = 1;
  const Picture picture = RandomPicture(9, 5, 71);
  for (const PixelFormat format : {PixelFormat32bppPARGB, PixelFormat32bppRGB, PixelFormat24bppRGB}) {
    GpBitmap* bitmap = BitmapOf(picture, format);
    // expected is read back from the converted bitmap, so whatever each format stored is already
    // in it, and the effect must then swap red and blue exactly.
    Picture expected = PictureOf(bitmap);
    // ArgbOf takes alpha, red, green, blue, so passing blue in red's place swaps the two.
    for (ARGB& p : expected.pixels) p = ArgbOf(AlphaOf(p), BlueOf(p), GreenOf(p), RedOf(p));
    CGpEffect* effect = MakeEffect(ColorMatrixEffectGuid, BytesOf(swapRedBlue));
    ASSERT_EQ(GdipBitmapApplyEffect(bitmap, effect, nullptr, 0, nullptr, nullptr), Ok);
    EXPECT_EQ(PictureOf(bitmap).pixels, expected.pixels) << std::hex << format;
    GdipDeleteEffect(effect);
    GdipDisposeImage(AsImage(bitmap));
  }
}

}  // namespace
}  // namespace vantrel::platform::gdiplus::testing
