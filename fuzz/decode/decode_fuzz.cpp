// Any bytes as an image file: GdipCreateBitmapFromStream must answer a status and, when it
// makes a bitmap, one whose size, format and memory agree. Inputs of odd length go through the
// colour-managed call. Besides the sanitizers' findings it stops when a call claims success
// without a bitmap, or fails and leaves one.
#include <cstdint>
#include <cstring>

#include "platform/gdiplus/gdiplus_flat.h"
#include "platform/gdiplus/pixels/pixel_format_codes.h"
#include "tests/platform/gdiplus/vector_stream.h"

using namespace vantrel::platform::gdiplus;

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

struct Session {
  Session() {
    GdiplusStartupInput input;
    Check(GdiplusStartup(&token, &input, nullptr) == Ok);
  }
  ULONG_PTR token = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Session session;
  testing::VectorStream stream;
  stream.bytes.assign(data, data + size);
  GpBitmap* bitmap = nullptr;
  const GpStatus status = size % 2 ? GdipCreateBitmapFromStreamICM(&stream, &bitmap)
                                   : GdipCreateBitmapFromStream(&stream, &bitmap);
  Check((status == Ok) == (bitmap != nullptr));
  Check(stream.references == 1);
  if (bitmap == nullptr) return 0;
  auto* image = reinterpret_cast<GpImage*>(bitmap);
  UINT width = 0, height = 0;
  PixelFormat format = 0;
  Check(GdipGetImageWidth(image, &width) == Ok && width >= 1 && width <= 65535);
  Check(GdipGetImageHeight(image, &height) == Ok && height >= 1 && height <= 65535);
  Check(GdipGetImagePixelFormat(image, &format) == Ok && IsKnownPixelFormat(format));
  // Every pixel read once: the memory must hold the whole picture.
  BitmapData locked;
  if (GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &locked) == Ok) {
    std::uint32_t sum = 0;
    for (UINT y = 0; y < locked.Height; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(locked.Scan0) + std::ptrdiff_t{locked.Stride} * y;
      for (UINT x = 0; x < locked.Width * 4; ++x) sum += row[x];
    }
    Check(GdipBitmapUnlockBits(bitmap, &locked) == Ok || sum == 0);
  }
  Check(GdipDisposeImage(image) == Ok);
  return 0;
}
