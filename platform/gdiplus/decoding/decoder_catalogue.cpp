#include "platform/gdiplus/decoding/decoder_catalogue.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace vantrel::platform::gdiplus {
namespace {

constexpr UINT32 kFlagDecoder = 0x2;
constexpr UINT32 kFlagSupportBitmap = 0x4;
constexpr UINT32 kFlagBuiltin = 0x10000;

// One signature: the bytes a file starts with where the mask has its bits set.
struct Signature {
  std::vector<std::uint8_t> pattern;
  std::vector<std::uint8_t> mask;
};

struct DecoderEntry {
  CLSID clsid;
  GUID format;
  std::u16string_view name;
  std::u16string_view description;
  std::u16string_view extensions;
  std::u16string_view mimeType;
  std::vector<Signature> signatures;  // all of one length
};

Signature Exact(std::string_view bytes) {
  return {{bytes.begin(), bytes.end()}, std::vector<std::uint8_t>(bytes.size(), 0xFF)};
}

const std::vector<DecoderEntry>& Catalogue() {
  using namespace std::string_view_literals;
  static const std::vector<DecoderEntry> catalogue = {
      {EncoderClsidBMP, ImageFormatBMP, u"Built-in BMP Codec", u"BMP", u"*.BMP;*.DIB;*.RLE",
       u"image/bmp", {Exact("BM")}},
      {EncoderClsidJPEG, ImageFormatJPEG, u"Built-in JPEG Codec", u"JPEG",
       u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"image/jpeg", {Exact("\xFF\xD8")}},
      {EncoderClsidGIF, ImageFormatGIF, u"Built-in GIF Codec", u"GIF", u"*.GIF", u"image/gif",
       {Exact("GIF87a"), Exact("GIF89a")}},
      {EncoderClsidTIFF, ImageFormatTIFF, u"Built-in TIFF Codec", u"TIFF", u"*.TIF;*.TIFF",
       u"image/tiff", {Exact("II*\0"sv), Exact("MM\0*"sv)}},
      {EncoderClsidPNG, ImageFormatPNG, u"Built-in PNG Codec", u"PNG", u"*.PNG", u"image/png",
       {Exact("\x89PNG\r\n\x1A\n")}},
      {DecoderClsidICO, ImageFormatIcon, u"Built-in ICO Codec", u"ICO", u"*.ICO",
       u"image/x-icon", {Exact("\0\0\1\0"sv)}},
  };
  return catalogue;
}

std::size_t StringBytes(std::u16string_view text) { return (text.size() + 1) * sizeof(WCHAR); }

std::size_t TrailingBytes(const DecoderEntry& codec) {
  std::size_t size = StringBytes(codec.name) + StringBytes(u"") + StringBytes(codec.description) +
                     StringBytes(codec.extensions) + StringBytes(codec.mimeType);
  for (const Signature& signature : codec.signatures) size += 2 * signature.pattern.size();
  return size;
}

const WCHAR* PutString(std::uint8_t*& tail, std::u16string_view text) {
  auto* start = reinterpret_cast<WCHAR*>(tail);
  std::memcpy(tail, text.data(), text.size() * sizeof(WCHAR));
  std::memset(tail + text.size() * sizeof(WCHAR), 0, sizeof(WCHAR));
  tail += StringBytes(text);
  return start;
}

}  // namespace

UINT DecoderCount() { return static_cast<UINT>(Catalogue().size()); }

UINT DecoderListSize() {
  std::size_t size = Catalogue().size() * sizeof(ImageCodecInfo);
  for (const DecoderEntry& codec : Catalogue()) size += TrailingBytes(codec);
  return static_cast<UINT>(size);
}

GpStatus WriteDecoderList(UINT count, UINT size, ImageCodecInfo* buffer) {
  if (buffer == nullptr) return InvalidParameter;
  if (count < Catalogue().size() || size < DecoderListSize()) return InsufficientBuffer;
  auto* tail = reinterpret_cast<std::uint8_t*>(buffer) + Catalogue().size() * sizeof(ImageCodecInfo);
  for (std::size_t i = 0; i < Catalogue().size(); ++i) {
    const DecoderEntry& codec = Catalogue()[i];
    ImageCodecInfo& record = buffer[i];
    record.Clsid = codec.clsid;
    record.FormatID = codec.format;
    record.CodecName = PutString(tail, codec.name);
    record.DllName = PutString(tail, u"");
    record.FormatDescription = PutString(tail, codec.description);
    record.FilenameExtension = PutString(tail, codec.extensions);
    record.MimeType = PutString(tail, codec.mimeType);
    record.Flags = kFlagDecoder | kFlagSupportBitmap | kFlagBuiltin;
    record.Version = 1;
    record.SigCount = static_cast<UINT32>(codec.signatures.size());
    record.SigSize = static_cast<UINT32>(codec.signatures.front().pattern.size());
    record.SigPattern = tail;
    for (const Signature& signature : codec.signatures) {
      std::memcpy(tail, signature.pattern.data(), signature.pattern.size());
      tail += signature.pattern.size();
    }
    record.SigMask = tail;
    for (const Signature& signature : codec.signatures) {
      std::memcpy(tail, signature.mask.data(), signature.mask.size());
      tail += signature.mask.size();
    }
  }
  return Ok;
}

}  // namespace vantrel::platform::gdiplus
