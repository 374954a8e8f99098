#pragma once
// Saving a picture's bytes to a file for the window and the command line, through the one
// safe-replace rule every writer shares (platform/files/replace_file.h): the old file stays
// whole until the new one replaces it, a symbolic link is followed and kept, permissions are
// kept, and nothing is written where opening the file for writing would be refused.
#include <cstdint>
#include <span>
#include <string_view>

namespace vantrel::app {

// True when the file now holds exactly `bytes`. False for an empty name, a folder, a place
// that may not be written; then the target (if any) is untouched and no temporary file stays.
// Callers that show the reason call platform::files::ReplaceFile directly.
bool WriteFile(std::string_view fileName, std::span<const std::uint8_t> bytes);

}  // namespace vantrel::app
