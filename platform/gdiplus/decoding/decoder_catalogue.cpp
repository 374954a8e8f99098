/*
 * Builds the decoder list once, as a static table, and hands it to the shared codec-list layout
 * code, so the count, the byte size and the written list all come from the same entries and agree
 * with each other. Each entry gives a class identifier, a format, names, file extensions, a MIME
 * type and the byte signatures that identify the format.
 */
#include "platform/gdiplus/decoding/decoder_catalogue.h"

#include <span>
#include <string_view>
#include <vector>

#include "platform/gdiplus/codecs/codec_list_layout.h"

namespace vantrel::platform::gdiplus {
namespace {

// These three bits are combined and given to every record at the write below, so each listed
// decoder carries the same flags.
constexpr UINT32 kFlagDecoder = 0x2;
constexpr UINT32 kFlagSupportBitmap = 0x4;
constexpr UINT32 kFlagBuiltin = 0x10000;

std::span<const CodecListing> Catalogue() {
  using namespace std::string_view_literals;
  // A function-local static is built on the first call, and the language makes that construction
  // happen once even across threads. The sv suffix on the TIFF and ICO signatures keeps their
  // embedded zero bytes inside the view's length.
  static const std::vector<CodecListing> catalogue = {
      {EncoderClsidBMP, ImageFormatBMP, u"Built-in BMP Codec", u"BMP", u"*.BMP;*.DIB;*.RLE",
       u"image/bmp", {ExactSignature("BM")}},
      {EncoderClsidJPEG, ImageFormatJPEG, u"Built-in JPEG Codec", u"JPEG",
       u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"image/jpeg", {ExactSignature("\xFF\xD8")}},
      {EncoderClsidGIF, ImageFormatGIF, u"Built-in GIF Codec", u"GIF", u"*.GIF", u"image/gif",
       {ExactSignature("GIF87a"), ExactSignature("GIF89a")}},
      {EncoderClsidTIFF, ImageFormatTIFF, u"Built-in TIFF Codec", u"TIFF", u"*.TIF;*.TIFF",
       u"image/tiff", {ExactSignature("II*\0"sv), ExactSignature("MM\0*"sv)}},
      {EncoderClsidPNG, ImageFormatPNG, u"Built-in PNG Codec", u"PNG", u"*.PNG", u"image/png",
       {ExactSignature("\x89PNG\r\n\x1A\n")}},
      {DecoderClsidICO, ImageFormatIcon, u"Built-in ICO Codec", u"ICO", u"*.ICO",
       u"image/x-icon", {ExactSignature("\0\0\1\0"sv)}},
  };
  return catalogue;
}

}  // namespace

UINT DecoderCount() { return static_cast<UINT>(Catalogue().size()); }

UINT DecoderListSize() { return CodecListSize(Catalogue()); }

GpStatus WriteDecoderList(UINT count, UINT size, ImageCodecInfo* buffer) {
  // The caller's count and size are passed through unchanged, and the layout code checks them
  // against what the table needs.
  return WriteCodecList(Catalogue(), kFlagDecoder | kFlagSupportBitmap | kFlagBuiltin, count,
                        size, buffer);
}

}  // namespace vantrel::platform::gdiplus
