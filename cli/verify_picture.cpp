// Reads a written picture back with ZXing-C++, an independent decoder, the way a scanner
// would see it: transparent pixels over white paper, the colours as they are.
#include <ZXing/ReadBarcode.h>

#include <cctype>

#include "cli/request_symbol_p.h"
#include "cli/svg_document_p.h"
#include "cli/terminal_symbol_p.h"
#include "platform/picture/decode_picture.h"

namespace vantrel::cli {
namespace {

struct GreyPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> grey;  // 0 black, 255 white
};

std::uint8_t GreyOverWhite(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  const auto over = [a](std::uint32_t c) { return (c * a + 255 * (255 - a) + 127) / 255; };
  return static_cast<std::uint8_t>((over(r) * 299 + over(g) * 587 + over(b) * 114 + 500) / 1000);
}

GreyPicture GreyOf(const platform::DecodedPicture& picture) {
  GreyPicture grey{picture.width, picture.height,
                   std::vector<std::uint8_t>(static_cast<std::size_t>(picture.width) * picture.height)};
  for (std::size_t i = 0; i < grey.grey.size(); ++i) {
    const std::uint8_t* p = picture.rgba.data() + 4 * i;
    grey.grey[i] = GreyOverWhite(p[0], p[1], p[2], p[3]);
  }
  return grey;
}

std::uint8_t GreyOf(std::uint32_t argb) {
  return GreyOverWhite(argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF, argb >> 24);
}

// A module grid drawn with four pixels a module, as a screen or a printer would show it.
GreyPicture Rasterise(int side, const std::vector<bool>& dark, std::uint32_t foreground,
                      std::uint32_t background) {
  constexpr int kScale = 4;
  GreyPicture picture{side * kScale, side * kScale, {}};
  picture.grey.resize(static_cast<std::size_t>(picture.width) * picture.height);
  const std::uint8_t ink = GreyOf(foreground);
  const std::uint8_t paper = GreyOf(background);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      picture.grey[static_cast<std::size_t>(y) * picture.width + x] =
          dark[static_cast<std::size_t>(y / kScale) * side + x / kScale] ? ink : paper;
  return picture;
}

std::string_view FileKind(OutputFormat format) {
  switch (format) {
    case OutputFormat::Png: return "a PNG file";
    case OutputFormat::Svg: return "an SVG document of the symbol";
    case OutputFormat::Jpeg: return "a JPEG file";
    case OutputFormat::Bmp: return "a BMP file";
    case OutputFormat::Gif: return "a GIF file";
    case OutputFormat::Tiff: return "a TIFF file";
  }
  return "";
}

std::optional<GreyPicture> PictureOf(std::span<const std::uint8_t> bytes,
                                     const RenderRequest& request) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (request.terminal) {
    const auto modules = ReadTerminalSymbol(text, *request.terminal, request.foreground);
    if (!modules) return std::nullopt;
    return Rasterise(modules->side, modules->dark, 0xFF000000, 0xFFFFFFFF);
  }
  if (request.format == OutputFormat::Svg) {
    const auto modules = ReadSvgModules(text);
    if (!modules) return std::nullopt;
    return Rasterise(modules->side, modules->dark, modules->foreground, modules->background);
  }
  const auto decoded = platform::DecodePicture(bytes);
  if (!decoded) return std::nullopt;
  return GreyOf(*decoded);
}

ZXing::Result ReadGrey(const GreyPicture& picture) {
  const ZXing::ImageView image(picture.grey.data(), picture.width, picture.height,
                               ZXing::ImageFormat::Lum);
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(true);
  return ZXing::ReadBarcode(image, hints);
}

GreyPicture Doubled(const GreyPicture& picture) {
  GreyPicture doubled{2 * picture.width, 2 * picture.height, {}};
  doubled.grey.resize(static_cast<std::size_t>(doubled.width) * doubled.height);
  for (int y = 0; y < doubled.height; ++y)
    for (int x = 0; x < doubled.width; ++x)
      doubled.grey[static_cast<std::size_t>(y) * doubled.width + x] =
          picture.grey[static_cast<std::size_t>(y / 2) * picture.width + x / 2];
  return doubled;
}

// ZXing misses some version 40 symbols at exactly two pixels a module that it reads at every
// other size. A scanner sees a picture at the size it is shown, so a small picture that does
// not read is read once more at twice its size (anti-aliased pictures too fine to read stay
// unreadable at that size).
ZXing::Result ReadQrCode(const GreyPicture& picture) {
  constexpr int kLargestDoubled = 2048;
  ZXing::Result result = ReadGrey(picture);
  if (!result.isValid() && picture.width <= kLargestDoubled && picture.height <= kLargestDoubled)
    result = ReadGrey(Doubled(picture));
  return result;
}

}  // namespace

std::string VerifyPicture(std::span<const std::uint8_t> bytes, const RenderRequest& request) {
  const std::optional<GreyPicture> picture = PictureOf(bytes, request);
  if (!picture) {
    if (request.terminal) return "the terminal text cannot be read back as a symbol";
    return "the picture cannot be read as " + std::string(FileKind(request.format));
  }
  const ZXing::Result result = ReadQrCode(*picture);
  if (!result.isValid()) return "no QR code can be read from the picture";

  const std::vector<std::uint8_t> expected = CarriedBytes(request);
  const ZXing::ByteArray& read = result.bytes();
  if (!std::equal(read.begin(), read.end(), expected.begin(), expected.end()))
    return "the QR code read from the picture holds other bytes than the content (" +
           std::to_string(read.size()) + " bytes read, " + std::to_string(expected.size()) +
           " expected)";
  if (result.hasECI() != CarriesEci(request))
    return CarriesEci(request) ? "the QR code read from the picture lacks the ECI designator"
                               : "the QR code read from the picture has an unexpected ECI designator";
  const char level = static_cast<char>(std::toupper(static_cast<unsigned char>(request.level)));
  if (result.ecLevel() != std::string(1, level))
    return "the QR code read from the picture has level " + result.ecLevel() + ", not " + level;
  return {};
}

}  // namespace vantrel::cli
