#pragma once
// A solid brush of one ARGB colour (alpha in the top byte, then red, green, blue).
// Operations in the order of the class's table.
#include <cstdint>

#include "graphics/family_levels.h"

namespace vantrel::graphics {

class SolidBrushWrap final : public BrushFamily {
 public:
  SolidBrushWrap() = default;
  ~SolidBrushWrap() override { Delete(); }

  void OnConcreteHandleSet(NativeHandle handle) override { brushHandle_ = handle; }

  bool Delete();
  // The target gets a brush of its own through SetHandle; what it held is not released.
  bool Clone(SolidBrushWrap& target);
  // 0 for a solid brush.
  std::int32_t GetBrushType();
  bool IsCreated() const { return brushHandle_ != 0; }
  bool Create(std::uint32_t argb);
  bool SetColor(std::uint32_t argb);
  std::uint32_t GetColor();

 private:
  NativeHandle brushHandle_ = 0;
};

}  // namespace vantrel::graphics
