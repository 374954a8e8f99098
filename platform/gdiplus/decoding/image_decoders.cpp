// The file's format from its first bytes; a name never decides it.
#include "platform/gdiplus/decoding/image_decoders.h"

#include <algorithm>
#include <array>

namespace vantrel::platform::gdiplus {
namespace {

// True only when the file holds at least N bytes and they match the magic; a shorter file,
// including an empty one, gives false before std::equal reads anything.
template <std::size_t N>
bool StartsWith(std::span<const std::uint8_t> file, const std::array<std::uint8_t, N>& magic) {
  return file.size() >= N && std::equal(magic.begin(), magic.end(), file.begin());
}

constexpr std::array<std::uint8_t, 8> kPng{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::array<std::uint8_t, 2> kJpeg{0xFF, 0xD8};
constexpr std::array<std::uint8_t, 6> kGif87{'G', 'I', 'F', '8', '7', 'a'};
constexpr std::array<std::uint8_t, 6> kGif89{'G', 'I', 'F', '8', '9', 'a'};
constexpr std::array<std::uint8_t, 4> kTiffIntel{'I', 'I', '*', 0};
constexpr std::array<std::uint8_t, 4> kTiffMotorola{'M', 'M', 0, '*'};
constexpr std::array<std::uint8_t, 2> kBmp{'B', 'M'};
constexpr std::array<std::uint8_t, 4> kIco{0, 0, 1, 0};

// Each check reads only the bytes its magic covers, so a file shorter than every magic, or empty,
// falls through to UnknownImageFormat.
GpStatus DecodeWith(const DecodeRequest& request, std::unique_ptr<Bitmap>& decoded) {
  const auto file = request.file;
  if (StartsWith(file, kPng)) return DecodePng(request, decoded);
  if (StartsWith(file, kJpeg)) return DecodeJpeg(request, decoded);
  if (StartsWith(file, kGif87) || StartsWith(file, kGif89)) return DecodeGif(request, decoded);
  if (StartsWith(file, kTiffIntel) || StartsWith(file, kTiffMotorola)) {
    return DecodeTiff(request, decoded);
  }
  if (StartsWith(file, kBmp)) return DecodeBmp(request, decoded);
  if (StartsWith(file, kIco)) return DecodeIco(request, decoded);
  return UnknownImageFormat;
}

}  // namespace

GpStatus DecodeImage(const DecodeRequest& request, std::unique_ptr<Bitmap>& decoded) {
  // Clearing first means a failing decode never hands back a bitmap left from an earlier call.
  decoded.reset();
  const GpStatus status = DecodeWith(request, decoded);
  // A decoder that set `decoded` and then failed still yields no bitmap with its error status.
  if (status != Ok) decoded.reset();
  return status;
}

}  // namespace vantrel::platform::gdiplus
