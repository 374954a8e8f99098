/*
 * Brings a picture down to at most 256 palette entries for the GIF encoders. IndexColours first
 * tries an exact palette. It falls back to the Qt module's quantizer once a 257th colour turns up.
 * Either way, PaletteKey first reduces each pixel to opaque or fully transparent. ColourTable then
 * pads the palette to a power-of-two colour map, and AppendBytes collects giflib's output into the
 * Bytes behind UserData.
 */
#include <new>
#include <unordered_map>

#include "platform/gdiplus/codecs/gif_encoding_p.h"
#include "platform/gdiplus/codecs/pixel_rows.h"
#include "platform/gdiplus/qt_module/qt_module_loader.h"

namespace vantrel::platform::gdiplus {
namespace {

constexpr std::uint32_t kTransparent = 0;  // the one palette key with alpha 0

std::uint32_t PaletteKey(ARGB colour) {
  // 0x7FFF0000 becomes kTransparent and 0x80FF0000 becomes 0xFFFF0000. Colours that differ only in
  // alpha therefore share one entry.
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
        // A 257th distinct key gives up, leaving palette and indices partly filled for
        // IndexWithModule to overwrite.
        if (entries.size() == 256) return false;
        // The new index is the count before insertion, so entries are numbered 0 to 255 in order
        // of first sight.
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
  // Each pixel passes through PaletteKey first, so the module sees only opaque colours and
  // transparent black.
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
  // Any failing status other than OutOfMemory collapses to GenericError.
  if (status != Ok) return status == OutOfMemory ? OutOfMemory : GenericError;
  if (colourCount == 0 || colourCount > 256) return GenericError;
  image.palette.clear();
  // Entries are keyed again, since the module's colours may carry any alpha.
  for (std::uint32_t i = 0; i < colourCount; ++i) image.palette.push_back(PaletteKey(colours[i]));
  image.transparentIndex = -1;
  // The first transparent entry becomes the single transparent index.
  for (std::size_t i = 0; i < image.palette.size(); ++i) {
    if (image.palette[i] == kTransparent) {
      image.transparentIndex = static_cast<int>(i);
      break;
    }
  }
  for (std::uint8_t& index : image.indices) {
    // An index past the returned colours would point outside the palette, so the whole result is
    // refused.
    if (index >= colourCount) return GenericError;
    // Every see-through entry shows as the one transparent colour.
    if (image.transparentIndex >= 0 && image.palette[index] == kTransparent) {
      index = static_cast<std::uint8_t>(image.transparentIndex);
    }
  }
  return Ok;
}

}  // namespace

GpStatus IndexColours(const PixelView& pixels, PalettedImage& image) {
  if (IndexExactly(pixels, image)) return Ok;
  return IndexWithModule(pixels, image);
}

std::vector<GifColorType> ColourTable(const PalettedImage& image, int& bits) {
  // The colour map's size must be a power of two, at least 2.
  bits = 1;
  while ((1u << bits) < image.palette.size()) ++bits;
  // Entries past the palette stay black.
  std::vector<GifColorType> colours(std::size_t{1} << bits, GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < image.palette.size(); ++i) {
    // The byte casts keep red, green and blue out of 0xAARRGGBB.
    colours[i] = {static_cast<GifByteType>(image.palette[i] >> 16),
                  static_cast<GifByteType>(image.palette[i] >> 8),
                  static_cast<GifByteType>(image.palette[i])};
  }
  return colours;
}

int AppendBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  try {
    out->insert(out->end(), data, data + length);
    return length;
  } catch (const std::bad_alloc&) {
    // Returns 0, fewer bytes than asked, when the vector cannot grow; no exception crosses into
    // giflib.
    return 0;
  }
}

}  // namespace vantrel::platform::gdiplus
