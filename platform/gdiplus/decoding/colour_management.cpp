// The ICM calls: a decoded picture's colours through its file's ICC profile into sRGB, by the
// companion module. Indexed pictures convert their palette; 48 and 64-bit ones travel as
// 16-bit RGBA.
#include <cstring>
#include <vector>

#include "platform/gdiplus/decoding/decoded_image_p.h"
#include "platform/gdiplus/pixels/pixel_format_codes.h"
#include "platform/gdiplus/qt_module/qt_module_loader.h"

namespace vantrel::platform::gdiplus {
namespace {

GpStatus Convert(const VantrelQtModuleTable& module, std::span<const std::uint8_t> profile,
                 const VantrelQtMutablePixels& pixels) {
  return static_cast<GpStatus>(module.convertToSrgb(profile.data(), profile.size(), &pixels));
}

// 48 and 64-bit pixels (B, G, R(, A) 16-bit samples) to and from R, G, B, A.
GpStatus ConvertWide(const VantrelQtModuleTable& module, std::span<const std::uint8_t> profile,
                     const HeldPixels& memory) {
  // Only 64bppARGB carries alpha; 48bppRGB has three 2-byte samples per pixel.
  const bool alpha = memory.format == PixelFormat64bppARGB;
  const int channels = alpha ? 4 : 3;
  // The working copy always holds four samples per pixel whatever the source has: a 10 by 2
  // picture takes 80 samples, or 160 bytes.
  std::vector<std::uint16_t> wide(static_cast<std::size_t>(memory.width) * memory.height * 4);
  for (int y = 0; y < memory.height; ++y) {
    const auto* row = memory.scan0 + y * memory.stride;
    for (int x = 0; x < memory.width; ++x) {
      // Alpha starts at 0xFFFF, so a 48-bit pixel, which copies only 6 bytes here, reaches the
      // module as opaque.
      std::uint16_t sample[4] = {0, 0, 0, 0xFFFF};
      // The byte offset is 2 * channels * x: pixel 3 of a 48-bit row starts at byte 18.
      std::memcpy(sample, row + 2 * channels * x, 2 * channels);
      std::uint16_t* out = wide.data() + 4 * (static_cast<std::size_t>(y) * memory.width + x);
      // Source order B, G, R is turned into R, G, B, with alpha kept last.
      out[0] = sample[2], out[1] = sample[1], out[2] = sample[0], out[3] = sample[3];
    }
  }
  // Rows of the copy are packed, so the stride is width * 8 bytes: four 16-bit samples per pixel.
  const VantrelQtMutablePixels pixels{reinterpret_cast<std::uint8_t*>(wide.data()), memory.width,
                                      memory.height, static_cast<std::ptrdiff_t>(memory.width) * 8,
                                      VANTREL_QT_COLOUR_RGBA64};
  // When the module fails, the function returns before the write-back, so the bitmap's own rows
  // stay untouched.
  if (const GpStatus status = Convert(module, profile, pixels); status != Ok) return status;
  for (int y = 0; y < memory.height; ++y) {
    auto* row = memory.scan0 + y * memory.stride;
    for (int x = 0; x < memory.width; ++x) {
      const std::uint16_t* in = wide.data() + 4 * (static_cast<std::size_t>(y) * memory.width + x);
      // Reverses the swap; for 48bpp only the first 6 bytes are written back, so the module's
      // alpha sample is dropped.
      const std::uint16_t sample[4] = {in[2], in[1], in[0], in[3]};
      std::memcpy(row + 2 * channels * x, sample, 2 * channels);
    }
  }
  return Ok;
}

}  // namespace

GpStatus ConvertToSrgb(std::span<const std::uint8_t> profile, Bitmap& bitmap) {
  const VantrelQtModuleTable* module = QtModule();
  // A missing module, or one without this entry point, gives GenericError before the bitmap is
  // read.
  if (module == nullptr || !QtModuleHas(*module, &VantrelQtModuleTable::convertToSrgb)) {
    return GenericError;
  }
  const HeldPixels memory = bitmap.Memory();
  ImageInfo& info = bitmap.Info();
  // Indexed pictures keep their indices: only the palette's colours are converted, and an empty
  // palette leaves nothing to do.
  if (IsIndexedFormat(memory.format)) {
    if (info.palette.empty()) return Ok;
    // The palette goes to the module as a single row of ARGB32 pixels: 256 entries become a 256 by
    // 1 picture with a stride of 1024 bytes.
    const VantrelQtMutablePixels pixels{reinterpret_cast<std::uint8_t*>(info.palette.data()),
                                        static_cast<std::int32_t>(info.palette.size()), 1,
                                        static_cast<std::ptrdiff_t>(info.palette.size() * 4),
                                        VANTREL_QT_COLOUR_ARGB32};
    return Convert(*module, profile, pixels);
  }
  switch (memory.format) {
    case PixelFormat24bppRGB:
      // 24 and 32-bit rows are handed in place with the bitmap's own stride.
      return Convert(*module, profile,
                     {memory.scan0, memory.width, memory.height, memory.stride,
                      VANTREL_QT_COLOUR_BGR24});
    case PixelFormat32bppARGB:
      return Convert(*module, profile,
                     {memory.scan0, memory.width, memory.height, memory.stride,
                      VANTREL_QT_COLOUR_ARGB32});
    case PixelFormat48bppRGB:
    case PixelFormat64bppARGB:
      return ConvertWide(*module, profile, memory);
    // Any other format is left as it is and still reports Ok.
    default:
      return Ok;
  }
}

}  // namespace vantrel::platform::gdiplus
