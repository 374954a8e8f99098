#pragma once
// The decoders the library offers, in the order GdipGetImageDecoders lists them, and the
// layout of that list in a caller's buffer: the records first, then the strings, signature
// patterns and masks they point to.
#include "platform/gdiplus/gdiplus_flat.h"

namespace vantrel::platform::gdiplus {

// The ICO decoder's class identifier (the others share the encoders').
inline constexpr CLSID DecoderClsidICO{
    0x557CF407, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

UINT DecoderCount();
UINT DecoderListSize();
// InsufficientBuffer when `count` or `size` is below what the list needs.
GpStatus WriteDecoderList(UINT count, UINT size, ImageCodecInfo* buffer);

}  // namespace vantrel::platform::gdiplus
