/*
 * Writes an animated GIF into memory one frame at a time. AddFrame palettes each frame and opens
 * giflib through Start on the first frame. It then writes a graphic control block and the image
 * with its own local colour map. giflib appends to written_ through AppendBytes. After each frame
 * that succeeds, file_ becomes written_ plus a trailer byte, so Data holds a whole file without
 * closing giflib. broken_ refuses further frames once a write has failed partway.
 */
#include "platform/gdiplus/codecs/gif_animation_writer.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/gdiplus/codecs/gif_encoding_p.h"

namespace vantrel::platform::gdiplus {
namespace {

// Disposal method 2, placed in bits 2 to 4 of the control block's packed byte.
constexpr GifByteType kDisposeToBackground = 2 << 2;
constexpr GifByteType kHasTransparency = 1;
constexpr GifByteType kTrailer = 0x3B;

GifByteType Low(int value) { return static_cast<GifByteType>(value & 0xFF); }
GifByteType High(int value) { return static_cast<GifByteType>((value >> 8) & 0xFF); }

}  // namespace

GifAnimationWriter::~GifAnimationWriter() {
  int error = 0;
  // Closes giflib only when Start opened it; file_ is left as it was.
  if (gif_ != nullptr) Gif()->close(gif_, &error);
}

GpStatus GifAnimationWriter::Start(const PixelView& pixels, std::optional<int> loopCount) {
  const GifLibrary& library = *Gif();
  int error = 0;
  gif_ = library.open(&written_, AppendBytes, &error);
  if (gif_ == nullptr) return GenericError;
  // true selects GIF89, the version that the control and application extension blocks belong to.
  library.setVersion(gif_, true);
  // No global colour table: every frame brings its own.
  if (library.putScreen(gif_, pixels.width, pixels.height, 8, 0, nullptr) == GIF_ERROR) {
    return GenericError;
  }
  width_ = pixels.width;
  height_ = pixels.height;
  if (!loopCount) return Ok;
  // The count is two little-endian bytes after sub-block id 1, so it is clamped: 70000 becomes
  // 65535, and negatives become 0.
  const int loops = std::clamp(*loopCount, 0, 0xFFFF);
  const GifByteType loop[3] = {1, Low(loops), High(loops)};
  if (library.putExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      library.putExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_ERROR ||
      library.putExtensionBlock(gif_, 3, loop) == GIF_ERROR ||
      library.putExtensionTrailer(gif_) == GIF_ERROR) {
    return GenericError;
  }
  return Ok;
}

GpStatus GifAnimationWriter::AddFrame(const PixelView& pixels, int delay,
                                      std::optional<int> loopCount) {
  const GifLibrary* library = Gif();
  if (library == nullptr || broken_) return GenericError;
  // Before the first frame the screen is 0 by 0, so the size check waits until gif_ exists.
  if (gif_ != nullptr && (pixels.width > width_ || pixels.height > height_)) {
    return InvalidParameter;
  }
  PalettedImage image;
  if (const GpStatus status = IndexColours(pixels, image); status != Ok) return status;
  int bits = 1;
  std::vector<GifColorType> colours = ColourTable(image, bits);
  ColorMapObject* map = library->makeMap(static_cast<int>(colours.size()), colours.data());
  if (map == nullptr) return OutOfMemory;
  // Frees the map on every return below, including the successful one.
  std::unique_ptr<ColorMapObject, decltype(library->freeMap)> mapOwner(map, library->freeMap);

  // From here a failure leaves giflib halfway through a record.
  broken_ = true;
  // A failed Start also leaves broken_ set, so no later frame tries again.
  if (gif_ == nullptr) {
    if (const GpStatus status = Start(pixels, loopCount); status != Ok) return status;
  }
  // A delay of 300 becomes the bytes 0x2C then 0x01.
  const int hundredths = std::clamp(delay, 0, 0xFFFF);
  const bool transparent = image.transparentIndex >= 0;
  // The packed byte is 9 with a transparent colour and 8 without.
  const GifByteType control[4] = {
      static_cast<GifByteType>(kDisposeToBackground | (transparent ? kHasTransparency : 0)),
      Low(hundredths), High(hundredths),
      static_cast<GifByteType>(transparent ? image.transparentIndex : 0)};
  if (library->putExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_ERROR ||
      library->putImage(gif_, 0, 0, pixels.width, pixels.height, false, map) == GIF_ERROR) {
    return GenericError;
  }
  for (int y = 0; y < pixels.height; ++y) {
    GifPixelType* row = image.indices.data() + static_cast<std::size_t>(y) * pixels.width;
    if (library->putLine(gif_, row, pixels.width) == GIF_ERROR) return GenericError;
  }
  broken_ = false;
  // Copied, so the trailer never enters giflib's own output and the next frame can follow the last
  // one.
  file_ = written_;
  file_.push_back(kTrailer);
  return Ok;
}

}  // namespace vantrel::platform::gdiplus
