#pragma once
// Rewrites a script-engine pattern (ECMAScript syntax with the browsers' legacy leniencies)
// into a PCRE2 pattern of the same meaning, so that PCRE2 needs no option that could change
// it: classes, \s and \d are written out as explicit units (\w \b, ASCII in PCRE2 without
// UCP, are kept), and ^, $ and "." become assertions and sets over the script engines' line
// terminators (LF, CR, U+2028, U+2029).
//
// Case is not left to PCRE2: with ignoreCase every unit of a literal or set is replaced by its
// canonical unit (case_canonical_p.h) and the subject is searched in canonical form too,
// which also makes backreferences compare as the script engines do.
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::platform {

// Nothing when the pattern is not valid: an unbalanced parenthesis or bracket, a quantifier
// with nothing to repeat, a range out of order, a trailing backslash, an unknown "(?" form.
// The result is for pcre2_compile with PCRE2_MATCH_UNSET_BACKREF, but without PCRE2_UTF,
// PCRE2_UCP, PCRE2_CASELESS or PCRE2_MULTILINE.
//
// needsCanonicalSubject, when given, tells whether the search must see the subject in
// canonical form at all: with ignoreCase, only when some literal or set holds a unit that
// other units canonicalise to but not those units (a letter, mostly), or when there is a
// backreference. Digits, punctuation, \d and \w treat every unit as its canonical unit
// already, so a pattern of only those finds the same in the subject as it is.
std::optional<std::u16string> TranslatePattern(std::u16string_view pattern, bool ignoreCase,
                                               bool multiline,
                                               bool* needsCanonicalSubject = nullptr);

}  // namespace vantrel::platform
