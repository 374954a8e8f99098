// The frame calls, and multi-frame GIF saves through GdipSaveAdd / GdipSaveAddImage read back
// with giflib and with the library's own GIF decoder.
#include <gif_lib.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/gdiplus/decoding/frame_set.h"
#include "platform/gdiplus/decoding/image_decoders.h"
#include "tests/platform/gdiplus/gif_builder.h"
#include "tests/platform/gdiplus/session_fixture.h"
#include "tests/platform/gdiplus/tiff_builder.h"
#include "tests/platform/gdiplus/vector_stream.h"

namespace vantrel::platform::gdiplus::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr const CLSID& kGifEncoder = EncoderClsidGIF;
constexpr const CLSID& kTiffEncoder = EncoderClsidTIFF;

class FrameCallsTest : public SessionTest {
 protected:
  // A bitmap whose pixel (x, y) is `colour(x, y)`.
  template <class Colour>
  GpBitmap* Painted(int width, int height, Colour colour) {
    // Sets each pixel through GdipBitmapSetPixel; a failing pixel is recorded and painting carries
    // on.
    GpBitmap* bitmap = MakeBitmap(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        EXPECT_EQ(GdipBitmapSetPixel(bitmap, x, y, colour(x, y)), Ok);
      }
    }
    return bitmap;
  }
};

// Wraps one EncoderSaveFlag parameter whose value pointer points at value inside the same object.
// Copying is deleted because a copy would still point at the original's value. operator& is
// overloaded so &flag hands the EncoderParameters straight to the save calls.
struct SaveFlag {
  UINT32 value;
  EncoderParameters parameters;
  explicit SaveFlag(EncoderValue flag)
      : value(static_cast<UINT32>(flag)),
        parameters{1, {{EncoderSaveFlag, 1, EncoderParameterValueTypeLong, &value}}} {}
  SaveFlag(const SaveFlag&) = delete;
  const EncoderParameters* operator&() const { return &parameters; }
};

// Decodes with the library's own GIF decoder and records a failure if it does not return Ok.
std::unique_ptr<Bitmap> DecodedGif(const Bytes& bytes) {
  std::unique_ptr<Bitmap> bitmap;
  EXPECT_EQ(DecodeGif(DecodeRequest{bytes, false}, bitmap), Ok);
  return bitmap;
}

// Reads the active frame's held pixels as 4-byte words, row by row, stepping by stride so row
// padding is skipped. It reads 4 bytes per pixel whatever the format, so it needs a 32-bit frame.
std::vector<ARGB> Words(Bitmap& bitmap) {
  std::vector<ARGB> words;
  const HeldPixels memory = bitmap.Memory();
  for (int y = 0; y < memory.height; ++y) {
    for (int x = 0; x < memory.width; ++x) {
      ARGB word;
      std::memcpy(&word, memory.scan0 + y * memory.stride + 4 * x, 4);
      words.push_back(word);
    }
  }
  return words;
}

TEST_F(FrameCallsTest, ABitmapMadeInMemoryHasOnePage) {
  GpBitmap* bitmap = MakeBitmap(4, 3);
  GpImage* image = AsImage(bitmap);
  UINT count = 0;
  // A bitmap made in memory reports one dimension, Page, holding one frame.
  ASSERT_EQ(GdipImageGetFrameDimensionsCount(image, &count), Ok);
  EXPECT_EQ(count, 1u);
  GUID dimensions[2] = {};
  ASSERT_EQ(GdipImageGetFrameDimensionsList(image, dimensions, 1), Ok);
  EXPECT_EQ(dimensions[0], FrameDimensionPage);
  // The list call wants a size equal to the dimension count, so both 2 and 0 are refused.
  EXPECT_EQ(GdipImageGetFrameDimensionsList(image, dimensions, 2), InvalidParameter);
  EXPECT_EQ(GdipImageGetFrameDimensionsList(image, dimensions, 0), InvalidParameter);
  ASSERT_EQ(GdipImageGetFrameCount(image, &FrameDimensionPage, &count), Ok);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(GdipImageGetFrameCount(image, &FrameDimensionTime, &count), InvalidParameter);
  EXPECT_EQ(GdipImageSelectActiveFrame(image, &FrameDimensionPage, 0), Ok);
  EXPECT_EQ(GdipImageSelectActiveFrame(image, &FrameDimensionPage, 1), InvalidParameter);
  EXPECT_EQ(GdipImageSelectActiveFrame(image, &FrameDimensionResolution, 0), InvalidParameter);

  BitmapData locked{};
  ASSERT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &locked),
            Ok);
  // While the bits are locked, selecting a frame fails with WrongState, even the current one.
  EXPECT_EQ(GdipImageSelectActiveFrame(image, &FrameDimensionPage, 0), WrongState);
  EXPECT_EQ(GdipBitmapUnlockBits(bitmap, &locked), Ok);
  GdipDisposeImage(image);
}

TEST_F(FrameCallsTest, MissingArgumentsAndStaleHandles) {
  GpImage* image = AsImage(MakeBitmap(2, 2));
  UINT count = 0;
  GUID dimension{};
  EXPECT_EQ(GdipImageGetFrameDimensionsCount(image, nullptr), InvalidParameter);
  EXPECT_EQ(GdipImageGetFrameDimensionsList(image, nullptr, 1), InvalidParameter);
  EXPECT_EQ(GdipImageGetFrameCount(image, nullptr, &count), InvalidParameter);
  EXPECT_EQ(GdipImageGetFrameCount(image, &FrameDimensionPage, nullptr), InvalidParameter);
  EXPECT_EQ(GdipImageSelectActiveFrame(image, nullptr, 0), InvalidParameter);
  GdipDisposeImage(image);
  // After disposal, every frame call refuses the same pointer with InvalidParameter, just as it
  // refuses a null image.
  EXPECT_EQ(GdipImageGetFrameDimensionsCount(image, &count), InvalidParameter);
  EXPECT_EQ(GdipImageGetFrameDimensionsList(image, &dimension, 1), InvalidParameter);
  EXPECT_EQ(GdipImageGetFrameCount(image, &FrameDimensionPage, &count), InvalidParameter);
  EXPECT_EQ(GdipImageSelectActiveFrame(image, &FrameDimensionPage, 0), InvalidParameter);
  EXPECT_EQ(GdipImageGetFrameDimensionsCount(nullptr, &count), InvalidParameter);
}

TEST_F(FrameCallsTest, AMultiFrameGifSaveHoldsEveryAddedFrame) {
  constexpr ARGB kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;
  GpBitmap* first = Painted(8, 4, [](int x, int) { return x < 4 ? kRed : kBlue; });
  // Half see-through: those pixels become the frame's transparent colour.
  GpBitmap* second = Painted(8, 4, [](int, int y) { return y < 2 ? kGreen : 0x40FF0000u; });
  // This frame is smaller than the first; decoded, it sits at the origin and the rest of the
  // screen is transparent.
  GpBitmap* smaller = Painted(5, 3, [](int, int) { return kBlue; });
  const SaveFlag start(EncoderValueMultiFrame), time(EncoderValueFrameDimensionTime),
      page(EncoderValueFrameDimensionPage), flush(EncoderValueFlush);
  VectorStream stream;
  // Saving with MultiFrame starts a save that stays open on the stream. A complete file is written
  // after each frame, so the bytes already decode to one frame.
  ASSERT_EQ(GdipSaveImageToStream(AsImage(first), &stream, &kGifEncoder, &start), Ok);
  EXPECT_EQ(FrameCountOf(*DecodedGif(stream.bytes)), 1u) << "a whole file after each frame";
  // A GIF accepts added frames only in the Time dimension, so Page is refused.
  EXPECT_EQ(GdipSaveAddImage(AsImage(first), AsImage(second), &page), InvalidParameter)
      << "a GIF adds frames in time";
  ASSERT_EQ(GdipSaveAddImage(AsImage(first), AsImage(second), &time), Ok);
  GpBitmap* larger = MakeBitmap(9, 4);
  // At 9 pixels wide it exceeds the 8 x 4 screen set by the first frame and is refused; the save
  // stays usable for the next add.
  EXPECT_EQ(GdipSaveAddImage(AsImage(first), AsImage(larger), &time), InvalidParameter)
      << "the first frame sets the screen";
  ASSERT_EQ(GdipSaveAddImage(AsImage(first), AsImage(smaller), &time), Ok);
  // GdipSaveAdd with no image adds the first bitmap again as the fourth frame, which is why
  // expected[3] copies expected[0].
  ASSERT_EQ(GdipSaveAdd(AsImage(first), &time), Ok);
  ASSERT_EQ(GdipSaveAdd(AsImage(first), &flush), Ok);
  EXPECT_EQ(GdipSaveAdd(AsImage(first), &time), WrongState) << "the save has ended";
  // The stream's reference count is back to 1 once the save has ended.
  EXPECT_EQ(stream.references, 1u);

  // giflib reads four frames, each disposed to the background, none looping.
  std::vector<std::uint8_t> copy = stream.bytes;
  // giflib reads through a callback, and Input tracks the read position in a copy of the bytes.
  struct Input {
    std::vector<std::uint8_t>* bytes;
    std::size_t at = 0;
  } input{&copy};
  int error = 0;
  GifFileType* gif = DGifOpen(
      &input,
      [](GifFileType* file, GifByteType* buffer, int size) {
        auto* in = static_cast<Input*>(file->UserData);
        // Gives at most what remains, so a read near the end returns fewer bytes than asked for.
        const int n = std::min<int>(size, static_cast<int>(in->bytes->size() - in->at));
        std::memcpy(buffer, in->bytes->data() + in->at, static_cast<std::size_t>(n));
        in->at += static_cast<std::size_t>(n);
        return n;
      },
      &error);
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  // The logical screen takes the first frame's 8 x 4 size.
  EXPECT_EQ(gif->SWidth, 8);
  EXPECT_EQ(gif->SHeight, 4);
  ASSERT_EQ(gif->ImageCount, 4);
  for (int i = 0; i < 4; ++i) {
    GraphicsControlBlock control{};
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
    EXPECT_EQ(control.DisposalMode, DISPOSE_BACKGROUND) << i;
    EXPECT_EQ(control.DelayTime, 0) << i;
  }
  DGifCloseFile(gif, &error);

  // Our decoder shows each frame as it was given.
  std::unique_ptr<Bitmap> decoded = DecodedGif(stream.bytes);
  ASSERT_EQ(FrameCountOf(*decoded), 4u);
  // Expected words over the 8 x 4 screen: the second frame's see-through rows read as transparent
  // zero, and outside the 5 x 3 third frame the screen is transparent too.
  std::vector<ARGB> expected[4];
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      expected[0].push_back(x < 4 ? kRed : kBlue);
      expected[1].push_back(y < 2 ? kGreen : 0u);
      expected[2].push_back(x < 5 && y < 3 ? kBlue : 0u);
    }
  }
  expected[3] = expected[0];
  for (UINT i = 0; i < 4; ++i) {
    // Frames are selected in the Time dimension, the one a GIF reports.
    ASSERT_EQ(SelectFrame(*decoded, FrameDimensionTime, i), Ok);
    EXPECT_EQ(Words(*decoded), expected[i]) << "frame " << i;
  }
  for (GpBitmap* bitmap : {first, second, smaller, larger}) GdipDisposeImage(AsImage(bitmap));
}

TEST_F(FrameCallsTest, AMultiPageTiffSaveReadsBackPageByPage) {
  // Red grows by 0x40 per column and blue holds the row, so the six pixels all differ.
  GpBitmap* colour = Painted(3, 2, [](int x, int y) { return 0xFF000000u | x * 0x40 << 16 | y; });
  GpBitmap* seeThrough = Painted(2, 2, [](int x, int) { return x ? 0x80FF0000u : 0xFF00FF00u; });
  // Black at every third pixel and white elsewhere: two colours, which the CCITT4 page stores at
  // one bit per pixel.
  GpBitmap* bilevel = Painted(9, 1, [](int x, int) { return x % 3 ? 0xFFFFFFFFu : 0xFF000000u; });
  const SaveFlag start(EncoderValueMultiFrame), page(EncoderValueFrameDimensionPage),
      flush(EncoderValueFlush);
  UINT32 fax = EncoderValueCompressionCCITT4;
  // This page passes compression alone with no save flag, yet it is still appended as a page: the
  // decoded file holds three.
  EncoderParameters faxPage{1, {{EncoderCompression, 1, EncoderParameterValueTypeLong, &fax}}};
  VectorStream stream;
  ASSERT_EQ(GdipSaveImageToStream(AsImage(colour), &stream, &kTiffEncoder, &start), Ok);
  ASSERT_EQ(GdipSaveAddImage(AsImage(colour), AsImage(seeThrough), &page), Ok);
  ASSERT_EQ(GdipSaveAddImage(AsImage(colour), AsImage(bilevel), &faxPage), Ok);
  ASSERT_EQ(GdipSaveAdd(AsImage(colour), &flush), Ok);

  std::unique_ptr<Bitmap> decoded;
  ASSERT_EQ(DecodeTiff(DecodeRequest{stream.bytes, false}, decoded), Ok);
  ASSERT_EQ(FrameCountOf(*decoded), 3u);
  EXPECT_EQ(FrameDimensionOf(*decoded), FrameDimensionPage);
  EXPECT_EQ(decoded->PixelFormatCode(), PixelFormat32bppARGB) << "what the save wrote: RGBA";
  EXPECT_EQ(Words(*decoded), PixelsOf(colour));

  // Selecting a page switches the decoded bitmap to that page's format and pixels.
  ASSERT_EQ(SelectFrame(*decoded, FrameDimensionPage, 1), Ok);
  EXPECT_EQ(decoded->PixelFormatCode(), PixelFormat32bppARGB);
  EXPECT_EQ(Words(*decoded), PixelsOf(seeThrough));

  ASSERT_EQ(SelectFrame(*decoded, FrameDimensionPage, 2), Ok);
  EXPECT_EQ(decoded->PixelFormatCode(), PixelFormat1bppIndexed);
  EXPECT_EQ(decoded->Width(), 9);
  const HeldPixels bits = decoded->Memory();
  // One bit per pixel, most significant bit first, 0 for black: x = 0 to 7 give 0 1 1 0 1 1 0 1.
  // Pixel 8 is white, so it sets the top bit of the second byte.
  EXPECT_EQ(bits.scan0[0], 0b01101101);
  EXPECT_EQ(bits.scan0[1] & 0x80, 0x80);
  for (GpBitmap* bitmap : {colour, seeThrough, bilevel}) GdipDisposeImage(AsImage(bitmap));
}

TEST_F(FrameCallsTest, ATiffSaveTakesNoFramesInTime) {
  GpBitmap* bitmap = MakeBitmap(3, 3);
  const SaveFlag start(EncoderValueMultiFrame), time(EncoderValueFrameDimensionTime);
  VectorStream stream;
  ASSERT_EQ(GdipSaveImageToStream(AsImage(bitmap), &stream, &kTiffEncoder, &start), Ok);
  // A TIFF refuses the Time flag in both adding forms.
  EXPECT_EQ(GdipSaveAdd(AsImage(bitmap), &time), InvalidParameter);
  EXPECT_EQ(GdipSaveAddImage(AsImage(bitmap), AsImage(bitmap), &time), InvalidParameter);
  GdipDisposeImage(AsImage(bitmap));
}

// Through the public decoding calls.
class DecodedFramesTest : public FrameCallsTest {
 protected:
  // Keeps the stream in the fixture so it stays alive for the rest of the test; a second Open
  // replaces it.
  GpBitmap* Open(const Bytes& file) {
    stream_ = std::make_unique<VectorStream>();
    stream_->bytes = file;
    GpBitmap* bitmap = nullptr;
    EXPECT_EQ(GdipCreateBitmapFromStream(stream_.get(), &bitmap), Ok);
    return bitmap;
  }
  std::unique_ptr<VectorStream> stream_;
};

Bytes FourFrames() {
  // A 2 x 1 screen with a four-colour palette and a loop count of 2.
  GifPlan plan{2, 1, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}};
  plan.loopCount = 2;
  for (std::uint8_t i = 0; i < 4; ++i) {
    // Frame i paints palette index i on the left and 3 - i on the right. 10 * (i + 1) is its
    // delay, which reads back below as 20 and 40 for frames 1 and 3.
    plan.frames.push_back(
        {0, 0, 2, 1, {i, static_cast<std::uint8_t>(3 - i)}, {}, false, true, 1, 10 * (i + 1), -1});
  }
  return WriteGif(plan);
}

TEST_F(DecodedFramesTest, AnAnimatedGifSelectsItsFrames) {
  GpBitmap* bitmap = Open(FourFrames());
  ASSERT_NE(bitmap, nullptr);
  GpImage* image = AsImage(bitmap);
  GUID dimension{};
  ASSERT_EQ(GdipImageGetFrameDimensionsList(image, &dimension, 1), Ok);
  EXPECT_EQ(dimension, FrameDimensionTime);
  UINT count = 0;
  ASSERT_EQ(GdipImageGetFrameCount(image, &FrameDimensionTime, &count), Ok);
  EXPECT_EQ(count, 4u);
  const ARGB colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  // The frames are selected out of order, so each result cannot rest on the frame selected before
  // it.
  for (UINT i : {2u, 0u, 3u}) {
    ASSERT_EQ(GdipImageSelectActiveFrame(image, &FrameDimensionTime, i), Ok);
    ARGB left = 0, right = 0;
    ASSERT_EQ(GdipBitmapGetPixel(bitmap, 0, 0, &left), Ok);
    ASSERT_EQ(GdipBitmapGetPixel(bitmap, 1, 0, &right), Ok);
    EXPECT_EQ(left, colours[i]) << i;
    EXPECT_EQ(right, colours[3 - i]) << i;
  }
  // Index 4 is one past the last frame, and Page is not a dimension of a GIF.
  EXPECT_EQ(GdipImageSelectActiveFrame(image, &FrameDimensionTime, 4), InvalidParameter);
  EXPECT_EQ(GdipImageSelectActiveFrame(image, &FrameDimensionPage, 0), InvalidParameter);

  // Saved again frame by frame, the delays and the loop count go with them.
  const SaveFlag start(EncoderValueMultiFrame), time(EncoderValueFrameDimensionTime),
      flush(EncoderValueFlush);
  VectorStream saved;
  // The save starts from the active frame, frame 1, and the add takes frame 3 once it is selected.
  // The new file therefore holds two frames, with delays 10 * 2 and 10 * 4.
  ASSERT_EQ(GdipImageSelectActiveFrame(image, &FrameDimensionTime, 1), Ok);
  ASSERT_EQ(GdipSaveImageToStream(image, &saved, &kGifEncoder, &start), Ok);
  ASSERT_EQ(GdipImageSelectActiveFrame(image, &FrameDimensionTime, 3), Ok);
  ASSERT_EQ(GdipSaveAdd(image, &time), Ok);
  ASSERT_EQ(GdipSaveAdd(image, &flush), Ok);
  std::unique_ptr<Bitmap> again = DecodedGif(saved.bytes);
  ASSERT_EQ(FrameCountOf(*again), 2u);
  const PropertyValue* delays = nullptr;
  const PropertyValue* loop = nullptr;
  for (const PropertyValue& property : again->Info().properties) {
    if (property.id == PropertyTagFrameDelay) delays = &property;
    if (property.id == PropertyTagLoopCount) loop = &property;
  }
  ASSERT_NE(delays, nullptr);
  // Delays come back as one 32-bit value per frame: 8 bytes for two frames.
  ASSERT_EQ(delays->value.size(), 8u);
  std::int32_t values[2];
  std::memcpy(values, delays->value.data(), 8);
  EXPECT_EQ(values[0], 20);
  EXPECT_EQ(values[1], 40);
  ASSERT_NE(loop, nullptr);
  // The loop count comes back as two little-endian bytes holding 2.
  EXPECT_EQ(loop->value, (Bytes{2, 0}));
  GdipDisposeImage(image);
}

TEST_F(DecodedFramesTest, ATiffSelectsItsPages) {
  TiffPagePlan bilevel{8, 1, 1, 1, PHOTOMETRIC_MINISBLACK, {}, {0b10100000}};
  TiffPagePlan rgb{1, 2, 8, 3, PHOTOMETRIC_RGB, {}, {10, 20, 30, 40, 50, 60}};
  GpBitmap* bitmap = Open(WriteTiff({bilevel, rgb}));
  ASSERT_NE(bitmap, nullptr);
  GpImage* image = AsImage(bitmap);
  GUID dimension{};
  ASSERT_EQ(GdipImageGetFrameDimensionsList(image, &dimension, 1), Ok);
  EXPECT_EQ(dimension, FrameDimensionPage);
  UINT count = 0;
  ASSERT_EQ(GdipImageGetFrameCount(image, &FrameDimensionPage, &count), Ok);
  EXPECT_EQ(count, 2u);
  // The first page is active after opening, so format and size follow it until another page is
  // selected.
  PixelFormat format = 0;
  ASSERT_EQ(GdipGetImagePixelFormat(image, &format), Ok);
  EXPECT_EQ(format, PixelFormat1bppIndexed);
  ASSERT_EQ(GdipImageSelectActiveFrame(image, &FrameDimensionPage, 1), Ok);
  ASSERT_EQ(GdipGetImagePixelFormat(image, &format), Ok);
  EXPECT_EQ(format, PixelFormat24bppRGB);
  UINT width = 0, height = 0;
  ASSERT_EQ(GdipGetImageWidth(image, &width), Ok);
  ASSERT_EQ(GdipGetImageHeight(image, &height), Ok);
  EXPECT_EQ(width, 1u);
  EXPECT_EQ(height, 2u);
  ARGB colour = 0;
  ASSERT_EQ(GdipBitmapGetPixel(bitmap, 0, 1, &colour), Ok);
  // The RGB page's second pixel is bytes 40, 50, 60, which are 0x28, 0x32, 0x3C; the 24-bit page
  // reads back opaque.
  EXPECT_EQ(colour, 0xFF28323Cu);
  GdipDisposeImage(image);
}

}  // namespace
}  // namespace vantrel::platform::gdiplus::testing
