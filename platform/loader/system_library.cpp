#include "platform/loader/system_library.h"

#include <dlfcn.h>

namespace vantrel::platform {

void* OpenSystemLibrary(const char* name) {
  // Local, so its symbols cannot stand in for another library's; never unmapped, as a
  // library may leave exit handlers behind.
  return dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}

void CloseSystemLibrary(void* library) {
  if (library != nullptr) dlclose(library);
}

void* SystemLibrarySymbol(void* library, const char* symbol) {
  return library != nullptr ? dlsym(library, symbol) : nullptr;
}

}  // namespace vantrel::platform
