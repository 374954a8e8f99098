// Effect objects: creation by GUID, parameter records, their sizes and ranges, handles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/platform/gdiplus/effect_fixture.h"

namespace vantrel::platform::gdiplus::testing {
namespace {

using EffectParametersTest = SessionTest;
using Bytes = std::vector<std::uint8_t>;

// Builds a 5×5 colour matrix that leaves colours unchanged: value-initialised to zeros, then 1 on
// each diagonal entry from m[0][0] to m[4][4].
ColorMatrix IdentityMatrix() {
  ColorMatrix matrix{};
  for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1;
  return matrix;
}

// Four 256-entry tables that each map v to v, so every lookup returns its input; this is the
// record a new colour-lookup effect must hold.
ColorLUTParams IdentityTables() {
  ColorLUTParams tables;
  for (int v = 0; v < 256; ++v) {
    tables.lutB[v] = tables.lutG[v] = tables.lutR[v] = tables.lutA[v] = static_cast<BYTE>(v);
  }
  return tables;
}

// Same as the identity tables except green, which maps v to 255 - v (0 to 255, 200 to 55), giving
// a second valid record that differs from the fresh one.
ColorLUTParams InvertingTables() {
  ColorLUTParams tables = IdentityTables();
  for (int v = 0; v < 256; ++v) tables.lutG[v] = static_cast<BYTE>(255 - v);
  return tables;
}

// One row per effect kind: the GUID it is created from, the byte size of its parameter record, and
// two records kept as raw bytes so they can be compared directly with what the effect hands back.
struct EffectCase {
  const char* name;
  GUID guid;
  UINT size;
  Bytes fresh;  // what a new effect holds
  Bytes other;  // another valid record
};

// Rows for the eleven effect kinds. Sizes are literals (8, 12, 100 for twenty-five floats, 1024
// for four tables of 256 bytes), except red eye, whose size and both records come from sizeof its
// struct and are all zero.
std::vector<EffectCase> EveryEffect() {
  // The second matrix record: the identity with m[0][0] halved and m[4][2] set to -0.25, so it
  // differs from the fresh record in two entries.
  ColorMatrix scaled = IdentityMatrix();
  scaled.m[0][0] = 0.5f;
  scaled.m[4][2] = -0.25f;
  return {
      {"blur", BlurEffectGuid, 8, BytesOf(BlurParams{0, 0}), BytesOf(BlurParams{3.5f, 1})},
      {"sharpen", SharpenEffectGuid, 8, BytesOf(SharpenParams{0, 0}),
       BytesOf(SharpenParams{2, 40})},
      {"tint", TintEffectGuid, 8, BytesOf(TintParams{0, 0}), BytesOf(TintParams{-120, 55})},
      {"red eye", RedEyeCorrectionEffectGuid, sizeof(RedEyeCorrectionParams),
       Bytes(sizeof(RedEyeCorrectionParams), 0), Bytes(sizeof(RedEyeCorrectionParams), 0)},
      {"colour matrix", ColorMatrixEffectGuid, 100, BytesOf(IdentityMatrix()), BytesOf(scaled)},
      {"colour lut", ColorLUTEffectGuid, 1024, BytesOf(IdentityTables()),
       BytesOf(InvertingTables())},
      {"brightness contrast", BrightnessContrastEffectGuid, 8,
       BytesOf(BrightnessContrastParams{0, 0}), BytesOf(BrightnessContrastParams{-30, 70})},
      {"hue saturation lightness", HueSaturationLightnessEffectGuid, 12,
       BytesOf(HueSaturationLightnessParams{0, 0, 0}),
       BytesOf(HueSaturationLightnessParams{90, -20, 10})},
      {"colour balance", ColorBalanceEffectGuid, 12, BytesOf(ColorBalanceParams{0, 0, 0}),
       BytesOf(ColorBalanceParams{10, -20, 30})},
      {"levels", LevelsEffectGuid, 12, BytesOf(LevelsParams{100, 0, 0}),
       BytesOf(LevelsParams{80, 20, 10})},
      {"colour curve", ColorCurveEffectGuid, 12,
       BytesOf(ColorCurveParams{AdjustExposure, CurveChannelAll, 0}),
       BytesOf(ColorCurveParams{AdjustShadow, CurveChannelBlue, -40})},
  };
}

// Reads an effect's current record by asking its size, then fetching exactly that many bytes. The
// buffer is pre-filled with 0xCD so bytes the call leaves unwritten show up in the comparison.
// EXPECT_EQ is used because gtest's ASSERT macros cannot be used in a function that returns a
// value.
Bytes ParametersOf(CGpEffect* effect) {
  UINT size = 0;
  EXPECT_EQ(GdipGetEffectParameterSize(effect, &size), Ok);
  Bytes bytes(size, 0xCD);
  EXPECT_EQ(GdipGetEffectParameters(effect, &size, bytes.data()), Ok);
  return bytes;
}

// For each kind: the reported size matches the table, a new effect holds the fresh record, and
// setting the other record reads back byte for byte.
TEST_F(EffectParametersTest, EachEffectStartsChangingNothingAndRoundTripsItsRecord) {
  for (const EffectCase& row : EveryEffect()) {
    SCOPED_TRACE(row.name);
    // Guards the table itself; a fresh record of the wrong length would make every later
    // comparison for that row meaningless.
    ASSERT_EQ(row.fresh.size(), row.size);
    CGpEffect* effect = nullptr;
    ASSERT_EQ(GdipCreateEffect(row.guid, &effect), Ok);
    ASSERT_NE(effect, nullptr);
    UINT size = 0;
    ASSERT_EQ(GdipGetEffectParameterSize(effect, &size), Ok);
    EXPECT_EQ(size, row.size);
    EXPECT_EQ(ParametersOf(effect), row.fresh);
    ASSERT_EQ(GdipSetEffectParameters(effect, row.other.data(), row.size), Ok);
    EXPECT_EQ(ParametersOf(effect), row.other);
    EXPECT_EQ(GdipDeleteEffect(effect), Ok);
  }
}

// Set and get accept only a byte count equal to the record size. A count one short or one over, a
// null buffer, or a null size pointer gives InvalidParameter, and a refused set leaves the fresh
// record in place.
TEST_F(EffectParametersTest, OnlyTheRecordsOwnSizeIsTaken) {
  for (const EffectCase& row : EveryEffect()) {
    SCOPED_TRACE(row.name);
    CGpEffect* effect = MakeEffect(row.guid);
    // One byte larger than the record, so passing row.size + 1 stays inside the buffer and only
    // the count is wrong.
    Bytes roomy = row.other;
    roomy.resize(row.size + 1);
    EXPECT_EQ(GdipSetEffectParameters(effect, roomy.data(), row.size - 1), InvalidParameter);
    EXPECT_EQ(GdipSetEffectParameters(effect, roomy.data(), row.size + 1), InvalidParameter);
    EXPECT_EQ(GdipSetEffectParameters(effect, nullptr, row.size), InvalidParameter);
    // Checked after all three refused sets: none of them may have written any part of the record.
    EXPECT_EQ(ParametersOf(effect), row.fresh);

    // The size goes in through a pointer and must equal the record size exactly; being large
    // enough is not sufficient.
    UINT size = row.size + 1;
    EXPECT_EQ(GdipGetEffectParameters(effect, &size, roomy.data()), InvalidParameter);
    size = row.size - 1;
    EXPECT_EQ(GdipGetEffectParameters(effect, &size, roomy.data()), InvalidParameter);
    size = row.size;
    EXPECT_EQ(GdipGetEffectParameters(effect, &size, nullptr), InvalidParameter);
    EXPECT_EQ(GdipGetEffectParameters(effect, nullptr, roomy.data()), InvalidParameter);
    EXPECT_EQ(GdipGetEffectParameterSize(effect, nullptr), InvalidParameter);
    EXPECT_EQ(GdipDeleteEffect(effect), Ok);
  }
}

// Each row sets one record on a new effect. Accepted rows read back exactly, and refused rows must
// return InvalidParameter and leave the record unchanged. Boundary pairs pin the ranges: for
// example, blur radius 255 is accepted but 255.01 and -0.01 are refused, and tint hue ±180 is
// accepted but 181 is refused.
TEST_F(EffectParametersTest, ValuesOutsideTheirDocumentedRangesAreRefusedAndChangeNothing) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float infinity = std::numeric_limits<float>::infinity();
  // Builds a colour-curve record from an adjustment, a value and a channel given as a plain int,
  // so rows can pass channel numbers outside the enum such as 4 and -1.
  const auto curve = [](CurveAdjustments adjustment, INT value, INT channel = CurveChannelAll) {
    return BytesOf(ColorCurveParams{adjustment, static_cast<CurveChannel>(channel), value});
  };
  // The identity matrix with one off-diagonal entry replaced; a huge finite value such as -1e30 is
  // accepted, while NaN and infinity are refused.
  const auto matrixWith = [](float entry) {
    ColorMatrix matrix = IdentityMatrix();
    matrix.m[2][3] = entry;
    return BytesOf(matrix);
  };
  // line holds the row's __LINE__ so a failure message names the failing row; taken says whether
  // the set must succeed.
  struct Row {
    int line;
    GUID guid;
    Bytes record;
    bool taken;
  };
  const Row rows[] = {
      {__LINE__, BlurEffectGuid, BytesOf(BlurParams{255, 0}), true},
      {__LINE__, BlurEffectGuid, BytesOf(BlurParams{255.01f, 0}), false},
      {__LINE__, BlurEffectGuid, BytesOf(BlurParams{-0.01f, 1}), false},
      {__LINE__, BlurEffectGuid, BytesOf(BlurParams{nan, 0}), false},
      {__LINE__, SharpenEffectGuid, BytesOf(SharpenParams{255, 100}), true},
      {__LINE__, SharpenEffectGuid, BytesOf(SharpenParams{256, 50}), false},
      {__LINE__, SharpenEffectGuid, BytesOf(SharpenParams{1, 100.5f}), false},
      {__LINE__, SharpenEffectGuid, BytesOf(SharpenParams{1, -1}), false},
      {__LINE__, SharpenEffectGuid, BytesOf(SharpenParams{1, nan}), false},
      {__LINE__, TintEffectGuid, BytesOf(TintParams{-180, 100}), true},
      {__LINE__, TintEffectGuid, BytesOf(TintParams{180, -100}), true},
      {__LINE__, TintEffectGuid, BytesOf(TintParams{181, 0}), false},
      {__LINE__, TintEffectGuid, BytesOf(TintParams{0, -101}), false},
      {__LINE__, BrightnessContrastEffectGuid, BytesOf(BrightnessContrastParams{-255, 100}), true},
      {__LINE__, BrightnessContrastEffectGuid, BytesOf(BrightnessContrastParams{256, 0}), false},
      {__LINE__, BrightnessContrastEffectGuid, BytesOf(BrightnessContrastParams{0, -101}), false},
      {__LINE__, HueSaturationLightnessEffectGuid,
       BytesOf(HueSaturationLightnessParams{-180, 100, -100}), true},
      {__LINE__, HueSaturationLightnessEffectGuid,
       BytesOf(HueSaturationLightnessParams{-181, 0, 0}), false},
      {__LINE__, HueSaturationLightnessEffectGuid,
       BytesOf(HueSaturationLightnessParams{0, 101, 0}), false},
      {__LINE__, HueSaturationLightnessEffectGuid,
       BytesOf(HueSaturationLightnessParams{0, 0, -101}), false},
      {__LINE__, ColorBalanceEffectGuid, BytesOf(ColorBalanceParams{-100, 100, -100}), true},
      {__LINE__, ColorBalanceEffectGuid, BytesOf(ColorBalanceParams{101, 0, 0}), false},
      {__LINE__, ColorBalanceEffectGuid, BytesOf(ColorBalanceParams{0, -101, 0}), false},
      {__LINE__, ColorBalanceEffectGuid, BytesOf(ColorBalanceParams{0, 0, 101}), false},
      {__LINE__, LevelsEffectGuid, BytesOf(LevelsParams{0, -100, 100}), true},
      {__LINE__, LevelsEffectGuid, BytesOf(LevelsParams{101, 0, 0}), false},
      {__LINE__, LevelsEffectGuid, BytesOf(LevelsParams{-1, 0, 0}), false},
      {__LINE__, LevelsEffectGuid, BytesOf(LevelsParams{100, 101, 0}), false},
      {__LINE__, LevelsEffectGuid, BytesOf(LevelsParams{100, 0, -1}), false},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustExposure, -255), true},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustExposure, 256), false},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustDensity, 255), true},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustDensity, -256), false},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustContrast, 100), true},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustContrast, 101), false},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustHighlight, -101), false},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustShadow, 101), false},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustMidtone, -100), true},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustMidtone, 101), false},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustWhiteSaturation, 0), true},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustWhiteSaturation, -1), false},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustBlackSaturation, 255), true},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustBlackSaturation, 256), false},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustBlackSaturation, 0, CurveChannelBlue), true},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustMidtone, 0, 4), false},
      {__LINE__, ColorCurveEffectGuid, curve(AdjustMidtone, 0, -1), false},
      {__LINE__, ColorCurveEffectGuid, curve(static_cast<CurveAdjustments>(8), 0), false},
      {__LINE__, ColorMatrixEffectGuid, matrixWith(-1e30f), true},
      {__LINE__, ColorMatrixEffectGuid, matrixWith(nan), false},
      {__LINE__, ColorMatrixEffectGuid, matrixWith(infinity), false},
  };
  // A new effect per row, so each row starts from the fresh record and an earlier accepted record
  // cannot hide a later refusal.
  for (const Row& row : rows) {
    CGpEffect* effect = MakeEffect(row.guid);
    // Kept so a refused set can be shown to have changed nothing.
    const Bytes before = ParametersOf(effect);
    const GpStatus status =
        GdipSetEffectParameters(effect, row.record.data(), static_cast<UINT>(row.record.size()));
    EXPECT_EQ(status, row.taken ? Ok : InvalidParameter) << "line " << row.line;
    EXPECT_EQ(ParametersOf(effect), row.taken ? row.record : before) << "line " << row.line;
    EXPECT_EQ(GdipDeleteEffect(effect), Ok);
  }
}

// Creation refuses a GUID that is not an effect, a valid GUID of another kind, and a null out
// pointer. Every effect call refuses a deleted effect, a bitmap handle cast to an effect, and
// null.
TEST_F(EffectParametersTest, UnknownGuidsAndDeadOrForeignHandlesAreRefused) {
  // A non-null start value lets the test see that a refused create writes nullptr to the out
  // pointer.
  CGpEffect* effect = reinterpret_cast<CGpEffect*>(1);
  GUID unknown = BlurEffectGuid;
  // Flipping the lowest bit of the last byte gives a GUID one bit away from a real effect's.
  unknown.Data4[7] ^= 1;
  EXPECT_EQ(GdipCreateEffect(unknown, &effect), InvalidParameter);
  EXPECT_EQ(effect, nullptr);
  // A well-formed GUID that names an image format rather than an effect.
  EXPECT_EQ(GdipCreateEffect(ImageFormatPNG, &effect), InvalidParameter);
  EXPECT_EQ(GdipCreateEffect(BlurEffectGuid, nullptr), InvalidParameter);

  // The effect is deleted right away, so its handle is dead for the loop below; the bitmap stays
  // alive.
  effect = MakeEffect(TintEffectGuid);
  GpBitmap* bitmap = MakeBitmap(4, 4);
  ASSERT_EQ(GdipDeleteEffect(effect), Ok);
  const Bytes record = BytesOf(TintParams{10, 10});
  UINT size = 8;
  Bytes out(8);
  void* aux = nullptr;
  INT auxSize = 0;
  // A live object of another kind passed as an effect; the calls must tell it apart from a real
  // effect.
  auto* bitmapAsEffect = reinterpret_cast<CGpEffect*>(bitmap);
  // The same six calls are tried against each bad handle. The bitmap handle also goes through
  // GdipDeleteEffect here, and must still be disposed of as an image at the end.
  for (CGpEffect* dead : {effect, bitmapAsEffect, static_cast<CGpEffect*>(nullptr)}) {
    EXPECT_EQ(GdipDeleteEffect(dead), InvalidParameter);
    EXPECT_EQ(GdipGetEffectParameterSize(dead, &size), InvalidParameter);
    EXPECT_EQ(GdipSetEffectParameters(dead, record.data(), 8), InvalidParameter);
    EXPECT_EQ(GdipGetEffectParameters(dead, &size, out.data()), InvalidParameter);
    EXPECT_EQ(GdipBitmapApplyEffect(bitmap, dead, nullptr, 1, &aux, &auxSize), InvalidParameter);
    GpBitmap* made = nullptr;
    EXPECT_EQ(GdipBitmapCreateApplyEffect(&bitmap, 1, dead, nullptr, nullptr, &made, 0, nullptr,
                                          nullptr),
              InvalidParameter);
    // A refused create-and-apply must leave the output bitmap null.
    EXPECT_EQ(made, nullptr);
  }
  // An effect is no image.
  CGpEffect* live = MakeEffect(TintEffectGuid);
  // The reverse of the loop: an effect handle passed where an image or bitmap is expected is
  // refused as well.
  EXPECT_EQ(GdipDisposeImage(reinterpret_cast<GpImage*>(live)), InvalidParameter);
  EXPECT_EQ(GdipBitmapApplyEffect(reinterpret_cast<GpBitmap*>(live), live, nullptr, 0, nullptr,
                                  nullptr),
            InvalidParameter);
  EXPECT_EQ(GdipDeleteEffect(live), Ok);
  // The bitmap survived being passed as an effect and is disposed of normally.
  EXPECT_EQ(GdipDisposeImage(AsImage(bitmap)), Ok);
}

// Red eye's record is the struct followed by its areas. The set size must be sizeof the struct
// plus one RECT per area, and a null areas pointer is refused. Applying the effect returns
// NotImplemented, clears the outputs and leaves the pixels unchanged.
TEST_F(EffectParametersTest, RedEyeKeepsItsAreasButCannotBeApplied) {
  CGpEffect* effect = MakeEffect(RedEyeCorrectionEffectGuid);
  RECT areas[2] = {{1, 2, 5, 6}, {7, 0, 9, 3}};
  const RedEyeCorrectionParams params{2, areas};
  // With 2 areas the size is sizeof(RedEyeCorrectionParams) + 2 * sizeof(RECT); just the struct,
  // or one RECT extra, is refused below.
  const UINT expected = sizeof(RedEyeCorrectionParams) + 2 * sizeof(RECT);
  EXPECT_EQ(GdipSetEffectParameters(effect, &params, sizeof params), InvalidParameter);
  EXPECT_EQ(GdipSetEffectParameters(effect, &params, expected + sizeof(RECT)), InvalidParameter);
  const RedEyeCorrectionParams missing{2, nullptr};
  EXPECT_EQ(GdipSetEffectParameters(effect, &missing, expected), InvalidParameter);
  ASSERT_EQ(GdipSetEffectParameters(effect, &params, expected), Ok);
  areas[0].left = 99;  // the effect holds its own copy

  UINT size = 0;
  ASSERT_EQ(GdipGetEffectParameterSize(effect, &size), Ok);
  ASSERT_EQ(size, expected);
  std::vector<std::uint8_t> buffer(size);
  ASSERT_EQ(GdipGetEffectParameters(effect, &size, buffer.data()), Ok);
  RedEyeCorrectionParams read;
  // Copies the struct head out of the byte buffer; its areas pointer is then followed to check the
  // copied rectangles.
  std::memcpy(&read, buffer.data(), sizeof read);
  ASSERT_EQ(read.numberOfAreas, 2u);
  ASSERT_NE(read.areas, nullptr);
  // Expects 1 rather than 99: the value the effect received before the caller's array was changed.
  EXPECT_EQ(read.areas[0].left, 1);
  EXPECT_EQ(read.areas[0].bottom, 6);
  EXPECT_EQ(read.areas[1].left, 7);
  EXPECT_EQ(read.areas[1].bottom, 3);
  // The returned areas pointer must point into the caller's buffer, with both RECTs ending within
  // it.
  EXPECT_GE(reinterpret_cast<std::uint8_t*>(read.areas), buffer.data());
  EXPECT_LE(reinterpret_cast<std::uint8_t*>(read.areas + 2), buffer.data() + buffer.size());

  const Picture picture = RandomPicture(10, 8, 3);
  GpBitmap* bitmap = BitmapOf(picture);
  // Non-null, non-zero starting values, so the test can see that the failing apply resets both
  // outputs.
  void* aux = reinterpret_cast<void*>(1);
  INT auxSize = 5;
  EXPECT_EQ(GdipBitmapApplyEffect(bitmap, effect, nullptr, 1, &aux, &auxSize), NotImplemented);
  EXPECT_EQ(aux, nullptr);
  EXPECT_EQ(auxSize, 0);
  EXPECT_EQ(PictureOf(bitmap).pixels, picture.pixels);
  GpBitmap* made = nullptr;
  EXPECT_EQ(GdipBitmapCreateApplyEffect(&bitmap, 1, effect, nullptr, nullptr, &made, 0, nullptr,
                                        nullptr),
            NotImplemented);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(GdipDeleteEffect(effect), Ok);
  EXPECT_EQ(GdipDisposeImage(AsImage(bitmap)), Ok);
}

// A plain TEST without the session fixture, since it starts and ends sessions itself. Creating
// before startup reports GdiplusNotInitialized, and an effect made in one session cannot be
// deleted after shutdown.
TEST(EffectSessionTest, EffectsNeedASessionAndEndWithIt) {
  CGpEffect* effect = nullptr;
  EXPECT_EQ(GdipCreateEffect(BlurEffectGuid, &effect), GdiplusNotInitialized);
  ULONG_PTR token = 0;
  GdiplusStartupInput input;
  ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
  ASSERT_EQ(GdipCreateEffect(BlurEffectGuid, &effect), Ok);
  GdiplusShutdown(token);
  EXPECT_EQ(GdipDeleteEffect(effect), GdiplusNotInitialized);
  ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
  // The handle from the ended session is unknown to the new one.
  EXPECT_EQ(GdipDeleteEffect(effect), InvalidParameter);
  GdiplusShutdown(token);
}

}  // namespace
}  // namespace vantrel::platform::gdiplus::testing
