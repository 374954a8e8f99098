#include "cli/output_file.h"

#include "app/write_file.h"

namespace vantrel::cli {

std::string WriteOutputFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  if (app::WriteFile(path, bytes)) return {};
  return "cannot write \"" + path + "\"";
}

}  // namespace vantrel::cli
