// GIF through giflib. Up to 256 distinct colours are kept exactly (a symbol has two); beyond
// that the companion module's Qt colour quantizer picks the palette, and without the module
// such a picture answers GenericError. Pixels with alpha below 128 become the transparent
// colour. giflib is opened on the first GIF save.

#include <algorithm>
#include <memory>
#include <new>
#include <unordered_map>

#include "platform/gdiplus/codecs/codec_libraries.h"
#include "platform/gdiplus/codecs/image_encoders.h"
#include "platform/gdiplus/codecs/pixel_rows.h"
#include "platform/gdiplus/qt_module/qt_module_loader.h"

namespace vantrel::platform::gdiplus {
namespace {

constexpr std::uint32_t kTransparent = 0;  // the one palette key with alpha 0

struct PalettedImage {
  std::vector<std::uint32_t> palette;  // 0xAARRGGBB, alpha 0 or 255
  std::vector<std::uint8_t> indices;   // width*height
  int transparentIndex = -1;
};

std::uint32_t PaletteKey(ARGB colour) {
  return (colour >> 24) < 128 ? kTransparent : (colour | 0xFF000000u);
}

bool IndexExactly(const PixelView& pixels, PalettedImage& image) {
  std::unordered_map<std::uint32_t, std::uint8_t> entries;
  image.indices.resize(static_cast<std::size_t>(pixels.width) * pixels.height);
  std::size_t at = 0;
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      const std::uint32_t key = PaletteKey(RawToArgb(pixels.Read(x, y), pixels.format));
      auto found = entries.find(key);
      if (found == entries.end()) {
        if (entries.size() == 256) return false;
        found = entries.emplace(key, static_cast<std::uint8_t>(entries.size())).first;
        image.palette.push_back(key);
        if (key == kTransparent) image.transparentIndex = found->second;
      }
      image.indices[at++] = found->second;
    }
  }
  return true;
}

// Past 256 colours the companion module's Qt quantizer picks the palette.
GpStatus IndexWithModule(const PixelView& pixels, PalettedImage& image) {
  const VantrelQtModuleTable* module = QtModule();
  if (module == nullptr || !QtModuleHas(*module, &VantrelQtModuleTable::quantizeColours)) {
    return GenericError;
  }
  const auto width = static_cast<std::size_t>(pixels.width);
  std::vector<std::uint32_t> source(width * static_cast<std::size_t>(pixels.height));
  for (int y = 0; y < pixels.height; ++y) {
    std::uint32_t* row = source.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < pixels.width; ++x) {
      row[x] = PaletteKey(RawToArgb(pixels.Read(x, y), pixels.format));
    }
  }
  const VantrelQtPixels view{reinterpret_cast<const std::uint8_t*>(source.data()), pixels.width,
                             pixels.height, static_cast<std::ptrdiff_t>(width * 4),
                             VANTREL_QT_ARGB32};
  std::uint32_t colours[256];
  std::uint32_t colourCount = 0;
  image.indices.resize(source.size());
  const std::int32_t status =
      module->quantizeColours(&view, colours, &colourCount, image.indices.data());
  if (status != Ok) return status == OutOfMemory ? OutOfMemory : GenericError;
  if (colourCount == 0 || colourCount > 256) return GenericError;
  image.palette.clear();
  for (std::uint32_t i = 0; i < colourCount; ++i) image.palette.push_back(PaletteKey(colours[i]));
  image.transparentIndex = -1;
  for (std::size_t i = 0; i < image.palette.size(); ++i) {
    if (image.palette[i] == kTransparent) {
      image.transparentIndex = static_cast<int>(i);
      break;
    }
  }
  for (std::uint8_t& index : image.indices) {
    if (index >= colourCount) return GenericError;
    // Every see-through entry shows as the one transparent colour.
    if (image.transparentIndex >= 0 && image.palette[index] == kTransparent) {
      index = static_cast<std::uint8_t>(image.transparentIndex);
    }
  }
  return Ok;
}

int AppendBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  try {
    out->insert(out->end(), data, data + length);
    return length;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

struct GifCloser {
  const GifLibrary* library;
  void operator()(GifFileType* gif) const {
    int error = 0;
    if (gif != nullptr) library->close(gif, &error);
  }
};

}  // namespace

GpStatus EncodeGif(const PixelView& pixels, Bytes& out) {
  const GifLibrary* library = Gif();
  if (library == nullptr) return GenericError;
  PalettedImage image;
  if (!IndexExactly(pixels, image)) {
    if (const GpStatus status = IndexWithModule(pixels, image); status != Ok) return status;
  }

  // The colour map's size must be a power of two, at least 2.
  int bits = 1;
  while ((1u << bits) < image.palette.size()) ++bits;
  std::vector<GifColorType> colours(std::size_t{1} << bits, GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < image.palette.size(); ++i) {
    colours[i] = {static_cast<GifByteType>(image.palette[i] >> 16),
                  static_cast<GifByteType>(image.palette[i] >> 8),
                  static_cast<GifByteType>(image.palette[i])};
  }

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
