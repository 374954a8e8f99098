#pragma once
// The encoders the library offers, in the order GdipGetImageEncoders lists them, and the
// layout of that list in a caller's buffer.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/gdiplus/codecs/codec_list_layout.h"
#include "platform/gdiplus/codecs/encoder_options.h"
#include "platform/gdiplus/fill/pixel_view.h"
#include "platform/gdiplus/gdiplus_flat.h"

namespace vantrel::platform::gdiplus {

// An encoder's record in the list, and the kind of file it writes.
struct CodecEntry : CodecListing {
  EncoderKind kind;
};

std::span<const CodecEntry> Encoders();
const CodecEntry* FindEncoder(const CLSID& clsid);

UINT EncoderListSize();
GpStatus WriteEncoderList(UINT count, UINT size, ImageCodecInfo* buffer);

}  // namespace vantrel::platform::gdiplus
