/*
 * Finds and opens a side module: the environment variable overrides everything, then a regular
 * file beside this shared object, then the loader's own search by name.
 */
#include "platform/gdiplus/modules/companion_module.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

namespace vantrel::platform::gdiplus {
namespace {

// The folder of the shared object this code is part of.
std::filesystem::path OwnFolder() {
  // dladdr on one of this object's own functions gives the path of the shared object it was loaded
  // from; canonical resolves links, so the folder is the real one.
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&OwnFolder), &info) == 0 ||
      info.dli_fname == nullptr) {
    return {};
  }
  std::error_code error;
  const auto file = std::filesystem::canonical(info.dli_fname, error);
  return error ? std::filesystem::path{} : file.parent_path();
}

}  // namespace

HMODULE OpenCompanionModule(const CompanionModule& module) {
  if (const char* chosen = secure_getenv(module.fileVariable); chosen != nullptr) {
    return *chosen != 0 ? LoadLibraryA(chosen) : nullptr;
  }
  if (const auto folder = OwnFolder(); !folder.empty()) {
    const auto beside = folder / LibraryFileName(module.name);
    std::error_code error;
    if (std::filesystem::is_regular_file(beside, error)) {
      if (HMODULE opened = LoadLibraryA(beside.c_str())) return opened;
    }
  }
  return LoadLibraryA(module.name);
}

}  // namespace vantrel::platform::gdiplus
