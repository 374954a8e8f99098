/*
 * Test support for the graphics wrappers: ForwardingTest switches the program to the recording
 * library, clears its recorder and sets LastGdipStatus to a sentinel before each test, then puts
 * the usual library back afterwards. ExpectCalls writes both the recorded calls and the expected
 * ones as text lines and compares the two lists. Any non-null address the recorder saw counts as a
 * match where the expected argument is kAnyAddress.
 */
#pragma once
// Wrappers bound to the recording stand-in of the graphics library, so each test sees which
// function an operation calls, with which arguments, and what it makes of the answer.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "graphics/library_binding.h"
#include "graphics/session.h"
#include "graphics/wrap_base.h"
#include "tests/graphics/held_handle.h"
#include "tests/graphics/recording_library/recording_library.h"

namespace vantrel::graphics {

namespace gp = platform::gdiplus;
using recording::Argument;
using recording::Recorder;

// Stands for any non-null address in an expected argument list.
inline const void* const kAnyAddress = reinterpret_cast<const void*>(std::uintptr_t{1});
inline const void* const kNull = nullptr;

// Address, Int and Real pick the Argument alternative, so an expected list can say which kind it
// means.
inline Argument Address(std::uintptr_t value) { return reinterpret_cast<const void*>(value); }
inline Argument Int(std::int64_t value) { return value; }
inline Argument Real(double value) { return value; }

inline std::string Describe(const Argument& argument) {
  if (const auto* i = std::get_if<std::int64_t>(&argument)) return std::to_string(*i);
  // std::to_string prints six decimals and the "f" marks a float argument, so 1.5 is written as
  // 1.500000f.
  if (const auto* d = std::get_if<double>(&argument)) return std::to_string(*d) + "f";
  const void* address = std::get<const void*>(argument);
  if (address == kAnyAddress) return "<address>";
  char text[32];
  std::snprintf(text, sizeof text, "%p", address);
  return text;
}

inline std::string Describe(const std::string& function, const std::vector<Argument>& arguments) {
  std::string text = function + "(";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) text += ", ";
    text += Describe(arguments[i]);
  }
  return text + ")";
}

// The calls, written out, with any non-null address written as <address> when the expected
// call has <address> there.
inline std::vector<std::string> CallsSeen(const std::vector<std::pair<std::string, std::vector<Argument>>>& expected) {
  std::vector<std::string> seen;
  const auto& calls = Recorder().calls;
  for (std::size_t c = 0; c < calls.size(); ++c) {
    std::vector<Argument> arguments = calls[c].arguments;
    // Only calls with an expected counterpart are adjusted; extra recorded calls are written as
    // they are, so they show in the mismatch.
    if (c < expected.size()) {
      for (std::size_t i = 0; i < arguments.size() && i < expected[c].second.size(); ++i) {
        const auto* actual = std::get_if<const void*>(&arguments[i]);
        const auto* wanted = std::get_if<const void*>(&expected[c].second[i]);
        // A null actual address is never turned into <address>, so null where kAnyAddress is
        // expected still fails.
        if (actual && wanted && *wanted == kAnyAddress && *actual != nullptr) {
          arguments[i] = kAnyAddress;
        }
      }
    }
    seen.push_back(Describe(calls[c].function, arguments));
  }
  return seen;
}

using ExpectedCalls = std::vector<std::pair<std::string, std::vector<Argument>>>;

// Writes the expected calls in the same text form, so both sides of the comparison go through
// Describe.
inline std::vector<std::string> Written(const ExpectedCalls& expected) {
  std::vector<std::string> written;
  for (const auto& [function, arguments] : expected) written.push_back(Describe(function, arguments));
  return written;
}

class ForwardingTest : public ::testing::Test {
 protected:
  // The recorder library is chosen before the recorder is reset, and the status is set to
  // kUntouched so a test can tell whether an operation wrote it.
  void SetUp() override {
    UseGraphicsLibrary("gdiplus-recorder.dll");
    recording::ResetRecorder();
    LastGdipStatus = kUntouched;
  }
  // The recorder is cleared before kGraphicsLibraryName is restored, so no recorded calls carry
  // over to later tests.
  void TearDown() override {
    recording::ResetRecorder();
    UseGraphicsLibrary(kGraphicsLibraryName);
    LastGdipStatus = 0;
  }

  // Comparing two string lists lets a failure print every recorded call beside every expected one.
  static void ExpectCalls(const ExpectedCalls& expected) {
    EXPECT_EQ(CallsSeen(expected), Written(expected));
  }

  static constexpr std::int32_t kUntouched = -12345;
};

}  // namespace vantrel::graphics
