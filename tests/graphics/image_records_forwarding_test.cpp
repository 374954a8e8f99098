// The ImageWrap operations that read or build the library's records (property items, frame
// delays and dimensions, palettes, effects' auxiliary data, the bytes behind a bitmap),
// against the recording stand-in with responders in the library's place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "forwarding_fixture.h"
#include "graphics/effect_wrap.h"
#include "graphics/image_wrap.h"
#include "platform/com/stream.h"

namespace vantrel::graphics {
namespace {

// Handle values for the image, the effect and a bitmap that a responder creates. They are distinct
// so recorded arguments can be told apart.
constexpr NativeHandle kImage = 0x5000;
constexpr NativeHandle kEffect = 0xA000;
constexpr NativeHandle kMade = 0xB000;

class ImageRecordsTest : public ForwardingTest {
 protected:
  void SetUp() override {
    ForwardingTest::SetUp();
    // image_ holds kImage in every test without any creation call being recorded.
    image_.SetHandle(kImage);
  }
  void TearDown() override {
    // Cleared before the base teardown, so the wrapper's destruction records no dispose.
    image_.SetHandle(0);
    ForwardingTest::TearDown();
  }

  // The library's answer for property `id`: an item whose value lies `valueOffset` bytes into
  // a buffer of `size` bytes.
  static void RespondWithProperty(gp::PROPID id, std::vector<std::uint8_t> value,
                                  std::size_t valueOffset, gp::WORD type = 4) {
    // The buffer size the library reports. For a 7-byte value placed 40 bytes in, this is 47, and
    // the wrapper must then offer 47 bytes of room.
    const auto size = static_cast<gp::UINT>(valueOffset + value.size());
    // Captured by copy because the responders run after this function returns. Any other id
    // answers PropertyNotFound, which the frame-delay test below relies on.
    VANTREL_RESPOND(GdipGetPropertyItemSize, [=](gp::GpImage*, gp::PROPID asked, gp::UINT* out) {
      if (asked != id) return gp::PropertyNotFound;
      *out = size;
      return gp::Ok;
    });
    VANTREL_RESPOND(GdipGetPropertyItem, [=](gp::GpImage*, gp::PROPID, gp::UINT room,
                                             gp::PropertyItem* item) {
      EXPECT_EQ(room, size);
      auto* base = reinterpret_cast<std::uint8_t*>(item);
      // The value is copied into the caller's buffer first, and then the item header points at
      // that copy inside the same buffer.
      std::memcpy(base + valueOffset, value.data(), value.size());
      *item = {id, static_cast<gp::UINT>(value.size()), type, base + valueOffset};
      return gp::Ok;
    });
  }

  ImageWrap image_;
};

TEST_F(ImageRecordsTest, GetPropertyItemReadsTheValueWhereTheItemPointsNotAtAFixedOffset) {
  const std::vector<std::uint8_t> value{'C', 'a', 'm', 'e', 'r', 'a', 0};
  // 40 bytes in: a reader that took the bytes at offset 16 would get zeros.
  RespondWithProperty(0x010F, value, 40, gp::PropertyTagTypeASCII);
  PropertyItemRecord item;
  EXPECT_TRUE(image_.GetPropertyItem(0x010F, item));
  EXPECT_EQ(item.id, 0x010F);
  EXPECT_EQ(item.length, 7);
  EXPECT_EQ(item.type, gp::PropertyTagTypeASCII);
  EXPECT_EQ(item.value, value);
  // The size is asked for first, and that same size, 47, is then offered as room.
  ExpectCalls({{"GdipGetPropertyItemSize", {Address(kImage), Int(0x010F), kAnyAddress}},
               {"GdipGetPropertyItem", {Address(kImage), Int(0x010F), Int(47), kAnyAddress}}});
}

TEST_F(ImageRecordsTest, GetPropertyItemNeverReadsOutsideTheBuffer) {
  static const std::uint8_t elsewhere[4] = {1, 2, 3, 4};
  VANTREL_RESPOND(GdipGetPropertyItemSize, [](gp::GpImage*, gp::PROPID, gp::UINT* size) {
    *size = 20;
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipGetPropertyItem,
                  [](gp::GpImage*, gp::PROPID, gp::UINT, gp::PropertyItem* item) {
                    *item = {7, 4, 1, const_cast<std::uint8_t*>(elsewhere)};
                    return gp::Ok;
                  });
  PropertyItemRecord item{0, 0, 0, {9}};
  EXPECT_TRUE(image_.GetPropertyItem(7, item));
  // The length is taken as given, but no bytes are copied from outside the buffer, and the old {9}
  // is cleared.
  EXPECT_EQ(item.length, 4);
  EXPECT_TRUE(item.value.empty());
}

TEST_F(ImageRecordsTest, GetPropertyItemLeavesTheRecordWhenTheSizeCannotBeRead) {
  Recorder().statuses["GdipGetPropertyItemSize"] = gp::PropertyNotFound;
  PropertyItemRecord item{1, 2, 3, {4, 5}};
  // Without a size there is no second call. The record keeps all its old fields, and the size
  // call's status is stored.
  EXPECT_FALSE(image_.GetPropertyItem(0x5100, item));
  EXPECT_EQ(LastGdipStatus, gp::PropertyNotFound);
  EXPECT_EQ(item.id, 1);
  EXPECT_EQ(item.value, (std::vector<std::uint8_t>{4, 5}));
  EXPECT_EQ(Recorder().calls.size(), 1u);
}

TEST_F(ImageRecordsTest, GetPropertyItemStoresTheReadsStatus) {
  RespondWithProperty(5, {1, 2}, 24);
  // Registering again for the same function replaces the earlier responder, so the size comes from
  // RespondWithProperty and the read then fails.
  VANTREL_RESPOND(GdipGetPropertyItem,
                  [](gp::GpImage*, gp::PROPID, gp::UINT, gp::PropertyItem*) {
                    return gp::InsufficientBuffer;
                  });
  PropertyItemRecord item{1, 2, 3, {4, 5}};
  EXPECT_FALSE(image_.GetPropertyItem(5, item));
  EXPECT_EQ(LastGdipStatus, gp::InsufficientBuffer);
  // The zero-filled buffer is what the record gets.
  EXPECT_EQ(item.id, 0);
  EXPECT_TRUE(item.value.empty());
}

TEST_F(ImageRecordsTest, SetPropertyItemHandsTheValueByAddressAndNeverMoreThanItHolds) {
  PropertyItemRecord item{0x0112, 6, gp::PropertyTagTypeShort, {10, 0, 20, 0, 30, 0}};
  VANTREL_RESPOND(GdipSetPropertyItem, [&](gp::GpImage*, const gp::PropertyItem* native) {
    EXPECT_EQ(native->id, 0x0112u);
    EXPECT_EQ(native->type, gp::PropertyTagTypeShort);
    // The value pointer is the record's own vector storage, not a copy of it.
    EXPECT_EQ(native->value, item.value.data());
    return gp::Ok;
  });
  EXPECT_TRUE(image_.SetPropertyItem(item));
  ExpectCalls({{"GdipSetPropertyItem", {Address(kImage), kAnyAddress}}});
  EXPECT_EQ(item.length, 6);

  // A length beyond the value: only the value's bytes go, and the record says so.
  VANTREL_RESPOND(GdipSetPropertyItem, [](gp::GpImage*, const gp::PropertyItem* item) {
    EXPECT_EQ(item->length, 6u);
    return gp::ObjectBusy;
  });
  // 1000 is more than the 6-byte value. The library sees 6, and the record is clamped to 6 even
  // though the call fails.
  item.length = 1000;
  EXPECT_FALSE(image_.SetPropertyItem(item));
  EXPECT_EQ(LastGdipStatus, gp::ObjectBusy);
  EXPECT_EQ(item.length, 6);
  EXPECT_EQ(item.id, 0x0112);
}

TEST_F(ImageRecordsTest, GetFrameDelaysAnswersFalseWithoutTheProperty) {
  RespondWithProperty(0x5101, {0, 0}, 16);  // a loop count, no delays
  std::vector<std::int32_t> delays{7};
  // GetFrameDelays asks for 0x5100, which the responder refuses. So the answer is false and the
  // vector keeps 7.
  EXPECT_FALSE(image_.GetFrameDelays(delays));
  EXPECT_EQ(LastGdipStatus, gp::PropertyNotFound);
  EXPECT_EQ(delays, (std::vector<std::int32_t>{7}));
  ExpectCalls({{"GdipGetPropertyItemSize", {Address(kImage), Int(0x5100), kAnyAddress}}});
}

TEST_F(ImageRecordsTest, GetFrameDelaysTakesWholeValuesOfTheLength) {
  // Length 10: two whole 32-bit delays, the last two bytes dropped.
  RespondWithProperty(0x5100, {10, 0, 0, 0, 0x2C, 0x01, 0, 0, 0xFF, 0xFF}, 32);
  std::vector<std::int32_t> delays{1, 2, 3};
  EXPECT_TRUE(image_.GetFrameDelays(delays));
  // Bytes are read low first: 10,0,0,0 is 10, and 0x2C,0x01,0,0 is 0x012C, which is 300. The old
  // three entries are replaced.
  EXPECT_EQ(delays, (std::vector<std::int32_t>{10, 300}));
}

TEST_F(ImageRecordsTest, GetPropertyIdsCountsThenLists) {
  VANTREL_RESPOND(GdipGetPropertyCount, [](gp::GpImage*, gp::UINT* count) {
    *count = 3;
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipGetPropertyIdList, [](gp::GpImage*, gp::UINT count, gp::PROPID* list) {
    for (gp::UINT i = 0; i < count; ++i) list[i] = 0x5100 + i;
    return gp::Ok;
  });
  std::vector<std::int32_t> ids;
  // The count is asked first and sizes the id list, and the answer is that count.
  EXPECT_EQ(image_.GetPropertyIds(ids), 3);
  EXPECT_EQ(ids, (std::vector<std::int32_t>{0x5100, 0x5101, 0x5102}));
  ExpectCalls({{"GdipGetPropertyCount", {Address(kImage), kAnyAddress}},
               {"GdipGetPropertyIdList", {Address(kImage), Int(3), kAnyAddress}}});

  recording::ResetRecorder();
  Recorder().statuses["GdipGetPropertyCount"] = gp::InvalidParameter;
  // A failed count answers 0, ids keeps its three old entries, and the status is stored.
  EXPECT_EQ(image_.GetPropertyIds(ids), 0);
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_EQ(LastGdipStatus, gp::InvalidParameter);
}

TEST_F(ImageRecordsTest, GetFrameDimensionsGivesGuidTexts) {
  VANTREL_RESPOND(GdipImageGetFrameDimensionsCount, [](gp::GpImage*, gp::UINT* count) {
    *count = 2;
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipImageGetFrameDimensionsList,
                  [](gp::GpImage*, platform::GUID* ids, gp::UINT count) {
                    EXPECT_EQ(count, 2u);
                    ids[0] = gp::FrameDimensionTime;
                    ids[1] = gp::FrameDimensionPage;
                    return gp::Ok;
                  });
  std::vector<std::string> dimensions;
  EXPECT_TRUE(image_.GetFrameDimensions(dimensions));
  // GUIDs written by the library come back as upper-case braced text.
  EXPECT_EQ(dimensions, (std::vector<std::string>{std::string(kFrameDimensionTime),
                                                  std::string(kFrameDimensionPage)}));
  EXPECT_EQ(dimensions[0], "{6AEDBD6D-3FB5-418A-83A6-7F45229DC872}");

  recording::ResetRecorder();
  Recorder().statuses["GdipImageGetFrameDimensionsCount"] = gp::NotImplemented;
  // A failed count makes no list call, as the single recorded call shows, and leaves the old two
  // texts in place.
  EXPECT_FALSE(image_.GetFrameDimensions(dimensions));
  EXPECT_EQ(dimensions.size(), 2u);
  EXPECT_EQ(Recorder().calls.size(), 1u);
}

TEST_F(ImageRecordsTest, GetPaletteReadsAll256Entries) {
  // 8 bytes of Flags and Count, then 256 four-byte entries, for 1032 bytes. The read must then
  // offer exactly this size.
  static constexpr gp::INT kSize = 8 + 256 * 4;
  VANTREL_RESPOND(GdipGetImagePaletteSize, [](gp::GpImage*, gp::INT* size) {
    *size = kSize;
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipGetImagePalette,
                  [](gp::GpImage*, gp::ColorPalette* palette, gp::INT size) {
                    EXPECT_EQ(size, kSize);
                    palette->Flags = gp::PaletteFlagsGrayScale;
                    palette->Count = 256;
                    // Entry i has the value i in each colour channel: 0 gives 0xFF000000 and 255
                    // gives 0xFFFFFFFF.
                    for (gp::UINT i = 0; i < 256; ++i) palette->Entries[i] = 0xFF000000u | i * 0x010101u;
                    return gp::Ok;
                  });
  PaletteRecord palette;
  EXPECT_TRUE(image_.GetPalette(palette));
  // Flags are copied as given, and PaletteFlagsGrayScale is 2.
  EXPECT_EQ(palette.flags, 2);
  EXPECT_EQ(palette.count, 256);
  ASSERT_EQ(palette.entries.size(), 256u);
  EXPECT_EQ(palette.entries[0], 0xFF000000u);
  EXPECT_EQ(palette.entries[255], 0xFFFFFFFFu);
}

TEST_F(ImageRecordsTest, GetPaletteLeavesTheRecordWhenEitherCallFails) {
  const PaletteRecord before{1, 2, {3, 4}};
  PaletteRecord palette = before;
  Recorder().statuses["GdipGetImagePaletteSize"] = gp::GenericError;
  EXPECT_FALSE(image_.GetPalette(palette));
  EXPECT_EQ(LastGdipStatus, gp::GenericError);
  // A failed size read stops there, after one call.
  EXPECT_EQ(Recorder().calls.size(), 1u);

  VANTREL_RESPOND(GdipGetImagePaletteSize, [](gp::GpImage*, gp::INT* size) {
    *size = 16;
    return gp::Ok;
  });
  Recorder().statuses["GdipGetImagePalette"] = gp::InsufficientBuffer;
  EXPECT_FALSE(image_.GetPalette(palette));
  EXPECT_EQ(LastGdipStatus, gp::InsufficientBuffer);
  // A failed palette read also leaves the record untouched, even though the size call succeeded.
  EXPECT_EQ(palette.flags, before.flags);
  EXPECT_EQ(palette.count, before.count);
  EXPECT_EQ(palette.entries, before.entries);
}

TEST_F(ImageRecordsTest, SetPaletteHandsAll256EntriesToTheLibrary) {
  std::vector<gp::ARGB> seen;
  gp::UINT flags = 0;
  VANTREL_RESPOND(GdipSetImagePalette, [&](gp::GpImage*, const gp::ColorPalette* palette) {
    flags = palette->Flags;
    // The responder copies Count entries, so seen shows how many the wrapper handed over.
    seen.assign(palette->Entries, palette->Entries + palette->Count);
    return gp::Ok;
  });
  PaletteRecord palette{1, 256, {}};
  for (std::uint32_t i = 0; i < 256; ++i) palette.entries.push_back(0x80000000u | i);
  EXPECT_TRUE(image_.SetPalette(palette));
  ASSERT_EQ(seen.size(), 256u);
  EXPECT_EQ(seen[255], 0x800000FFu);
  EXPECT_EQ(flags, 1u);
  // The record itself still holds its 256 entries.
  EXPECT_EQ(palette.entries.size(), 256u);
  ExpectCalls({{"GdipSetImagePalette", {Address(kImage), kAnyAddress}}});

  // A count beyond the entries: the missing ones go as 0, never memory past the array.
  palette = {0, 4, {0xFF112233}};
  EXPECT_TRUE(image_.SetPalette(palette));
  EXPECT_EQ(seen, (std::vector<gp::ARGB>{0xFF112233, 0, 0, 0}));
  // The record is resized to its count of 4.
  EXPECT_EQ(palette.entries.size(), 4u);
}

TEST_F(ImageRecordsTest, ApplyEffectGivesBackThePreviousAuxDataFirst) {
  void* handedOut[2] = {};
  int applications = 0;
  VANTREL_RESPOND(GdipBitmapApplyEffect,
                  [&](gp::GpBitmap*, gp::CGpEffect*, gp::RECT* roi, gp::BOOL useAuxData,
                      void** auxData, gp::INT* auxDataSize) {
                    EXPECT_EQ(useAuxData, 1);
                    // The region {1, 2, 3, 4}, given as x, y, width and height, arrives as a RECT
                    // with right 1+3 = 4 and bottom 2+4 = 6.
                    EXPECT_EQ(roi->left, 1);
                    EXPECT_EQ(roi->top, 2);
                    EXPECT_EQ(roi->right, 4);
                    EXPECT_EQ(roi->bottom, 6);
                    *auxData = std::malloc(8);
                    // Each buffer is filled with its application's number, 1 and then 2, so the
                    // bytes show which buffer the effect holds.
                    std::memset(*auxData, applications + 1, 8);
                    *auxDataSize = 8;
                    handedOut[applications++] = *auxData;
                    return gp::Ok;
                  });
  {
    EffectWrap effect;
    effect.SetHandle(kEffect);
    effect.SetUseAuxData(true);
    EXPECT_TRUE(image_.ApplyEffect(effect, RectIRecord{1, 2, 3, 4}));
    // The effect holds the buffer the library handed out, together with its size.
    EXPECT_EQ(effect.AuxData(), handedOut[0]);
    EXPECT_EQ(effect.AuxDataSize(), 8);
    EXPECT_EQ(effect.AuxDataBytes(), std::vector<std::uint8_t>(8, 1));
    // The call order below shows the first buffer is freed before the second application, after
    // which the effect holds the new buffer.
    EXPECT_TRUE(image_.ApplyEffect(effect, RectIRecord{1, 2, 3, 4}));
    EXPECT_EQ(effect.AuxData(), handedOut[1]);
    // With its handle cleared, the effect makes no delete call at the end of the scope, but it
    // still frees the aux data it holds.
    effect.SetHandle(0);
  }  // the effect gives back what it holds
  const Argument image = Address(kImage);
  const Argument any = kAnyAddress;
  // Each buffer is freed exactly once: the first before the second application, and the second
  // when the effect leaves scope.
  ExpectCalls({{"GdipBitmapApplyEffect", {image, Address(kEffect), any, Int(1), any, any}},
               {"GdipFree", {Address(reinterpret_cast<std::uintptr_t>(handedOut[0]))}},
               {"GdipBitmapApplyEffect", {image, Address(kEffect), any, Int(1), any, any}},
               {"GdipFree", {Address(reinterpret_cast<std::uintptr_t>(handedOut[1]))}}});
}

TEST_F(ImageRecordsTest, EffectWrapperMakesSetsAndReleases) {
  VANTREL_RESPOND(GdipCreateEffect, [](const platform::GUID guid, gp::CGpEffect** made) {
    EXPECT_EQ(guid, gp::BlurEffectGuid);
    *made = reinterpret_cast<gp::CGpEffect*>(kEffect);
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipGetEffectParameterSize, [](gp::CGpEffect*, gp::UINT* size) {
    *size = 8;
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipGetEffectParameters, [](gp::CGpEffect*, gp::UINT* size, void* params) {
    EXPECT_EQ(*size, 8u);
    std::memset(params, 0x11, 8);
    return gp::Ok;
  });
  EffectWrap effect;
  EXPECT_TRUE(effect.Create(kBlurEffect));
  EXPECT_TRUE(effect.IsCreated());
  const std::vector<std::uint8_t> parameters{0, 0, 0x80, 0x40, 0, 0, 0, 0};
  // Setting sends the bytes along with their size, 8. Reading asks for the size first and then
  // fills 8 bytes.
  EXPECT_TRUE(effect.SetParameters(parameters));
  EXPECT_EQ(effect.GetParameters(), std::vector<std::uint8_t>(8, 0x11));
  EXPECT_TRUE(effect.Delete());
  // A second Delete answers false and makes no call, so only one GdipDeleteEffect is recorded.
  EXPECT_FALSE(effect.Delete());
  ExpectCalls({{"GdipCreateEffect", {Int(0x633C80A4), kAnyAddress}},
               {"GdipSetEffectParameters", {Address(kEffect), kAnyAddress, Int(8)}},
               {"GdipGetEffectParameterSize", {Address(kEffect), kAnyAddress}},
               {"GdipGetEffectParameters", {Address(kEffect), kAnyAddress, kAnyAddress}},
               {"GdipDeleteEffect", {Address(kEffect)}}});
}

// The stream the library was given, with a reference of the test's own.
struct SeenStream {
  // The stream the wrapper passed, kept alive by the test's own AddRef.
  platform::IStream* stream = nullptr;
  // The stream's contents, and its reference count, at the moment the bitmap was disposed.
  std::vector<std::uint8_t> bytesAtDispose;
  platform::ULONG referencesAtDispose = 0;
};

std::vector<std::uint8_t> ReadWhole(platform::IStream* stream) {
  // A zero offset from the start, so reading begins at the first byte whatever position earlier
  // reads left.
  stream->Seek({}, platform::STREAM_SEEK_SET, nullptr);
  // Reads up to 64 bytes and trims to what was read, which is enough for the short inputs here.
  std::vector<std::uint8_t> bytes(64);
  platform::ULONG read = 0;
  stream->Read(bytes.data(), static_cast<platform::ULONG>(bytes.size()), &read);
  bytes.resize(read);
  return bytes;
}

TEST_F(ImageRecordsTest, CreateFromBytesKeepsItsStreamUntilTheBitmapIsDisposed) {
  SeenStream seen;
  VANTREL_RESPOND(GdipCreateBitmapFromStream, [&](platform::IStream* stream, gp::GpBitmap** made) {
    seen.stream = stream;
    // An extra reference keeps the stream readable after the wrapper releases its own.
    stream->AddRef();
    *made = reinterpret_cast<gp::GpBitmap*>(kMade);
    return gp::Ok;
  });
  VANTREL_RESPOND(GdipDisposeImage, [&](gp::GpImage*) {
    // The bitmap goes first, while its bytes are still there.
    seen.bytesAtDispose = ReadWhole(seen.stream);
    // AddRef answers the new count, so subtracting one gives the count held before this call.
    seen.referencesAtDispose = seen.stream->AddRef() - 1;
    seen.stream->Release();
    return gp::Ok;
  });
  std::vector<std::uint8_t> bytes{'G', 'I', 'F', '8', '9', 'a'};
  ImageWrap image;
  EXPECT_TRUE(image.CreateFromBytes(bytes));
  // Zeroing the caller's vector leaves the stream unchanged, so the wrapper copied the bytes.
  bytes.assign(bytes.size(), 0);  // a copy was taken
  EXPECT_EQ(ReadWhole(seen.stream), (std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a'}));
  EXPECT_TRUE(image.Dispose());
  EXPECT_EQ(seen.bytesAtDispose, (std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a'}));
  EXPECT_EQ(seen.referencesAtDispose, 2u);  // the wrapper's and the test's
  // Then the wrapper let go of its reference: the test's was the last.
  EXPECT_EQ(seen.stream->Release(), 0u);
}

TEST_F(ImageRecordsTest, CreateFromBytesLetsTheStreamGoWhenNoBitmapWasMade) {
  platform::IStream* seen = nullptr;
  VANTREL_RESPOND(GdipCreateBitmapFromStreamICM, [&](platform::IStream* stream, gp::GpBitmap**) {
    seen = stream;
    // This reference is the test's own. After the failed creation the wrapper has released its
    // reference, so the Release below answers 0.
    stream->AddRef();
    return gp::UnknownImageFormat;
  });
  ImageWrap image;
  const std::vector<std::uint8_t> bytes{1, 2, 3};
  EXPECT_FALSE(image.CreateFromBytes(bytes, true));
  EXPECT_EQ(LastGdipStatus, gp::UnknownImageFormat);
  EXPECT_FALSE(image.IsCreated());
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->Release(), 0u);
}

}  // namespace
}  // namespace vantrel::graphics
