/*
 * Turns a picture command's parsed options into a RenderRequest plus the verify flag, returning a
 * message for the first conflict or bad value it meets and an empty string when everything fits.
 * The format comes from --format, or else from the output file's extension. After that, terminal
 * type, module size, margin, colours and level are each checked against what the chosen picture
 * can use. The checks run in a fixed order, so a command line with several faults reports only the
 * first one met.
 */
#include "cli/picture_options.h"

#include <cctype>
#include <charconv>

#include "cli/picture_size.h"

namespace vantrel::cli {
namespace {

constexpr long kLargestSide = 65535;

std::optional<std::uint32_t> Colour(const ParsedOptions& options, const char* name,
                                    std::string& error) {
  const auto text = options.Value(name);
  if (!text) return std::nullopt;
  const auto colour = ParseColour(*text);
  if (!colour) error = "bad colour \"" + *text + "\" for --" + name + " (RRGGBB or RRGGBBAA, hex)";
  return colour;
}

}  // namespace

std::optional<long> ParseWholeNumber(std::string_view text, long min, long max) {
  long value = 0;
  const char* end = text.data() + text.size();
  // A leading digit is required because from_chars accepts a minus sign, so "-5" and "+5" are
  // refused, as are "12px" (trailing text) and values outside min..max.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < min || value > max) return std::nullopt;
  return value;
}

std::string_view ExtensionOf(OutputFormat format) {
  switch (format) {
    case OutputFormat::Png: return ".png";
    case OutputFormat::Svg: return ".svg";
    case OutputFormat::Jpeg: return ".jpg";
    case OutputFormat::Bmp: return ".bmp";
    case OutputFormat::Gif: return ".gif";
    case OutputFormat::Tiff: return ".tif";
  }
  // Reached only for a value outside the enumerators.
  return ".png";
}

std::string ReadPictureSettings(const ParsedOptions& options, PictureSettings& settings) {
  RenderRequest& request = settings.request;
  // This records whether -W or -H was given at all, because the conflicts below depend on that
  // rather than on the resulting size.
  const bool sized = options.Has("width") || options.Has("height");
  const PictureSize size = SizeFromOptions(options.Value("width"), options.Value("height"));
  request.width = size.width;
  request.height = size.height;

  // An explicit --format wins over the output file's extension, so -o x.png --format svg asks for
  // SVG.
  if (const auto name = options.Value("format")) {
    const auto format = FormatByName(*name);
    if (!format) return "unknown format \"" + *name + "\" (png, svg, jpeg, bmp, gif or tiff)";
    request.format = *format;
  } else {
    // With neither --format nor -o, the path "-" has no extension and so gives PNG.
    request.format = FormatByPath(options.Value("output").value_or("-"));
  }

  if (const auto type = options.Value("type")) {
    if (*type == "utf8")
      request.terminal = TerminalStyle::Utf8;
    else if (*type == "ansi")
      request.terminal = TerminalStyle::Ansi;
    else
      return "unknown terminal type \"" + *type + "\" (utf8 or ansi)";
    if (sized || options.Has("module") || options.Has("format"))
      return "-t/--type draws one character per module: -W, -H, -s and --format do not go with it";
    if (options.Has("verify")) return "--verify reads pictures back, not terminal text";
  }
  // An SVG document is as large as its modules, whole pixels each with -s; a size for the
  // window's picture would be dropped.
  if (sized && request.format == OutputFormat::Svg)
    return "an SVG document is sized by its modules: -W/--width and -H/--height do not go with "
           "it (-s/--module PX gives its size in pixels)";

  if (const auto module = options.Value("module")) {
    if (sized)
      return "-s/--module sets the picture's size by the symbol: it does not go with -W/--width or "
             "-H/--height";
    const auto pixels = ParseWholeNumber(*module, 1, kLargestSide);
    if (!pixels)
      return "bad module size \"" + *module + "\" (a whole number of pixels, 1 to 65535)";
    request.modulePixels = static_cast<std::int32_t>(*pixels);
  }

  // Only a picture drawn with a quiet zone has a margin and colours to choose; the window's
  // own picture stays exactly as it is.
  const bool drawn =
      request.modulePixels || request.terminal || request.format == OutputFormat::Svg;
  if (const auto margin = options.Value("margin")) {
    if (!drawn) return "-m/--margin goes with -s/--module, --format svg or -t/--type";
    const auto modules = ParseWholeNumber(*margin, 0, kLargestMargin);
    if (!modules)
      return "bad margin \"" + *margin + "\" (a whole number of modules, 0 to " +
             std::to_string(kLargestMargin) + ")";
    request.margin = static_cast<std::int32_t>(*modules);
  }
  if ((options.Has("fg") || options.Has("bg")) && !drawn)
    return "--fg and --bg go with -s/--module, --format svg or -t ansi";
  // Half blocks are drawn in the terminal's own colours.
  if ((options.Has("fg") || options.Has("bg")) && request.terminal == TerminalStyle::Utf8)
    return "-t utf8 draws in the terminal's own colours: --fg and --bg go with -t ansi";
  std::string error;
  // Both colours are parsed before the error is checked; when both are bad, the message names
  // --bg, because the second failure overwrites the first.
  if (const auto fg = Colour(options, "fg", error)) request.foreground = *fg;
  if (const auto bg = Colour(options, "bg", error)) request.background = *bg;
  if (!error.empty()) return error;

  if (const auto level = options.Value("level")) {
    // The level must be a single letter; lower case is accepted and stored as upper case, so "q"
    // becomes 'Q'.
    if (level->size() != 1 ||
        std::string_view("LMQHlmqh").find((*level)[0]) == std::string_view::npos)
      return "unknown level \"" + *level + "\" (L, M, Q or H)";
    request.level = static_cast<char>(std::toupper(static_cast<unsigned char>((*level)[0])));
  }
  // These switches only record presence, since ParseOptions stores an empty string as the value of
  // each switch.
  request.eci = options.Has("eci");
  settings.verify = options.Has("verify");
  return {};
}

}  // namespace vantrel::cli
