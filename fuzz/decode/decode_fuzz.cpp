// Any bytes as an image file through ImageWrap::CreateFromBytes, bound at run time to the
// graphics library as the programs bind it. Inputs of odd length ask for colour management.
// The answer must agree with IsCreated and LastGdipStatus; a made bitmap must have a sane
// size and format and memory for every pixel, on its first frame and on its last; its frame
// counts, property items and palette must read back whole, and Dispose must succeed. Besides
// the sanitizers' findings the target stops on the first call that breaks one of these.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "graphics/image_wrap.h"
#include "graphics/library_binding.h"
#include "graphics/session.h"
#include "platform/gdiplus/pixels/pixel_format_codes.h"

using namespace vantrel::graphics;

namespace {

namespace gp = vantrel::platform::gdiplus;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Kept from the optimiser: the pixel sums must really be read.
volatile std::uint32_t pixelSink = 0;

// Size and format in range, and every pixel read once as 32bppARGB.
void CheckPicture(ImageWrap& image) {
  const std::uint32_t width = image.GetWidth();
  Check(LastGdipStatus == 0 && width >= 1 && width <= 65535);
  const std::uint32_t height = image.GetHeight();
  Check(LastGdipStatus == 0 && height >= 1 && height <= 65535);
  const std::int32_t format = image.GetPixelFormat();
  Check(LastGdipStatus == 0 && gp::IsKnownPixelFormat(format));
  LockedBitmapRecord locked;
  const RectIRecord whole{0, 0, static_cast<std::int32_t>(width),
                          static_cast<std::int32_t>(height)};
  // A lock may fail for want of memory; one that succeeds must cover the whole picture.
  if (!image.LockBits(whole, gp::ImageLockModeRead, kPixelFormat32bppArgb, locked)) return;
  Check(locked.width == width && locked.height == height && locked.scan0 != nullptr);
  std::uint32_t sum = 0;
  for (std::uint32_t y = 0; y < locked.height; ++y) {
    const auto* row =
        static_cast<const std::uint8_t*>(locked.scan0) + std::ptrdiff_t{locked.stride} * y;
    for (std::uint32_t x = 0; x < locked.width * 4; ++x) sum += row[x];
  }
  pixelSink = pixelSink + sum;
  Check(image.UnlockBits(locked));
}

// Every listed property reads back with its own id and a value of its stated length.
void CheckProperties(ImageWrap& image) {
  std::vector<std::int32_t> ids;
  const std::int32_t count = image.GetPropertyIds(ids);
  Check(LastGdipStatus == 0 && count >= 0 && ids.size() == static_cast<std::size_t>(count));
  for (const std::int32_t id : ids) {
    PropertyItemRecord item;
    Check(image.GetPropertyItem(id, item));
    Check(item.id == id && item.length >= 0 &&
          item.value.size() == static_cast<std::size_t>(item.length));
  }
}

void CheckPalette(ImageWrap& image) {
  PaletteRecord palette;
  Check(image.GetPalette(palette));
  Check(palette.count >= 0 && palette.count <= 256 &&
        palette.entries.size() == static_cast<std::size_t>(palette.count));
}

// Every dimension counts at least one frame; the last frame of the first is selected and,
// whether that works or not, the picture must stay whole.
void CheckFrames(ImageWrap& image) {
  std::vector<std::string> dimensions;
  Check(image.GetFrameDimensions(dimensions) && !dimensions.empty());
  std::uint32_t lastFrame = 0;
  for (std::size_t i = 0; i < dimensions.size(); ++i) {
    const std::uint32_t count = image.GetFrameCount(dimensions[i]);
    Check(LastGdipStatus == 0 && count >= 1);
    if (i == 0) lastFrame = count - 1;
  }
  if (lastFrame == 0) return;
  image.SelectActiveFrame(dimensions.front(), lastFrame);
  CheckPicture(image);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseGraphicsLibrary(VANTREL_FUZZ_GRAPHICS_LIBRARY);
  Check(StartGraphicsSession());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ImageWrap image;
  LastGdipStatus = -1;
  const bool made = image.CreateFromBytes(std::span(data, size), size % 2 == 1);
  Check(made == image.IsCreated());
  Check(made == (LastGdipStatus == 0));
  if (!made) return 0;
  CheckPicture(image);
  CheckProperties(image);
  CheckPalette(image);
  CheckFrames(image);
  Check(image.Dispose() && !image.IsCreated());
  return 0;
}
