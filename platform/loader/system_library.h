#pragma once
// A system library opened on the first call that needs it instead of with the program, so
// that a process which never needs it does not pay for loading it (and whatever it brings).
// Its calls are bound into a table of function pointers; the library stays open for the
// rest of the process.
#include <optional>

namespace vantrel::platform {

// The library by its run-time name (its SONAME); null when it cannot be opened.
void* OpenSystemLibrary(const char* name);
// Gives back a library from OpenSystemLibrary whose calls turned out unusable.
void CloseSystemLibrary(void* library);
// The address of `symbol` in `library`, or null.
void* SystemLibrarySymbol(void* library, const char* symbol);

// Points `function` at `symbol`; false when the library has no such symbol.
template <typename Function>
bool BindCall(void* library, const char* symbol, Function& function) {
  // POSIX guarantees that a symbol's address converts to a function pointer.
  function = reinterpret_cast<Function>(SystemLibrarySymbol(library, symbol));
  return function != nullptr;
}

// The table `bind(library, table)` fills from the library `name`, or nothing when the
// library cannot be opened or lacks a call.
template <typename Table, typename Binder>
std::optional<Table> OpenCallTable(const char* name, Binder bind) {
  void* library = OpenSystemLibrary(name);
  if (library == nullptr) return std::nullopt;
  Table table{};
  if (bind(library, table)) return table;
  CloseSystemLibrary(library);
  return std::nullopt;
}

}  // namespace vantrel::platform
