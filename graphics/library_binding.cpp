/*
 * Loads the graphics library when the first function is bound, looks up each function by name, and
 * turns a missing library or function into a fatal error. One Binding, made on first use, holds
 * the library name, the loaded module and the handler, while the function table is kept apart in
 * Flat(). UseGraphicsLibrary clears the table and unloads the module, so the next
 * BindGraphicsFunction loads the new name. Fail runs the handler and then exits, whatever the
 * handler does.
 */
#include "graphics/library_binding.h"

#include <cstdio>
#include <cstdlib>

#include "graphics/flat_functions.h"

namespace vantrel::graphics {
namespace {

void WriteToStandardError(const BindingFailure& failure) {
  std::fprintf(stderr, "%s\n", failure.Message().c_str());
  std::fflush(stderr);
}

struct Binding {
  std::string libraryName{kGraphicsLibraryName};
  platform::HMODULE module = nullptr;
  FatalErrorHandler handler = &WriteToStandardError;
};

Binding& State() {
  static Binding binding;
  return binding;
}

[[noreturn]] void Fail(const char* function, bool libraryMissing) {
  BindingFailure failure{State().libraryName, function, libraryMissing, {}};
  // Search paths are gathered only when the library itself could not be loaded.
  if (libraryMissing) failure.triedPaths = platform::LibrarySearchPaths(failure.library);
  State().handler(failure);
  std::exit(EXIT_FAILURE);
}

}  // namespace

std::string BindingFailure::Message() const {
  if (libraryMissing) {
    std::string tried;
    for (std::size_t i = 0; i < triedPaths.size(); ++i) {
      // Separators join the paths as in prose: three give "a, b and c", and two give "a and b".
      tried += i == 0 ? "" : i + 1 == triedPaths.size() ? " and " : ", ";
      tried += triedPaths[i];
    }
    if (!triedPaths.empty() && triedPaths.back().find('/') == std::string::npos) {
      tried += " on the system's search path";
    }
    return "Fatal error: the library " + library + " cannot be loaded, so its function " +
           function + " cannot be called" + (tried.empty() ? "" : " (tried " + tried + ")") +
           ".";
  }
  return "Fatal error: the function " + function + " cannot be found in the library " +
         library + ".";
}

void SetFatalErrorHandler(FatalErrorHandler handler) {
  State().handler = handler != nullptr ? handler : &WriteToStandardError;
}

void UseGraphicsLibrary(std::string_view name) {
  Binding& state = State();
  // The table is cleared before the module is freed, so no kept address points into an unloaded
  // library.
  Flat() = FlatFunctions{};
  if (state.module != nullptr) platform::FreeLibrary(state.module);
  state.module = nullptr;
  state.libraryName = std::string(name);
}

platform::FARPROC BindGraphicsFunction(const char* name) {
  Binding& state = State();
  if (state.module == nullptr) state.module = platform::LoadLibraryA(state.libraryName.c_str());
  if (state.module == nullptr) Fail(name, true);
  const platform::FARPROC address = platform::GetProcAddress(state.module, name);
  if (address == nullptr) Fail(name, false);
  return address;
}

FlatFunctions& Flat() {
  // Apart from the rest of the binding and constant-initialised: every wrapper call reads it,
  // and so it needs no guard.
  static constinit FlatFunctions functions;
  return functions;
}

}  // namespace vantrel::graphics
