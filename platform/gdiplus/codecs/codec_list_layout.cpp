/*
 * Lays out GDI+ codec lists in a caller's buffer. CodecListSize adds the fixed records to each
 * listing's tail bytes. WriteCodecList checks the buffer against that sum, then lets
 * PutCodecRecord fill each record while one shared tail pointer moves through the strings,
 * patterns and masks behind all the records. Sizing and writing must stay in step:
 * CodecListingTailBytes counts exactly what PutCodecRecord puts, piece for piece.
 */
#include "platform/gdiplus/codecs/codec_list_layout.h"

#include <cstring>

namespace vantrel::platform::gdiplus {
namespace {

// Counts the terminator too: "PNG" takes (3 + 1) * sizeof(WCHAR) bytes.
std::size_t StringBytes(std::u16string_view text) { return (text.size() + 1) * sizeof(WCHAR); }

// Copies a string into the buffer's tail and answers where it went.
const WCHAR* PutString(std::uint8_t*& tail, std::u16string_view text) {
  auto* start = reinterpret_cast<WCHAR*>(tail);
  std::memcpy(tail, text.data(), text.size() * sizeof(WCHAR));
  // A string_view carries no terminator, so a zeroed WCHAR is written after the characters.
  std::memset(tail + text.size() * sizeof(WCHAR), 0, sizeof(WCHAR));
  tail += StringBytes(text);
  return start;
}

void PutBytes(std::uint8_t*& tail, std::span<const std::uint8_t> bytes) {
  std::memcpy(tail, bytes.data(), bytes.size());
  tail += bytes.size();
}

}  // namespace

CodecSignature ExactSignature(std::string_view bytes) {
  // The mask is as long as the pattern and all 0xFF, so every bit of every byte counts.
  return {{bytes.begin(), bytes.end()}, std::vector<std::uint8_t>(bytes.size(), 0xFF)};
}

std::size_t CodecListingTailBytes(const CodecListing& codec) {
  // The empty string is DllName, which still takes one WCHAR for its terminator.
  std::size_t size = StringBytes(codec.name) + StringBytes(u"") + StringBytes(codec.description) +
                     StringBytes(codec.extensions) + StringBytes(codec.mimeType);
  for (const CodecSignature& signature : codec.signatures) {
    size += signature.pattern.size() + signature.mask.size();
  }
  return size;
}

void PutCodecRecord(const CodecListing& codec, UINT32 flags, ImageCodecInfo& record,
                    std::uint8_t*& tail) {
  record.Clsid = codec.clsid;
  record.FormatID = codec.format;
  record.CodecName = PutString(tail, codec.name);
  record.DllName = PutString(tail, u"");
  record.FormatDescription = PutString(tail, codec.description);
  record.FilenameExtension = PutString(tail, codec.extensions);
  record.MimeType = PutString(tail, codec.mimeType);
  record.Flags = flags;
  record.Version = 1;
  record.SigCount = static_cast<UINT32>(codec.signatures.size());
  // SigSize is the first signature's length. Patterns and then masks are laid back to back, so
  // SigPattern and SigMask each span SigCount * SigSize bytes only while every signature has that
  // length.
  record.SigSize = static_cast<UINT32>(codec.signatures.front().pattern.size());
  record.SigPattern = tail;
  for (const CodecSignature& signature : codec.signatures) PutBytes(tail, signature.pattern);
  record.SigMask = tail;
  for (const CodecSignature& signature : codec.signatures) PutBytes(tail, signature.mask);
}

}  // namespace vantrel::platform::gdiplus
