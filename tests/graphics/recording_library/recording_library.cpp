// Every flat function of the list, recording its call.
#include "tests/graphics/recording_library/recording_library.h"

#include <cstdlib>
#include <type_traits>

namespace vantrel::graphics::recording {
namespace {

// Maps each argument onto one of the three Argument alternatives. The branch is chosen at compile
// time from the parameter type, so any other type must convert to std::int64_t.
template <class T>
Argument ToArgument(T value) {
  if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<const void*>(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<double>(value);
  } else if constexpr (std::is_same_v<T, platform::GUID>) {
    // A GUID passed by value is recorded by its first field.
    return static_cast<std::int64_t>(value.Data1);
  } else {
    return static_cast<std::int64_t>(value);
  }
}

// Left undefined: only the function-type specialization below exists, so decltype(name) must name
// a plain function.
template <class Signature>
struct Call;

template <class Result, class... Parameters>
struct Call<Result(Parameters...)> {
  const char* function;

  // The call is recorded before any responder runs, so calls answered by a responder still appear
  // in Recorder().calls.
  Result operator()(Parameters... arguments) const {
    RecorderState& state = Recorder();
    state.calls.push_back({function, {ToArgument(arguments)...}});
    const auto found = state.responders.find(function);
    if (found != state.responders.end()) {
      // Copied: a responder may replace itself.
      const auto responder = found->second;
      // The responder is stored type-erased; this cast is only sound because Respond registers it
      // with the function's exact decltype signature.
      return (*static_cast<std::function<Result(Parameters...)>*>(responder.get()))(arguments...);
    }
    if constexpr (std::is_same_v<Result, platform::gdiplus::GpStatus>) {
      const auto status = state.statuses.find(function);
      return status != state.statuses.end() ? status->second : platform::gdiplus::Ok;
    } else if constexpr (std::is_same_v<Result(Parameters...), void*(std::size_t)>) {
      // Matched by signature, not by name: any listed function of type void*(std::size_t)
      // allocates, and any of type void(void*) frees.
      return std::malloc(arguments...);
    } else if constexpr (std::is_same_v<Result(Parameters...), void(void*)>) {
      std::free(arguments...);
    } else if constexpr (!std::is_void_v<Result>) {
      // Any other result, such as a pointer or number, comes back value-initialized: nullptr or
      // zero.
      return Result{};
    }
  }
};

}  // namespace

RecorderState& Recorder() {
  static RecorderState state;
  return state;
}

}  // namespace vantrel::graphics::recording

namespace vantrel::platform::gdiplus {

extern "C" {

// Each listed function gets a C-linkage body, and its stringized name is the key for the record,
// the responder and the status lookups.
#define VANTREL_GDIPLUS_FUNCTION(result, name, parameters, arguments) \
  result name parameters {                                            \
    return ::vantrel::graphics::recording::Call<decltype(name)>{#name} arguments; \
  }
#include "platform/gdiplus/gdiplus_flat_functions.inc"
#undef VANTREL_GDIPLUS_FUNCTION

}  // extern "C"

}  // namespace vantrel::platform::gdiplus
