#pragma once
// A wrapper of a kind this system has none of (matrix, pen), holding a handle as given.
#include "graphics/wrap_base.h"

namespace vantrel::graphics {

class HeldHandle final : public WrapBase {
 public:
  explicit HeldHandle(NativeHandle handle = 0) { SetHandle(handle); }
  void OnHandleSet(NativeHandle) override {}
};

}  // namespace vantrel::graphics
