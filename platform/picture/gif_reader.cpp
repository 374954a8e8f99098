// GIF through giflib: the first image, on a transparent canvas of the screen's size.
#include <algorithm>
#include <cstring>
#include <memory>

#include <gif_lib.h>

#include "platform/picture/readers_p.h"

namespace vantrel::platform {
namespace {

// Read cursor over the file for giflib's input callback.
struct MemoryInput {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
  auto* input = static_cast<MemoryInput*>(gif->UserData);
  // Copies at most what remains, so a read near the end returns fewer bytes and one at the end
  // returns 0.
  const std::size_t count =
      std::min(static_cast<std::size_t>(std::max(length, 0)), input->bytes.size() - input->position);
  std::memcpy(out, input->bytes.data() + input->position, count);
  input->position += count;
  return static_cast<int>(count);
}

// Releases giflib's state on every return path; the error code it reports is discarded.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

}  // namespace

std::optional<DecodedPicture> ReadGif(std::span<const std::uint8_t> file) {
  MemoryInput input{file};
  int error = 0;
  const std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, ReadFromMemory, &error));
  if (!gif || DGifSlurp(gif.get()) != GIF_OK || gif->ImageCount < 1) return std::nullopt;
  if (!AcceptableSize(gif->SWidth, gif->SHeight)) return std::nullopt;

  const SavedImage& image = gif->SavedImages[0];
  // A frame's local colour map wins over the screen's global map; with neither there is no way to
  // colour the indices.
  const ColorMapObject* colours = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap
                                                           : gif->SColorMap;
  if (colours == nullptr) return std::nullopt;
  GraphicsControlBlock control{};
  // With no graphics control extension for image 0, TransparentColor stays NO_TRANSPARENT_COLOR
  // and every index in the map is drawn opaque.
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  DGifSavedExtensionToGCB(gif.get(), 0, &control);

  DecodedPicture picture = BlankPicture(gif->SWidth, gif->SHeight);
  const GifImageDesc& frame = image.ImageDesc;
  for (int y = 0; y < frame.Height; ++y) {
    const int canvasY = frame.Top + y;
    // Frame pixels outside the logical screen are clipped; e.g. a frame at Left 90, Width 20 on a
    // 100-wide screen draws only its first 10 columns.
    if (canvasY < 0 || canvasY >= picture.height) continue;
    for (int x = 0; x < frame.Width; ++x) {
      const int canvasX = frame.Left + x;
      if (canvasX < 0 || canvasX >= picture.width) continue;
      const int index = image.RasterBits[static_cast<std::size_t>(y) * frame.Width + x];
      // Transparent or out-of-map indices leave the canvas pixel at zero, that is fully
      // transparent black.
      if (index == control.TransparentColor || index >= colours->ColorCount) continue;
      const GifColorType& colour = colours->Colors[index];
      std::uint8_t* out =
          picture.rgba.data() + (static_cast<std::size_t>(canvasY) * picture.width + canvasX) * 4;
      out[0] = colour.Red;
      out[1] = colour.Green;
      out[2] = colour.Blue;
      out[3] = 255;
    }
  }
  return picture;
}

}  // namespace vantrel::platform
