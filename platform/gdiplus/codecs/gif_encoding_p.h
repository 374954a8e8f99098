#pragma once
// What the GIF encoders share: a picture brought to a palette of at most 256 colours, the
// colour map giflib takes for it, and giflib's output gathered into bytes.
#include <cstdint>
#include <vector>

#include "platform/gdiplus/codecs/codec_libraries.h"
#include "platform/gdiplus/codecs/image_encoders.h"

namespace vantrel::platform::gdiplus {

struct PalettedImage {
  std::vector<std::uint32_t> palette;  // 0xAARRGGBB, alpha 0 or 255
  std::vector<std::uint8_t> indices;   // width*height
  int transparentIndex = -1;
};

// Up to 256 distinct colours exactly; beyond that the companion module's Qt quantizer picks
// the palette (GenericError without the module). Alpha below 128 is the transparent colour.
GpStatus IndexColours(const PixelView& pixels, PalettedImage& image);

// The palette as a colour map of a power of two entries, at least 2; `bits` is its log2.
std::vector<GifColorType> ColourTable(const PalettedImage& image, int& bits);

// giflib's output function: appends to the Bytes that the GIF's UserData points at.
int AppendBytes(GifFileType* gif, const GifByteType* data, int length);

struct GifCloser {
  const GifLibrary* library;
  void operator()(GifFileType* gif) const {
    int error = 0;
    if (gif != nullptr) library->close(gif, &error);
  }
};

}  // namespace vantrel::platform::gdiplus
