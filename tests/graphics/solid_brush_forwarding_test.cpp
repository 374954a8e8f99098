// Every SolidBrushWrap operation against the recording stand-in.
#include <gtest/gtest.h>

#include "forwarding_fixture.h"
#include "graphics/solid_brush_wrap.h"

namespace vantrel::graphics {
namespace {

// Fake handles returned by the responders. The wrapper only stores them and passes them back, so
// their values show which object each call targeted.
constexpr NativeHandle kBrush = 0x4000;
constexpr NativeHandle kClone = 0x4100;

using SolidBrushForwardingTest = ForwardingTest;

TEST_F(SolidBrushForwardingTest, EachOperationCallsItsFunction) {
  VANTREL_RESPOND(GdipCreateSolidFill, [](gp::ARGB, gp::GpSolidFill** made) {
    *made = reinterpret_cast<gp::GpSolidFill*>(kBrush);
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipCloneBrush, [](gp::GpBrush*, gp::GpBrush** clone) {
    *clone = reinterpret_cast<gp::GpBrush*>(kClone);
    return gp::Ok;
  });
  // GetColor must return this value rather than the one just set, which shows that the wrapper
  // asks the library instead of caching SetColor.
  VANTREL_RESPOND(GdipGetSolidFillColor, [](gp::GpSolidFill*, gp::ARGB* colour) {
    *colour = 0x80FF0000;
    return gp::Ok;
  });
  SolidBrushWrap brush;
  EXPECT_TRUE(brush.Create(0xFF102030));
  EXPECT_EQ(brush.GetHandle(), kBrush);
  EXPECT_TRUE(brush.SetColor(0x11223344));
  EXPECT_EQ(brush.GetColor(), 0x80FF0000u);
  // GdipGetBrushType has no responder, so it writes nothing and answers Ok.
  EXPECT_EQ(brush.GetBrushType(), 0);
  SolidBrushWrap copy;
  EXPECT_TRUE(brush.Clone(copy));
  EXPECT_EQ(copy.GetHandle(), kClone);
  EXPECT_TRUE(copy.IsCreated());
  EXPECT_TRUE(copy.Delete());
  EXPECT_TRUE(brush.Delete());
  EXPECT_FALSE(brush.IsCreated());
  // The list is in call order. Create's output address is not checked. The copy is deleted before
  // the brush, and each Delete passes its own handle.
  ExpectCalls({{"GdipCreateSolidFill", {Int(0xFF102030), kAnyAddress}},
               {"GdipSetSolidFillColor", {Address(kBrush), Int(0x11223344)}},
               {"GdipGetSolidFillColor", {Address(kBrush), kAnyAddress}},
               {"GdipGetBrushType", {Address(kBrush), kAnyAddress}},
               {"GdipCloneBrush", {Address(kBrush), kAnyAddress}},
               {"GdipDeleteBrush", {Address(kClone)}},
               {"GdipDeleteBrush", {Address(kBrush)}}});
}

TEST_F(SolidBrushForwardingTest, StatusesReachTheCaller) {
  // These statuses come back without any output being written. The brush is never created, yet
  // SetColor, GetBrushType and Clone still reach the library.
  Recorder().statuses["GdipSetSolidFillColor"] = gp::InvalidParameter;
  Recorder().statuses["GdipGetBrushType"] = gp::ObjectBusy;
  Recorder().statuses["GdipCloneBrush"] = gp::OutOfMemory;
  SolidBrushWrap brush;
  EXPECT_FALSE(brush.SetColor(1));
  EXPECT_EQ(LastGdipStatus, gp::InvalidParameter);
  EXPECT_EQ(brush.GetBrushType(), 0);
  EXPECT_EQ(LastGdipStatus, gp::ObjectBusy);
  SolidBrushWrap copy;
  EXPECT_FALSE(brush.Clone(copy));
  // A failed clone leaves the destination without a handle.
  EXPECT_FALSE(copy.IsCreated());
  EXPECT_EQ(LastGdipStatus, gp::OutOfMemory);
  // No handle: release calls nothing.
  LastGdipStatus = kUntouched;
  EXPECT_FALSE(brush.Delete());
  EXPECT_EQ(LastGdipStatus, kUntouched);
  // Only the three calls above were made; Delete on a brush without a handle added none.
  EXPECT_EQ(Recorder().calls.size(), 3u);
}

}  // namespace
}  // namespace vantrel::graphics
