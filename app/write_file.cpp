/*
 * Turns ReplaceFile's result, which tests false when writing worked, into a success flag.
 */
#include "app/write_file.h"

#include "platform/files/replace_file.h"

namespace vantrel::app {

bool WriteFile(std::string_view fileName, std::span<const std::uint8_t> bytes) {
  return !platform::files::ReplaceFile(fileName, bytes);
}

}  // namespace vantrel::app
