#pragma once
// A pattern compiled by PCRE2 (16-bit code units, JIT when available) with the JScript/VBScript
// meaning, which pattern_translator_p.h spells out for PCRE2: the subject is a plain sequence
// of UTF-16 units (a lone surrogate is just another unit, "." splits a pair); \w \d \b are
// ASCII; \s is the script engines' white space; LF, CR, U+2028 and U+2029 end lines for ^ $
// (multiline) and "."; ignore-case compares upper-case forms, non-ASCII letters included.
//
// Each search runs under PCRE2's match and depth limits, so catastrophic backtracking ends
// as REGEXP_E_TOO_COMPLEX within a bounded time per start position instead of hanging.
//
// A compiled pattern never changes, so one is shared: the last few that compiled are kept
// per process and handed out again for the same pattern and options, which spares a program
// that makes a new object for every run the translation and the JIT compilation each time.
// Searches may run on any thread at once; what a search writes (its match data, the JIT's
// stack) is its own or its thread's, apart from a shared count of the matches found right
// after others and, once, the code that tries for those (see Search).
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/automation/automation_types.h"

namespace vantrel::platform {

class CompiledPattern {
 public:
  // REGEXP_E_SYNTAX when the pattern does not compile.
  static HRESULT Compile(std::u16string_view pattern, bool ignoreCase, bool multiline,
                         std::shared_ptr<const CompiledPattern>& compiled);
  ~CompiledPattern();
  CompiledPattern(const CompiledPattern&) = delete;
  CompiledPattern& operator=(const CompiledPattern&) = delete;

  std::uint32_t GroupCount() const { return groupCount_; }

  // Appends (GroupCount() + 1) start/end pairs per match to spans (MatchSet's layout): the
  // first match only, or every match when global, where an empty match moves the next
  // search on by one unit. Stops after maxMatches. Once a pattern has found thousands of
  // matches that start where the one before ended, the next match is first tried at that one
  // position, which costs less than a search.
  HRESULT Search(std::u16string_view subject, bool global, std::vector<std::int32_t>& spans,
                 std::size_t maxMatches = SIZE_MAX) const;

 private:
  struct Native;
  explicit CompiledPattern(std::unique_ptr<Native> native);
  std::unique_ptr<Native> native_;
  std::uint32_t groupCount_ = 0;
};

}  // namespace vantrel::platform
