// GIF through giflib. Up to 256 distinct colours are kept exactly (a symbol has two); beyond
// that the companion module's Qt colour quantizer picks the palette, and without the module
// such a picture answers GenericError. Pixels with alpha below 128 become the transparent
// colour. giflib is opened on the first GIF save.

#include <memory>

#include "platform/gdiplus/codecs/codec_libraries.h"
#include "platform/gdiplus/codecs/gif_encoding_p.h"
#include "platform/gdiplus/codecs/image_encoders.h"

namespace vantrel::platform::gdiplus {

GpStatus EncodeGif(const PixelView& pixels, Bytes& out) {
  const GifLibrary* library = Gif();
  if (library == nullptr) return GenericError;
  PalettedImage image;
  if (const GpStatus status = IndexColours(pixels, image); status != Ok) return status;
  int bits = 1;
  std::vector<GifColorType> colours = ColourTable(image, bits);

  out.clear();
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(library->open(&out, AppendBytes, &error),
                                              GifCloser{library});
  if (!gif) return GenericError;
  library->setVersion(gif.get(), true);
  ColorMapObject* map = library->makeMap(static_cast<int>(colours.size()), colours.data());
  if (map == nullptr) return OutOfMemory;
  const int screen = library->putScreen(gif.get(), pixels.width, pixels.height, bits, 0, map);
  library->freeMap(map);
  if (screen == GIF_ERROR) return GenericError;
  if (image.transparentIndex >= 0) {
    const GifByteType control[4] = {0x01, 0, 0, static_cast<GifByteType>(image.transparentIndex)};
    if (library->putExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_ERROR) {
      return GenericError;
    }
  }
  if (library->putImage(gif.get(), 0, 0, pixels.width, pixels.height, false, nullptr) ==
      GIF_ERROR) {
    return GenericError;
  }
  for (int y = 0; y < pixels.height; ++y) {
    GifPixelType* row = image.indices.data() + static_cast<std::size_t>(y) * pixels.width;
    if (library->putLine(gif.get(), row, pixels.width) == GIF_ERROR) return GenericError;
  }
  GifFileType* finished = gif.release();
  if (library->close(finished, &error) == GIF_ERROR) return GenericError;
  return Ok;
}

}  // namespace vantrel::platform::gdiplus
