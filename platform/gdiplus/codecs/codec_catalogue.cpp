/*
 * Holds the fixed list of five encoders (BMP, JPEG, GIF, TIFF and PNG), each with its identifiers,
 * names, file patterns, MIME type, file signatures and the kind of file it writes. The list is
 * built once on first use and never changes. Encoders hands it out as a span in listing order, and
 * FindEncoder looks an entry up by CLSID. EncoderListSize and WriteEncoderList hand the same list
 * to CodecListSize and WriteCodecList, so the size a caller is told and the list it is given
 * describe the same entries.
 */
#include "platform/gdiplus/codecs/codec_catalogue.h"

namespace vantrel::platform::gdiplus {
namespace {

// Every entry gets all three of these flags, so no per-entry flags are kept.
constexpr UINT32 kFlagEncoder = 0x1;
constexpr UINT32 kFlagSupportBitmap = 0x4;
constexpr UINT32 kFlagBuiltin = 0x10000;

// A function-local static, so the list is built once, on the first call, even when threads race to
// it. Its order is the order callers see.
const std::vector<CodecEntry>& Catalogue() {
  static const std::vector<CodecEntry> catalogue = {
      {{EncoderClsidBMP, ImageFormatBMP, u"Built-in BMP Codec", u"BMP", u"*.BMP;*.DIB;*.RLE",
        u"image/bmp", {ExactSignature("BM")}},
       EncoderKind::Bmp},
      {{EncoderClsidJPEG, ImageFormatJPEG, u"Built-in JPEG Codec", u"JPEG",
        u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"image/jpeg", {ExactSignature("\xFF\xD8")}},
       EncoderKind::Jpeg},
      {{EncoderClsidGIF, ImageFormatGIF, u"Built-in GIF Codec", u"GIF", u"*.GIF", u"image/gif",
        {ExactSignature("GIF87a"), ExactSignature("GIF89a")}},
       EncoderKind::Gif},
      {{EncoderClsidTIFF, ImageFormatTIFF, u"Built-in TIFF Codec", u"TIFF", u"*.TIF;*.TIFF",
        u"image/tiff", {ExactSignature("II"), ExactSignature("MM")}},
       EncoderKind::Tiff},
      {{EncoderClsidPNG, ImageFormatPNG, u"Built-in PNG Codec", u"PNG", u"*.PNG", u"image/png",
        {ExactSignature("\x89PNG\r\n\x1A\n")}},
       EncoderKind::Png},
  };
  return catalogue;
}

}  // namespace

std::span<const CodecEntry> Encoders() { return Catalogue(); }

// A linear search over five entries that answers the first match, or null for an unknown CLSID.
const CodecEntry* FindEncoder(const CLSID& clsid) {
  for (const CodecEntry& codec : Catalogue()) {
    if (codec.clsid == clsid) return &codec;
  }
  return nullptr;
}

UINT EncoderListSize() { return CodecListSize(Encoders()); }

// The caller's count and size are passed through unchanged with the same three flags for every
// entry; WriteCodecList decides what a short buffer gets.
GpStatus WriteEncoderList(UINT count, UINT size, ImageCodecInfo* buffer) {
  return WriteCodecList(Encoders(), kFlagEncoder | kFlagSupportBitmap | kFlagBuiltin, count, size,
                        buffer);
}

}  // namespace vantrel::platform::gdiplus
