// The ImageWrap forwarders against the recording stand-in: the function each calls, the order
// of its arguments, its defaults, the status it stores and what it answers.
#include <gtest/gtest.h>

#include <functional>

#include "forwarding_fixture.h"
#include "graphics/effect_wrap.h"
#include "graphics/graphics_wrap.h"
#include "graphics/image_wrap.h"
#include "graphics/text_helpers.h"

namespace vantrel::graphics {
namespace {

// Distinct handle values, so each recorded argument shows which object it came from. Responders
// below also write kContext and kEffect as their answers.
constexpr NativeHandle kImage = 0x5000;
constexpr NativeHandle kOther = 0x6000;
constexpr NativeHandle kContext = 0x9000;
constexpr NativeHandle kEffect = 0xA000;
// Passed through as a plain number. The tests check only that it arrives unchanged.
constexpr std::int32_t k24bppRgb = 0x00021808;

// One table row. line names the row in traces, act runs one wrapper call and returns its answer,
// and calls lists the expected library calls. The first of those calls is the one given a status.
struct Forwarder {
  int line;
  std::function<bool(ImageWrap&)> act;
  ExpectedCalls calls;
};

// Wrappers holding handles as given, which they let go of at the end without releasing.
template <class Wrap>
struct Held {
  Wrap wrap;
  // Setting the handle directly avoids any creation call, so the recorder sees only the calls
  // under test.
  explicit Held(NativeHandle handle) { wrap.SetHandle(handle); }
  // Clearing the handle before the wrapper's destructor runs leaves it nothing to release, so no
  // dispose call enters the record after the checks.
  ~Held() { wrap.SetHandle(0); }
};

using ImageForwardingTest = ForwardingTest;

TEST_F(ImageForwardingTest, ActorsPassTheirHandleFirstAndAnswerTheStatus) {
  Held<GraphicsWrap> context(kContext);
  Held<EffectWrap> effect(kEffect);
  LockedBitmapRecord locked;
  EncoderParamList params;
  const Argument image = Address(kImage);
  const Argument any = kAnyAddress;
  // Most rows expect the image's address as the first argument. The two area clones take it after
  // the rectangle and format, which is the order the library's functions use. any accepts whatever
  // address the wrapper passes for an out-parameter.
  const std::vector<Forwarder> table = {
      {__LINE__, [](ImageWrap& i) { ImageWrap t; return i.Clone(t); },
       {{"GdipCloneImage", {image, any}}}},
      {__LINE__, [&](ImageWrap& i) { return i.SaveAdd(params); },
       {{"GdipSaveAdd", {image, any}}}},
      {__LINE__, [](ImageWrap& i) { ImageWrap t; return i.GetThumbnail(32, 24, t); },
       {{"GdipGetImageThumbnail", {image, Int(32), Int(24), any, kNull, kNull}}}},
      {__LINE__, [](ImageWrap& i) { return i.SelectActiveFrame(kFrameDimensionPage, 3); },
       {{"GdipImageSelectActiveFrame", {image, any, Int(3)}}}},
      {__LINE__, [](ImageWrap& i) { return i.RemovePropertyItem(0x010F); },
       {{"GdipRemovePropertyItem", {image, Int(0x010F)}}}},
      {__LINE__, [](ImageWrap& i) { return i.RotateFlip(6); },
       {{"GdipImageRotateFlip", {image, Int(6)}}}},
      {__LINE__, [](ImageWrap& i) { ImageWrap t; return i.CloneArea({1.5f, 2, 3, 4}, k24bppRgb, t); },
       {{"GdipCloneBitmapArea", {Real(1.5), Real(2), Real(3), Real(4), Int(k24bppRgb), image, any}}}},
      {__LINE__, [](ImageWrap& i) { ImageWrap t; return i.CloneAreaI({1, 2, 3, 4}, k24bppRgb, t); },
       {{"GdipCloneBitmapAreaI", {Int(1), Int(2), Int(3), Int(4), Int(k24bppRgb), image, any}}}},
      {__LINE__, [&](ImageWrap& i) { return i.LockBits({1, 2, 3, 4}, 3, k24bppRgb, locked); },
       {{"GdipBitmapLockBits", {image, any, Int(3), Int(k24bppRgb), any}}}},
      {__LINE__, [&](ImageWrap& i) { return i.UnlockBits(locked); },
       {{"GdipBitmapUnlockBits", {image, any}}}},
      {__LINE__, [](ImageWrap& i) { return i.SetPixel(1, 2, 0x80FF0000); },
       {{"GdipBitmapSetPixel", {image, Int(1), Int(2), Int(0x80FF0000)}}}},
      {__LINE__, [](ImageWrap& i) { return i.SetResolution(72, 300.5f); },
       {{"GdipBitmapSetResolution", {image, Real(72), Real(300.5)}}}},
      {__LINE__, [&](ImageWrap& i) { return i.ApplyEffect(effect.wrap); },
       {{"GdipBitmapApplyEffect", {image, Address(kEffect), kNull, Int(0), any, any}}}},
      {__LINE__, [&](ImageWrap& i) {
         // Aux data is switched on only for this call and then off again. The same effect serves
         // the row above and every status round, and those expect useAuxData 0 and a null region.
         effect.wrap.SetUseAuxData(true);
         const bool answer = i.ApplyEffect(effect.wrap, RectIRecord{1, 2, 3, 4});
         effect.wrap.SetUseAuxData(false);
         return answer;
       },
       {{"GdipBitmapApplyEffect", {image, Address(kEffect), any, Int(1), any, any}}}},
  };
  for (const Forwarder& row : table) {
    SCOPED_TRACE(testing::Message() << "line " << row.line);
    // Two different failures, so the answer and the stored status must follow the library rather
    // than a fixed value.
    for (const gp::GpStatus status : {gp::Ok, gp::InvalidParameter, gp::ObjectBusy}) {
      recording::ResetRecorder();
      // Only the first expected function gets the status. The answer must be true exactly when
      // that status is Ok.
      Recorder().statuses[row.calls.front().first] = status;
      // kUntouched marks the status as not yet written, so the check below proves that this call
      // stored it.
      LastGdipStatus = kUntouched;
      // A fresh wrapper each round, so state left by a failed call cannot carry into the next
      // round.
      Held<ImageWrap> held(kImage);
      EXPECT_EQ(row.act(held.wrap), status == gp::Ok);
      EXPECT_EQ(LastGdipStatus, status);
      ExpectCalls(row.calls);
    }
  }
}

TEST_F(ImageForwardingTest, CreationsReleaseFirstCallTheirFunctionAndTakeWhatItGave) {
  Held<GraphicsWrap> context(kContext);
  // 80 bytes covers the 5 rows of 16-byte stride that the CreateBitmapEx row describes.
  std::vector<std::uint8_t> pixels(80);
  const std::vector<std::uint8_t> bytes{1, 2, 3};
  platform::gdi::BITMAPINFO info;
  // Small integers cast to handles, so the recorder shows them as Address(0x100) and so on.
  const auto bitmapHandle = reinterpret_cast<platform::gdi::HBITMAP>(std::uintptr_t{0x100});
  const auto paletteHandle = reinterpret_cast<platform::gdi::HPALETTE>(std::uintptr_t{0x200});
  const auto iconHandle = reinterpret_cast<platform::gdi::HICON>(std::uintptr_t{0x300});
  const auto instance = reinterpret_cast<platform::gdi::HINSTANCE>(std::uintptr_t{0x400});
  const Argument any = kAnyAddress;
  // CreateBitmap with no pixels sends stride 0 and a null scan0, and with no format it sends
  // 0x0026200A. The bool given to the file and bytes creations picks the ICM function.
  const std::vector<Forwarder> table = {
      {__LINE__, [](ImageWrap& i) { return i.CreateFromFile("a.png"); },
       {{"GdipCreateBitmapFromFile", {any, any}}}},
      {__LINE__, [](ImageWrap& i) { return i.CreateFromFile("a.png", true); },
       {{"GdipCreateBitmapFromFileICM", {any, any}}}},
      {__LINE__, [](ImageWrap& i) { return i.CreateFromFileW(TextToWide("a.png"), false); },
       {{"GdipCreateBitmapFromFile", {any, any}}}},
      {__LINE__, [](ImageWrap& i) { return i.CreateFromFileW(TextToWide("a.png"), true); },
       {{"GdipCreateBitmapFromFileICM", {any, any}}}},
      {__LINE__, [&](ImageWrap& i) { return i.CreateFromBytes(bytes); },
       {{"GdipCreateBitmapFromStream", {any, any}}}},
      {__LINE__, [&](ImageWrap& i) { return i.CreateFromBytes(bytes, true); },
       {{"GdipCreateBitmapFromStreamICM", {any, any}}}},
      {__LINE__, [&](ImageWrap& i) { return i.CreateBitmapEx(4, 5, 16, k24bppRgb, pixels.data()); },
       {{"GdipCreateBitmapFromScan0", {Int(4), Int(5), Int(16), Int(k24bppRgb), any, any}}}},
      {__LINE__, [](ImageWrap& i) { return i.CreateBitmap(4, 5); },
       {{"GdipCreateBitmapFromScan0", {Int(4), Int(5), Int(0), Int(0x0026200A), kNull, any}}}},
      {__LINE__, [](ImageWrap& i) { return i.CreateBitmap(4, 5, k24bppRgb); },
       {{"GdipCreateBitmapFromScan0", {Int(4), Int(5), Int(0), Int(k24bppRgb), kNull, any}}}},
      {__LINE__, [&](ImageWrap& i) { return i.CreateFromGraphics(6, 7, context.wrap); },
       {{"GdipCreateBitmapFromGraphics", {Int(6), Int(7), Address(kContext), any}}}},
      {__LINE__, [&](ImageWrap& i) { return i.CreateFromGdiDib(info, pixels.data()); },
       {{"GdipCreateBitmapFromGdiDib", {any, any, any}}}},
      {__LINE__, [&](ImageWrap& i) { return i.CreateFromHBITMAP(bitmapHandle, paletteHandle); },
       {{"GdipCreateBitmapFromHBITMAP", {Address(0x100), Address(0x200), any}}}},
      {__LINE__, [&](ImageWrap& i) { return i.CreateFromHICON(iconHandle); },
       {{"GdipCreateBitmapFromHICON", {Address(0x300), any}}}},
      {__LINE__, [&](ImageWrap& i) { return i.CreateFromResource(instance, "LOGO"); },
       {{"GdipCreateBitmapFromResource", {Address(0x400), any, any}}}},
  };
  for (const Forwarder& row : table) {
    SCOPED_TRACE(testing::Message() << "line " << row.line);
    // Nothing here writes a bitmap, even on an Ok call. So the answer follows the status alone,
    // while the wrapper always ends up holding nothing.
    for (const gp::GpStatus status : {gp::Ok, gp::OutOfMemory}) {
      recording::ResetRecorder();
      const std::string function = row.calls.front().first;
      Recorder().statuses[function] = status;
      ImageWrap image;
      // The wrapper starts with a handle, so each creation can be seen disposing it before calling
      // its own function.
      image.SetHandle(kImage);
      LastGdipStatus = kUntouched;
      EXPECT_EQ(row.act(image), status == gp::Ok);
      EXPECT_EQ(LastGdipStatus, status);
      // Expected order: one dispose of the old handle, then the row's own calls.
      ExpectedCalls calls{{"GdipDisposeImage", {Address(kImage)}}};
      calls.insert(calls.end(), row.calls.begin(), row.calls.end());
      ExpectCalls(calls);
      // The library gave nothing: the old bitmap is gone and none is held.
      EXPECT_FALSE(image.IsCreated());
      EXPECT_EQ(image.GetHandle(), 0u);
    }
  }
}

TEST_F(ImageForwardingTest, CreationTakesTheLibrarysBitmapAndTheNamesArriveAsUtf16) {
  std::u16string seen;
  // Acts as the library: records the name the wrapper passed and gives back kOther as the new
  // bitmap.
  VANTREL_RESPOND(GdipCreateBitmapFromFile, [&](const gp::WCHAR* name, gp::GpBitmap** made) {
    seen = name;
    *made = reinterpret_cast<gp::GpBitmap*>(kOther);
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipCreateBitmapFromResource,
                  [&](gp::HINSTANCE, const gp::WCHAR* name, gp::GpBitmap** made) {
                    seen = name;
                    *made = reinterpret_cast<gp::GpBitmap*>(kImage);
                    return gp::Ok;
                  });
  ImageWrap image;
  // The UTF-8 bytes C3 A4 arrive as the single UTF-16 unit U+00E4, so names are converted from
  // UTF-8 and not widened byte by byte.
  EXPECT_TRUE(image.CreateFromFile("bild-\xC3\xA4.png"));
  EXPECT_EQ(seen, u"bild-\u00E4.png");
  EXPECT_EQ(image.GetHandle(), kOther);
  EXPECT_TRUE(image.IsCreated());
  const std::vector<std::uint8_t> wide = TextToWide("wide.gif");
  // This creation disposes kOther first, and the responder then hands out kOther again.
  EXPECT_TRUE(image.CreateFromFileW(wide));
  EXPECT_EQ(seen, u"wide.gif");
  // A null instance arrives as kNull, and the resource name is converted the same way as a file
  // name.
  EXPECT_TRUE(image.CreateFromResource(nullptr, "LOGO"));
  EXPECT_EQ(seen, u"LOGO");
  EXPECT_EQ(image.GetHandle(), kImage);
  // No dispose comes before the first creation, because the wrapper held nothing yet.
  ExpectCalls({{"GdipCreateBitmapFromFile", {kAnyAddress, kAnyAddress}},
               {"GdipDisposeImage", {Address(kOther)}},
               {"GdipCreateBitmapFromFile", {kAnyAddress, kAnyAddress}},
               {"GdipDisposeImage", {Address(kOther)}},
               {"GdipCreateBitmapFromResource", {kNull, kAnyAddress, kAnyAddress}}});
  // Cleared so that the wrapper's destruction makes no call after the checks.
  image.SetHandle(0);
}

TEST_F(ImageForwardingTest, FrameOperationsPassTheDimensionAsAGuid) {
  platform::GUID counted{};
  platform::GUID selected{};
  VANTREL_RESPOND(GdipImageGetFrameCount,
                  [&](gp::GpImage*, const platform::GUID* dimension, gp::UINT* count) {
                    // The dimension reaches the library as a GUID. Comparing it with the library's
                    // own constant checks the wrapper's text-to-GUID conversion.
                    counted = *dimension;
                    *count = 4;
                    return gp::Ok;
                  });
  VANTREL_RESPOND(GdipImageSelectActiveFrame,
                  [&](gp::GpImage*, const platform::GUID* dimension, gp::UINT) {
                    selected = *dimension;
                    return gp::Ok;
                  });
  Held<ImageWrap> held(kImage);
  // The answer is the count the responder wrote, 4.
  EXPECT_EQ(held.wrap.GetFrameCount(kFrameDimensionTime), 4u);
  EXPECT_EQ(counted, gp::FrameDimensionTime);
  EXPECT_TRUE(held.wrap.SelectActiveFrame(kFrameDimensionPage, 1));
  EXPECT_EQ(selected, gp::FrameDimensionPage);
}

TEST_F(ImageForwardingTest, CopiesGoToTheTargetWithoutReleasingWhatItHeld) {
  VANTREL_RESPOND(GdipCloneImage, [](gp::GpImage*, gp::GpImage** clone) {
    *clone = reinterpret_cast<gp::GpImage*>(kOther);
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipCloneBitmapAreaI, [](gp::INT, gp::INT, gp::INT, gp::INT, gp::PixelFormat,
                                           gp::GpBitmap*, gp::GpBitmap** clone) {
    *clone = reinterpret_cast<gp::GpBitmap*>(kContext);
    return gp::Ok;
  });
  Held<ImageWrap> held(kImage);
  Held<ImageWrap> target(kEffect);
  // Clone hands the new handle to target and leaves held with kImage.
  EXPECT_TRUE(held.wrap.Clone(target.wrap));
  EXPECT_EQ(target.wrap.GetHandle(), kOther);
  EXPECT_TRUE(target.wrap.IsCreated());
  EXPECT_TRUE(held.wrap.CloneAreaI({0, 0, 2, 2}, k24bppRgb, target.wrap));
  EXPECT_EQ(target.wrap.GetHandle(), kContext);
  // target held kEffect before, yet no GdipDisposeImage appears. So both copies overwrite the
  // target's handle without releasing it.
  ExpectCalls({{"GdipCloneImage", {Address(kImage), kAnyAddress}},
               {"GdipCloneBitmapAreaI",
                {Int(0), Int(0), Int(2), Int(2), Int(k24bppRgb), Address(kImage), kAnyAddress}}});
}

TEST_F(ImageForwardingTest, LockedDataTravelsBothWays) {
  // Static so that the capture-free responders can name it. Its address travels into the record
  // and back.
  static int pixels[4];
  VANTREL_RESPOND(GdipBitmapLockBits, [](gp::GpBitmap*, const gp::GpRect* rect, gp::UINT,
                                         gp::PixelFormat format, gp::BitmapData* data) {
    // The rectangle {1, 2, 3, 4} arrives as X 1, Y 2, Width 3, Height 4.
    EXPECT_EQ(rect->X, 1);
    EXPECT_EQ(rect->Height, 4);
    // A caller's buffer arrives as the caller described it.
    EXPECT_EQ(data->Stride, 12);
    *data = {3, 4, 16, format, pixels, 0x77};
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipBitmapUnlockBits, [](gp::GpBitmap*, gp::BitmapData* data) {
    // Unlock must hand back the scan0 and reserved value that Lock received, so the reserved value
    // has to be kept between the two calls even though the record exposes no check of it here.
    EXPECT_EQ(data->Scan0, pixels);
    EXPECT_EQ(data->Reserved, 0x77u);
    return gp::Ok;
  });
  Held<ImageWrap> held(kImage);
  LockedBitmapRecord data;
  // The caller's stride goes in with the lock, and the library's answer replaces it with 16.
  data.stride = 12;
  EXPECT_TRUE(held.wrap.LockBits({1, 2, 3, 4}, 5, k24bppRgb, data));
  EXPECT_EQ(data.width, 3u);
  EXPECT_EQ(data.height, 4u);
  EXPECT_EQ(data.stride, 16);
  EXPECT_EQ(data.pixelFormat, k24bppRgb);
  EXPECT_EQ(data.scan0, pixels);
  EXPECT_TRUE(held.wrap.UnlockBits(data));
}

TEST_F(ImageForwardingTest, ReadersAnswerTheValueAndLeaveSuccessInTheStatus) {
  VANTREL_RESPOND(GdipGetImageBounds, [](gp::GpImage*, gp::GpRectF* bounds, gp::GpUnit* unit) {
    *bounds = {0, 0, 10.5f, 20};
    *unit = gp::UnitPixel;
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipGetImageDimension, [](gp::GpImage*, gp::REAL* width, gp::REAL* height) {
    *width = 30;
    *height = 40.25f;
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipGetImageType, [](gp::GpImage*, gp::ImageType* type) {
    *type = gp::ImageTypeBitmap;
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipGetImageWidth, [](gp::GpImage*, gp::UINT* width) {
    *width = 640;
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipGetImageHeight, [](gp::GpImage*, gp::UINT* height) {
    *height = 480;
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipGetImageHorizontalResolution, [](gp::GpImage*, gp::REAL* dpi) {
    *dpi = 72;
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipGetImageVerticalResolution, [](gp::GpImage*, gp::REAL* dpi) {
    *dpi = 300;
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipGetImageFlags, [](gp::GpImage*, gp::UINT* flags) {
    *flags = 0x2002;
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipGetImagePixelFormat, [](gp::GpImage*, gp::PixelFormat* format) {
    *format = gp::PixelFormat8bppIndexed;
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipBitmapGetPixel, [](gp::GpBitmap*, gp::INT x, gp::INT y, gp::ARGB* colour) {
    *colour = 0xFF000000u | static_cast<gp::ARGB>(x * 16 + y);
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipCreateHBITMAPFromBitmap,
                  [](gp::GpBitmap*, gp::HBITMAP* made, gp::ARGB) {
                    *made = reinterpret_cast<gp::HBITMAP>(std::uintptr_t{0x111});
                    return gp::Ok;
                  });
  VANTREL_RESPOND(GdipCreateHICONFromBitmap, [](gp::GpBitmap*, gp::HICON* made) {
    *made = reinterpret_cast<gp::HICON>(std::uintptr_t{0x222});
    return gp::Ok;
  });
  Held<ImageWrap> held(kImage);
  ImageWrap& image = held.wrap;
  // Starts at -1 so that the check shows GetBounds wrote the unit.
  std::int32_t unit = -1;
  const RectRecord bounds = image.GetBounds(unit);
  EXPECT_EQ(bounds.width, 10.5f);
  EXPECT_EQ(bounds.height, 20);
  EXPECT_EQ(unit, gp::UnitPixel);
  const SizeRecord dimension = image.GetDimension();
  EXPECT_EQ(dimension.width, 30);
  EXPECT_EQ(dimension.height, 40.25f);
  // GetImageType answers the library's number, which is 1 for ImageTypeBitmap.
  EXPECT_EQ(image.GetImageType(), 1);
  EXPECT_EQ(image.GetWidth(), 640u);
  EXPECT_EQ(image.GetHeight(), 480u);
  EXPECT_EQ(image.GetHorizontalResolution(), 72);
  EXPECT_EQ(image.GetVerticalResolution(), 300);
  EXPECT_EQ(image.GetFlags(), 0x2002u);
  EXPECT_EQ(image.GetPixelFormat(), gp::PixelFormat8bppIndexed);
  EXPECT_EQ(image.GetPixel(2, 3), 0xFF000023u);
  // The background colour reaches the library as the last argument, 0xFFFFFFFF in the record.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(image.GetHBITMAP(0xFFFFFFFF)), 0x111u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(image.GetHICON()), 0x222u);
  // After a run of successful readers, the stored status is Ok.
  EXPECT_EQ(LastGdipStatus, gp::Ok);
  const Argument img = Address(kImage);
  const Argument any = kAnyAddress;
  ExpectCalls({{"GdipGetImageBounds", {img, any, any}},
               {"GdipGetImageDimension", {img, any, any}},
               {"GdipGetImageType", {img, any}},
               {"GdipGetImageWidth", {img, any}},
               {"GdipGetImageHeight", {img, any}},
               {"GdipGetImageHorizontalResolution", {img, any}},
               {"GdipGetImageVerticalResolution", {img, any}},
               {"GdipGetImageFlags", {img, any}},
               {"GdipGetImagePixelFormat", {img, any}},
               {"GdipBitmapGetPixel", {img, Int(2), Int(3), any}},
               {"GdipCreateHBITMAPFromBitmap", {img, any, Int(0xFFFFFFFF)}},
               {"GdipCreateHICONFromBitmap", {img, any}}});
}

TEST_F(ImageForwardingTest, ReadersAnswerZeroWhenTheLibraryWritesNothing) {
  for (const auto* function :
       {"GdipGetImageBounds", "GdipGetImageDimension", "GdipGetImageType", "GdipGetImageWidth",
        "GdipGetImageHeight", "GdipGetImageHorizontalResolution",
        "GdipGetImageVerticalResolution", "GdipGetImageFlags", "GdipGetImagePixelFormat",
        "GdipImageGetFrameCount", "GdipBitmapGetPixel", "GdipCreateHBITMAPFromBitmap",
        "GdipCreateHICONFromBitmap"}) {
    // Every reader's function fails and writes nothing, so each answer comes from the wrapper's
    // own starting value.
    Recorder().statuses[function] = gp::InvalidParameter;
  }
  ImageWrap image;  // no handle: 0 goes to the library
  // Starts at 5 so that the check shows a failed GetBounds still sets the unit to 0.
  std::int32_t unit = 5;
  const RectRecord bounds = image.GetBounds(unit);
  EXPECT_EQ(bounds.x + bounds.y + bounds.width + bounds.height, 0);
  EXPECT_EQ(unit, 0);
  EXPECT_EQ(image.GetDimension().width, 0);
  EXPECT_EQ(image.GetImageType(), 0);
  EXPECT_EQ(image.GetWidth(), 0u);
  EXPECT_EQ(image.GetHeight(), 0u);
  EXPECT_EQ(image.GetHorizontalResolution(), 0);
  EXPECT_EQ(image.GetVerticalResolution(), 0);
  EXPECT_EQ(image.GetFlags(), 0u);
  EXPECT_EQ(image.GetPixelFormat(), 0);
  EXPECT_EQ(image.GetFrameCount(kFrameDimensionPage), 0u);
  EXPECT_EQ(image.GetPixel(0, 0), 0u);
  EXPECT_EQ(image.GetHBITMAP(0), nullptr);
  EXPECT_EQ(image.GetHICON(), nullptr);
  EXPECT_EQ(LastGdipStatus, gp::InvalidParameter);
  // The 13 calls match the 13 readers, one each, so no reader skips the library when it holds no
  // handle.
  EXPECT_EQ(Recorder().calls.size(), 13u);
  for (const auto& call : Recorder().calls) {
    // The first recorded argument of every call is the null handle.
    EXPECT_EQ(std::get<const void*>(call.arguments.front()), nullptr) << call.function;
  }
}

TEST_F(ImageForwardingTest, ReleaseDisposesOnceAndAnswersItsStatus) {
  ImageWrap image;
  image.SetHandle(kImage);
  Recorder().statuses["GdipDisposeImage"] = gp::ObjectBusy;
  // A failed dispose answers false but still lets go of the handle, so IsCreated is false
  // afterwards.
  EXPECT_FALSE(image.Dispose());
  EXPECT_EQ(LastGdipStatus, gp::ObjectBusy);
  EXPECT_FALSE(image.IsCreated());
  // The second Dispose makes no library call and stores no status. The single expected call and
  // kUntouched confirm this.
  LastGdipStatus = kUntouched;
  EXPECT_FALSE(image.Dispose());
  EXPECT_EQ(LastGdipStatus, kUntouched);
  ExpectCalls({{"GdipDisposeImage", {Address(kImage)}}});
}

}  // namespace
}  // namespace vantrel::graphics
