#pragma once
// What a picture command writes for a content: the window's exact-size picture by default, or
// crisp whole-pixel modules, an SVG document or terminal text, in the chosen format, level and
// marking; and the check that a written picture reads back as the content.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::cli {

enum class OutputFormat { Png, Svg, Jpeg, Bmp, Gif, Tiff };
enum class TerminalStyle { Utf8, Ansi };

// "png", "svg", "jpeg"/"jpg", "bmp", "gif", "tiff"/"tif" (any case); nothing for others.
std::optional<OutputFormat> FormatByName(std::string_view name);
// By the file name's extension (any case); PNG for "-", no extension or another one.
OutputFormat FormatByPath(std::string_view path);

// "RRGGBB" or "RRGGBBAA" (hex, any case) as an ARGB value; nothing when malformed.
std::optional<std::uint32_t> ParseColour(std::string_view text);

struct RenderRequest {
  std::string_view content;             // UTF-8, the bytes as given
  OutputFormat format = OutputFormat::Png;
  std::int32_t width = 256;             // the exact-size picture (no modulePixels)
  std::int32_t height = 256;
  std::optional<std::int32_t> modulePixels;  // crisp: whole-pixel modules of this size
  std::optional<std::int32_t> margin;   // quiet zone in modules; default 4 where one is drawn
  std::uint32_t foreground = 0xFF000000;  // ARGB, crisp, SVG and terminal output
  std::uint32_t background = 0xFFFFFFFF;
  char level = 'H';                     // 'L', 'M', 'Q' or 'H'
  bool eci = false;                     // ECI 26 instead of the byte-order mark for UTF-8
  std::optional<TerminalStyle> terminal;  // text for a terminal instead of a picture
};

struct Rendered {
  std::vector<std::uint8_t> bytes;  // the file (or terminal text); empty on error
  std::string error;                // why there is nothing; empty on success
};

// With every field at its default (but content and sizes) the bytes are exactly what the
// window's Generate gives the preview.
Rendered Render(const RenderRequest& request);

// Empty when `bytes`, a picture in `format`, decodes to exactly the bytes the symbol of
// `request` carries; otherwise why it does not.
std::string VerifyPicture(std::span<const std::uint8_t> bytes, const RenderRequest& request);

}  // namespace vantrel::cli
