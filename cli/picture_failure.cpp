#include "cli/picture_failure_p.h"

#include "graphics/image_wrap.h"
#include "graphics/session.h"

namespace vantrel::cli {
namespace {

// The graphics library's status for exhausted memory.
constexpr std::int32_t kOutOfMemory = 3;

bool WithinLimits(std::int32_t width, std::int32_t height) {
  return width >= 1 && width <= 65535 && height >= 1 && height <= 65535 &&
         static_cast<std::int64_t>(width) * height <= (std::int64_t{1} << 28);
}

// The pictures answer only "none". Asked again for the bitmap alone, the library says
// whether memory ran out, which is what a size within its limits fails by.
bool BitmapRunsOutOfMemory(std::int32_t width, std::int32_t height) {
  graphics::ImageWrap bitmap;
  const bool session = graphics::GdiplusToken == 0;
  graphics::StartGraphicsSession();
  const bool made = bitmap.CreateBitmap(width, height);
  const bool outOfMemory = !made && graphics::LastGdipStatus == kOutOfMemory;
  bitmap.Dispose();
  if (session) graphics::StopGraphicsSession();
  return outOfMemory;
}

}  // namespace

std::string NoPictureReason(std::int32_t width, std::int32_t height) {
  const std::string pixels = std::to_string(width) + " x " + std::to_string(height) + " pixels";
  if (!WithinLimits(width, height))
    return "no picture of " + pixels + " can be made (1 to 65535 a side, at most 268435456 pixels)";
  if (BitmapRunsOutOfMemory(width, height)) return "memory ran out making a picture of " + pixels;
  return "no picture of " + pixels + " could be made";
}

}  // namespace vantrel::cli
