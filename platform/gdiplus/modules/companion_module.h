#pragma once
// Opening a module that serves the graphics library on the side and taking its table.
//
// A module is looked for beside the graphics library itself first, then where the loader looks
// for our libraries (next to the executable, ../lib/vantrel, ../lib, the build's library
// folder, the system's search path). Its environment variable, when set, names the one file to
// use instead; set but empty, no module is used.
#include <cstdint>

#include "platform/loader/library_loader.h"

namespace vantrel::platform::gdiplus {

// What tells one module from another.
struct CompanionModule {
  const char* name;              // as LoadLibraryA takes it, "gdiplus-qt.dll"
  const char* fileVariable;      // the environment variable that names the file instead
  const char* entryName;         // the one symbol the module exports
  std::uint32_t version;         // the version of the table this library reads
};

// The module opened, or null when it cannot be found or loaded.
HMODULE OpenCompanionModule(const CompanionModule& module);

// The table the module's entry hands out for `module.version`, or null when the module cannot
// be opened, has no entry or does not serve that version (it is closed again then). A module
// that answers stays open for the rest of the process: the toolkits behind the modules keep
// state of their own once used.
template <class Table>
const Table* OpenCompanionTable(const CompanionModule& module) {
  using Entry = const Table* (*)(std::uint32_t version);
  HMODULE handle = OpenCompanionModule(module);
  if (handle == nullptr) return nullptr;
  const auto entry = reinterpret_cast<Entry>(GetProcAddress(handle, module.entryName));
  const Table* table = entry != nullptr ? entry(module.version) : nullptr;
  if (table == nullptr || table->version != module.version) {
    FreeLibrary(handle);
    return nullptr;
  }
  return table;
}

}  // namespace vantrel::platform::gdiplus
