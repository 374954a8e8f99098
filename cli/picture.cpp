/*
 * Makes the window's PNG for content and, when the pipeline gives nothing back, explains why:
 * sizes outside the library's limits are named as such, and for sizes within them a bare bitmap is
 * created again to learn whether memory ran out.
 */
#include "cli/picture.h"

#include "app/content_capacity.h"
#include "app/generate_picture.h"
#include "graphics/image_wrap.h"
#include "graphics/session.h"

namespace vantrel::cli {
namespace {

// The graphics library's status for exhausted memory.
constexpr std::int32_t kOutOfMemory = 3;

bool WithinLimits(PictureSize size) {
  // Each side must be 1 to 65535 and the area at most 2^28 pixels; the product is taken in 64 bits
  // because 65535 x 65535 overflows a 32-bit int.
  return size.width >= 1 && size.width <= 65535 && size.height >= 1 && size.height <= 65535 &&
         static_cast<std::int64_t>(size.width) * size.height <= (std::int64_t{1} << 28);
}

// The pipeline answers only "no picture". Asked again for the bitmap alone, the library says
// whether memory ran out, which is what a size within its limits fails by.
bool BitmapRunsOutOfMemory(PictureSize size) {
  graphics::ImageWrap bitmap;
  // A zero token means no session is open, so this call stops only a session it started itself and
  // leaves a caller's open session running.
  const bool session = graphics::GdiplusToken == 0;
  graphics::StartGraphicsSession();
  const bool made = bitmap.CreateBitmap(size.width, size.height);
  const bool outOfMemory = !made && graphics::LastGdipStatus == kOutOfMemory;
  bitmap.Dispose();
  if (session) graphics::StopGraphicsSession();
  return outOfMemory;
}

}  // namespace

std::string NoPictureReason(PictureSize size) {
  const std::string pixels =
      std::to_string(size.width) + " x " + std::to_string(size.height) + " pixels";
  if (!WithinLimits(size))
    return "no picture of " + pixels + " can be made (1 to 65535 a side, at most 268435456 pixels)";
  if (BitmapRunsOutOfMemory(size)) return "memory ran out making a picture of " + pixels;
  return "no picture of " + pixels + " could be made";
}

std::string ExplainRenderError(const RenderRequest& request, std::string error) {
  // Only the window's own picture (no module size, no terminal text and not SVG) comes from the
  // pipeline whose bare failure message is checked again here.
  const bool windowsPicture =
      !request.modulePixels && !request.terminal && request.format != OutputFormat::Svg;
  const PictureSize size{request.width, request.height};
  if (windowsPicture && error.starts_with("no picture of ") && WithinLimits(size) &&
      BitmapRunsOutOfMemory(size))
    return NoPictureReason(size);
  return error;
}

PictureResult MakePicture(std::string_view content, PictureSize size) {
  if (!app::ContentFitsSymbol(content))
    return {{}, "content too long for a QR code (at most 1273 bytes, 1270 for non-ASCII text)"};
  PictureResult result{app::GeneratePicture(content, size.width, size.height), {}};
  if (result.png.empty()) result.error = NoPictureReason(size);
  return result;
}

}  // namespace vantrel::cli
