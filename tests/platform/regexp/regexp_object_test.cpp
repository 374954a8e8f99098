#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/automation/value_reader.h"
#include "platform/regexp/match_reader.h"
#include "platform/regexp/regexp_errors.h"
#include "tests/platform/regexp/regexp_driver.h"

namespace vantrel::platform {
namespace {

struct SyntaxCase {
  int line;
  std::u16string pattern;
  Options options;
  std::u16string subject;
  std::string expected;
};

TEST_F(RegExpTest, MatchesWithScriptEngineSyntax) {
  const SyntaxCase cases[] = {
      // The Generate pattern, including a cell whose x has a fraction.
      {__LINE__, uR"((\d+(\.\d+)?)\,(\d+(\.\d+)?)\,(\w{4,5})\|)", {.ignoreCase = true},
       u"0,0,true|12.5,0,false|", "0,0,true|@0[0,-,0,-,true] 12.5,0,false|@9[12.5,.5,0,-,false]"},
      {__LINE__, u"\\,\\|", {}, u"a,|b", ",|@1"},
      {__LINE__, u"\\w+", {}, u"ab\u00E9cd_9", "ab@0 cd_9@3"},  // \w is ASCII only
      {__LINE__, u"\\d", {}, u"1\uFF12", "1@0"},
      {__LINE__, u"\\bis\\b", {}, u"this is", "is@5"},
      {__LINE__, u"x*", {}, u"abc", "@0 @1 @2 @3"},  // empty matches move on by one
      {__LINE__, u"a*?", {}, u"aa", "@0 @1 @2"},
      {__LINE__, u"a|", {}, u"ab", "a@0 @1 @2"},
      {__LINE__, u"a", {.global = false}, u"aaa", "a@0"},
      {__LINE__, u"ABC", {.ignoreCase = true}, u"xabc", "abc@1"},
      {__LINE__, u"ABC", {}, u"xabc", ""},
      {__LINE__, u"^b", {}, u"a\nb", ""},
      {__LINE__, u"^b", {.multiline = true}, u"a\nb\r\nb", "b@2 b@5"},
      {__LINE__, u"a$", {}, u"a\n", ""},  // "$" is the very end unless multiline
      {__LINE__, u"a$", {.multiline = true}, u"a\na", "a@0 a@2"},
      {__LINE__, u"a.c", {}, u"a\nc abc", "abc@4"},
      {__LINE__, u"\\u0041\\x42", {}, u"AB", "AB@0"},
      {__LINE__, u"\\u00", {}, u"u00", "u00@0"},  // not four hex digits: a plain "u"
      {__LINE__, u"[]a", {}, u"a", ""},           // [] matches nothing
      {__LINE__, u"[^]", {.global = false}, u"\n", "\n@0"},
      {__LINE__, u"(a)|b\\1", {}, u"b", "b@0[-]"},  // unset group: backreference is empty
      {__LINE__, u"(a)?(b)", {}, u"b", "b@0[-,b]"},
      {__LINE__, u"\\q\\,", {}, u"q,", "q,@0"},  // unknown escapes are literal
      {__LINE__, u"(?:x)(y)(?=z)", {}, u"xyz", "xy@0[y]"},
      {__LINE__, u"\"(\\w+)\"", {}, u"say \"hi\"", "\"hi\"@4[hi]"},
      {__LINE__, u"", {}, u"ab", "@0 @1 @2"},
      // A lone surrogate is one unit like any other, and "." splits a pair.
      {__LINE__, u".", {}, u"\U0001F600", "\\uD83D@0 \\uDE00@1"},
      {__LINE__, u"\\uD800", {}, u"a\xD800" u"b", "\\uD800@1"},
      {__LINE__, u"\u4E2D+", {}, u"x\u4E2D\u4E2D", "\\u4E2D\\u4E2D@1"},
  };
  for (const SyntaxCase& c : cases) {
    Driver regexp = Make(c.pattern, c.options);
    EXPECT_EQ(Execute(regexp, c.subject), c.expected) << "case at line " << c.line;
  }
}

struct ReplaceCase {
  int line;
  std::u16string pattern;
  Options options;
  std::u16string subject;
  std::u16string replacement;
  std::u16string expected;
};

TEST_F(RegExpTest, ReplacesWithScriptEngineReplacementTexts) {
  const ReplaceCase cases[] = {
      {__LINE__, u"(\\w)(\\d)", {}, u"a1 b2", u"$2$1", u"1a 2b"},
      {__LINE__, u"b", {}, u"abc", u"[$`|$&|$']", u"a[a|b|c]c"},
      {__LINE__, u"b", {}, u"abc", u"$$", u"a$c"},
      {__LINE__, u"b", {}, u"abc", u"$0$9$x$", u"a$0$9$x$c"},
      {__LINE__, u"(b)", {}, u"abc", u"$10", u"ab0c"},  // no group 10: $1 then "0"
      {__LINE__, u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", {}, u"abcdefghijk", u"$11$10$01",
       u"kja"},
      {__LINE__, u"(x)?b", {}, u"abc", u"<$1>", u"a<>c"},
      {__LINE__, u"x*", {}, u"ab", u"-", u"-a-b-"},
      {__LINE__, u"a", {.global = false}, u"aaa", u"b", u"baa"},
      {__LINE__, u"A", {.ignoreCase = true}, u"aA", u"x", u"xx"},
  };
  for (const ReplaceCase& c : cases) {
    Driver regexp = Make(c.pattern, c.options);
    ScopedVariant result;
    ASSERT_EQ(regexp.Call(u"Replace", Args(Text(c.subject), Text(c.replacement)),
                          result),
              S_OK)
        << "case at line " << c.line;
    EXPECT_EQ(Narrow(BstrView(result.Get().bstrVal)), Narrow(c.expected))
        << "case at line " << c.line;
  }
}

TEST_F(RegExpTest, PropertiesKeepWhatWasPutAndStartCleared) {
  const std::u16string name = u"VBScript.RegExp";
  CLSID clsid;
  CLSIDFromProgID(name.c_str(), &clsid);
  void* made = nullptr;
  CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &made);
  Driver regexp(ComPtr<IDispatch>::Adopt(static_cast<IDispatch*>(made)));
  for (const char16_t* flag : {u"IgnoreCase", u"Global", u"Multiline"}) {
    EXPECT_EQ(regexp.Get(flag).Get().boolVal, VARIANT_FALSE) << Narrow(flag);
    EXPECT_EQ(regexp.Put(flag, Integer(2)), S_OK);  // any non-zero number is true
    EXPECT_EQ(regexp.Get(flag).Get().boolVal, VARIANT_TRUE) << Narrow(flag);
  }
  EXPECT_EQ(BstrView(regexp.Get(u"Pattern").Get().bstrVal), u"");
  EXPECT_EQ(regexp.Put(u"pattern", Text(u"a+")), S_OK);
  EXPECT_EQ(BstrView(regexp.Get(u"PATTERN").Get().bstrVal), u"a+");

  // Read through a method call, the form the member is not declared in.
  ScopedVariant pattern;
  EXPECT_EQ(regexp.Call(u"Pattern", {}, pattern), S_OK);
  EXPECT_EQ(BstrView(pattern.Get().bstrVal), u"a+");
  HRESULT hr = S_OK;
  regexp.Get(u"Matches", std::nullopt, &hr);
  EXPECT_EQ(hr, DISP_E_UNKNOWNNAME);
  EXPECT_EQ(regexp.Put(u"Execute", Text(u"x")), DISP_E_MEMBERNOTFOUND);

  ScopedVariant tested;
  ASSERT_EQ(regexp.Call(u"Test", Args(Text(u"baa")), tested), S_OK);
  EXPECT_EQ(tested.Get().boolVal, VARIANT_TRUE);
  ASSERT_EQ(regexp.Call(u"Test", Args(Text(u"bbb")), tested), S_OK);
  EXPECT_EQ(tested.Get().boolVal, VARIANT_FALSE);
  EXPECT_EQ(regexp.Call(u"Test", {}, tested), DISP_E_BADPARAMCOUNT);
}

TEST_F(RegExpTest, ChangingAnOptionRecompiles) {
  Driver regexp = Make(u"b");
  EXPECT_EQ(Execute(regexp, u"B"), "");
  regexp.Put(u"IgnoreCase", Boolean(true));
  EXPECT_EQ(Execute(regexp, u"B"), "B@0");
  regexp.Put(u"Pattern", Text(u"c"));
  EXPECT_EQ(Execute(regexp, u"bC"), "C@1");
}

// Objects with the same pattern share its compiled form, on any thread: each search must keep
// its own match data, and a deep one the stack of its own thread.
TEST_F(RegExpTest, ObjectsWithOnePatternSearchOnSeveralThreadsAtOnce) {
  const std::u16string deep = std::u16string(30000, u'a') + u"c";
  auto run = [&](int id, std::vector<std::string>& answers) {
    CoInitialize(nullptr);
    {
      Driver cells = Make(uR"((\d+)\,(\d+)\|)");
      Driver other = Make(uR"((\d+)\,(\d+)\|)");
      Driver backtracking = Make(u"(a|b)*c");
      const std::u16string mine = std::u16string(u"1,") + char16_t(u'0' + id) + u"|";
      for (int round = 0; round < 40; ++round) {
        answers.push_back(Execute(cells, mine + u"22,33|"));
        answers.push_back(Execute(other, u"4,5|" + mine));
      }
      answers.push_back(Execute(backtracking, deep));
    }
    CoUninitialize();
  };
  std::vector<std::vector<std::string>> answers(4);
  std::vector<std::thread> threads;
  for (int id = 1; id < 4; ++id) threads.emplace_back(run, id, std::ref(answers[id]));
  run(0, answers[0]);
  for (std::thread& thread : threads) thread.join();
  for (int id = 0; id < 4; ++id) {
    const std::string digit(1, static_cast<char>('0' + id));
    ASSERT_EQ(answers[id].size(), 81u);
    for (int round = 0; round < 40; ++round) {
      EXPECT_EQ(answers[id][2 * round], "1," + digit + "|@0[1," + digit + "] 22,33|@4[22,33]");
      EXPECT_EQ(answers[id][2 * round + 1], "4,5|@0[4,5] 1," + digit + "|@4[1," + digit + "]");
    }
    EXPECT_EQ(answers[id][80], std::string(30000, 'a') + "c@0[a]") << "thread " << id;
  }
}

TEST_F(RegExpTest, APatternThatDoesNotCompileMakesExecuteFail) {
  for (const char16_t* pattern :
       {u"(", u"a)", u"[a", u"*a", u"a{2,1}", u"(?<", u"\\", u"(*UTF)a", u"(*UCP)\\w"}) {
    Driver regexp = Make(pattern);
    HRESULT hr = S_OK;
    EXPECT_EQ(Execute(regexp, u"a", &hr), "failed") << Narrow(pattern);
    EXPECT_EQ(hr, REGEXP_E_SYNTAX) << Narrow(pattern);
    ScopedVariant result;
    EXPECT_EQ(regexp.Call(u"Test", Args(Text(u"a")), result), REGEXP_E_SYNTAX);
    EXPECT_EQ(regexp.Call(u"Replace", Args(Text(u"a"), Text(u"b")), result),
              REGEXP_E_SYNTAX);
  }
}

// After a match that starts where its search did, the next is first tried right at its end
// (once a pattern has shown thousands of such matches, so each case warms its pattern up
// first); what is found must be what a search from there finds, whether or not a match
// starts there.
TEST_F(RegExpTest, AMatchRightAfterAnotherIsTheOneASearchFinds) {
  struct AdjacentCase {
    int line;
    std::u16string pattern;
    Options options;
    std::u16string warmUnit;  // repeated, it gives a match after a match
    std::u16string subject;
    std::string expected;
  };
  const AdjacentCase cases[] = {
      {__LINE__, u"\\d", {}, u"1", u"12x3", "1@0 2@1 3@3"},
      {__LINE__, u"a|ab", {}, u"a", u"abab", "a@0 a@2"},  // the first alternative, as searches do
      {__LINE__, u"ab|a", {}, u"a", u"aab", "a@0 ab@1"},
      {__LINE__, u"a*", {}, u"b", u"aab", "aa@0 @2 @3"},
      {__LINE__, u"a*?b", {}, u"b", u"abb", "ab@0 b@2"},
      {__LINE__, u"(a)\\1|b", {}, u"b", u"aab", "aa@0[a] b@2[-]"},
      {__LINE__, u"(?<=a)b|a", {}, u"a", u"abab", "a@0 b@1 a@2 b@3"},  // looks before the start
      {__LINE__, u"a(?=a)", {}, u"a", u"aaab", "a@0 a@1"},
      {__LINE__, u"^a|b", {.multiline = true}, u"ab\n", u"ab\nab", "a@0 b@1 a@3 b@4"},
      {__LINE__, u"A", {.ignoreCase = true}, u"a", u"aAxa", "a@0 A@1 a@3"},
      {__LINE__, u"(\\d+)(,?)", {}, u"1,", u"1,22,3 4", "1,@0[1,,] 22,@2[22,,] 3@5[3,] 4@7[4,]"},
      // The try at the match's end gives up at the limit, and so does the search after it.
      {__LINE__, u"x|(a+)+$", {}, u"x", u"x" + std::u16string(40, u'a') + u"b", "failed"},
  };
  for (const AdjacentCase& c : cases) {
    Driver regexp = Make(c.pattern, c.options);
    std::u16string warm;
    for (int i = 0; i < 3000; ++i) warm += c.warmUnit;
    ScopedVariant matches;
    EXPECT_EQ(regexp.Call(u"Execute", Args(Text(warm)), matches), S_OK) << "line " << c.line;
    EXPECT_EQ(Execute(regexp, c.subject), c.expected) << "case at line " << c.line;
  }
}

TEST_F(RegExpTest, CatastrophicBacktrackingFailsWithinASecond) {
  Driver regexp = Make(u"(a+)+$");
  const std::u16string subject = std::u16string(40, u'a') + u"b";
  const auto start = std::chrono::steady_clock::now();
  HRESULT hr = S_OK;
  EXPECT_EQ(Execute(regexp, subject, &hr), "failed");
  EXPECT_EQ(hr, REGEXP_E_TOO_COMPLEX);
  // A guard against hanging, not a speed check: the limit stops it long before this.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

  // The same pattern over a subject it can handle still works.
  EXPECT_EQ(Execute(regexp, u"aaa"), "aaa@0[aaa]");
}

TEST_F(RegExpTest, CollectionsRefuseIndicesOutsideTheirRange) {
  Driver regexp = Make(u"(a)(b)?");
  ScopedVariant collection;
  ASSERT_EQ(regexp.Call(u"Execute", Args(Text(u"a a")), collection), S_OK);
  Driver matches(ComPtr<IDispatch>::Share(collection.Get().pdispVal));
  HRESULT hr = S_OK;
  for (std::int32_t bad : {-1, 2, 1000}) {
    EXPECT_EQ(matches.Get(u"Item", bad, &hr).Type(), VT_EMPTY);
    EXPECT_EQ(hr, DISP_E_BADINDEX) << bad;
  }
  Driver match(ComPtr<IDispatch>::Share(matches.Get(u"Item", 1).Get().pdispVal));
  Driver groups(ComPtr<IDispatch>::Share(match.Get(u"SubMatches").Get().pdispVal));
  EXPECT_EQ(groups.Get(u"Item", 2, &hr).Type(), VT_EMPTY);
  EXPECT_EQ(hr, DISP_E_BADINDEX);
  EXPECT_EQ(groups.Get(u"Item", 1, &hr).Type(), VT_EMPTY);  // took no part: empty, no error
  EXPECT_EQ(hr, S_OK);
  matches.Get(u"Item", std::nullopt, &hr);
  EXPECT_EQ(hr, DISP_E_BADPARAMCOUNT);

  // A match outlives the collection and the regular expression it came from.
  collection.Clear();
  EXPECT_EQ(BstrView(match.Get(u"Value").Get().bstrVal), u"a");
  EXPECT_EQ(match.Get(u"FirstIndex").Get().lVal, 2);
}

// The first match of "(a)(b)?(\u00E9+)" over "xa\u00E9\u00E9 ab\u00E9": the collection
// holding it, the match and its groups (null when Execute failed).
struct SampleMatch {
  explicit SampleMatch(Driver& regexp) {
    if (regexp.Call(u"Execute", Args(Text(u"xa\u00E9\u00E9 ab\u00E9")), collection) != S_OK) return;
    matches = collection.Get().pdispVal;
    Driver matchesDriver(ComPtr<IDispatch>::Share(matches));
    match = ComPtr<IDispatch>::Share(matchesDriver.Get(u"Item", 0).Get().pdispVal);
    groups = ComPtr<IDispatch>::Share(Driver(match).Get(u"SubMatches").Get().pdispVal);
  }
  ScopedVariant collection;
  IDispatch* matches = nullptr;
  ComPtr<IDispatch> match;
  ComPtr<IDispatch> groups;
};

// The object's reading shortcut, or null.
ComPtr<IValueReader> ReaderOf(IDispatch* object) {
  void* found = nullptr;
  if (object->QueryInterface(IID_IValueReader, &found) != S_OK) return {};
  return ComPtr<IValueReader>::Adopt(static_cast<IValueReader*>(found));
}

// The reading shortcut must answer exactly what Invoke answers, a lent text standing for the
// BSTR; and a lent text must stay readable for as long as the object that lent it lives.
TEST_F(RegExpTest, TheValueReaderAnswersAsInvokeDoes) {
  Driver regexp = Make(u"(a)(b)?(\u00E9+)");
  SampleMatch sample(regexp);
  ASSERT_NE(sample.groups.Get(), nullptr);
  IDispatch* const matches = sample.matches;
  ComPtr<IDispatch>& match = sample.match;
  ComPtr<IDispatch>& groups = sample.groups;

  struct ReadCase {
    int line;
    IDispatch* object;
    DISPID id;
    std::optional<ScopedVariant> argument;
  };
  const DISPID item = DISPID_VALUE;
  const DISPID count = 1;
  std::vector<ReadCase> cases;
  const auto add = [&](int line, IDispatch* object, DISPID id,
                       std::optional<ScopedVariant> argument) {
    cases.push_back(ReadCase{line, object, id, std::move(argument)});
  };
  add(__LINE__, groups.Get(), item, Integer(0));
  add(__LINE__, groups.Get(), item, Integer(1));  // took no part: empty, no error
  add(__LINE__, groups.Get(), item, Integer(2));
  add(__LINE__, groups.Get(), item, Integer(3));
  add(__LINE__, groups.Get(), item, Integer(-1));
  add(__LINE__, groups.Get(), item, Text(u"2"));  // coerced like any argument
  add(__LINE__, groups.Get(), item, Text(u"two"));
  ScopedVariant half;
  half.Receive()->vt = VT_R8;
  const_cast<VARIANT&>(half.Get()).dblVal = 2.5;  // rounds half to even: 2
  add(__LINE__, groups.Get(), item, std::move(half));
  ScopedVariant huge;
  huge.Receive()->vt = VT_R8;
  const_cast<VARIANT&>(huge.Get()).dblVal = 1e12;
  add(__LINE__, groups.Get(), item, std::move(huge));
  add(__LINE__, groups.Get(), item, std::nullopt);
  add(__LINE__, groups.Get(), count, std::nullopt);
  add(__LINE__, groups.Get(), count, Integer(0));
  add(__LINE__, groups.Get(), 4242, Integer(0));
  add(__LINE__, match.Get(), DISPID_VALUE, std::nullopt);
  add(__LINE__, match.Get(), DISPID_VALUE, Integer(0));
  add(__LINE__, match.Get(), 10001, std::nullopt);  // FirstIndex
  add(__LINE__, matches, item, Integer(1));
  add(__LINE__, matches, item, Integer(2));

  for (const ReadCase& c : cases) {
    std::vector<VARIANT> argument;
    if (c.argument) argument.push_back(c.argument->Get());
    DISPPARAMS params;
    params.rgvarg = argument.data();
    params.cArgs = static_cast<UINT>(argument.size());
    ScopedVariant invoked;
    const HRESULT invokeStatus =
        c.object->Invoke(c.id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &params,
                         invoked.Receive(), nullptr, nullptr);

    ComPtr<IValueReader> reader = ReaderOf(c.object);
    ASSERT_NE(reader.Get(), nullptr);
    const VARIANT* readArgument = c.argument ? &c.argument->Get() : nullptr;
    for (const bool lend : {false, true}) {
      ScopedVariant read;
      LentText lent;
      const HRESULT readStatus =
          reader->ReadValue(c.id, readArgument, *read.Receive(), lend ? &lent : nullptr);
      SCOPED_TRACE(::testing::Message() << "case at line " << c.line << (lend ? ", lent" : ""));
      EXPECT_EQ(readStatus, invokeStatus);
      if (lent.given) {
        EXPECT_TRUE(lend);
        EXPECT_EQ(read.Type(), VT_EMPTY);
        ASSERT_EQ(invoked.Type(), VT_BSTR);
        EXPECT_EQ(lent.text, BstrView(invoked.Get().bstrVal));
      } else if (invoked.Type() == VT_BSTR) {
        ASSERT_EQ(read.Type(), VT_BSTR);
        EXPECT_EQ(BstrView(read.Get().bstrVal), BstrView(invoked.Get().bstrVal));
      } else {
        EXPECT_EQ(read.Type(), invoked.Type());
        if (invoked.Type() == VT_I4) EXPECT_EQ(read.Get().lVal, invoked.Get().lVal);
        if (invoked.Type() == VT_DISPATCH) EXPECT_EQ(read.Get().pdispVal, invoked.Get().pdispVal);
      }
    }
  }

  // Lent texts come from the match set, which the groups keep alive on their own.
  ComPtr<IValueReader> reader = ReaderOf(groups.Get());
  ASSERT_NE(reader.Get(), nullptr);
  groups.Reset();
  match.Reset();
  sample.collection.Clear();
  const ScopedVariant index = Integer(2);
  VARIANT result;
  LentText lent;
  ASSERT_EQ(reader->ReadValue(DISPID_VALUE, &index.Get(), result, &lent), S_OK);
  EXPECT_TRUE(lent.given);
  EXPECT_EQ(lent.text, u"\u00E9\u00E9");
}

// Reading an indexed property's texts at once must lend what reading each index lends, stop
// at the first index refused, and lend nothing where a single read lends nothing.
TEST_F(RegExpTest, ReadingTextsAtOnceAnswersAsReadingEachIndex) {
  Driver regexp = Make(u"(a)(b)?(\u00E9+)");
  SampleMatch sample(regexp);
  ASSERT_NE(sample.groups.Get(), nullptr);
  struct TextsCase {
    int line;
    IDispatch* object;
    DISPID id;
  };
  const TextsCase cases[] = {
      {__LINE__, sample.groups.Get(), DISPID_VALUE},  // Item: texts, one group without any
      {__LINE__, sample.groups.Get(), 1},             // Count takes no index
      {__LINE__, sample.groups.Get(), 4242},
      {__LINE__, sample.matches, DISPID_VALUE},       // Item: objects, no texts
      {__LINE__, sample.match.Get(), DISPID_VALUE},   // Value takes no index
  };
  for (const TextsCase& c : cases) {
    ComPtr<IValueReader> reader = ReaderOf(c.object);
    ASSERT_NE(reader.Get(), nullptr);
    for (const std::size_t room : {std::size_t{0}, std::size_t{2}, std::size_t{8}}) {
      SCOPED_TRACE(::testing::Message() << "case at line " << c.line << ", room " << room);
      std::vector<LentText> texts(room, LentText{u"stale", true});
      const std::size_t read = reader->ReadTexts(c.id, texts);
      std::size_t expected = 0;
      for (; expected < room; ++expected) {
        const ScopedVariant index = Integer(static_cast<std::int32_t>(expected));
        ScopedVariant one;
        LentText lent;
        if (FAILED(reader->ReadValue(c.id, &index.Get(), *one.Receive(), &lent))) break;
        EXPECT_EQ(texts[expected].given, lent.given) << "index " << expected;
        EXPECT_EQ(texts[expected].text, lent.text) << "index " << expected;
      }
      EXPECT_EQ(read, expected);
      for (std::size_t k = expected; k < room; ++k) EXPECT_FALSE(texts[k].given) << "index " << k;
    }
  }
}

// The collection's group reader must lend exactly what Item(match).SubMatches.Item(group - 1)
// answers through Invoke, stop where Item refuses a group, lend nothing past what it read,
// and keep its texts readable for as long as the reader is held.
TEST_F(RegExpTest, TheMatchReaderLendsWhatTheGroupsAnswer) {
  struct GroupsCase {
    int line;
    std::u16string pattern;
    std::u16string subject;
  };
  const GroupsCase cases[] = {
      {__LINE__, u"(a)(b)?(\u00E9+)", u"xa\u00E9\u00E9 ab\u00E9 a\u00E9\U0001F600"},
      {__LINE__, u"(\\w)(\\w)(\\w)(\\w)(\\w)(\\w)(\\w)(\\w)(\\w)(\\w)?", u"abcdefghij klmnopqrs"},
      {__LINE__, u"x", u"xx"},
      {__LINE__, u"(a*)(b*)", u"ca"},
  };
  constexpr std::size_t kHuge = static_cast<std::size_t>(-1);
  for (const GroupsCase& c : cases) {
    Driver regexp = Make(c.pattern);
    ScopedVariant collection;
    ASSERT_EQ(regexp.Call(u"Execute", Args(Text(c.subject)), collection), S_OK);
    IDispatch* const matches = collection.Get().pdispVal;
    void* found = nullptr;
    ASSERT_EQ(matches->QueryInterface(IID_IMatchReader, &found), S_OK) << "line " << c.line;
    ComPtr<IMatchReader> reader = ComPtr<IMatchReader>::Adopt(static_cast<IMatchReader*>(found));
    Driver matchesDriver(ComPtr<IDispatch>::Share(matches));
    const auto count = static_cast<std::size_t>(matchesDriver.Get(u"Count").Get().lVal);
    ASSERT_GT(count, 0u) << "line " << c.line;
    const std::size_t groupCount = Driver(ComPtr<IDispatch>::Share(
        Driver(ComPtr<IDispatch>::Share(matchesDriver.Get(u"Item", 0).Get().pdispVal))
            .Get(u"SubMatches").Get().pdispVal)).Get(u"Count").Get().lVal;

    std::vector<std::size_t> firstGroups = {0, 0x80000000u, 0x100000001u, kHuge};
    for (std::size_t g = 1; g <= groupCount + 1; ++g) firstGroups.push_back(g);
    for (const std::size_t match : {std::size_t{0}, count - 1, count, std::size_t{0x100000000u}, kHuge}) {
      // What the calls answer for each group of this match; empty when the match is refused.
      std::vector<ScopedVariant> answers;
      std::vector<HRESULT> statuses;
      if (match < count) {
        Driver matchDriver(ComPtr<IDispatch>::Share(
            matchesDriver.Get(u"Item", static_cast<std::int32_t>(match)).Get().pdispVal));
        Driver groups(ComPtr<IDispatch>::Share(matchDriver.Get(u"SubMatches").Get().pdispVal));
        for (std::size_t g = 0; g <= groupCount; ++g) {
          HRESULT hr = S_OK;
          answers.push_back(groups.Get(u"Item", static_cast<std::int32_t>(g), &hr));
          statuses.push_back(hr);
        }
      }
      for (const std::size_t first : firstGroups) {
        for (const std::size_t room : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{8}}) {
          SCOPED_TRACE(::testing::Message() << "case at line " << c.line << ", match " << match
                                            << ", first group " << first << ", room " << room);
          std::vector<LentText> texts(room, LentText{u"stale", true});
          const std::size_t read = reader->ReadGroups(match, first, texts);
          std::size_t expected = 0;
          for (; expected < room; ++expected) {
            const std::size_t index = first + expected - 1;  // Item's index
            if (first == 0 || index >= statuses.size() || FAILED(statuses[index])) break;
            const ScopedVariant& answer = answers[index];
            EXPECT_EQ(texts[expected].given, answer.Type() == VT_BSTR) << "slot " << expected;
            if (answer.Type() == VT_BSTR) {
              EXPECT_EQ(texts[expected].text, BstrView(answer.Get().bstrVal)) << "slot " << expected;
            }
          }
          EXPECT_EQ(read, expected);
          for (std::size_t k = expected; k < room; ++k) EXPECT_FALSE(texts[k].given) << "slot " << k;
        }
      }
    }
  }

  // Lent texts come from the matches the reader's collection keeps.
  Driver regexp = Make(u"(\u00E9+)");
  ScopedVariant collection;
  ASSERT_EQ(regexp.Call(u"Execute", Args(Text(u"a\u00E9\u00E9")), collection), S_OK);
  void* found = nullptr;
  ASSERT_EQ(collection.Get().pdispVal->QueryInterface(IID_IMatchReader, &found), S_OK);
  ComPtr<IMatchReader> reader = ComPtr<IMatchReader>::Adopt(static_cast<IMatchReader*>(found));
  collection.Clear();
  LentText text;
  EXPECT_EQ(reader->ReadGroups(0, 1, std::span(&text, 1)), 1u);
  EXPECT_TRUE(text.given);
  EXPECT_EQ(text.text, u"\u00E9\u00E9");
}

// Ignore-case searches the subject as it is when no unit of the pattern tells cases apart,
// and its canonical form otherwise: either way a unit matches what its canonical unit matches.
TEST_F(RegExpTest, IgnoringCaseMatchesEveryFormOfAUnit) {
  const SyntaxCase cases[] = {
      // Nothing that tells cases apart: digits, punctuation, \d, \w, \W, \s.
      {__LINE__, uR"((\d+(\.\d+)?)\,(\w{4,5})\|)", {}, u"1.5,TRUE|2,false|",
       "1.5,TRUE|@0[1.5,.5,TRUE] 2,false|@9[2,-,false]"},
      {__LINE__, u"[^\\d,]+", {}, u"aB,12\u00E9", "aB@0 \\u00E9@5"},
      {__LINE__, u"\\W", {}, u"a\u00E9A", "\\u00E9@1"},
      {__LINE__, u"\\s", {}, u"a \u00A0", " @1 \\u00A0@2"},
      // Units that stand for others, in literals, sets, ranges and their complements.
      {__LINE__, u"k", {}, u"kK\u212A", "k@0 K@1"},  // the Kelvin sign is no "k"
      {__LINE__, u"[^a]", {}, u"aAb", "b@2"},
      {__LINE__, u"\u00E0", {}, u"\u00C0\u00E0", "\\u00C0@0 \\u00E0@1"},
      {__LINE__, u"[\\u00C0-\\u00C5]", {}, u"\u00E0\u00E6", "\\u00E0@0"},
      {__LINE__, u"\u03C3", {}, u"\u03A3\u03C2\u03C3", "\\u03A3@0 \\u03C2@1 \\u03C3@2"},
      {__LINE__, u"[^\u03A3]", {}, u"\u03C2x", "x@1"},
      // A backreference compares units.
      {__LINE__, u"(.)\\1", {}, u"aA1", "aA@0[a]"},
  };
  for (const SyntaxCase& c : cases) {
    Options options = c.options;
    options.ignoreCase = true;
    Driver regexp = Make(c.pattern, options);
    EXPECT_EQ(Execute(regexp, c.subject), c.expected) << "case at line " << c.line;
  }
}

// Ignore-case searches a canonical copy of the subject, built blockwise: ASCII blocks by
// arithmetic, others through the case table. Letters on both sides of a block border fold;
// the neighbours of the ASCII letters do not.
TEST_F(RegExpTest, IgnoringCaseFoldsLettersInAsciiAndOtherBlocks) {
  std::u16string subject(63, u'.');
  subject += u"ab\u00E9z";  // "a" ends the first block of 64, "b" starts a non-ASCII one
  subject += std::u16string(70, u'.');
  subject += u"Z`{";
  Driver regexp = Make(u"AB\u00C9Z|z|@|\\[", {.ignoreCase = true});
  EXPECT_EQ(Execute(regexp, subject), "ab\\u00E9z@63 Z@137");
}

}  // namespace
}  // namespace vantrel::platform
