#pragma once
// ReplaceFile with its temporary-file kind chosen, so tests reach the named fallback on file
// systems that have unnamed files.
#include "platform/files/replace_file.h"

namespace vantrel::platform::files::detail {

enum class TemporaryKind {
  Unnamed,  // O_TMPFILE where the file system has it, else a named file
  Named,    // always a named file
};

std::error_code ReplaceFile(std::string_view path, std::span<const std::uint8_t> bytes,
                            TemporaryKind kind);
std::error_code ReplaceFileIn(const Folder& folder, std::string_view name,
                              std::span<const std::uint8_t> bytes, TemporaryKind kind);

}  // namespace vantrel::platform::files::detail
