/*
 * Turns the replacing writers' error codes into messages for the user: an empty string on success,
 * otherwise the quoted path followed by the system's description.
 */
#include "cli/output_file.h"

#include "platform/files/replace_file.h"

namespace vantrel::cli {

std::string WriteOutputFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  const std::error_code error = platform::files::ReplaceFile(path, bytes);
  if (!error) return {};
  return "cannot write \"" + path + "\": " + error.message();
}

std::string WriteOutputFileIn(const platform::files::Folder& folder, const std::string& name,
                              const std::string& shownPath, std::span<const std::uint8_t> bytes) {
  const std::error_code error = platform::files::ReplaceFileIn(folder, name, bytes);
  if (!error) return {};
  return "cannot write \"" + shownPath + "\": " + error.message();
}

}  // namespace vantrel::cli
