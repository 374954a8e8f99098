// Reads a written picture back with ZXing-C++, an independent decoder, the way a scanner
// would see it. The decoder and the picture readers live in the verifier module, opened on
// the first check; SVG documents and terminal text are drawn here as a scanner would see them.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "cli/render.h"
#include "cli/request_symbol_p.h"
#include "cli/svg_document_p.h"
#include "cli/terminal_symbol_p.h"
#include "cli/verify_module_p.h"
#include "platform/loader/library_loader.h"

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

// The module's entry, or null when it cannot be loaded. VANTREL_VERIFY_MODULE names another
// file for it (empty: none).
VantrelVerifyReadCall LoadVerifier() {
  const char* chosen = secure_getenv("VANTREL_VERIFY_MODULE");
  if (chosen != nullptr && *chosen == 0) return nullptr;
  const platform::HMODULE module =
      platform::LoadLibraryA(chosen != nullptr ? chosen : kVerifyModuleName);
  if (module == nullptr) return nullptr;
  // Kept open for the rest of the process.
  return reinterpret_cast<VantrelVerifyReadCall>(
      platform::GetProcAddress(module, kVerifyEntryName));
}

VantrelVerifyReadCall Verifier() {
  static const VantrelVerifyReadCall entry = LoadVerifier();
  return entry;
}

// The terminal text or SVG document as a grey raster; nothing when it is not one.
std::optional<GreyPicture> DrawnSymbol(std::string_view text, const RenderRequest& request) {
  if (request.terminal) {
    const auto modules = ReadTerminalSymbol(text, *request.terminal, request.foreground);
    if (!modules) return std::nullopt;
    return Rasterise(modules->side, modules->dark, 0xFF000000, 0xFFFFFFFF);
  }
  const auto modules = ReadSvgModules(text);
  if (!modules) return std::nullopt;
  return Rasterise(modules->side, modules->dark, modules->foreground, modules->background);
}

std::string Unreadable(const RenderRequest& request) {
  if (request.terminal) return "the terminal text cannot be read back as a symbol";
  return "the picture cannot be read as " + std::string(FileKind(request.format));
}

}  // namespace

std::string VerifyPicture(std::span<const std::uint8_t> bytes, const RenderRequest& request) {
  const VantrelVerifyReadCall read = Verifier();
  if (read == nullptr)
    return "the verifier module (" + platform::LibraryFileName(kVerifyModuleName) +
           ") cannot be loaded, so no picture can be checked";

  VantrelVerifyInput input{bytes.data(), bytes.size(), nullptr, 0, 0};
  std::optional<GreyPicture> drawn;
  if (request.terminal || request.format == OutputFormat::Svg) {
    drawn = DrawnSymbol({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, request);
    if (!drawn) return Unreadable(request);
    input = {nullptr, 0, drawn->grey.data(), drawn->width, drawn->height};
  }
  const std::vector<std::uint8_t> expected = CarriedBytes(request);
  std::vector<std::uint8_t> readBytes(expected.size());
  VantrelVerifyReading reading{};
  switch (read(VANTREL_VERIFY_VERSION, &input, readBytes.data(), readBytes.size(), &reading)) {
    case VANTREL_VERIFY_READ: break;
    case VANTREL_VERIFY_UNREADABLE_PICTURE: return Unreadable(request);
    case VANTREL_VERIFY_NO_CODE: return "no QR code can be read from the picture";
    default: return "the verifier failed while reading the picture";
  }

  readBytes.resize(std::min(reading.size, readBytes.size()));
  if (reading.size != expected.size() || readBytes != expected)
    return "the QR code read from the picture holds other bytes than the content (" +
           std::to_string(reading.size) + " bytes read, " + std::to_string(expected.size()) +
           " expected)";
  if ((reading.hasEci != 0) != CarriesEci(request))
    return CarriesEci(request) ? "the QR code read from the picture lacks the ECI designator"
                               : "the QR code read from the picture has an unexpected ECI designator";
  const char level = static_cast<char>(std::toupper(static_cast<unsigned char>(request.level)));
  const std::string readLevel(reading.level);
  if (readLevel != std::string(1, level))
    return "the QR code read from the picture has level " + readLevel + ", not " + level;
  return {};
}

}  // namespace vantrel::cli
