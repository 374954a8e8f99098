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

// The widest quiet zone drawn, in modules; the option parser refuses wider ones.
inline constexpr std::int32_t kLargestMargin = 100;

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
// window's Generate gives the preview; another raster format, level or marking keeps that
// picture's painting. The window's picture has no quiet zone and is black on white, so a
// margin or other colours without modulePixels, SVG or terminal output are refused rather
// than dropped. SVG has width and height in pixels only with modulePixels. Terminal text
// takes no format, size or module pixels; Ansi takes the colours, Utf8 is light blocks on
// a dark screen. Errors: content beyond the level's capacity, a level other than L/M/Q/H,
// modulePixels below 1, a margin outside 0 to kLargestMargin, a crisp side beyond 16384
// pixels, a size that makes no picture (memory that ran out said as such).
Rendered Render(const RenderRequest& request);

// Empty when `bytes`, the output of `request` (the picture in `format`, the SVG document
// or the terminal text), decodes with ZXing-C++ to exactly the bytes the symbol of `request`
// carries, at its level and with its marking; otherwise why it does not. Pictures are read
// as a scanner sees them on white paper: transparent pixels are white.
std::string VerifyPicture(std::span<const std::uint8_t> bytes, const RenderRequest& request);

}  // namespace vantrel::cli
