#include "platform/regexp/compiled_pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/regexp/case_canonical_p.h"
#include "platform/regexp/match_set.h"
#include "platform/regexp/pattern_translator_p.h"
#include "platform/regexp/regexp_errors.h"

namespace vantrel::platform {
namespace {

// About 15 ms of JIT backtracking (100 ms interpreted) at one start position.
constexpr std::uint32_t kMatchLimit = 10'000'000;
constexpr std::uint32_t kDepthLimit = 100'000;
constexpr std::size_t kJitStackStart = 32 * 1024;
constexpr std::size_t kJitStackMax = 4 * 1024 * 1024;

struct CodeDeleter {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchContextDeleter {
  void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};
struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct JitStackDeleter {
  void operator()(pcre2_jit_stack* stack) const { pcre2_jit_stack_free(stack); }
};

}  // namespace

struct CompiledPattern::Native {
  std::unique_ptr<pcre2_code, CodeDeleter> code;
  std::unique_ptr<pcre2_match_context, MatchContextDeleter> context;
  // Set when case is ignored and the pattern tells cases apart: the subject is searched in
  // canonical form.
  const CanonicalUnitTable* canonical = nullptr;
  bool jit = false;  // compiled for the JIT, so a search may skip the interpreter's entry
  // The translation, kept for the adjacent code.
  std::u16string translated;
  // The same pattern anchored at the start offset, without PCRE2's start-of-match
  // optimisations (the scans for a first and a required unit): where the next match starts
  // right where the last one ended (a cell list), trying that one position with it costs an
  // eighth less than a search. Only a find of it is used, and it is the match a search finds:
  // the one at the search's first position. A translation holds no backtracking verb or
  // callout, the only things those optimisations could change. Null when it did not compile
  // for the JIT.
  std::unique_ptr<pcre2_code, CodeDeleter> adjacent;
  std::once_flag adjacentMade;
  // Matches found where their search started, over all searches: the adjacent code is made
  // once they number kAdjacentWorthMaking, enough to earn back its compilation (about as much
  // as 1,300 tries save); a program that searches one short list never pays for it.
  std::atomic<std::size_t> adjacentFound{0};

  const pcre2_code* Adjacent();
};

namespace {

// The JIT's stack of the calling thread, made on first need and kept for the thread's life:
// making and unmapping it per search would cost more than many searches. Null when it cannot
// be made; PCRE2 then uses its small stack on the machine stack.
pcre2_jit_stack* ThreadJitStack(void*) {
  thread_local std::unique_ptr<pcre2_jit_stack, JitStackDeleter> stack;
  if (!stack) stack.reset(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr));
  return stack.get();
}

// The options every pattern compiles with. The translation spells out every set, line end and
// case, so only options that keep PCRE2 from adding meanings of its own are left: no UTF (a
// lone surrogate is just another unit) and no Unicode properties (\b stays ASCII).
constexpr std::uint32_t kOptions =
    PCRE2_MATCH_UNSET_BACKREF | PCRE2_NEVER_UTF | PCRE2_NEVER_UCP | PCRE2_NEVER_BACKSLASH_C;

PCRE2_SPTR PatternSource(const std::u16string& translated) {
  // A null pointer is not allowed even for an empty pattern.
  static constexpr PCRE2_UCHAR kEmpty[] = {0};
  return translated.empty() ? kEmpty : reinterpret_cast<PCRE2_SPTR>(translated.data());
}

constexpr std::size_t kAdjacentWorthMaking = 2048;

// Patterns longer than this are compiled for their object alone.
constexpr std::size_t kMaxKeptPatternUnits = 4096;
constexpr std::size_t kKeptPatterns = 8;

struct KeptPattern {
  std::u16string pattern;
  bool ignoreCase;
  bool multiline;
  std::shared_ptr<const CompiledPattern> compiled;
};

// The patterns compiled last, the most recently used first.
class KeptPatterns {
 public:
  std::shared_ptr<const CompiledPattern> Find(std::u16string_view pattern, bool ignoreCase,
                                              bool multiline) {
    const std::lock_guard lock(mutex_);
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
      if (it->ignoreCase == ignoreCase && it->multiline == multiline && it->pattern == pattern) {
        std::rotate(kept_.begin(), it, it + 1);
        return kept_.front().compiled;
      }
    }
    return nullptr;
  }
  // Keeping is only a saving: when memory is short the pattern simply is not kept.
  void Keep(std::u16string_view pattern, bool ignoreCase, bool multiline,
            const std::shared_ptr<const CompiledPattern>& compiled) noexcept {
    if (pattern.size() > kMaxKeptPatternUnits) return;
    try {
      KeptPattern entry{std::u16string(pattern), ignoreCase, multiline, compiled};
      const std::lock_guard lock(mutex_);
      if (kept_.size() == kKeptPatterns) kept_.pop_back();
      kept_.insert(kept_.begin(), std::move(entry));
    } catch (...) {
    }
  }

 private:
  std::mutex mutex_;
  std::vector<KeptPattern> kept_;
};

KeptPatterns& Kept() {
  static KeptPatterns kept;
  return kept;
}

// Reads PCRE2's offsets as the 32-bit ones a match set keeps.
struct NarrowOffset {
  using iterator_category = std::forward_iterator_tag;
  using value_type = std::int32_t;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = std::int32_t;

  const PCRE2_SIZE* at;
  std::int32_t operator*() const { return static_cast<std::int32_t>(*at); }
  NarrowOffset& operator++() { return ++at, *this; }
  NarrowOffset operator++(int) { return NarrowOffset{at++}; }
  bool operator==(const NarrowOffset&) const = default;
};

// The canonical form of subject in out. ASCII blocks, most of any subject, are upper-cased
// by arithmetic (which the compiler vectorises), the rest through the table; the table gives
// the same for ASCII.
void Canonicalize(std::u16string_view subject, const CanonicalUnitTable& canonical,
                  char16_t* out) {
  constexpr std::size_t kBlock = 64;
  const char16_t* in = subject.data();
  for (std::size_t begin = 0; begin < subject.size(); begin += kBlock) {
    const std::size_t end = std::min(subject.size(), begin + kBlock);
    char16_t any = 0;
    for (std::size_t k = begin; k < end; ++k) any |= in[k];
    if (any < 0x80) {
      for (std::size_t k = begin; k < end; ++k) {
        const char16_t unit = in[k];
        const bool lower = static_cast<char16_t>(unit - u'a') < 26;
        out[k] = static_cast<char16_t>(unit - (lower ? 32 : 0));
      }
    } else {
      for (std::size_t k = begin; k < end; ++k) out[k] = canonical[in[k]];
    }
  }
}

}  // namespace

const pcre2_code* CompiledPattern::Native::Adjacent() {
  std::call_once(adjacentMade, [this] {
    constexpr std::uint32_t kAdjacentOptions =
        kOptions | PCRE2_ANCHORED | PCRE2_NO_START_OPTIMIZE;
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    std::unique_ptr<pcre2_code, CodeDeleter> made(pcre2_compile(
        PatternSource(translated), translated.size(), kAdjacentOptions, &error, &errorOffset,
        nullptr));
    if (made && pcre2_jit_compile(made.get(), PCRE2_JIT_COMPLETE) == 0) adjacent = std::move(made);
  });
  return adjacent.get();
}

CompiledPattern::CompiledPattern(std::unique_ptr<Native> native) : native_(std::move(native)) {
  pcre2_pattern_info(native_->code.get(), PCRE2_INFO_CAPTURECOUNT, &groupCount_);
}

CompiledPattern::~CompiledPattern() = default;

HRESULT CompiledPattern::Compile(std::u16string_view pattern, bool ignoreCase, bool multiline,
                                 std::shared_ptr<const CompiledPattern>& compiled) {
  if (std::shared_ptr<const CompiledPattern> kept = Kept().Find(pattern, ignoreCase, multiline)) {
    compiled = std::move(kept);
    return S_OK;
  }
  bool canonicalSubject = false;
  std::optional<std::u16string> translated =
      TranslatePattern(pattern, ignoreCase, multiline, &canonicalSubject);
  if (!translated) return REGEXP_E_SYNTAX;

  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  auto native = std::make_unique<Native>();
  native->code.reset(pcre2_compile(PatternSource(*translated), translated->size(), kOptions,
                                   &error, &errorOffset, nullptr));
  if (!native->code) return error == PCRE2_ERROR_NOMEMORY ? E_OUTOFMEMORY : REGEXP_E_SYNTAX;

  native->context.reset(pcre2_match_context_create(nullptr));
  if (!native->context) return E_OUTOFMEMORY;
  pcre2_set_match_limit(native->context.get(), kMatchLimit);
  pcre2_set_depth_limit(native->context.get(), kDepthLimit);
  // Without JIT (unsupported construct, no executable memory) the interpreter runs instead.
  if (pcre2_jit_compile(native->code.get(), PCRE2_JIT_COMPLETE) == 0) {
    native->jit = true;
    pcre2_jit_stack_assign(native->context.get(), ThreadJitStack, nullptr);
    native->translated = std::move(*translated);
  }
  if (ignoreCase && canonicalSubject) native->canonical = &CanonicalUnits();
  compiled.reset(new CompiledPattern(std::move(native)));
  Kept().Keep(pattern, ignoreCase, multiline, compiled);
  return S_OK;
}

HRESULT CompiledPattern::Search(std::u16string_view subject, bool global,
                                std::vector<std::int32_t>& spans, std::size_t maxMatches) const {
  // Made once per search, and not zeroed before it is overwritten.
  std::unique_ptr<char16_t[]> canonicalSubject;
  if (native_->canonical != nullptr && !subject.empty()) {
    canonicalSubject = std::make_unique_for_overwrite<char16_t[]>(subject.size());
    Canonicalize(subject, *native_->canonical, canonicalSubject.get());
    subject = std::u16string_view(canonicalSubject.get(), subject.size());
  }
  static constexpr PCRE2_UCHAR kEmpty[] = {0};
  const PCRE2_SPTR text = subject.empty() ? kEmpty : reinterpret_cast<PCRE2_SPTR>(subject.data());
  const std::size_t length = subject.size();
  const std::unique_ptr<pcre2_match_data, MatchDataDeleter> ownData(
      pcre2_match_data_create_from_pattern(native_->code.get(), nullptr));
  if (!ownData) return E_OUTOFMEMORY;
  pcre2_match_data* data = ownData.get();
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
  const std::size_t pairs = std::size_t{groupCount_} + 1;

  std::size_t found = 0;
  std::size_t offset = 0;
  // Whether the last match started where its search did: then the next one is tried right
  // where it ended first.
  bool adjacent = false;
  const pcre2_code* adjacentCode = nullptr;  // asked for once, when worth making
  const std::size_t adjacentBefore = native_->adjacentFound.load(std::memory_order_relaxed);
  std::size_t adjacentHere = 0;  // found by this search
  while (offset <= length && found < maxMatches) {
    int rc = PCRE2_ERROR_NOMATCH;
    if (adjacent) {
      if (adjacentCode == nullptr && adjacentBefore + adjacentHere >= kAdjacentWorthMaking)
        adjacentCode = native_->Adjacent();
      // Anything but a find (no match there, a limit) leaves the answer to the search.
      if (adjacentCode != nullptr)
        rc = pcre2_jit_match(adjacentCode, text, length, offset, 0, data, native_->context.get());
    }
    if (rc < 0) {
      rc = native_->jit ? pcre2_jit_match(native_->code.get(), text, length, offset, 0, data,
                                          native_->context.get())
                        : pcre2_match(native_->code.get(), text, length, offset, 0, data,
                                      native_->context.get());
    }
    if (rc == PCRE2_ERROR_NOMATCH) break;
    if (rc == PCRE2_ERROR_NOMEMORY) return E_OUTOFMEMORY;
    if (rc < 0) return REGEXP_E_TOO_COMPLEX;
    // Offsets fit 32 bits (a BSTR's length does), and an unset group's start and end are both
    // PCRE2_UNSET, whose low 32 bits read as kUnset.
    static_assert(static_cast<std::int32_t>(PCRE2_UNSET) == MatchSet::kUnset);
    // Appended as they are narrowed, without zeroing the room first.
    spans.insert(spans.end(), NarrowOffset{ovector}, NarrowOffset{ovector + 2 * pairs});
    ++found;
    if (!global) break;
    if (found == 1) {
      // Guess the room for all matches from the first one, bounded by the subject's size, to
      // spare the copies of repeated growth over long subjects such as a cell list.
      const std::size_t step = std::max<std::size_t>(ovector[1] - offset, 1);
      const std::size_t expected = std::min(length / step + 1, length / (2 * pairs) + 1);
      spans.reserve(spans.size() + expected * 2 * pairs);
    }
    const std::size_t end = ovector[1];
    adjacent = native_->jit && ovector[0] == offset;
    adjacentHere += adjacent ? 1 : 0;
    offset = end > ovector[0] ? end : end + 1;
  }
  native_->adjacentFound.fetch_add(adjacentHere, std::memory_order_relaxed);
  return S_OK;
}

}  // namespace vantrel::platform
