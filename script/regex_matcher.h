#pragma once
// Runs a regular expression ("VBScript.RegExp") over a text and reads the matches one by one.
//
// Construction initialises COM on the calling thread (single-threaded apartment) and
// destruction uninitialises it once, so a matcher brackets every automation call made while
// it lives. Match and group numbers count from 1. Every reading refers to the last Match and
// gives 0 or an empty text when there is nothing to read (no Match yet, Match failed, index
// out of range). Not copyable: each matcher owns exactly one COM initialisation.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/automation/scoped_variant.h"
#include "platform/regexp/match_reader.h"
#include "script/automation_object.h"

namespace vantrel::script {

class RegexMatcher {
 public:
  RegexMatcher();
  virtual ~RegexMatcher();
  RegexMatcher(const RegexMatcher&) = delete;
  RegexMatcher& operator=(const RegexMatcher&) = delete;

  // Options left out: caseSensitive false, multiline true, global true, quoteMarker false.
  // With quoteMarker every "#引号" in the pattern stands for a double quote. True when a
  // match collection was obtained, also when it holds no match.
  virtual bool Match(std::string_view pattern, std::string_view subject,
                     std::optional<bool> caseSensitive = std::nullopt,
                     std::optional<bool> multiline = std::nullopt,
                     std::optional<bool> global = std::nullopt,
                     std::optional<bool> quoteMarker = std::nullopt);
  virtual std::string GetPattern();
  // The last subject with the matches of the last pattern replaced ($1, $&, ... expanded).
  virtual std::string ReplaceText(std::string_view replacement);
  virtual std::int32_t MatchCount();
  // position, when given, receives the 0-based byte offset of the returned text in the
  // subject, or -1 when that text cannot be found there (a match that splits a character).
  virtual std::string MatchText(std::int32_t index, std::int32_t* position = nullptr);
  virtual std::string SubMatchText(std::int32_t index, std::int32_t group,
                                   std::int32_t* position = nullptr);
  // What SubMatchText answers, in a text the matcher keeps: valid until its next reading, and
  // no new string per read (a cell list's coordinates are longer than a string holds inline).
  virtual std::string_view SubMatchTextView(std::int32_t index, std::int32_t group) {
    // Another group of the match read last, in an ASCII subject: the most common read by far,
    // answered here without a call. keptIndex_ is never below 1, and a group below 1 wraps
    // past the slots.
    const auto slot = static_cast<std::size_t>(group) - 1;
    if (index == keptIndex_ && asciiSubject_ != nullptr && slot < keptTexts_.size()) {
      const platform::LentText& text = keptTexts_[slot];
      return text.given ? AsciiPart(text.text) : std::string_view();
    }
    return ReadSubMatchTextView(index, group);
  }
  virtual std::int32_t SubMatchCount();

 private:
  // The byte offset of text in the subject, searched from the given UTF-16 index on.
  std::int32_t BytePosition(const std::string& text, std::int32_t firstIndex);
  // Makes match `index` (1-based) and its groups the kept ones, asking the collection only
  // when another match was kept before.
  void KeepMatch(std::int32_t index);
  // Group `group` of match `index` into out, as SubMatchText reads it.
  void ReadGroup(std::int32_t index, std::int32_t group, std::string& out);
  // What the collection's group reader lends for group `group` of match `index`; answers
  // what the calls answer.
  platform::LentText LentGroup(std::int32_t index, std::int32_t group);
  void ForgetKeptMatch();
  // SubMatchTextView for every other read.
  std::string_view ReadSubMatchTextView(std::int32_t index, std::int32_t group);
  // The ANSI text of a part of the reader's subject, with asciiSubject_ set.
  std::string_view AsciiPart(std::u16string_view part) const {
    return std::string_view(asciiSubject_ + (part.data() - readerSubject_.data()), part.size());
  }

  AutomationObject regexp_;
  AutomationObject matches_;
  // The collection's shortcut to its matches' groups; null when it offers none.
  platform::ComPtr<platform::IMatchReader> groupReader_;
  // With the group reader and an ASCII subject, the subject the reader lends its texts from
  // and the same text in ANSI, whose bytes stand at the same offsets: a group's ANSI text is
  // then a part of it, with nothing to convert.
  std::u16string_view readerSubject_;
  const char* asciiSubject_ = nullptr;
  platform::ScopedVariant subject_;
  // The subject back in ANSI: kept by Match when it is ASCII, else made on first need.
  std::optional<std::string> subjectAnsi_;
  // A caller reads several groups of one match in a row: the match and its groups stay
  // until another match is read or the collection goes. The collection never changes, so
  // what they answer is what fetching them again would answer.
  std::int32_t keptIndex_ = 0;  // 0: none kept
  AutomationObject keptMatch_;
  AutomationObject keptGroups_;
  // The kept groups' texts as the groups (or the collection's group reader) lend them, read
  // in one step: most patterns have a few groups, and a caller reads several of them per match.
  std::array<platform::LentText, 8> keptTexts_{};
  std::size_t keptSlots_ = keptTexts_.size();  // how many of them the group reader writes
  std::string viewText_;  // what SubMatchTextView answers last
  std::array<char, 32> shortViewText_{};  // the same when it is short ASCII, without a string
};

}  // namespace vantrel::script
