#pragma once
// The graphics layer's format identifier of each raster output format.
#include <string_view>

#include "cli/render.h"

namespace vantrel::cli {

// Empty for SVG, which no raster encoder writes.
std::string_view FormatIdentifier(OutputFormat format);

}  // namespace vantrel::cli
