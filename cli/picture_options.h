#pragma once
// The options generate and batch share: the picture's size, form, format, colours, level and
// marking, and the read-back check; read and checked together into one render request.
#include <optional>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "cli/render.h"

namespace vantrel::cli {

inline constexpr OptionEntry kWidthOption{"width", 'W', "WIDTH",
                                         "picture width in pixels (default 256)"};
inline constexpr OptionEntry kHeightOption{"height", 'H', "HEIGHT",
                                          "picture height in pixels (default 256)"};
inline constexpr OptionEntry kFormatOption{
    "format", 0, "FORMAT",
    "png, svg, jpeg, bmp, gif or tiff (default: by the file's extension, else png)"};
inline constexpr OptionEntry kModuleOption{
    "module", 's', "PX", "crisp picture: whole-pixel modules of PX pixels and a quiet zone"};
inline constexpr OptionEntry kMarginOption{
    "margin", 'm', "N", "quiet zone of N modules, 0 to 100 (default 4; with -s, svg or -t)"};
static_assert(kLargestMargin == 100, "the margin's help and manual page say 0 to 100");
inline constexpr OptionEntry kForegroundOption{
    "fg", 0, "RRGGBB[AA]", "dark colour (default 000000; with -s, svg or -t ansi)"};
inline constexpr OptionEntry kBackgroundOption{
    "bg", 0, "RRGGBB[AA]", "light colour (default FFFFFF; with -s, svg or -t ansi)"};
// batch writes no file named by the user and draws nothing in a terminal.
inline constexpr OptionEntry kBatchFormatOption{"format", 0, "FORMAT",
                                               "png, svg, jpeg, bmp, gif or tiff (default png)"};
inline constexpr OptionEntry kBatchMarginOption{
    "margin", 'm', "N", "quiet zone of N modules, 0 to 100 (default 4; with -s or svg)"};
inline constexpr OptionEntry kBatchForegroundOption{"fg", 0, "RRGGBB[AA]",
                                                   "dark colour (default 000000; with -s or svg)"};
inline constexpr OptionEntry kBatchBackgroundOption{
    "bg", 0, "RRGGBB[AA]", "light colour (default FFFFFF; with -s or svg)"};
inline constexpr OptionEntry kLevelOption{"level", 'l', "L|M|Q|H",
                                         "error correction level (default H)"};
inline constexpr OptionEntry kEciOption{"eci", 0, nullptr,
                                       "mark UTF-8 with ECI 26 instead of a byte-order mark"};
inline constexpr OptionEntry kVerifyOption{
    "verify", 0, nullptr,
    "read each written picture back and fail unless it decodes to the content"};
inline constexpr OptionEntry kHelpOption{"help", 'h', nullptr, "show this help and exit"};

struct PictureSettings {
  RenderRequest request;  // everything but the content
  bool verify = false;
};

// Reads the shared options into settings. Empty when they make sense together; otherwise the
// message for a usage error.
std::string ReadPictureSettings(const ParsedOptions& options, PictureSettings& settings);

// A whole number from min to max, digits only; nothing otherwise.
std::optional<long> ParseWholeNumber(std::string_view text, long min, long max);

// The file extension batch gives pictures of a format, with its dot.
std::string_view ExtensionOf(OutputFormat format);

}  // namespace vantrel::cli
