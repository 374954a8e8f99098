#pragma once
// The regular-expression object, ProgID "VBScript.RegExp": properties "Pattern" (text),
// "IgnoreCase", "Global", "Multiline" (booleans, all false at first); methods
// "Execute" (subject) -> match collection, "Test" (subject) -> boolean and
// "Replace" (subject, replacement) -> text. A pattern that does not compile makes Execute,
// Test and Replace fail with REGEXP_E_SYNTAX; replacement texts are described in
// replacement.h.
//
// Patterns mean what they mean to the script engines (ECMAScript syntax, without the "u"
// and "s" flags, with the browsers' legacy forms): ^ $ and "." know the line terminators LF,
// CR, U+2028 and U+2029 (CR LF is two line ends); \w \d \b are ASCII and \s is white space
// as the script engines define it (U+0009-U+000D, U+0020, U+00A0, U+1680, U+2000-U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000, U+FEFF); \v is U+000B alone; ignore-case compares
// upper-case forms of every letter but never pairs a non-ASCII unit with an ASCII one ("ſ" is
// not "s"); a class escape at a range end is literal ("[\w-.]"); "\N" without group N is an
// octal escape or the digit; "\c", "\x", "\u" without what must follow, "{" that is no count
// and unknown escapes are literal; "[]" matches nothing and "[^]" anything. Named groups
// "(?<name>...)" with "\k<name>" and lookbehind "(?<=...)", "(?<!...)" are accepted too.
//
// Where the answer still differs from an ECMAScript engine's:
// - Groups inside a repeated group keep what they captured in an earlier iteration
//   ("(?:(a)|b)+" on "ab" gives group 1 "a", not empty), and an iteration that matches the
//   empty string keeps its captures ("(a*)*" on "b" gives group 1 "", not empty).
// - A lookbehind must match a fixed number of units in each of its alternatives (no "*", "+",
//   "?" or ranged count inside) and hold no backreference, or the pattern is refused; its
//   groups are matched left to right, not right to left.
// - A count above 65535 is refused as a minimum ("a{70000}") and taken as unbounded as a
//   maximum, which differs only on subjects longer than the count.
// - Nesting is limited to 240 parentheses, and a pattern must fit PCRE2's 64K code units once
//   compiled: about 2,500 "." or "\s" or classes with units above U+00FF, where a literal
//   takes 2. Case mappings are those of the system's ICU (its Unicode version).
#include <memory>
#include <string>

#include "platform/automation/dispatch_object.h"
#include "platform/regexp/compiled_pattern.h"

namespace vantrel::platform {

inline constexpr CLSID CLSID_RegExp{0x3F4DACA4, 0x160D, 0x11D2,
                                    {0xA8, 0xE9, 0x00, 0x10, 0x4B, 0x36, 0x5C, 0x9F}};

ComPtr<IUnknown> CreateRegExpObject();

class RegExpObject final : public DispatchObject {
 protected:
  const MemberTable& Members() const override;
  HRESULT InvokeMember(DISPID id, Action action, const Arguments& arguments,
                       VARIANT& result) override;

 private:
  HRESULT Compiled(const CompiledPattern*& compiled);
  HRESULT Execute(const Arguments& arguments, VARIANT& result);
  HRESULT Test(const Arguments& arguments, VARIANT& result);
  HRESULT Replace(const Arguments& arguments, VARIANT& result);

  std::u16string pattern_;
  bool ignoreCase_ = false;
  bool global_ = false;
  bool multiline_ = false;
  // Compiled on first use and dropped whenever the pattern or an option it depends on changes.
  std::shared_ptr<const CompiledPattern> compiled_;
};

}  // namespace vantrel::platform
