// Chooses the output a request asks for; each kind is made in a file of its own.
#include "cli/render.h"

#include "app/generate_picture.h"
#include "cli/crisp_picture_p.h"
#include "cli/output_format_p.h"
#include "cli/picture_failure_p.h"
#include "cli/request_symbol_p.h"
#include "cli/svg_document_p.h"
#include "cli/terminal_symbol_p.h"

namespace vantrel::cli {
namespace {

constexpr int kDefaultMargin = 4;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

Rendered Failed(std::string error) { return {{}, std::move(error)}; }

Rendered Text(std::string text) { return {std::vector<std::uint8_t>(text.begin(), text.end()), {}}; }

// The window's pipeline: the exact size, anti-aliased, black on white, no quiet zone.
Rendered ExactSizePicture(const RenderRequest& request) {
  if (request.margin) return Failed("a quiet zone needs whole-pixel modules, SVG or terminal output");
  if (request.foreground != kBlack || request.background != kWhite)
    return Failed("colours need whole-pixel modules, SVG or terminal output");
  if (std::string error = SymbolError(request); !error.empty()) return Failed(std::move(error));
  const app::PictureChoices choices{FormatIdentifier(request.format), *CorrectLevelOf(request.level),
                                    request.eci};
  std::vector<std::uint8_t> picture =
      app::GeneratePicture(request.content, request.width, request.height, choices);
  if (picture.empty()) return Failed(NoPictureReason(request.width, request.height));
  return {std::move(picture), {}};
}

// JPEG and BMP are written without alpha, each pixel in its colour. Drawn opaque, a
// see-through colour keeps its colour instead of losing it in the bitmap's premultiplied
// storage (a clear white background would be written black).
std::uint32_t AsWritten(std::uint32_t argb, OutputFormat format) {
  const bool keepsAlpha = format != OutputFormat::Jpeg && format != OutputFormat::Bmp;
  return keepsAlpha ? argb : argb | 0xFF000000;
}

Rendered CrispOutput(const encoder::SymbolModel& model, const RenderRequest& request, int margin) {
  const CrispLayout layout{*request.modulePixels, margin,
                           AsWritten(request.foreground, request.format),
                           AsWritten(request.background, request.format)};
  const std::int64_t side = CrispSide(model, layout);
  // The graphics layer's limit of 2^28 pixels.
  if (side > 16384)
    return Failed("a picture of " + std::to_string(side) + " x " + std::to_string(side) +
                  " pixels is too large (at most 16384 a side)");
  std::vector<std::uint8_t> picture =
      CrispPicture(model, layout, FormatIdentifier(request.format));
  if (picture.empty()) {
    const auto pixels = static_cast<std::int32_t>(side);
    return Failed(NoPictureReason(pixels, pixels));
  }
  return {std::move(picture), {}};
}

}  // namespace

Rendered Render(const RenderRequest& request) {
  if (request.modulePixels && *request.modulePixels < 1)
    return Failed("the module size must be 1 pixel or more");
  if (request.margin && (*request.margin < 0 || *request.margin > kLargestMargin))
    return Failed("the quiet zone must be 0 to " + std::to_string(kLargestMargin) + " modules");
  const bool crisp = request.modulePixels.has_value();
  if (!request.terminal && request.format != OutputFormat::Svg && !crisp)
    return ExactSizePicture(request);

  RequestSymbol symbol = MakeRequestSymbol(request);
  if (!symbol.model) return Failed(std::move(symbol.error));
  const int margin = request.margin.value_or(kDefaultMargin);
  if (request.terminal)
    return Text(TerminalSymbol(*symbol.model, margin, *request.terminal, request.foreground,
                               request.background));
  if (request.format == OutputFormat::Svg)
    return Text(SvgDocument(*symbol.model, {margin, request.modulePixels, request.foreground,
                                            request.background}));
  return CrispOutput(*symbol.model, request, margin);
}

}  // namespace vantrel::cli
