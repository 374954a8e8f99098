#pragma once
// The one place where vantrel-cli writes a file, so that every command writes the same way.
#include <cstdint>
#include <span>
#include <string>

#include "platform/files/folder.h"

namespace vantrel::cli {

// Replaces (or makes) the file at path with exactly `bytes`, never leaving a damaged or empty
// file behind. Empty on success; otherwise the message for the user.
std::string WriteOutputFile(const std::string& path, std::span<const std::uint8_t> bytes);

// The same for the file `name` in a folder held open; the message names it as `shownPath`.
std::string WriteOutputFileIn(const platform::files::Folder& folder, const std::string& name,
                              const std::string& shownPath, std::span<const std::uint8_t> bytes);

}  // namespace vantrel::cli
