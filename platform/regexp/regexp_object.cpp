/*
 * Serves the regular-expression object's automation members by DISPID. Property gets and puts read
 * or change the pattern and its three flags. Execute, Test and Replace each read their text
 * arguments, get the compiled pattern, then search. Compiled builds the pattern from pattern_,
 * ignoreCase_ and multiline_ only when none is cached. A put that changes any of those three drops
 * the cache, so the next search recompiles. Execute hands its MatchSet to a MatchCollection
 * through a shared pointer, while Replace keeps its own and splices replacement texts between the
 * matches.
 */
#include "platform/regexp/regexp_object.h"

#include "platform/automation/variant.h"
#include "platform/regexp/match_collection.h"
#include "platform/regexp/replacement.h"

namespace vantrel::platform {
namespace {

// The values follow declaration order from 10001, so kIgnoreCase is 10002 and kReplace is 10007;
// kMembers ties each name to one of them.
enum : DISPID {
  kPattern = 10001,
  kIgnoreCase,
  kGlobal,
  kMultiline,
  kExecute,
  kTest,
  kReplace,
};

constexpr Member kMembers[] = {
    {u"Pattern", kPattern, MemberForm::Property},
    {u"IgnoreCase", kIgnoreCase, MemberForm::Property},
    {u"Global", kGlobal, MemberForm::Property},
    {u"Multiline", kMultiline, MemberForm::Property},
    {u"Execute", kExecute, MemberForm::Method},
    {u"Test", kTest, MemberForm::Method},
    {u"Replace", kReplace, MemberForm::Method},
};
const MemberTable kTable{kMembers};

// Clears a coerced argument on every way out.
struct ArgumentHolder {
  VARIANT value;
  ~ArgumentHolder() { VariantClear(&value); }
};

}  // namespace

ComPtr<IUnknown> CreateRegExpObject() {
  // MakeObject's reference is detached and adopted as IUnknown through the IDispatch base, so it
  // is handed over without another AddRef.
  return ComPtr<IUnknown>::Adopt(static_cast<IDispatch*>(MakeObject<RegExpObject>().Detach()));
}

const MemberTable& RegExpObject::Members() const { return kTable; }

HRESULT RegExpObject::InvokeMember(DISPID id, Action action, const Arguments& arguments,
                                   VARIANT& result) {
  // Points at the flag for the three boolean properties and is null otherwise; only those cases
  // dereference it.
  bool* flag = id == kIgnoreCase ? &ignoreCase_
               : id == kGlobal   ? &global_
               : id == kMultiline ? &multiline_
                                  : nullptr;
  switch (id) {
    case kPattern:
      if (action == Action::Get) {
        if (arguments.Count() != 0) return DISP_E_BADPARAMCOUNT;
        return SetText(result, pattern_);
      } else {
        if (arguments.Count() != 1) return DISP_E_BADPARAMCOUNT;
        // Declared before text, so the coerced value that text may view is cleared only after text
        // is out of use.
        ArgumentHolder holder;
        std::u16string_view text;
        if (const HRESULT hr = arguments.ReadText(0, holder.value, text); FAILED(hr)) return hr;
        pattern_.assign(text);
        // Setting the pattern always drops the cached compilation, even for the same text.
        compiled_.reset();
        return S_OK;
      }
    case kIgnoreCase:
    case kGlobal:
    case kMultiline:
      if (action == Action::Get) {
        if (arguments.Count() != 0) return DISP_E_BADPARAMCOUNT;
        SetBool(result, *flag);
        return S_OK;
      } else {
        if (arguments.Count() != 1) return DISP_E_BADPARAMCOUNT;
        bool value = false;
        if (const HRESULT hr = arguments.ReadBool(0, value); FAILED(hr)) return hr;
        // Global is passed to each Search rather than compiled in, so only a real change to
        // IgnoreCase or Multiline drops the cache.
        if (value != *flag && id != kGlobal) compiled_.reset();
        *flag = value;
        return S_OK;
      }
    case kExecute:
      return Execute(arguments, result);
    case kTest:
      return Test(arguments, result);
    case kReplace:
      return Replace(arguments, result);
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
}

// Compiles only when nothing is cached; on failure Compile's HRESULT is returned and compiled is
// left as the caller passed it.
HRESULT RegExpObject::Compiled(const CompiledPattern*& compiled) {
  if (!compiled_) {
    if (const HRESULT hr = CompiledPattern::Compile(pattern_, ignoreCase_, multiline_, compiled_);
        FAILED(hr))
      return hr;
  }
  compiled = compiled_.get();
  return S_OK;
}

HRESULT RegExpObject::Execute(const Arguments& arguments, VARIANT& result) {
  if (arguments.Count() != 1) return DISP_E_BADPARAMCOUNT;
  ArgumentHolder holder;
  std::u16string_view subject;
  if (const HRESULT hr = arguments.ReadText(0, holder.value, subject); FAILED(hr)) return hr;
  const CompiledPattern* compiled = nullptr;
  if (const HRESULT hr = Compiled(compiled); FAILED(hr)) return hr;

  // Shared, so the collection it is handed to keeps the subject and spans after this call returns.
  auto matches = std::make_shared<MatchSet>();
  matches->subject.assign(subject);
  matches->groupCount = compiled->GroupCount();
  if (const HRESULT hr = compiled->Search(matches->subject, global_, matches->spans); FAILED(hr))
    return hr;
  // Each match takes 2 * PairsPerMatch() entries in spans, a start and an end per pair, so with 3
  // pairs 12 entries mean 2 matches.
  matches->matchCount = matches->spans.size() / (2 * matches->PairsPerMatch());
  SetObject(result, MakeObject<MatchCollection>(std::move(matches)));
  return S_OK;
}

HRESULT RegExpObject::Test(const Arguments& arguments, VARIANT& result) {
  if (arguments.Count() != 1) return DISP_E_BADPARAMCOUNT;
  ArgumentHolder holder;
  std::u16string_view subject;
  if (const HRESULT hr = arguments.ReadText(0, holder.value, subject); FAILED(hr)) return hr;
  const CompiledPattern* compiled = nullptr;
  if (const HRESULT hr = Compiled(compiled); FAILED(hr)) return hr;
  std::vector<std::int32_t> spans;
  // Searches non-globally, because Test only needs to know whether spans came back non-empty.
  if (const HRESULT hr = compiled->Search(subject, false, spans, 1); FAILED(hr)) return hr;
  SetBool(result, !spans.empty());
  return S_OK;
}

HRESULT RegExpObject::Replace(const Arguments& arguments, VARIANT& result) {
  if (arguments.Count() != 2) return DISP_E_BADPARAMCOUNT;
  ArgumentHolder subjectHolder;
  ArgumentHolder replacementHolder;
  std::u16string_view subject;
  std::u16string_view replacement;
  if (const HRESULT hr = arguments.ReadText(0, subjectHolder.value, subject); FAILED(hr))
    return hr;
  if (const HRESULT hr = arguments.ReadText(1, replacementHolder.value, replacement); FAILED(hr))
    return hr;
  const CompiledPattern* compiled = nullptr;
  if (const HRESULT hr = Compiled(compiled); FAILED(hr)) return hr;

  MatchSet matches;
  matches.subject.assign(subject);
  matches.groupCount = compiled->GroupCount();
  if (const HRESULT hr = compiled->Search(matches.subject, global_, matches.spans); FAILED(hr))
    return hr;
  matches.matchCount = matches.spans.size() / (2 * matches.PairsPerMatch());
  std::u16string out;
  std::size_t copied = 0;
  // Copies the text before each match, then the expanded replacement, and moves copied past the
  // match. For example, global "b" on "abcb" with "X" gives "a", "X", "c", "X", and nothing after,
  // which is "aXcX".
  for (std::size_t match = 0; match < matches.MatchCount(); ++match) {
    const auto start = static_cast<std::size_t>(matches.Start(match));
    out.append(matches.subject, copied, start - copied);
    AppendReplacement(out, replacement, matches, match);
    copied = static_cast<std::size_t>(matches.End(match));
  }
  // The text after the last match, or the whole subject when nothing matched.
  out.append(matches.subject, copied);
  return SetText(result, out);
}

}  // namespace vantrel::platform
