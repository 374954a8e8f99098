#include "platform/loader/library_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace vantrel::platform {
namespace {

// dlopen handles given out and how often each was loaded, so that FreeLibrary and
// GetProcAddress never hand dlclose or dlsym a handle of unknown origin.
class ModuleTable {
 public:
  std::mutex mutex;
  std::map<HMODULE, int> loads;
};

ModuleTable& Modules() {
  static ModuleTable table;
  return table;
}

std::filesystem::path ExecutableFolder() {
  std::error_code error;
  auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path{} : executable.parent_path();
}

std::vector<std::filesystem::path> SearchFolders() {
  std::vector<std::filesystem::path> folders;
  if (auto here = ExecutableFolder(); !here.empty()) {
    folders.push_back(here);
    // An installed tree keeps our libraries private, beside bin/, wherever it was moved.
    folders.push_back((here / ".." / "lib" / "vantrel").lexically_normal());
    folders.push_back((here / ".." / "lib").lexically_normal());
  }
#ifdef VANTREL_BUILD_LIB_DIR
  folders.emplace_back(VANTREL_BUILD_LIB_DIR);
#endif
  return folders;
}

bool EndsWithDll(std::string_view name) {
  constexpr std::string_view kSuffix = ".dll";
  if (name.size() <= kSuffix.size()) return false;
  return std::equal(kSuffix.begin(), kSuffix.end(), name.end() - kSuffix.size(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Libraries stay mapped after their last FreeLibrary: one that registered exit handlers or
// thread-local destructors (Qt does) would otherwise crash the process when it ends.
void* Open(const std::string& file) {
  return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}

// Libraries of ours that others of ours need. Ours carry no run path (a run path has the
// system loader try some twenty subfolders of it for every library it finds elsewhere, in
// every process), so one is opened first, by path, from beside the library that needs it:
// the system loader then finds it already open by name.
constexpr std::pair<std::string_view, std::string_view> kNeeded[] = {
    {"libvantrel-gdiplus.so", "libvantrel-gdi.so"},
};

void OpenNeededBeside(const std::filesystem::path& library) {
  for (const auto& [needing, needed] : kNeeded) {
    if (library.filename() != needing) continue;
    const std::filesystem::path beside = library.parent_path() / needed;
    std::error_code error;
    // Kept like every library of ours: the one that needs it holds it too.
    if (std::filesystem::is_regular_file(beside, error)) Open(beside.string());
  }
}

}  // namespace

std::string LibraryFileName(std::string_view name) {
  if (!EndsWithDll(name)) return std::string(name);
  std::string stem(name.substr(0, name.size() - 4));
  std::transform(stem.begin(), stem.end(), stem.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return "libvantrel-" + stem + ".so";
}

std::vector<std::string> LibrarySearchPaths(std::string_view name) {
  const std::string file = LibraryFileName(name);
  std::vector<std::string> paths;
  if (file.find('/') == std::string::npos) {
    for (const auto& folder : SearchFolders()) paths.push_back((folder / file).string());
  }
  paths.push_back(file);
  return paths;
}

HMODULE LoadLibraryA(const char* name) {
  if (name == nullptr || *name == 0) return nullptr;
  const std::vector<std::string> paths = LibrarySearchPaths(name);
  void* handle = nullptr;
  for (std::size_t i = 0; i + 1 < paths.size() && handle == nullptr; ++i) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(paths[i], error)) continue;
    OpenNeededBeside(paths[i]);
    handle = Open(paths[i]);
  }
  // A path as given, or the bare file name for the system's search.
  if (handle == nullptr) {
    if (paths.back().find('/') != std::string::npos) OpenNeededBeside(paths.back());
    handle = Open(paths.back());
  }
  if (handle == nullptr) return nullptr;
  std::lock_guard lock(Modules().mutex);
  ++Modules().loads[handle];
  return handle;
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  if (name == nullptr) return nullptr;
  {
    std::lock_guard lock(Modules().mutex);
    if (!Modules().loads.contains(module)) return nullptr;
  }
  // POSIX guarantees that a symbol's address converts to a function pointer.
  return reinterpret_cast<FARPROC>(dlsym(module, name));
}

BOOL FreeLibrary(HMODULE module) {
  {
    std::lock_guard lock(Modules().mutex);
    auto found = Modules().loads.find(module);
    if (found == Modules().loads.end()) return 0;
    if (--found->second == 0) Modules().loads.erase(found);
  }
  return dlclose(module) == 0 ? 1 : 0;
}

}  // namespace vantrel::platform
