#include "platform/gdi/object_table_p.h"

#include <utility>

namespace vantrel::platform::gdi {
namespace {

// A handle: a tag byte that no handle of the graphics library (nor a small number) carries,
// the slot's 24-bit generation, and the slot index plus an offset.
constexpr std::uint64_t kTag = 0x6D;
constexpr std::uint64_t kIndexOffset = 0x1000;
constexpr std::uint32_t kGenerationMask = 0xFFFFFF;

std::uint64_t ValueOf(const void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }

}  // namespace

void* ObjectTable::Insert(GdiObject object) {
  auto stored = std::make_unique<GdiObject>(std::move(object));
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    slots_.emplace_back();
    index = static_cast<std::uint32_t>(slots_.size() - 1);
  }
  Slot& slot = slots_[index];
  slot.object = std::move(stored);
  const std::uint64_t value = kTag << 56 | std::uint64_t{slot.generation} << 32 |
                              (std::uint64_t{index} + kIndexOffset);
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(value));
}

GdiObject* ObjectTable::Lookup(const void* handle) {
  const std::uint64_t value = ValueOf(handle);
  if (value >> 56 != kTag) return nullptr;
  const std::uint64_t low = value & 0xFFFFFFFFu;
  if (low < kIndexOffset || low - kIndexOffset >= slots_.size()) return nullptr;
  Slot& slot = slots_[low - kIndexOffset];
  if (slot.generation != ((value >> 32) & kGenerationMask) || !slot.object) return nullptr;
  return slot.object.get();
}

void ObjectTable::Release(const void* handle) {
  const auto index = static_cast<std::uint32_t>((ValueOf(handle) & 0xFFFFFFFFu) - kIndexOffset);
  Slot& slot = slots_[index];
  const std::unique_ptr<GdiObject> gone = std::move(slot.object);
  // Generation 0 is never handed out, so a wrapped-around counter skips it.
  slot.generation = (slot.generation + 1) & kGenerationMask;
  if (slot.generation == 0) slot.generation = 1;
  free_.push_back(index);
}

ObjectTable& TheObjects() {
  static ObjectTable table;
  return table;
}

}  // namespace vantrel::platform::gdi
