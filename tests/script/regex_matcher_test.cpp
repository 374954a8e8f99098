/*
 * These tests cover RegexMatcher, which runs its regular expressions through a VBScript.RegExp
 * automation object. Match takes a pattern, a subject and optional switches. Ignore-case,
 * multiline and global default on, and a final switch turns the quote marker into a quote. Match
 * keeps the resulting match collection until the next Match. MatchText, SubMatchText and
 * SubMatchTextView then read matches and groups numbered from 1. Anything out of range reads as ""
 * with position -1, and positions are byte offsets into the UTF-8 subject. DispatchOnly wraps the
 * regexp object so that one matcher can be checked, read for read, against one limited to plain
 * IDispatch calls. Tests that register another factory for VBScript.RegExp restore
 * CreateRegExpObject afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/automation/com_runtime.h"
#include "platform/classes/class_registry.h"
#include "platform/regexp/regexp_object.h"
#include "script/automation_object.h"
#include "script/regex_matcher.h"

namespace vantrel::script {
namespace {

// The five groups are a number with an optional fraction, a second such number, and a word of four
// or five characters ending in "|". Groups 2 and 4 are the fractional parts.
constexpr std::string_view kCellPattern = R"((\d+(\.\d+)?)\,(\d+(\.\d+)?)\,(\w{4,5})\|)";

TEST(RegexMatcher, IgnoresCaseUnlessAskedNotTo) {
  RegexMatcher matcher;
  // The first argument is the pattern and the second the subject. Passing true third makes
  // matching case-sensitive, yet Match still returns true for an empty collection.
  EXPECT_TRUE(matcher.Match("TRUE", "true|false"));
  EXPECT_EQ(matcher.MatchCount(), 1);
  EXPECT_EQ(matcher.MatchText(1), "true");
  EXPECT_TRUE(matcher.Match("TRUE", "true|false", true));
  EXPECT_EQ(matcher.MatchCount(), 0);
  EXPECT_TRUE(matcher.Match("TRUE", "TRUE", true));
  EXPECT_EQ(matcher.MatchCount(), 1);
}

TEST(RegexMatcher, MultilineAndGlobalAreOnUnlessLeftOff) {
  RegexMatcher matcher;
  // With multiline on, ^ matches after each newline, giving 2 matches. With it off, ^ matches only
  // at the start, where "a" stands, giving 0. With global off, only the first of the three "b"
  // matches is kept.
  matcher.Match("^b", "a\nb\nb");
  EXPECT_EQ(matcher.MatchCount(), 2);
  matcher.Match("^b", "a\nb\nb", std::nullopt, false);
  EXPECT_EQ(matcher.MatchCount(), 0);
  matcher.Match("b", "bbb");
  EXPECT_EQ(matcher.MatchCount(), 3);
  matcher.Match("b", "bbb", std::nullopt, std::nullopt, false);
  EXPECT_EQ(matcher.MatchCount(), 1);
}

TEST(RegexMatcher, CountsMatchesAndGroupsFromOne) {
  RegexMatcher matcher;
  ASSERT_TRUE(matcher.Match("(\\w)(\\d)", "a1 b2 c3"));
  // Index 0, index 4 past the three matches, and negative indexes all read as "". Group 0 and
  // group 3 beyond the two groups do the same.
  EXPECT_EQ(matcher.MatchText(0), "");
  EXPECT_EQ(matcher.MatchText(1), "a1");
  EXPECT_EQ(matcher.MatchText(3), "c3");
  EXPECT_EQ(matcher.MatchText(4), "");
  EXPECT_EQ(matcher.MatchText(-1), "");
  EXPECT_EQ(matcher.SubMatchText(1, 0), "");
  EXPECT_EQ(matcher.SubMatchText(2, 1), "b");
  EXPECT_EQ(matcher.SubMatchText(2, 2), "2");
  EXPECT_EQ(matcher.SubMatchText(2, 3), "");
  EXPECT_EQ(matcher.SubMatchText(0, 1), "");
  EXPECT_EQ(matcher.SubMatchText(4, 1), "");
  EXPECT_EQ(matcher.SubMatchText(INT32_MIN, INT32_MIN), "");
  EXPECT_EQ(matcher.SubMatchCount(), 2);
}

// The matcher keeps the match it read last for the next group of it: reads of other matches,
// of bad indices and of a new Match must not see a stale one.
TEST(RegexMatcher, ReadsGroupsOfAnyMatchInAnyOrder) {
  RegexMatcher matcher;
  ASSERT_TRUE(matcher.Match("(\\w)(\\d)", "a1 b2 c3"));
  // The reads jump between matches and mix in bad indexes and groups, so the kept match must be
  // replaced or dropped on each read.
  struct Read {
    int line;
    std::int32_t index;
    std::int32_t group;
    std::string text;
  };
  const Read reads[] = {
      {__LINE__, 2, 1, "b"}, {__LINE__, 2, 2, "2"}, {__LINE__, 1, 2, "1"}, {__LINE__, 2, 9, ""},
      {__LINE__, 2, 1, "b"}, {__LINE__, 0, 1, ""},  {__LINE__, 2, 0, ""},  {__LINE__, 2, 2, "2"},
      {__LINE__, 4, 1, ""},  {__LINE__, 3, 1, "c"}, {__LINE__, 4, 2, ""},  {__LINE__, 3, 2, "3"},
  };
  // The kept view answers the same, read for read.
  for (const Read& read : reads) {
    EXPECT_EQ(matcher.SubMatchText(read.index, read.group), read.text) << "line " << read.line;
    EXPECT_EQ(matcher.SubMatchTextView(read.index, read.group), read.text) << "line " << read.line;
  }
  EXPECT_EQ(matcher.MatchText(2), "b2");
  std::int32_t position = 0;
  // "c3" starts at byte 6, so its second group sits at 7; "b2" starts at 3, so its "2" is at 4.
  EXPECT_EQ(matcher.SubMatchText(3, 2, &position), "3");
  EXPECT_EQ(position, 7);
  EXPECT_EQ(matcher.SubMatchText(2, 2, &position), "2");
  EXPECT_EQ(position, 4);

  // The new collection replaces the old one, so only "x7" and "y8" exist now.
  ASSERT_TRUE(matcher.Match("(\\w)(\\d)", "x7 y8"));
  EXPECT_EQ(matcher.SubMatchText(2, 1), "y");
  EXPECT_EQ(matcher.SubMatchText(3, 1), "");
  EXPECT_FALSE(matcher.Match("(", "x7"));  // no collection: nothing kept either
  EXPECT_EQ(matcher.SubMatchText(2, 1), "");
  EXPECT_EQ(matcher.SubMatchText(1, 1), "");
}

TEST(RegexMatcher, ReadsTheFiveGroupsOfACellEntry) {
  RegexMatcher matcher;
  // This yields "12.5", ".5", "0", no fraction for the second number, and "true".
  ASSERT_TRUE(matcher.Match(kCellPattern, "12.5,0,true|"));
  ASSERT_EQ(matcher.MatchCount(), 1);
  EXPECT_EQ(matcher.SubMatchCount(), 5);
  EXPECT_EQ(matcher.SubMatchText(1, 1), "12.5");
  EXPECT_EQ(matcher.SubMatchText(1, 2), ".5");
  EXPECT_EQ(matcher.SubMatchText(1, 3), "0");
  EXPECT_EQ(matcher.SubMatchText(1, 4), "");  // took no part
  EXPECT_EQ(matcher.SubMatchText(1, 5), "true");
  EXPECT_EQ(matcher.MatchText(1), "12.5,0,true|");
}

// Group and match texts come back in ANSI (UTF-8) whatever their length and wherever a
// character beyond ASCII stands: short texts are narrowed four units a step, and the kept
// view's text shrinks and grows from one read to the next.
TEST(RegexMatcher, GivesTextsBeyondAsciiWhole) {
  // The texts are placed so that the non-ASCII character falls at each spot within and after a
  // four-unit step. Runs of 31 to 33 characters and a 40-character run sit around larger sizes,
  // and the empty text gives an empty group.
  const std::string long40(40, 'x');
  const std::string texts[] = {
      "é",      "aé",       "abé",      "abcé",     "abcdé",   "abcdefgé", "abcdefghé",
      "😀",     "ab😀",     "abcd😀",   "中文字",   long40,    long40 + "é", "é" + long40,
      std::string(31, 'y') + "é", std::string(32, 'y'), std::string(33, 'y'), "",
  };
  RegexMatcher matcher;
  for (const std::string& text : texts) {
    // Each text appears twice, so match 2's group is read before match 1's view, and the view must
    // switch matches.
    ASSERT_TRUE(matcher.Match("<([^>]*)>", "<" + text + "> <" + text + ">"));
    EXPECT_EQ(matcher.SubMatchText(2, 1), text);
    EXPECT_EQ(matcher.SubMatchTextView(1, 1), text);
    EXPECT_EQ(matcher.MatchText(1), "<" + text + ">");
  }
}

TEST(RegexMatcher, ReplacesQuoteMarkersOnlyWhenAsked) {
  // The subject holds both a real quoted word and a word between markers.
  const std::string subject = "say \"hi\" or #引号yo#引号";
  RegexMatcher matcher;
  // The sixth argument replaces each marker in the pattern with a double quote before compiling,
  // as GetPattern shows, so it finds "hi" rather than the marker text.
  ASSERT_TRUE(matcher.Match("#引号(\\w+)#引号", subject, std::nullopt, std::nullopt, std::nullopt,
                            true));
  EXPECT_EQ(matcher.GetPattern(), "\"(\\w+)\"");
  ASSERT_EQ(matcher.MatchCount(), 1);
  EXPECT_EQ(matcher.MatchText(1), "\"hi\"");
  EXPECT_EQ(matcher.SubMatchText(1, 1), "hi");

  // Without the switch, the marker is matched as literal text.
  ASSERT_TRUE(matcher.Match("#引号(\\w+)#引号", subject));
  EXPECT_EQ(matcher.GetPattern(), "#引号(\\w+)#引号");
  ASSERT_EQ(matcher.MatchCount(), 1);
  EXPECT_EQ(matcher.MatchText(1), "#引号yo#引号");
}

TEST(RegexMatcher, ASecondMatchReplacesTheFirst) {
  RegexMatcher matcher;
  // This gives three matches with two groups each; the following pattern has no groups, so
  // SubMatchCount drops to 0.
  ASSERT_TRUE(matcher.Match("(a)(b)", "ab ab ab"));
  EXPECT_EQ(matcher.MatchCount(), 3);
  ASSERT_TRUE(matcher.Match("c", "xcx"));
  EXPECT_EQ(matcher.MatchCount(), 1);
  EXPECT_EQ(matcher.MatchText(1), "c");
  EXPECT_EQ(matcher.MatchText(2), "");
  EXPECT_EQ(matcher.SubMatchCount(), 0);
  EXPECT_EQ(matcher.GetPattern(), "c");

  // A failed Match leaves nothing of the one before.
  EXPECT_FALSE(matcher.Match("(", "xcx"));
  // The failed compile dropped the earlier collection rather than keeping it.
  EXPECT_EQ(matcher.MatchCount(), 0);
  EXPECT_EQ(matcher.MatchText(1), "");
}

TEST(RegexMatcher, ReplacesInTheLastSubject) {
  RegexMatcher matcher;
  // With no subject matched yet, there is nothing to replace in.
  EXPECT_EQ(matcher.ReplaceText("x"), "");  // nothing matched yet
  ASSERT_TRUE(matcher.Match("(\\w+)@(\\w+)", "joe@home, ann@work"));
  // $1 and $2 name the groups, and global matching rewrites both matches.
  EXPECT_EQ(matcher.ReplaceText("$2 of $1"), "home of joe, work of ann");
  EXPECT_EQ(matcher.ReplaceText("中"), "中, 中");
}

TEST(RegexMatcher, GivesNothingBeforeAnyMatch) {
  RegexMatcher matcher;
  EXPECT_EQ(matcher.MatchCount(), 0);
  EXPECT_EQ(matcher.SubMatchCount(), 0);
  EXPECT_EQ(matcher.GetPattern(), "");
  // Position starts at a non-default value so the test sees MatchText write -1.
  std::int32_t position = 77;
  EXPECT_EQ(matcher.MatchText(1, &position), "");
  EXPECT_EQ(position, -1);
  EXPECT_EQ(matcher.SubMatchText(1, 1, &position), "");
}

TEST(RegexMatcher, ReportsAPatternThatDoesNotCompile) {
  RegexMatcher matcher;
  // The group is never closed, so the pattern does not compile.
  EXPECT_FALSE(matcher.Match("(\\d+", "12"));
  EXPECT_EQ(matcher.MatchCount(), 0);
  EXPECT_EQ(matcher.SubMatchCount(), 0);
  EXPECT_EQ(matcher.MatchText(1), "");
  EXPECT_EQ(matcher.GetPattern(), "(\\d+");  // the object exists, only Execute failed

  // A compiled pattern that finds nothing still counts as success with zero matches.
  EXPECT_TRUE(matcher.Match("\\d+", "none here"));  // no match is still a collection
  EXPECT_EQ(matcher.MatchCount(), 0);
  EXPECT_EQ(matcher.SubMatchCount(), 0);
}

TEST(RegexMatcher, GivesUpOnCatastrophicBacktrackingQuickly) {
  RegexMatcher matcher;
  const auto start = std::chrono::steady_clock::now();
  // Nested quantifiers on 40 "a" characters followed by "b" backtrack exponentially. Match must
  // report failure and leave no matches well within the time bound.
  EXPECT_FALSE(matcher.Match("(a+)+$", std::string(40, 'a') + "b"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));  // no hang
  EXPECT_EQ(matcher.MatchCount(), 0);
}

// The positions follow from UTF-8 byte lengths. 中 and 文 take 3 bytes each, so "abc" starts at 6
// and "def" at 6+3+3=12. é takes 2 bytes, so the third "a" in "aaé a" is at 5, and 😀 takes 4,
// putting "x" at 4.
TEST(RegexMatcher, PositionsAreByteOffsetsInTheAnsiSubject) {
  RegexMatcher matcher;
  struct Case {
    int line;
    std::string pattern;
    std::string subject;
    std::int32_t index;
    std::int32_t group;  // 0: MatchText
    std::string text;
    std::int32_t position;
  };
  const Case cases[] = {
      {__LINE__, "abc|def", "中文abc中def", 1, 0, "abc", 6},
      {__LINE__, "abc|def", "中文abc中def", 2, 0, "def", 12},
      {__LINE__, "a", "aaé a", 3, 0, "a", 5},  // the third "a", not an earlier one
      {__LINE__, "x", "😀x", 1, 0, "x", 4},      // a surrogate pair is four bytes
      {__LINE__, "-a(b)", "xé-ab-ab", 1, 1, "b", 5},
      {__LINE__, "-a(b)", "xé-ab-ab", 2, 1, "b", 8},
      {__LINE__, "(中)(文)", "ab中文", 1, 2, "文", 5},
      {__LINE__, "a(x)?", "éa", 1, 1, "", 2},  // an empty group stands at its match
      {__LINE__, ".", "😀", 1, 0, "\xEF\xBF\xBD", -1},  // half a pair is not in the subject
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(matcher.Match(c.pattern, c.subject)) << "line " << c.line;
    std::int32_t position = -99;
    const std::string text = c.group == 0 ? matcher.MatchText(c.index, &position)
                                          : matcher.SubMatchText(c.index, c.group, &position);
    EXPECT_EQ(text, c.text) << "line " << c.line;
    EXPECT_EQ(position, c.position) << "line " << c.line;
    // The text must be found in the subject at the reported byte offset, unless no position was
    // given.
    if (c.position >= 0) {
      EXPECT_EQ(c.subject.substr(c.position, text.size()), text) << "line " << c.line;
    }
  }
}

// Stands in front of an object and of every object it hands out, offering nothing but
// IDispatch: a matcher reading through it takes the general calls, with no shortcut.
class DispatchOnly final : public platform::IDispatch {
 public:
  // The wrapper holds its own reference to the wrapped object and releases it when destroyed.
  explicit DispatchOnly(platform::ComPtr<platform::IDispatch> inner) : inner_(std::move(inner)) {}

  // Only IDispatch and IUnknown are offered, so every other interface request is refused and the
  // matcher must use Invoke.
  platform::HRESULT QueryInterface(platform::REFIID iid, void** object) override {
    if (!(iid == platform::IID_IDispatch || iid == platform::IID_IUnknown)) {
      *object = nullptr;
      return platform::E_NOINTERFACE;
    }
    *object = static_cast<platform::IDispatch*>(this);
    AddRef();
    return platform::S_OK;
  }
  platform::ULONG AddRef() override { return ++references_; }
  platform::ULONG Release() override {
    if (--references_ == 0) {
      delete this;
      return 0;
    }
    return references_;
  }
  platform::HRESULT GetTypeInfoCount(platform::UINT* count) override { return *count = 0, platform::S_OK; }
  platform::HRESULT GetTypeInfo(platform::UINT, platform::LCID, platform::ITypeInfo**) override {
    return platform::E_NOTIMPL;
  }
  platform::HRESULT GetIDsOfNames(platform::REFIID iid, const platform::LPOLESTR* names,
                                  platform::UINT count, platform::LCID lcid,
                                  platform::DISPID* ids) override {
    return inner_->GetIDsOfNames(iid, names, count, lcid, ids);
  }
  platform::HRESULT Invoke(platform::DISPID id, platform::REFIID iid, platform::LCID lcid,
                           platform::WORD flags, platform::DISPPARAMS* params,
                           platform::VARIANT* result, platform::EXCEPINFO* exception,
                           platform::UINT* argumentError) override {
    // Any object an Invoke returns is wrapped as well, adopting the reference placed in result.
    // Collections and matches handed out also offer only IDispatch.
    const platform::HRESULT hr =
        inner_->Invoke(id, iid, lcid, flags, params, result, exception, argumentError);
    if (result != nullptr && result->vt == platform::VT_DISPATCH && result->pdispVal != nullptr)
      result->pdispVal = new DispatchOnly(
          platform::ComPtr<platform::IDispatch>::Adopt(result->pdispVal));
    return hr;
  }

  // This makes a real regexp object and wraps its IDispatch. A failed QueryInterface gives an
  // empty pointer, so making the object fails.
  static platform::ComPtr<platform::IUnknown> MakeRegExp() {
    void* inner = nullptr;
    if (platform::CreateRegExpObject()->QueryInterface(platform::IID_IDispatch, &inner) != 0)
      return {};
    return platform::ComPtr<platform::IUnknown>::Adopt(new DispatchOnly(
        platform::ComPtr<platform::IDispatch>::Adopt(static_cast<platform::IDispatch*>(inner))));
  }

 private:
  platform::ComPtr<platform::IDispatch> inner_;
  platform::ULONG references_ = 1;
};

// The matcher reads the groups of our own collections straight from their matches; what it
// answers must be what the general calls answer, read for read, for any index and group.
TEST(RegexMatcher, ReadsGroupsAsTheGeneralCallsDo) {
  struct Case {
    int line;
    std::string pattern;
    std::string subject;
  };
  // This builds 70,000 single-digit matches, more than 16 bits can count.
  std::string digits;
  for (int i = 0; i < 70'000; ++i) digits += static_cast<char>('0' + i % 10);
  const Case cases[] = {
      {__LINE__, std::string(kCellPattern), "12.5,0,true|3,4.25,false|x,1,true|7,8,TRUE|"},
      {__LINE__, "(a)(b)?(é+)", "xaéé abé aé😀"},
      {__LINE__, "<([^>]*)>", "<😀中> <" + std::string(40, 'x') + "é> <> <" + std::string(32, 'y') + ">"},
      {__LINE__, "(\\w)(\\w)(\\w)(\\w)(\\w)(\\w)(\\w)(\\w)(\\w)(\\w)?", "abcdefghij klmnopqrs"},
      {__LINE__, "x", "xx"},
      {__LINE__, "(a*)(b*)", "ca"},
      {__LINE__, "(\\d)", digits},  // a huge count
  };
  for (const Case& c : cases) {
    using platform::CLSID_RegExp;
    // The wrapping factory is registered before the general matcher is made and used, then the
    // real factory is restored for the second matcher.
    platform::RegisterClassObject(u"VBScript.RegExp", CLSID_RegExp, &DispatchOnly::MakeRegExp);
    RegexMatcher general;
    ASSERT_TRUE(general.Match(c.pattern, c.subject)) << "line " << c.line;
    platform::RegisterClassObject(u"VBScript.RegExp", CLSID_RegExp, &platform::CreateRegExpObject);
    RegexMatcher lent;
    ASSERT_TRUE(lent.Match(c.pattern, c.subject)) << "line " << c.line;

    const std::int32_t count = general.MatchCount();
    const std::int32_t groups = general.SubMatchCount();
    ASSERT_EQ(lent.MatchCount(), count) << "line " << c.line;
    ASSERT_GT(count, 0) << "line " << c.line;
    // The indexes cover both integer extremes, the boundaries around 0 and around the count, and a
    // few in between. Groups 8 to 11 straddle the tenth group of the ten-group case, and the loop
    // below adds every real group plus one past it.
    std::vector<std::int32_t> indexes = {INT32_MIN, -1, 0, 1, 2, count - 1, count, count + 1, INT32_MAX};
    std::vector<std::int32_t> groupNumbers = {INT32_MIN, -1, 0, 8, 9, 10, 11, INT32_MAX};
    for (std::int32_t g = 1; g <= groups + 1; ++g) groupNumbers.push_back(g);
    // Index by index, then group by group: the kept match changes on every read.
    for (const bool byGroup : {false, true}) {
      for (std::size_t outer = 0; outer < (byGroup ? groupNumbers : indexes).size(); ++outer) {
        for (std::size_t inner = 0; inner < (byGroup ? indexes : groupNumbers).size(); ++inner) {
          const std::int32_t index = byGroup ? indexes[inner] : indexes[outer];
          const std::int32_t group = byGroup ? groupNumbers[outer] : groupNumbers[inner];
          SCOPED_TRACE(::testing::Message() << "line " << c.line << ", match " << index
                                            << ", group " << group);
          // The general matcher's answer is the reference that each read of the other matcher must
          // equal, position included.
          const std::string expected = general.SubMatchText(index, group);
          EXPECT_EQ(lent.SubMatchTextView(index, group), expected);
          EXPECT_EQ(lent.SubMatchText(index, group), expected);
          std::int32_t expectedPosition = -99;
          std::int32_t position = -99;
          EXPECT_EQ(general.SubMatchText(index, group, &expectedPosition), expected);
          EXPECT_EQ(lent.SubMatchText(index, group, &position), expected);
          EXPECT_EQ(position, expectedPosition);
        }
      }
    }
  }
}

// Runs on a thread of its own, whose COM state the other tests do not touch.
template <typename F>
void OnFreshThread(F f) {
  // The thread is joined, so the test waits for the body and its expectations.
  std::thread(f).join();
}

// On a thread that has not initialised COM, creation fails until a RegexMatcher exists. The inner
// matcher's destruction undoes only its own initialisation, so the outer one's still holds; once
// both are gone, creation fails again.
TEST(RegexMatcher, InitialisesComForItsLifetime) {
  OnFreshThread([] {
    AutomationObject object;
    EXPECT_FALSE(Create(object, "VBScript.RegExp"));
    {
      RegexMatcher outer;
      EXPECT_TRUE(Create(object, "VBScript.RegExp"));
      {
        RegexMatcher inner;
      }
      Clear(object);
      EXPECT_TRUE(Create(object, "VBScript.RegExp"));  // the inner one uninitialised once
      Clear(object);
    }
    EXPECT_FALSE(Create(object, "VBScript.RegExp"));
  });
}

TEST(RegexMatcher, AnswersEmptyWhenTheObjectCannotBeMade) {
  using namespace platform;
  // A factory that returns nothing makes every matcher call answer false, zero or "".
  RegisterClassObject(u"VBScript.RegExp", CLSID_RegExp, []() -> ComPtr<IUnknown> { return {}; });
  {
    RegexMatcher matcher;
    EXPECT_FALSE(matcher.Match("a", "a"));
    EXPECT_EQ(matcher.MatchCount(), 0);
    EXPECT_EQ(matcher.SubMatchCount(), 0);
    EXPECT_EQ(matcher.GetPattern(), "");
    EXPECT_EQ(matcher.MatchText(1), "");
    EXPECT_EQ(matcher.ReplaceText("b"), "");
  }
  // The real factory is restored so later tests get a working object, which the last Match
  // confirms.
  RegisterClassObject(u"VBScript.RegExp", CLSID_RegExp, &CreateRegExpObject);
  RegexMatcher matcher;
  EXPECT_TRUE(matcher.Match("a", "a"));
}

}  // namespace
}  // namespace vantrel::script
