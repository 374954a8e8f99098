#include "platform/regexp/pattern_translator_p.h"

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "platform/regexp/case_canonical_p.h"

namespace vantrel::platform {
namespace {

// PCRE2's own limits: nesting of parentheses and the bounds of a counted repeat.
constexpr int kMaxNesting = 240;
constexpr std::uint32_t kMaxRepeat = 65535;

// The script engines' line terminators, as PCRE2 text.
constexpr std::u16string_view kNotLineTerminator = u"[^\\n\\r\\x{2028}\\x{2029}]";
constexpr std::u16string_view kLineStart = u"(?<![^\\n\\r\\x{2028}\\x{2029}])";
constexpr std::u16string_view kLineEnd = u"(?![^\\n\\r\\x{2028}\\x{2029}])";

bool IsDecimal(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsOctal(char16_t c) { return c >= u'0' && c <= u'7'; }
bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsAsciiAlphanumeric(char16_t c) { return IsAsciiLetter(c) || IsDecimal(c); }
int HexValue(char16_t c) {
  if (IsDecimal(c)) return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}
bool IsNameUnit(char16_t c, bool first) {
  return IsAsciiLetter(c) || c == u'_' || c == u'$' || c >= 0x80 || (!first && IsDecimal(c));
}

void AppendHex(std::u16string& out, unsigned value) {
  out += u"\\x{";
  char16_t digits[4];
  int count = 0;
  do {
    digits[count++] = u"0123456789abcdef"[value % 16];
    value /= 16;
  } while (value != 0);
  while (count > 0) out += digits[--count];
  out += u'}';
}

// One unit as PCRE2 text, the same inside and outside a class.
void AppendUnit(std::u16string& out, char16_t unit) {
  if (IsAsciiAlphanumeric(unit))
    out += unit;
  else
    AppendHex(out, unit);
}

void AppendNumber(std::u16string& out, std::uint32_t value) {
  for (char c : std::to_string(value)) out += static_cast<char16_t>(c);
}

// A set of UTF-16 units, one bit each.
class UnitSet {
 public:
  void Add(char16_t first, char16_t last) {
    for (std::uint32_t unit = first; unit <= last; ++unit) {
      if (unit % 64 == 0 && unit + 63 <= last) {
        words_[unit / 64] = ~std::uint64_t{0};
        unit += 63;
      } else {
        words_[unit / 64] |= std::uint64_t{1} << (unit % 64);
      }
    }
  }
  void Add(char16_t unit) { Add(unit, unit); }
  void Add(const UnitSet& other) {
    for (std::size_t i = 0; i < words_.size(); ++i) words_[i] |= other.words_[i];
  }
  void Invert() {
    for (std::uint64_t& word : words_) word = ~word;
  }
  bool Contains(std::uint32_t unit) const { return (words_[unit / 64] >> (unit % 64)) & 1; }

  // The members' canonical units, plus members that are no canonical unit: a canonical
  // subject never holds those, and keeping them keeps the ranges whole.
  UnitSet Canonical(const CanonicalUnitTable& table) const {
    UnitSet image = *this;
    for (char16_t unit : table.moved)
      if (Contains(unit)) image.Add(table[unit]);
    return image;
  }

  // True when, for a canonical image, a unit is a member exactly when its canonical unit is:
  // searching the subject as it is then finds what searching its canonical form finds.
  bool HoldsEveryFormOf(const CanonicalUnitTable& table) const {
    for (char16_t unit : table.moved)
      if (Contains(table[unit]) && !Contains(unit)) return false;
    return true;
  }

  // A single unit as itself, anything else as a class of ranges. The empty set is a failing
  // assertion in a group: PCRE2's "[]" (PCRE2_ALLOW_EMPTY_CLASS) wrongly fails "[]?" too.
  void AppendTo(std::u16string& out) const {
    std::size_t members = 0;
    for (std::uint64_t word : words_) members += static_cast<std::size_t>(std::popcount(word));
    if (members == 0) {
      out += u"(?:(?!))";
      return;
    }
    if (members == 1) return AppendUnit(out, static_cast<char16_t>(Next(0, true)));
    out += u'[';
    for (std::uint32_t first = Next(0, true); first < 0x10000;) {
      const std::uint32_t end = Next(first, false);
      AppendUnit(out, static_cast<char16_t>(first));
      if (end - first > 2) out += u'-';
      if (end - first > 1) AppendUnit(out, static_cast<char16_t>(end - 1));
      first = end < 0x10000 ? Next(end, true) : end;
    }
    out += u']';
  }

 private:
  // The first unit from `from` on that is a member (or, with member false, is not); 0x10000
  // when there is none.
  std::uint32_t Next(std::uint32_t from, bool member) const {
    while (from < 0x10000) {
      const std::uint64_t word = member ? words_[from / 64] : ~words_[from / 64];
      const std::uint64_t ahead = word >> (from % 64);
      if (ahead != 0) return from + static_cast<std::uint32_t>(std::countr_zero(ahead));
      from = (from / 64 + 1) * 64;
    }
    return 0x10000;
  }

  std::array<std::uint64_t, 0x10000 / 64> words_{};
};

// \d \D \w \W \s \S: ASCII digits and word characters; the script engines' white space.
void AddClassEscape(char16_t letter, UnitSet& set) {
  UnitSet members;
  switch (letter | 0x20) {
    case u'd':
      members.Add(u'0', u'9');
      break;
    case u'w':
      members.Add(u'0', u'9');
      members.Add(u'A', u'Z');
      members.Add(u'_');
      members.Add(u'a', u'z');
      break;
    case u's':
      members.Add(0x09, 0x0D);
      for (char16_t unit : {0x20, 0xA0, 0x1680, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000, 0xFEFF})
        members.Add(unit);
      members.Add(0x2000, 0x200A);
      break;
  }
  if (letter >= u'A' && letter <= u'Z') members.Invert();
  set.Add(members);
}

bool IsClassEscapeLetter(char16_t c) {
  switch (c) {
    case u'd': case u'D': case u'w': case u'W': case u's': case u'S':
      return true;
    default:
      return false;
  }
}

class Translator {
 public:
  Translator(std::u16string_view pattern, bool ignoreCase, bool multiline)
      : pattern_(pattern),
        multiline_(multiline),
        canonical_(ignoreCase ? &CanonicalUnits() : nullptr) {}

  std::optional<std::u16string> Run() {
    if (!CountGroups()) return std::nullopt;
    if (!Disjunction() || at_ != pattern_.size()) return std::nullopt;
    return std::move(out_);
  }
  bool NeedsCanonicalSubject() const { return needsCanonicalSubject_; }

 private:
  struct ClassAtom {
    char16_t unit = 0;
    char16_t escape = 0;  // the letter of \d, \w, \s or their complements
  };

  bool AtEnd() const { return at_ >= pattern_.size(); }
  char16_t Peek(std::size_t ahead = 0) const {
    return at_ + ahead < pattern_.size() ? pattern_[at_ + ahead] : u'\0';
  }
  bool Has(std::size_t ahead) const { return at_ + ahead < pattern_.size(); }

  // A decimal escape is a backreference only when the whole pattern has that many groups,
  // and "\k" is one only when the pattern names a group: both need a first pass.
  bool CountGroups() {
    for (std::size_t i = 0; i < pattern_.size(); ++i) {
      const char16_t c = pattern_[i];
      if (c == u'\\') {
        ++i;
      } else if (c == u'[') {
        for (++i; i < pattern_.size() && pattern_[i] != u']'; ++i)
          if (pattern_[i] == u'\\') ++i;
      } else if (c == u'(') {
        if (i + 1 >= pattern_.size() || pattern_[i + 1] != u'?') {
          ++groupCount_;
        } else if (i + 3 < pattern_.size() && pattern_[i + 2] == u'<' &&
                   pattern_[i + 3] != u'=' && pattern_[i + 3] != u'!') {
          ++groupCount_;
          const std::size_t start = i + 3;
          const std::size_t end = pattern_.find(u'>', start);
          if (end == std::u16string_view::npos) return false;
          const std::u16string_view name = pattern_.substr(start, end - start);
          for (const auto& [known, number] : names_)
            if (known == name) return false;
          names_.emplace_back(name, groupCount_);
        }
      }
    }
    return true;
  }

  bool Disjunction() {
    while (!AtEnd() && Peek() != u')') {
      if (Peek() == u'|') {
        out_ += u'|';
        ++at_;
      } else if (!Term()) {
        return false;
      }
    }
    return true;
  }

  bool Term() {
    bool quantifiable = true;
    switch (const char16_t c = Peek()) {
      case u'^':
        ++at_;
        out_ += multiline_ ? kLineStart : u"^";
        quantifiable = false;
        break;
      case u'$':
        ++at_;
        out_ += multiline_ ? kLineEnd : u"\\z";
        quantifiable = false;
        break;
      case u'(':
        if (!Group(quantifiable)) return false;
        break;
      case u'.':
        ++at_;
        out_ += kNotLineTerminator;
        break;
      case u'[':
        if (!CharacterClass()) return false;
        break;
      case u'\\':
        if (!AtomEscape(quantifiable)) return false;
        break;
      case u'*':
      case u'+':
      case u'?':
        return false;  // nothing to repeat
      case u'{': {
        std::size_t probe = at_;
        std::uint32_t min = 0, max = 0;
        if (ReadBraces(probe, min, max)) return false;  // nothing to repeat
        ++at_;
        AppendLiteral(c);
        break;
      }
      default:
        ++at_;
        AppendLiteral(c);
        break;
    }
    return Quantifier(quantifiable);
  }

  // {n}, {n,} or {n,m} at probe; false when the text there is not one (then "{" is literal).
  bool ReadBraces(std::size_t& probe, std::uint32_t& min, std::uint32_t& max) const {
    std::size_t i = probe + 1;
    auto number = [&](std::uint32_t& value) {
      const std::size_t start = i;
      value = 0;
      for (; i < pattern_.size() && IsDecimal(pattern_[i]); ++i)
        value = value > 100'000'000 ? value : value * 10 + (pattern_[i] - u'0');
      return i > start;
    };
    if (!number(min)) return false;
    max = min;
    if (i < pattern_.size() && pattern_[i] == u',') {
      ++i;
      if (!number(max)) max = UINT32_MAX;
    }
    if (i >= pattern_.size() || pattern_[i] != u'}') return false;
    probe = i + 1;
    return true;
  }

  bool Quantifier(bool quantifiable) {
    if (AtEnd()) return true;
    const char16_t c = Peek();
    std::u16string quantifier;
    if (c == u'*' || c == u'+' || c == u'?') {
      quantifier = c;
      ++at_;
    } else if (c == u'{') {
      std::size_t probe = at_;
      std::uint32_t min = 0, max = 0;
      if (!ReadBraces(probe, min, max)) return true;
      if (min > max || min > kMaxRepeat) return false;
      at_ = probe;
      quantifier = u'{';
      AppendNumber(quantifier, min);
      if (max != min) {
        quantifier += u',';
        // Beyond PCRE2's bound the repeat is unbounded: the same unless the subject is longer.
        if (max <= kMaxRepeat) AppendNumber(quantifier, max);
      }
      quantifier += u'}';
    } else {
      return true;
    }
    if (!quantifiable) return false;
    if (Peek() == u'?' && !AtEnd()) {
      quantifier += u'?';
      ++at_;
    }
    out_ += quantifier;
    return true;
  }

  bool Group(bool& quantifiable) {
    ++at_;
    if (Peek() == u'?' && !AtEnd()) {
      ++at_;
      const char16_t kind = Peek();
      if (AtEnd()) return false;
      if (kind == u':' || kind == u'=' || kind == u'!') {
        out_ += u"(?";
        out_ += kind;
        ++at_;
      } else if (kind == u'<' && Has(1) && (Peek(1) == u'=' || Peek(1) == u'!')) {
        out_ += u"(?<";
        out_ += Peek(1);
        at_ += 2;
        quantifiable = false;
      } else if (kind == u'<') {
        ++at_;
        if (!ReadName()) return false;
        out_ += u'(';
      } else {
        return false;
      }
    } else {
      out_ += u'(';
    }
    if (++depth_ > kMaxNesting) return false;
    if (!Disjunction() || AtEnd()) return false;
    ++at_;  // ")"
    --depth_;
    out_ += u')';
    return true;
  }

  // A group name and its closing ">"; the number of the group it names, 0 for none.
  std::uint32_t ReadName() {
    const std::size_t start = at_;
    while (!AtEnd() && IsNameUnit(Peek(), at_ == start)) ++at_;
    if (at_ == start || AtEnd() || Peek() != u'>') return 0;
    const std::u16string_view name = pattern_.substr(start, at_ - start);
    ++at_;
    for (const auto& [known, number] : names_)
      if (known == name) return number;
    return 0;
  }

  bool AtomEscape(bool& quantifiable) {
    ++at_;
    if (AtEnd()) return false;
    const char16_t c = Peek();
    if (c == u'b' || c == u'B') {
      // Without PCRE2_UCP PCRE2's word boundary is the ASCII one.
      out_ += u'\\';
      out_ += c;
      ++at_;
      quantifiable = false;
      return true;
    }
    if (c >= u'1' && c <= u'9') {
      std::size_t probe = at_;
      std::uint32_t number = 0;
      for (; probe < pattern_.size() && IsDecimal(pattern_[probe]); ++probe)
        number = number > 100'000'000 ? number : number * 10 + (pattern_[probe] - u'0');
      if (number <= groupCount_) {
        at_ = probe;
        AppendBackreference(number);
        return true;
      }
      // No such group: the legacy reading, an octal escape or the digit itself.
    }
    if (c == u'k' && !names_.empty()) {
      ++at_;
      if (Peek() != u'<' || AtEnd()) return false;
      ++at_;
      const std::uint32_t number = ReadName();
      if (number == 0) return false;
      AppendBackreference(number);
      return true;
    }
    if (c == u'c' && !IsAsciiLetter(Peek(1))) {
      AppendLiteral(u'\\');  // a lone "\c" is a backslash; the "c" is read next
      return true;
    }
    if (IsClassEscapeLetter(c)) {
      ++at_;
      if ((c | 0x20) == u'd') {
        // The same units as PCRE2's \d without PCRE2_UCP; its JIT tests a range faster than
        // a character type. Digits canonicalise to themselves only.
        out_ += c == u'd' ? u"[0-9]" : u"[^0-9]";
        return true;
      }
      if ((c | 0x20) == u'w') {
        // Without PCRE2_UCP \w is ASCII, as here; each unit of a canonical subject is a word
        // character exactly when the units it stands for are, so it holds under ignore-case.
        out_ += u'\\';
        out_ += c;
        return true;
      }
      UnitSet set;
      AddClassEscape(c, set);
      AppendSet(set);
      return true;
    }
    AppendLiteral(ReadCharacterEscape());
    return true;
  }

  // The unit an escape stands for, from the letter after the backslash.
  char16_t ReadCharacterEscape() {
    const char16_t c = Peek();
    ++at_;
    switch (c) {
      case u'f': return 0x0C;
      case u'n': return 0x0A;
      case u'r': return 0x0D;
      case u't': return 0x09;
      case u'v': return 0x0B;
      case u'c':
        // Reached with a letter after it (and, in a class, a digit or "_").
        return static_cast<char16_t>(pattern_[at_++] % 32);
      case u'x':
      case u'u': {
        const std::size_t digits = c == u'x' ? 2 : 4;
        unsigned value = 0;
        for (std::size_t i = 0; i < digits; ++i) {
          const int digit = HexValue(Has(i) ? Peek(i) : u'\0');
          if (digit < 0) return c;  // not an escape: the letter itself
          value = value * 16 + static_cast<unsigned>(digit);
        }
        at_ += digits;
        return static_cast<char16_t>(value);
      }
      default:
        break;
    }
    if (IsOctal(c)) {
      // Up to three octal digits, as long as the value stays below 256.
      unsigned value = c - u'0';
      if (IsOctal(Peek()) && !AtEnd()) {
        value = value * 8 + (Peek() - u'0');
        ++at_;
        if (c <= u'3' && IsOctal(Peek()) && !AtEnd()) {
          value = value * 8 + (Peek() - u'0');
          ++at_;
        }
      }
      return static_cast<char16_t>(value);
    }
    return c;  // an identity escape
  }

  bool CharacterClass() {
    ++at_;
    const bool negated = Peek() == u'^' && !AtEnd();
    if (negated) ++at_;
    UnitSet set;
    auto add = [&set](const ClassAtom& atom) {
      if (atom.escape != 0)
        AddClassEscape(atom.escape, set);
      else
        set.Add(atom.unit);
    };
    while (true) {
      if (AtEnd()) return false;
      if (Peek() == u']') {
        ++at_;
        break;
      }
      ClassAtom first;
      if (!ReadClassAtom(first)) return false;
      if (Peek() == u'-' && Has(1) && Peek(1) != u']') {
        ++at_;
        ClassAtom last;
        if (!ReadClassAtom(last)) return false;
        if (first.escape != 0 || last.escape != 0) {
          // A class escape cannot end a range: both ends and the "-" stand for themselves.
          add(first);
          set.Add(u'-');
          add(last);
        } else {
          if (first.unit > last.unit) return false;
          set.Add(first.unit, last.unit);
        }
      } else {
        add(first);
      }
    }
    if (canonical_ != nullptr) set = Canonical(set);
    // The subject is searched in canonical form, so the complement is taken afterwards.
    if (negated) set.Invert();
    set.AppendTo(out_);
    return true;
  }

  bool ReadClassAtom(ClassAtom& atom) {
    if (AtEnd()) return false;
    if (Peek() != u'\\') {
      atom.unit = Peek();
      ++at_;
      return true;
    }
    ++at_;
    if (AtEnd()) return false;
    const char16_t c = Peek();
    if (IsClassEscapeLetter(c)) {
      atom.escape = c;
      ++at_;
    } else if (c == u'b') {
      atom.unit = 0x08;
      ++at_;
    } else if (c == u'c' && !(IsAsciiLetter(Peek(1)) || IsDecimal(Peek(1)) || Peek(1) == u'_')) {
      atom.unit = u'\\';  // the "c" is read next
    } else if (c == u'k' && !names_.empty()) {
      return false;
    } else {
      atom.unit = ReadCharacterEscape();
    }
    return true;
  }

  void AppendLiteral(char16_t unit) {
    if (canonical_ == nullptr) return AppendUnit(out_, unit);
    const char16_t canonical = (*canonical_)[unit];
    if (!needsCanonicalSubject_) {
      for (char16_t moved : canonical_->moved)
        if ((*canonical_)[moved] == canonical) needsCanonicalSubject_ = true;
    }
    AppendUnit(out_, canonical);
  }
  void AppendSet(UnitSet& set) {
    if (canonical_ != nullptr) set = Canonical(set);
    set.AppendTo(out_);
  }
  UnitSet Canonical(const UnitSet& set) {
    UnitSet image = set.Canonical(*canonical_);
    if (!needsCanonicalSubject_ && !image.HoldsEveryFormOf(*canonical_))
      needsCanonicalSubject_ = true;
    return image;
  }
  void AppendBackreference(std::uint32_t number) {
    // A backreference compares units, which only the canonical subject makes case-blind.
    if (canonical_ != nullptr) needsCanonicalSubject_ = true;
    out_ += u"\\g{";
    AppendNumber(out_, number);
    out_ += u'}';
  }

  std::u16string_view pattern_;
  bool multiline_;
  const CanonicalUnitTable* canonical_;
  std::size_t at_ = 0;
  int depth_ = 0;
  std::uint32_t groupCount_ = 0;
  std::vector<std::pair<std::u16string_view, std::uint32_t>> names_;
  std::u16string out_;
  // Set with ignore-case once some unit of the pattern stands for other units as well.
  bool needsCanonicalSubject_ = false;
};

}  // namespace

std::optional<std::u16string> TranslatePattern(std::u16string_view pattern, bool ignoreCase,
                                               bool multiline, bool* needsCanonicalSubject) {
  Translator translator(pattern, ignoreCase, multiline);
  std::optional<std::u16string> translated = translator.Run();
  if (needsCanonicalSubject != nullptr)
    *needsCanonicalSubject = translated && translator.NeedsCanonicalSubject();
  return translated;
}

}  // namespace vantrel::platform
