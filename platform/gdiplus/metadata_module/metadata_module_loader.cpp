#include "platform/gdiplus/metadata_module/metadata_module_loader.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include "platform/loader/library_loader.h"

namespace vantrel::platform::gdiplus {
namespace {

// The folder of the shared object this code is part of.
std::filesystem::path OwnFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&OwnFolder), &info) == 0 ||
      info.dli_fname == nullptr) {
    return {};
  }
  std::error_code error;
  const auto file = std::filesystem::canonical(info.dli_fname, error);
  return error ? std::filesystem::path{} : file.parent_path();
}

HMODULE OpenModule() {
  if (const char* chosen = secure_getenv("VANTREL_GDIPLUS_METADATA_MODULE"); chosen != nullptr) {
    return *chosen != 0 ? LoadLibraryA(chosen) : nullptr;
  }
  if (const auto folder = OwnFolder(); !folder.empty()) {
    const auto beside = folder / LibraryFileName(kMetadataModuleName);
    std::error_code error;
    if (std::filesystem::is_regular_file(beside, error)) {
      if (HMODULE module = LoadLibraryA(beside.c_str())) return module;
    }
  }
  return LoadLibraryA(kMetadataModuleName);
}

const VantrelMetadataModuleTable* LoadTable() {
  HMODULE module = OpenModule();
  if (module == nullptr) return nullptr;
  const auto entry = reinterpret_cast<VantrelMetadataModuleEntry>(
      GetProcAddress(module, kMetadataModuleEntryName));
  const VantrelMetadataModuleTable* table =
      entry != nullptr ? entry(VANTREL_METADATA_MODULE_VERSION) : nullptr;
  if (table == nullptr || table->version != VANTREL_METADATA_MODULE_VERSION) {
    FreeLibrary(module);
    return nullptr;
  }
  // Kept open for the rest of the process: exiv2 keeps state of its own once used.
  return table;
}

}  // namespace

const VantrelMetadataModuleTable* MetadataModule() {
  static const VantrelMetadataModuleTable* const table = LoadTable();
  return table;
}

}  // namespace vantrel::platform::gdiplus
