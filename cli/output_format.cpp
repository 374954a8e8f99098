/*
 * Maps format names and file extensions to output formats without regard to case, and maps each
 * raster format to the graphics layer's encoder identifier; anything in a path that is not
 * recognised falls back to PNG.
 */
#include "cli/output_format_p.h"

#include <cctype>
#include <string>

#include "graphics/image_wrap.h"

namespace vantrel::cli {
namespace {

struct NamedFormat {
  std::string_view name;
  OutputFormat format;
};

// Names and file extensions alike.
constexpr NamedFormat kNames[] = {
    {"png", OutputFormat::Png},   {"svg", OutputFormat::Svg},  {"jpeg", OutputFormat::Jpeg},
    {"jpg", OutputFormat::Jpeg},  {"bmp", OutputFormat::Bmp},  {"gif", OutputFormat::Gif},
    {"tiff", OutputFormat::Tiff}, {"tif", OutputFormat::Tiff},
};

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

std::optional<OutputFormat> FormatByName(std::string_view name) {
  const std::string lower = Lower(name);
  for (const NamedFormat& entry : kNames) {
    if (entry.name == lower) return entry.format;
  }
  return std::nullopt;
}

OutputFormat FormatByPath(std::string_view path) {
  // find_last_of returns npos when there is no '/', and npos + 1 wraps to 0, so the whole path is
  // then the file name.
  const std::string_view fileName = path.substr(path.find_last_of('/') + 1);
  const std::size_t dot = fileName.find_last_of('.');
  // A leading dot starts a hidden file's name, not an extension.
  if (dot == std::string_view::npos || dot == 0) return OutputFormat::Png;
  return FormatByName(fileName.substr(dot + 1)).value_or(OutputFormat::Png);
}

std::string_view FormatIdentifier(OutputFormat format) {
  switch (format) {
    case OutputFormat::Png: return graphics::kPngFormat;
    case OutputFormat::Jpeg: return graphics::kJpegFormat;
    case OutputFormat::Bmp: return graphics::kBmpFormat;
    case OutputFormat::Gif: return graphics::kGifFormat;
    case OutputFormat::Tiff: return graphics::kTiffFormat;
    // SVG has no raster identifier, so it falls through to the empty view returned below.
    case OutputFormat::Svg: break;
  }
  return {};
}

}  // namespace vantrel::cli
