#pragma once
// The layout of a codec list (GdipGetImageEncoders, GdipGetImageDecoders) in a caller's buffer:
// the records first, then the strings, signature patterns and masks they point to.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/gdiplus/gdiplus_flat.h"

namespace vantrel::platform::gdiplus {

// The bytes a file starts with where the mask has its bits set.
struct CodecSignature {
  std::vector<std::uint8_t> pattern;
  std::vector<std::uint8_t> mask;
};

// A signature every bit of which counts.
CodecSignature ExactSignature(std::string_view bytes);

// What one record of a codec list tells.
struct CodecListing {
  CLSID clsid;
  GUID format;
  std::u16string_view name;
  std::u16string_view description;
  std::u16string_view extensions;
  std::u16string_view mimeType;
  std::vector<CodecSignature> signatures;  // all of one length
};

// The bytes `codec` needs behind the records.
std::size_t CodecListingTailBytes(const CodecListing& codec);
// Fills `record` from `codec`, putting what it points to at `tail` and moving `tail` past it.
void PutCodecRecord(const CodecListing& codec, UINT32 flags, ImageCodecInfo& record,
                    std::uint8_t*& tail);

// Entry is a CodecListing, or a type made from one.
template <class Entry>
UINT CodecListSize(std::span<const Entry> codecs) {
  std::size_t size = codecs.size() * sizeof(ImageCodecInfo);
  for (const CodecListing& codec : codecs) size += CodecListingTailBytes(codec);
  return static_cast<UINT>(size);
}

// InsufficientBuffer when `count` or `size` is below what the list needs.
template <class Entry>
GpStatus WriteCodecList(std::span<const Entry> codecs, UINT32 flags, UINT count, UINT size,
                        ImageCodecInfo* buffer) {
  if (buffer == nullptr) return InvalidParameter;
  if (count < codecs.size() || size < CodecListSize(codecs)) return InsufficientBuffer;
  auto* tail = reinterpret_cast<std::uint8_t*>(buffer) + codecs.size() * sizeof(ImageCodecInfo);
  for (std::size_t i = 0; i < codecs.size(); ++i) PutCodecRecord(codecs[i], flags, buffer[i], tail);
  return Ok;
}

}  // namespace vantrel::platform::gdiplus
