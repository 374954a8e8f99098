#pragma once
// The table of live objects. A handle is an opaque value (slot index and generation) that is
// looked up, never dereferenced: a stale, foreign or wrong-kind handle finds nothing.
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "platform/gdiplus/effects/effect.h"
#include "platform/gdiplus/gdiplus_flat.h"
#include "platform/gdiplus/objects/bitmap.h"
#include "platform/gdiplus/objects/graphics_context.h"
#include "platform/gdiplus/objects/matrix.h"
#include "platform/gdiplus/objects/path.h"
#include "platform/gdiplus/objects/pen.h"

namespace vantrel::platform::gdiplus {

using Object =
    std::variant<std::unique_ptr<Bitmap>, GraphicsContext, SolidBrush, Path, Matrix, Pen, Effect>;

class HandleTable {
 public:
  ULONG_PTR Insert(Object object);

  // The object of kind T under the handle, or null.
  template <class T>
  T* Find(ULONG_PTR handle) {
    Object* object = Lookup(handle);
    if (object == nullptr) return nullptr;
    if constexpr (std::is_same_v<T, Bitmap>) {
      auto* bitmap = std::get_if<std::unique_ptr<Bitmap>>(object);
      return bitmap ? bitmap->get() : nullptr;
    } else {
      return std::get_if<T>(object);
    }
  }

  // Removes the object of kind T; false when there is none.
  template <class T>
  bool Erase(ULONG_PTR handle) {
    if (Find<T>(handle) == nullptr) return false;
    Release(handle);
    return true;
  }

  template <class F>
  void ForEachBitmap(F&& visit) {
    for (Slot& slot : slots_) {
      if (!slot.object) continue;
      if (auto* bitmap = std::get_if<std::unique_ptr<Bitmap>>(&*slot.object)) visit(**bitmap);
    }
  }

  std::size_t Size() const { return live_; }
  void Clear();

 private:
  // Handles keep the slot index in the low half, plus an offset so that small integers never
  // name an object, and the slot's generation in the high half.
  static constexpr std::uint64_t kIndexOffset = 0x1000;
  static std::uint64_t IndexOf(ULONG_PTR handle) { return (handle & 0xFFFFFFFFu) - kIndexOffset; }
  static std::uint32_t GenerationOf(ULONG_PTR handle) {
    return static_cast<std::uint32_t>(handle >> 32);
  }

  struct Slot {
    std::uint32_t generation = 1;
    std::unique_ptr<Object> object;
  };
  // Inline: every flat call looks up a few handles.
  Object* Lookup(ULONG_PTR handle) {
    const std::uint64_t index = IndexOf(handle);
    if (index >= slots_.size()) return nullptr;
    Slot& slot = slots_[index];
    if (slot.generation != GenerationOf(handle) || !slot.object) return nullptr;
    return slot.object.get();
  }
  void Release(ULONG_PTR handle);

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::size_t live_ = 0;
};

}  // namespace vantrel::platform::gdiplus
