// BMP has no codec library of its own: Qt's image reader, the one the graphics stand-in
// writes BMP with, reads it, from a module loaded on the first BMP file.
#include <cstring>

#include "platform/loader/library_loader.h"
#include "platform/picture/bmp_module.h"
#include "platform/picture/readers_p.h"

namespace vantrel::platform {
namespace {

// Loaded once and kept, like the graphics library.
VantrelReadBmpCall ReadBmpCall() {
  static const VantrelReadBmpCall call = [] {
    const HMODULE module = LoadLibraryA(kBmpModuleName);
    return module ? reinterpret_cast<VantrelReadBmpCall>(GetProcAddress(module, kReadBmpCallName))
                  : nullptr;
  }();
  return call;
}

void Keep(void* context, std::int32_t width, std::int32_t height, const std::uint8_t* rgba,
          std::ptrdiff_t stride) {
  auto& picture = *static_cast<std::optional<DecodedPicture>*>(context);
  if (!AcceptableSize(width, height)) return;
  picture = BlankPicture(width, height);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  for (std::int32_t y = 0; y < height; ++y)
    std::memcpy(picture->rgba.data() + y * rowBytes, rgba + y * stride, rowBytes);
}

}  // namespace

std::optional<DecodedPicture> ReadBmp(std::span<const std::uint8_t> file) {
  const VantrelReadBmpCall call = ReadBmpCall();
  if (call == nullptr) return std::nullopt;
  std::optional<DecodedPicture> picture;
  if (!call(file.data(), file.size(), &picture, Keep)) return std::nullopt;
  return picture;
}

}  // namespace vantrel::platform
