/*
 * Carries out late-bound automation calls: a member name is turned into a dispatch id, the
 * arguments into a VARIANT array, and the object's answer into the requested kind of result. Ids
 * are cached per thread and per class in MemberIds, keyed by the object's type description; each
 * AutomationObject keeps a pointer to its class entry after its first call. InvokeByName resolves
 * the id first and then picks the cheapest way to pass the arguments. Call and ReadText catch
 * every exception and every failed HRESULT and return the empty value instead. Text reads go
 * through the object's IValueReader when it offers one, so that lent characters are converted
 * without an intermediate BSTR.
 */
#include "script/automation_object.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <span>
#include <vector>

#include "platform/automation/bstr.h"
#include "platform/automation/variant.h"
#include "platform/classes/class_registry.h"
#include "script/ansi_text.h"

namespace vantrel::script {

using namespace platform;

// The ids under which the members of one class were found, by the name as callers spell it.
// The class is known by its type description, which is held so that its address cannot name
// another class while it is cached. An object without one gets the shared uncached entry.
class MemberIds {
 public:
  explicit MemberIds(ComPtr<ITypeInfo> type) : type_(std::move(type)) {}

  ITypeInfo* Type() const { return type_.Get(); }
  // The cheap key test comes first; the strings are compared only when the key alone cannot prove
  // equality.
  bool Find(const MemberName& name, DISPID& id) const {
    const std::uint64_t key = name.Key();
    for (const Known& known : ids_) {
      if (known.key != key) continue;
      // The key packs the length with the first seven bytes, so equal keys settle names of up to
      // seven bytes. "FirstIndex" and "FirstIndeX" share length 10 and "FirstIn", so for them the
      // full compare decides.
      if (name.Ansi().size() <= 7 || known.name == name.Ansi()) return id = known.id, true;
    }
    return false;
  }
  // The shared uncached entry has no type and records nothing, so objects without type information
  // ask GetIDsOfNames on every call.
  void Add(const MemberName& name, DISPID id) {
    if (type_) ids_.push_back(Known{name.Key(), std::string(name.Ansi()), id});
  }

 private:
  struct Known {
    std::uint64_t key;
    std::string name;
    DISPID id;
  };
  // Holding a reference keeps the type description alive, so its address stays unique while it is
  // the cache key.
  ComPtr<ITypeInfo> type_;
  std::vector<Known> ids_;
};

namespace {

// One cache per thread: objects stay in the apartment (thread) that made them.
thread_local MemberIds* lastClass = nullptr;  // the last one found, tried first

// Entries are tried in order: the last one found, then a linear scan, then a new entry. Entries
// are never removed, and each lives behind a unique_ptr, so pointers stored in objects survive the
// growth of the vector.
MemberIds& ClassIdsOf(IDispatch& dispatch) {
  thread_local MemberIds uncached{ComPtr<ITypeInfo>()};
  thread_local std::vector<std::unique_ptr<MemberIds>> classes;
  ITypeInfo* type = nullptr;
  // Either a failed query or a null type leads to the shared entry that keeps nothing.
  if (FAILED(dispatch.GetTypeInfo(0, LOCALE_USER_DEFAULT, &type)) || type == nullptr) return uncached;
  // Takes over the reference GetTypeInfo added, so it is released on every return. A matching
  // entry already holds its own reference.
  ComPtr<ITypeInfo> held = ComPtr<ITypeInfo>::Adopt(type);
  // Classes are told apart by the address of their type description only.
  if (lastClass != nullptr && lastClass->Type() == type) return *lastClass;
  for (const std::unique_ptr<MemberIds>& known : classes)
    if (known->Type() == type) return *(lastClass = known.get());
  return *(lastClass = classes.emplace_back(std::make_unique<MemberIds>(std::move(held))).get());
}

// The UTF-16 form of a name that MemberName could not prepare (long or not ASCII).
class WideName {
 public:
  // The ready UTF-16 form of the name is used when MemberName built one; otherwise the name is
  // converted into heap_, which text_ then points into for this object's lifetime.
  explicit WideName(const MemberName& name) {
    text_ = name.Wide();
    if (text_ == nullptr) {
      heap_ = AnsiToWide(name.Ansi());
      text_ = heap_.c_str();
    }
  }
  // The name APIs take a non-const pointer type, hence the cast.
  LPOLESTR Get() { return const_cast<LPOLESTR>(text_); }

 private:
  std::u16string heap_;
  const char16_t* text_ = nullptr;
};

// The converted arguments of one call, in DISPPARAMS order (last argument first).
class ArgumentList {
 public:
  // Argument i goes into slot count-1-i. With three arguments, arguments[0] lands in slot 2 and
  // arguments[2] in slot 0, which is the reversed order DISPPARAMS expects.
  ArgumentList(std::span<const Argument> arguments) : count_(arguments.size()) {
    // Up to four slots live in inline_; more than four use the vector.
    if (count_ > kInline) heap_.resize(count_);
    VARIANT* slots = Slots();
    for (std::size_t i = 0; i < count_; ++i) {
      VARIANT& slot = *new (&slots[count_ - 1 - i]) VARIANT;
      // Only slots 0 to 31 can be marked as lent, since borrowed_ has one bit per slot; later
      // string arguments are copied instead.
      if (count_ - 1 - i < 32 && arguments[i].Borrow(slot)) {
        borrowed_ |= 1u << (count_ - 1 - i);
      } else if (FAILED(arguments[i].ToVariant(slot))) {
        // A failure also sets owns_, so the destructor walks the slots that were converted.
        failed_ = owns_ = true;
      } else {
        owns_ = owns_ || VariantOwnsData(slot);
      }
    }
  }
  // Lent slots are skipped because their strings belong to the caller. Only slots that own data
  // are cleared.
  ~ArgumentList() {
    if (!owns_) return;  // numbers and lent strings only: nothing to free
    VARIANT* slots = Slots();
    for (std::size_t i = 0; i < count_; ++i)
      if (!(i < 32 && (borrowed_ & (1u << i))) && VariantOwnsData(slots[i]))
        VariantClear(&slots[i]);
  }
  ArgumentList(const ArgumentList&) = delete;
  ArgumentList& operator=(const ArgumentList&) = delete;

  bool Failed() const { return failed_; }
  VARIANT* Slots() {
    // std::launder is needed because the inline bytes hold VARIANTs made with placement new.
    return count_ > kInline ? heap_.data() : std::launder(reinterpret_cast<VARIANT*>(inline_));
  }
  UINT Count() const { return static_cast<UINT>(count_); }

 private:
  static constexpr std::size_t kInline = 4;
  std::size_t count_;
  // Only the slots in use are constructed: most calls pass one argument or none.
  alignas(VARIANT) unsigned char inline_[kInline * sizeof(VARIANT)];
  std::vector<VARIANT> heap_;
  // Bit n stands for slot n, not argument n.
  std::uint32_t borrowed_ = 0;  // slots that alias the caller's string
  bool owns_ = false;           // some slot holds a string or reference of its own
  bool failed_ = false;
};

// Attaches the class entry to the object on its first call, then tries the cache before asking the
// object. A name the object refuses is not cached, so it is asked about again on each call.
HRESULT ResolveId(const AutomationObject& object, const MemberName& member, DISPID& id) {
  IDispatch* dispatch = object.Interface();
  if (dispatch == nullptr) return E_POINTER;
  MemberIds*& classIds = object.ClassIds();
  // ClassIds hands back a reference to the object's mutable pointer, so the lookup is stored in
  // the object itself.
  if (classIds == nullptr) classIds = &ClassIdsOf(*dispatch);
  if (classIds->Find(member, id)) return S_OK;
  WideName name(member);
  LPOLESTR names[] = {name.Get()};
  if (const HRESULT hr = dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
      FAILED(hr))
    return hr;
  classIds->Add(member, id);
  return S_OK;
}

// The one argument of a call, as the callee reads it; a lent string is not freed.
class SingleArgument {
 public:
  // A double argument, such as an index, becomes VT_R8 in place; anything else is lent if possible
  // and converted otherwise.
  explicit SingleArgument(const Argument& argument) {
    if (const double* number = argument.Number()) {  // an index: nothing to convert or free
      slot_.vt = VT_R8;
      slot_.dblVal = *number;
      return;
    }
    // lent_ stops the destructor from freeing the caller's string.
    lent_ = argument.Borrow(slot_);
    if (!lent_ && FAILED(argument.ToVariant(slot_))) {
      VariantClear(&slot_);
      failed_ = true;
    }
  }
  ~SingleArgument() {
    if (!lent_ && VariantOwnsData(slot_)) VariantClear(&slot_);
  }
  SingleArgument(const SingleArgument&) = delete;
  SingleArgument& operator=(const SingleArgument&) = delete;

  bool Failed() const { return failed_; }
  VARIANT* Slot() { return &slot_; }

 private:
  VARIANT slot_;
  bool lent_ = false;
  bool failed_ = false;
};

// Takes one of three paths: no arguments, a single argument for a get or method, or the general
// list. Each path calls Invoke with the resolved id.
HRESULT InvokeByName(const AutomationObject& object, const MemberName& member, WORD flags,
                     std::span<const Argument> arguments, VARIANT& result) {
  DISPID id = DISPID_UNKNOWN;
  if (const HRESULT hr = ResolveId(object, member, id); FAILED(hr)) return hr;
  IDispatch* dispatch = object.Interface();

  if (arguments.empty()) {  // a count, or an object such as a match's groups
    DISPPARAMS none;
    return dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &none, &result, nullptr,
                            nullptr);
  }
  // A property put is excluded here because it needs the named DISPID_PROPERTYPUT argument that
  // only the list path adds.
  if (arguments.size() == 1 && !(flags & DISPATCH_PROPERTYPUT)) {
    SingleArgument argument(arguments[0]);
    if (argument.Failed()) return DISP_E_TYPEMISMATCH;
    DISPPARAMS params;
    params.rgvarg = argument.Slot();
    params.cArgs = 1;
    return dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &result, nullptr,
                            nullptr);
  }

  ArgumentList list(arguments);
  if (list.Failed()) return DISP_E_TYPEMISMATCH;
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params;
  params.rgvarg = list.Slots();
  params.cArgs = list.Count();
  // For a put, slot 0 holds the last argument, the new value; it is marked as the named
  // DISPID_PROPERTYPUT argument. SetProperty passes one argument, so its count is 1 and slot 0 is
  // the value.
  if (flags & DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = 1;
  }
  return dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &result, nullptr,
                          nullptr);
}

// Turns a call's answer into the requested kind. Kinds that take ownership of the answer (an
// object, or a ScopedVariant) leave value empty behind them.
template <typename Result>
Result Coerce(VARIANT& value) {
  if constexpr (std::is_void_v<Result>) {
    return;
  } else if constexpr (std::is_same_v<Result, double>) {
    // VT_R8 and VT_I4 are read directly; other types go through VariantChangeType, and a
    // conversion failure gives 0.0.
    if (value.vt == VT_R8) return value.dblVal;
    if (value.vt == VT_I4) return value.lVal;
    VARIANT number;
    return SUCCEEDED(VariantChangeType(&number, &value, 0, VT_R8)) ? number.dblVal : 0.0;
  } else if constexpr (std::is_same_v<Result, std::string>) {
    return VariantToText(value);
  } else if constexpr (std::is_same_v<Result, AutomationObject>) {
    // VariantInit keeps Call from releasing the reference that was just adopted.
    if (value.vt == VT_DISPATCH) {  // the result's reference becomes the object's
      AutomationObject taken(ComPtr<IDispatch>::Adopt(value.pdispVal));
      VariantInit(&value);
      return taken;
    }
    VARIANT object;
    // A value that cannot become a dispatch pointer gives the empty object.
    if (FAILED(VariantChangeType(&object, &value, 0, VT_DISPATCH))) return AutomationObject();
    return AutomationObject(ComPtr<IDispatch>::Adopt(object.pdispVal));
  } else {
    static_assert(std::is_same_v<Result, ScopedVariant>);
    // The ScopedVariant takes the whole value, including any owned data, and the source is left
    // empty.
    ScopedVariant kept;
    *kept.Receive() = value;
    VariantInit(&value);
    return kept;
  }
}

// The one place where a call is made and its failure turned into an empty result.
template <typename Result>
Result Call(const AutomationObject& object, const MemberName& member, WORD flags,
            std::span<const Argument> arguments) noexcept {
  // A failed call leaves result VT_EMPTY before coercion. An unknown member, for example, yields
  // 0.0, "", an empty object or VT_EMPTY, depending on the kind asked for.
  try {
    VARIANT result;
    const HRESULT hr = InvokeByName(object, member, flags, arguments, result);
    if (FAILED(hr)) {  // whatever a failed call left behind is not its answer
      VariantClear(&result);
      VariantInit(&result);
    }
    if constexpr (std::is_void_v<Result>) {
      VariantClear(&result);
    } else {
      Result value = Coerce<Result>(result);
      // Frees what Coerce did not take over, such as the BSTR a text result was made from.
      if (VariantOwnsData(result)) VariantClear(&result);
      return value;
    }
  } catch (...) {
    // Any exception ends in the default value of the kind.
    if constexpr (!std::is_void_v<Result>) return Result();
  }
}

// A text property with at most one argument, the read of a hot loop, in one flat step:
// through the object's reader, the answer converted straight from the characters it lends.
// Answers as Call<std::string> does, which it leaves the rest to.
std::string ReadText(const AutomationObject& object, const MemberName& member,
                     std::span<const Argument> arguments) noexcept {
  try {
    // The reader is only looked for on an object that exists; without one, the ordinary call path
    // does the work.
    IValueReader* reader = object.Interface() != nullptr ? object.Reader() : nullptr;
    if (reader == nullptr)
      return Call<std::string>(object, member, DISPATCH_PROPERTYGET, arguments);
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(ResolveId(object, member, id))) return {};
    VARIANT result;
    LentText lent;
    HRESULT hr;
    if (arguments.empty()) {
      hr = reader->ReadValue(id, nullptr, result, &lent);
    } else {
      SingleArgument argument(arguments[0]);
      if (argument.Failed()) return {};
      hr = reader->ReadValue(id, argument.Slot(), result, &lent);
    }
    if (FAILED(hr)) {
      VariantClear(&result);
      return {};
    }
    // When the reader lends characters, the text is built straight from them.
    if (lent.given) return WideToAnsi(lent.text);
    std::string text = VariantToText(result);
    VariantClear(&result);
    return text;
  } catch (...) {
    return {};
  }
}

}  // namespace

// readerAsked_ is set before the query, so an object without a reader is asked only once; Reset
// clears both fields.
IValueReader* AutomationObject::Reader() const {
  if (!readerAsked_) {
    readerAsked_ = true;
    void* found = nullptr;
    if (dispatch_ && SUCCEEDED(dispatch_->QueryInterface(IID_IValueReader, &found)) &&
        found != nullptr)
      reader_ = ComPtr<IValueReader>::Adopt(static_cast<IValueReader*>(found));
  }
  return reader_.Get();
}

// Only arguments made from a VARIANT holding a string can be lent. A string held by reference is
// unwrapped to a plain VT_BSTR that shares the caller's BSTR; a null reference falls back to
// copying.
bool Argument::Borrow(VARIANT& out) const {
  const VARIANT* const* value = std::get_if<const VARIANT*>(&value_);
  if (value == nullptr) return false;
  const VARIANT& given = **value;
  if (given.vt == VT_BSTR) {
    out = given;
    return true;
  }
  if (given.vt == (VT_BSTR | VT_BYREF) && given.pbstrVal != nullptr) {
    out.vt = VT_BSTR;
    out.bstrVal = *given.pbstrVal;
    return true;
  }
  return false;
}

// A string is copied into a new BSTR, which fails with E_OUTOFMEMORY when allocation fails. A
// VARIANT is copied with references followed.
HRESULT Argument::ToVariant(VARIANT& out) const {
  return std::visit(
      [&](const auto& value) -> HRESULT {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string_view>) {
          BSTR text = AnsiToBstr(value);
          if (text == nullptr) return E_OUTOFMEMORY;
          out.vt = VT_BSTR;
          out.bstrVal = text;
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
          out.vt = VT_I4;
          out.lVal = value;
        } else if constexpr (std::is_same_v<T, bool>) {
          out.vt = VT_BOOL;
          out.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
        } else if constexpr (std::is_same_v<T, double>) {
          out.vt = VT_R8;
          out.dblVal = value;
        } else if constexpr (std::is_same_v<T, const VARIANT*>) {
          return VariantCopyInd(&out, value);
        } else {
          // The slot owns an added reference that VariantClear releases; an empty object passes a
          // null VT_DISPATCH.
          IDispatch* dispatch = value->Interface();
          if (dispatch != nullptr) dispatch->AddRef();
          out.vt = VT_DISPATCH;
          out.pdispVal = dispatch;
        }
        return S_OK;
      },
      value_);
}

// The progId goes through MemberName and WideName for its UTF-16 form. Only in-process servers are
// created, and object is assigned only once creation has succeeded.
bool Create(AutomationObject& object, std::string_view progId) {
  try {
    const MemberName className(progId);
    WideName name(className);
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(name.Get(), &clsid))) return false;
    void* made = nullptr;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &made)) ||
        made == nullptr)
      return false;
    object = AutomationObject(ComPtr<IDispatch>::Adopt(static_cast<IDispatch*>(made)));
    return true;
  } catch (...) {
    return false;
  }
}

// With the put flag, one argument takes the list path in InvokeByName, where it becomes the named
// value.
bool SetProperty(const AutomationObject& object, const MemberName& member, const Argument& value) {
  try {
    VARIANT result;
    const HRESULT hr =
        InvokeByName(object, member, DISPATCH_PROPERTYPUT, std::span(&value, 1), result);
    VariantClear(&result);
    return SUCCEEDED(hr);
  } catch (...) {
    return false;
  }
}

// An index becomes a one-element span into the optional, which lives until return. Text results
// take the ReadText shortcut.
template <typename Result>
Result GetProperty(const AutomationObject& object, const MemberName& member,
                   std::optional<Argument> index) {
  std::span<const Argument> arguments;
  if (index) arguments = std::span(&*index, 1);
  if constexpr (std::is_same_v<Result, std::string>) {
    return ReadText(object, member, arguments);
  } else {
    return Call<Result>(object, member, DISPATCH_PROPERTYGET, arguments);
  }
}

template <typename Result>
Result CallMethod(const AutomationObject& object, const MemberName& member,
                  std::initializer_list<Argument> arguments) {
  return Call<Result>(object, member, DISPATCH_METHOD,
                      std::span(arguments.begin(), arguments.size()));
}

// Every entry is reset first, and again after an exception, so entries the reader did not fill
// read as not given.
std::size_t ReadTexts(const AutomationObject& object, const MemberName& member,
                      std::span<LentText> texts) noexcept {
  for (LentText& text : texts) text = LentText{};
  try {
    IValueReader* reader = object.Interface() != nullptr ? object.Reader() : nullptr;
    DISPID id = DISPID_UNKNOWN;
    if (reader == nullptr || FAILED(ResolveId(object, member, id))) return 0;
    return reader->ReadTexts(id, texts);
  } catch (...) {
    for (LentText& text : texts) text = LentText{};
    return 0;
  }
}

bool IsEmpty(const AutomationObject& object) { return object.Interface() == nullptr; }

void Clear(AutomationObject& object) { object.Reset(); }

// A string or a reference to one is converted directly. Other types go through VariantChangeType
// to BSTR, which turns VT_EMPTY into empty text; a failed conversion gives "".
std::string VariantToText(const VARIANT& value) {
  try {
    if (value.vt == VT_BSTR) return WideToAnsi(BstrView(value.bstrVal));
    if (value.vt == (VT_BSTR | VT_BYREF) && value.pbstrVal != nullptr)
      return WideToAnsi(BstrView(*value.pbstrVal));
    VARIANT text;
    if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR))) return {};
    std::string ansi = WideToAnsi(BstrView(text.bstrVal));
    VariantClear(&text);
    return ansi;
  } catch (...) {
    return {};
  }
}

// These instantiations define the only result kinds that the header's extern declarations allow.
template void GetProperty<void>(const AutomationObject&, const MemberName&, std::optional<Argument>);
template double GetProperty<double>(const AutomationObject&, const MemberName&, std::optional<Argument>);
template std::string GetProperty<std::string>(const AutomationObject&, const MemberName&, std::optional<Argument>);
template AutomationObject GetProperty<AutomationObject>(const AutomationObject&, const MemberName&, std::optional<Argument>);
template ScopedVariant GetProperty<ScopedVariant>(const AutomationObject&, const MemberName&, std::optional<Argument>);
template void CallMethod<void>(const AutomationObject&, const MemberName&, std::initializer_list<Argument>);
template double CallMethod<double>(const AutomationObject&, const MemberName&, std::initializer_list<Argument>);
template std::string CallMethod<std::string>(const AutomationObject&, const MemberName&, std::initializer_list<Argument>);
template AutomationObject CallMethod<AutomationObject>(const AutomationObject&, const MemberName&, std::initializer_list<Argument>);
template ScopedVariant CallMethod<ScopedVariant>(const AutomationObject&, const MemberName&, std::initializer_list<Argument>);

}  // namespace vantrel::script
