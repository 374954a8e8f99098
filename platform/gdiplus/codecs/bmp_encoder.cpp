// BMP through the companion module's Qt image writer.
#include <new>

#include "platform/gdiplus/codecs/image_encoders.h"
#include "platform/gdiplus/codecs/pixel_rows.h"
#include "platform/gdiplus/qt_module/qt_module_loader.h"

namespace vantrel::platform::gdiplus {
namespace {

// Records an allocation failure seen inside the callback, since the callback can only answer 0 or
// 1.
struct Output {
  Bytes* bytes;
  bool outOfMemory = false;
};

// No exception crosses back into the module: running out of memory is flagged here and answered as
// 0.
std::int32_t AppendBytes(void* context, const std::uint8_t* data, std::size_t size) {
  auto* output = static_cast<Output*>(context);
  try {
    output->bytes->insert(output->bytes->end(), data, data + size);
    return 1;
  } catch (const std::bad_alloc&) {
    output->outOfMemory = true;
    return 0;
  }
}

}  // namespace

// Fails with GenericError when the module or its encodeBmp entry is absent. Otherwise the pixels
// become rows of 4 bytes (RGBA) or 3 bytes (RGB) per pixel, each row padded to 4 bytes: a width of
// 5 in RGB gives (15 + 3) & ~3 = 16 bytes.
GpStatus EncodeBmp(const PixelView& pixels, Bytes& out) {
  const VantrelQtModuleTable* module = QtModule();
  if (module == nullptr || !QtModuleHas(*module, &VantrelQtModuleTable::encodeBmp)) {
    return GenericError;
  }
  const bool alpha = HasAlpha(pixels.format);
  const std::ptrdiff_t stride = (static_cast<std::ptrdiff_t>(pixels.width) * (alpha ? 4 : 3) + 3) &
                                ~std::ptrdiff_t{3};
  Bytes rows(static_cast<std::size_t>(stride) * static_cast<std::size_t>(pixels.height));
  for (int y = 0; y < pixels.height; ++y) {
    std::uint8_t* row = rows.data() + static_cast<std::size_t>(y) * stride;
    if (alpha) {
      ReadRgbaRow(pixels, y, row);
    } else {
      ReadRgbRow(pixels, y, row);
    }
  }
  const VantrelQtPixels view{rows.data(), pixels.width, pixels.height, stride,
                             alpha ? VANTREL_QT_RGBA32 : VANTREL_QT_RGB24};
  // The buffer is emptied first, so afterwards it holds only this file.
  out.clear();
  Output output{&out};
  const std::int32_t status = module->encodeBmp(&view, &AppendBytes, &output);
  // Running out of memory counts whether the callback saw it or the module reported it.
  if (output.outOfMemory || status == OutOfMemory) return OutOfMemory;
  // An Ok answer with no bytes written is still a GenericError.
  return status == Ok && !out.empty() ? Ok : GenericError;
}

}  // namespace vantrel::platform::gdiplus
