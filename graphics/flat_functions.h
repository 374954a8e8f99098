#pragma once
// The bound function table: one lazily bound entry per graphics library function the
// wrappers call. Only the wrappers' sources include this.
#include "graphics/library_binding.h"
#include "platform/gdiplus/gdiplus_flat.h"

namespace vantrel::graphics {

template <typename Signature>
class LazyFunction;

template <typename Result, typename... Arguments>
class LazyFunction<Result(Arguments...)> {
 public:
  explicit constexpr LazyFunction(const char* name) : name_(name) {}

  Result operator()(Arguments... arguments) {
    if (address_ == nullptr) {
      address_ = reinterpret_cast<Result (*)(Arguments...)>(BindGraphicsFunction(name_));
    }
    return address_(arguments...);
  }

 private:
  const char* name_;
  Result (*address_)(Arguments...) = nullptr;
};

namespace gp = platform::gdiplus;

// One entry per function of the library's list; the declarations in gdiplus_flat.h give each
// its exact signature. The library itself is never linked.
struct FlatFunctions {
#define VANTREL_GDIPLUS_FUNCTION(result, name, parameters, arguments) \
  LazyFunction<decltype(gp::name)> name{#name};
#include "platform/gdiplus/gdiplus_flat_functions.inc"
#undef VANTREL_GDIPLUS_FUNCTION
};

// The process's table; emptied by UseGraphicsLibrary.
FlatFunctions& Flat();

}  // namespace vantrel::graphics
