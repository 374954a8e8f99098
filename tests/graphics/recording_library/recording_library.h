#pragma once
// A recording stand-in of the graphics library, made from the same list of flat functions as
// the real one: libvantrel-gdiplus-recorder.so, loaded as "gdiplus-recorder.dll". Every call
// is recorded with its arguments; a test may give any function a responder of its exact
// signature (to fill outputs, look into arrays, answer a status). Without one a function
// answers its listed status, else Ok (null, nothing), except GdipAlloc and GdipFree, which allocate and free.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/gdiplus/gdiplus_flat.h"

namespace vantrel::graphics::recording {

// Integers and enumerations, floating point numbers, addresses.
using Argument = std::variant<std::int64_t, double, const void*>;

struct RecordedCall {
  std::string function;
  std::vector<Argument> arguments;
};

struct RecorderState {
  std::vector<RecordedCall> calls;
  std::map<std::string, std::shared_ptr<void>> responders;
  // The status a function without a responder answers (Ok when not listed).
  std::map<std::string, platform::gdiplus::GpStatus> statuses;
};

// The one state of the loaded library.
__attribute__((visibility("default"))) RecorderState& Recorder();

// Forgets the calls and the responders.
inline void ResetRecorder() { Recorder() = RecorderState{}; }

template <class Signature>
void Respond(const std::string& function, std::function<Signature> responder) {
  Recorder().responders[function] =
      std::make_shared<std::function<Signature>>(std::move(responder));
}

}  // namespace vantrel::graphics::recording

// RESPOND(GdipGetPointCount, [](GpPath*, INT* count) { *count = 3; return Ok; });
#define VANTREL_RESPOND(function, ...)                                                 \
  ::vantrel::graphics::recording::Respond<decltype(::vantrel::platform::gdiplus::function)>( \
      #function, __VA_ARGS__)
