// The verifier module: reads a picture back with ZXing-C++, an independent decoder, the way a
// scanner would see it: transparent pixels over white paper, the colours as they are.
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <type_traits>
#include <vector>

#include "cli/verify_module_p.h"
#include "platform/picture/decode_picture.h"

namespace {

std::uint8_t GreyOverWhite(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  const auto over = [a](std::uint32_t c) { return (c * a + 255 * (255 - a) + 127) / 255; };
  return static_cast<std::uint8_t>((over(r) * 299 + over(g) * 587 + over(b) * 114 + 500) / 1000);
}

std::vector<std::uint8_t> GreyOf(const vantrel::platform::DecodedPicture& picture) {
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(picture.width) * picture.height);
  for (std::size_t i = 0; i < grey.size(); ++i) {
    const std::uint8_t* p = picture.rgba.data() + 4 * i;
    grey[i] = GreyOverWhite(p[0], p[1], p[2], p[3]);
  }
  return grey;
}

ZXing::Result ReadGrey(const std::uint8_t* grey, int width, int height) {
  const ZXing::ImageView image(grey, width, height, ZXing::ImageFormat::Lum);
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(true);
  return ZXing::ReadBarcode(image, hints);
}

std::vector<std::uint8_t> Doubled(const std::uint8_t* grey, int width, int height) {
  std::vector<std::uint8_t> doubled(static_cast<std::size_t>(4) * width * height);
  for (int y = 0; y < 2 * height; ++y)
    for (int x = 0; x < 2 * width; ++x)
      doubled[static_cast<std::size_t>(y) * 2 * width + x] =
          grey[static_cast<std::size_t>(y / 2) * width + x / 2];
  return doubled;
}

// ZXing misses some version 40 symbols at exactly two pixels a module that it reads at every
// other size. A scanner sees a picture at the size it is shown, so a small picture that does
// not read is read once more at twice its size (anti-aliased pictures too fine to read stay
// unreadable at that size).
ZXing::Result ReadQrCode(const std::uint8_t* grey, int width, int height) {
  constexpr int kLargestDoubled = 2048;
  ZXing::Result result = ReadGrey(grey, width, height);
  if (!result.isValid() && width <= kLargestDoubled && height <= kLargestDoubled) {
    const std::vector<std::uint8_t> doubled = Doubled(grey, width, height);
    result = ReadGrey(doubled.data(), 2 * width, 2 * height);
  }
  return result;
}

int Read(const VantrelVerifyInput& input, unsigned char* bytes, std::size_t capacity,
         VantrelVerifyReading& reading) {
  std::vector<std::uint8_t> decodedGrey;
  const std::uint8_t* grey = input.grey;
  int width = input.width;
  int height = input.height;
  if (grey == nullptr) {
    const auto decoded = vantrel::platform::DecodePicture({input.file, input.fileSize});
    if (!decoded) return VANTREL_VERIFY_UNREADABLE_PICTURE;
    decodedGrey = GreyOf(*decoded);
    grey = decodedGrey.data();
    width = decoded->width;
    height = decoded->height;
  } else if (width <= 0 || height <= 0) {
    return VANTREL_VERIFY_FAILED;
  }

  const ZXing::Result result = ReadQrCode(grey, width, height);
  if (!result.isValid()) return VANTREL_VERIFY_NO_CODE;

  const ZXing::ByteArray& read = result.bytes();
  reading.size = read.size();
  std::copy_n(read.begin(), std::min(read.size(), capacity), bytes);
  reading.hasEci = result.hasECI() ? 1 : 0;
  const std::string level = result.ecLevel();
  std::memset(reading.level, 0, sizeof reading.level);
  std::memcpy(reading.level, level.data(), std::min(level.size(), sizeof reading.level - 1));
  return VANTREL_VERIFY_READ;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int VantrelVerifyRead(
    int version, const VantrelVerifyInput* input, unsigned char* bytes, std::size_t capacity,
    VantrelVerifyReading* reading) {
  if (version != VANTREL_VERIFY_VERSION || input == nullptr || reading == nullptr ||
      (bytes == nullptr && capacity != 0)) {
    return VANTREL_VERIFY_FAILED;
  }
  // Nothing may leave a C entry by exception.
  try {
    return Read(*input, bytes, capacity, *reading);
  } catch (const std::exception&) {
    return VANTREL_VERIFY_FAILED;
  }
}

static_assert(std::is_same_v<decltype(&VantrelVerifyRead), VantrelVerifyReadCall>);
