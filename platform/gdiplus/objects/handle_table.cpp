/*
 * Keeps objects in reusable slots and hands out handles that pack the slot index and the slot's
 * generation. Release and Clear bump the generation, so earlier handles to that slot stop matching
 * in Lookup.
 */
#include "platform/gdiplus/objects/handle_table.h"

#include <utility>

namespace vantrel::platform::gdiplus {

ULONG_PTR HandleTable::Insert(Object object) {
  auto stored = std::make_unique<Object>(std::move(object));
  std::uint32_t index;
  // Reuses the last freed slot, whose generation has already moved past every handle it gave
  // before.
  if (!free_.empty()) {
    index = free_.back();
  } else {
    slots_.emplace_back();
    index = static_cast<std::uint32_t>(slots_.size() - 1);
  }
  Slot& slot = slots_[index];
  slot.object = std::move(stored);
  if (!free_.empty() && free_.back() == index) free_.pop_back();
  ++live_;
  // For example, index 2 in generation 3 gives (3 << 32) | 0x1002 = 0x300001002.
  return (ULONG_PTR{slot.generation} << 32) | (index + kIndexOffset);
}

void HandleTable::Release(ULONG_PTR handle) {
  const auto index = static_cast<std::uint32_t>(IndexOf(handle));
  Slot& slot = slots_[index];
  std::unique_ptr<Object> gone = std::move(slot.object);
  // Generation 0 is never handed out, so a wrapped-around counter skips it.
  if (++slot.generation == 0) slot.generation = 1;
  free_.push_back(index);
  --live_;
}

void HandleTable::Clear() {
  for (std::uint32_t index = 0; index < slots_.size(); ++index) {
    Slot& slot = slots_[index];
    if (!slot.object) continue;
    slot.object.reset();
    if (++slot.generation == 0) slot.generation = 1;
    free_.push_back(index);
  }
  live_ = 0;
}

}  // namespace vantrel::platform::gdiplus
