#pragma once
// Reading image files into bitmaps. DecodeImage finds the format from the first bytes (never
// from a name) and hands the file to that format's decoder. Each decoder makes the bitmap in
// the pixel format the file stores (indexed formats with their palette), fills its ImageInfo
// (raw format, resolution, flags, properties, frames) and answers a status: Ok,
// UnknownImageFormat for content no decoder takes, OutOfMemory, or InvalidParameter/
// GenericError for a damaged file. No decoder reads past `file` or crashes on bad input.
#include <cstdint>
#include <memory>
#include <span>

#include "platform/gdiplus/gdiplus_flat.h"
#include "platform/gdiplus/objects/bitmap.h"

namespace vantrel::platform::gdiplus {

struct DecodeRequest {
  // The whole file. Decoders that keep frames for later copy what they need.
  std::span<const std::uint8_t> file;
  // Apply the file's colour profile (the ICM calls).
  bool colourManaged = false;
};

GpStatus DecodeImage(const DecodeRequest& request, std::unique_ptr<Bitmap>& decoded);

GpStatus DecodePng(const DecodeRequest& request, std::unique_ptr<Bitmap>& decoded);
GpStatus DecodeJpeg(const DecodeRequest& request, std::unique_ptr<Bitmap>& decoded);
GpStatus DecodeGif(const DecodeRequest& request, std::unique_ptr<Bitmap>& decoded);
GpStatus DecodeTiff(const DecodeRequest& request, std::unique_ptr<Bitmap>& decoded);
// BMP and ICO go through the companion module.
GpStatus DecodeBmp(const DecodeRequest& request, std::unique_ptr<Bitmap>& decoded);
GpStatus DecodeIco(const DecodeRequest& request, std::unique_ptr<Bitmap>& decoded);

}  // namespace vantrel::platform::gdiplus
