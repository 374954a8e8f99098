#pragma once
// The process's GDI objects and the table that hands out their handles.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include "platform/gdi/dib_layout.h"
#include "platform/gdi/gdi_types.h"

namespace vantrel::platform::gdi {

// Every bitmap, made by CreateDIBSection or CreateBitmap. Copies are deep.
struct DibBitmap {
  DibLayout layout;
  BITMAPINFOHEADER header;      // as made: biHeight keeps its sign
  std::vector<RGBQUAD> colours;  // FullTableEntries() entries
  std::vector<std::uint8_t> bits;
  bool section = false;  // a DIB section, whose memory the caller may reach
};

struct Icon {
  BOOL fIcon = 1;
  DWORD xHotspot = 0;
  DWORD yHotspot = 0;
  DibBitmap mask;
  std::optional<DibBitmap> colour;
};

struct Palette {
  std::vector<PALETTEENTRY> entries;
};

using GdiObject = std::variant<DibBitmap, Icon, Palette>;

class ObjectTable {
 public:
  // Every call below needs this lock held.
  std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }

  void* Insert(GdiObject object);

  // The object of kind T under the handle, or null.
  template <class T>
  T* Find(const void* handle) {
    GdiObject* object = Lookup(handle);
    return object ? std::get_if<T>(object) : nullptr;
  }

  // Removes the object of kind T; false when there is none.
  template <class T>
  bool Erase(const void* handle) {
    if (Find<T>(handle) == nullptr) return false;
    Release(handle);
    return true;
  }

 private:
  struct Slot {
    std::uint32_t generation = 1;
    std::unique_ptr<GdiObject> object;
  };
  GdiObject* Lookup(const void* handle);
  void Release(const void* handle);

  std::mutex mutex_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
};

ObjectTable& TheObjects();

// Runs body() and answers `failed` when it throws (memory ran out): no exception leaves a
// Win32-shaped call.
template <class Result, class Body>
Result Guarded(Result failed, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failed;
  }
}

}  // namespace vantrel::platform::gdi
