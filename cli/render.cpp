#include "cli/render.h"

#include "cli/picture.h"

namespace vantrel::cli {

// Interim: only the window's default picture; the other outputs are being built.
std::optional<OutputFormat> FormatByName(std::string_view name) {
  if (name == "png") return OutputFormat::Png;
  return std::nullopt;
}

OutputFormat FormatByPath(std::string_view) { return OutputFormat::Png; }

std::optional<std::uint32_t> ParseColour(std::string_view) { return std::nullopt; }

Rendered Render(const RenderRequest& request) {
  const bool defaults = request.format == OutputFormat::Png && !request.modulePixels &&
                        !request.margin && request.level == 'H' && !request.eci &&
                        !request.terminal;
  if (!defaults) return {{}, "this output is not available yet"};
  PictureResult picture = MakePicture(request.content, {request.width, request.height});
  return {std::move(picture.png), std::move(picture.error)};
}

std::string VerifyPicture(std::span<const std::uint8_t>, const RenderRequest&) {
  return "verification is not available yet";
}

}  // namespace vantrel::cli
