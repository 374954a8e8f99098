/*
 * Implements the automation base: argument readers and result setters for member code, the member
 * table's name lookup, and DispatchObject's IDispatch and IValueReader entry points. Invoke checks
 * the call's interface, flags and named arguments, then picks Get, Put or Call from the member's
 * declared form and hands over to the class's InvokeMember. ReadValue takes the same path for a
 * single argument with no DISPPARAMS from the caller, going through ReadMember so that a text can
 * be lent. Both clear the result on failure and turn C++ exceptions into HRESULTs. References live
 * in the object, or in its owner for a part, and the Reader face shares them.
 */
#include "platform/automation/dispatch_object.h"

#include <cmath>
#include <cstring>
#include <new>

#include "platform/automation/bstr.h"
#include "platform/automation/variant.h"

namespace vantrel::platform {
namespace {

// Only A to Z are folded, so a name with any other letter matches only as written.
char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// asked is zero-terminated; declared holds no zero, so the terminator ends a mismatch too.
template <bool kFold>
bool NameMatches(std::u16string_view declared, const OLECHAR* asked) {
  for (std::size_t i = 0; i < declared.size(); ++i) {
    if (kFold ? FoldAscii(asked[i]) != FoldAscii(declared[i]) : asked[i] != declared[i])
      return false;
  }
  // All of declared matched; asked must end here too, so "Counter" asked against "Count" fails at
  // the 'e'.
  return asked[declared.size()] == u'\0';
}

HRESULT Coerce(const VARIANT& source, VARTYPE type, VARIANT& out) {
  return VariantChangeType(&out, &source, 0, type);
}

// IID_NULL is sixteen zero bytes; two loads instead of a field-by-field comparison.
bool IsNullIid(REFIID iid) {
  static_assert(sizeof(IID) == 16);
  std::uint64_t halves[2];
  std::memcpy(halves, &iid, sizeof halves);
  return (halves[0] | halves[1]) == 0;
}

// A caller that reads through IValueReader asks for it on every object it is handed.
bool SameIid(REFIID a, REFIID b) { return std::memcmp(&a, &b, sizeof(IID)) == 0; }

}  // namespace

HRESULT Arguments::ReadIntCoerced(UINT index, std::int32_t& value) const {
  const VARIANT& argument = (*this)[index];
  if (argument.vt == VT_R8) {  // a fraction or out of range: rounded half to even
    const double rounded = std::nearbyint(argument.dblVal);
    // NaN fails both comparisons and answers DISP_E_OVERFLOW, as does 2147483647.5, which rounds
    // to the even 2147483648.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) return DISP_E_OVERFLOW;
    value = static_cast<std::int32_t>(rounded);
    return S_OK;
  }
  VARIANT converted;
  // Strings, other integer widths and the rest go through VariantChangeType; value is left as it
  // was when that fails.
  const HRESULT hr = Coerce(argument, VT_I4, converted);
  if (SUCCEEDED(hr)) value = converted.lVal;
  return hr;
}

HRESULT Arguments::ReadBool(UINT index, bool& value) const {
  const VARIANT& argument = (*this)[index];
  // Any nonzero boolVal counts as true, not just VARIANT_TRUE.
  if (argument.vt == VT_BOOL) return value = argument.boolVal != VARIANT_FALSE, S_OK;
  VARIANT converted;
  const HRESULT hr = Coerce(argument, VT_BOOL, converted);
  if (SUCCEEDED(hr)) value = converted.boolVal != VARIANT_FALSE;
  return hr;
}

HRESULT Arguments::ReadText(UINT index, VARIANT& holder, std::u16string_view& text) const {
  const VARIANT& argument = (*this)[index];
  if (argument.vt == VT_BSTR) return text = BstrView(argument.bstrVal), S_OK;
  // A by-reference string with a null pointer falls through to coercion rather than being read.
  if (argument.vt == (VT_BSTR | VT_BYREF) && argument.pbstrVal != nullptr)
    return text = BstrView(*argument.pbstrVal), S_OK;
  // The caller then owns the BSTR in holder and clears it once text is no longer needed.
  const HRESULT hr = Coerce(argument, VT_BSTR, holder);
  if (SUCCEEDED(hr)) text = BstrView(holder.bstrVal);
  return hr;
}

void SetBool(VARIANT& result, bool value) {
  result.vt = VT_BOOL;
  result.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void SetInt(VARIANT& result, std::int32_t value) {
  result.vt = VT_I4;
  result.lVal = value;
}

HRESULT SetText(VARIANT& result, std::u16string_view text) {
  BSTR value = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  // On failure result is left untouched, still empty.
  if (value == nullptr) return E_OUTOFMEMORY;
  result.vt = VT_BSTR;
  result.bstrVal = value;
  return S_OK;
}

void SetObject(VARIANT& result, ComPtr<IDispatch> object) {
  result.vt = VT_DISPATCH;
  // Detach moves the reference into the variant, and clearing the variant releases it.
  result.pdispVal = object.Detach();
}

const Member* MemberTable::Find(DISPID id) const {
  // Linear scan in table order; with duplicate ids the first entry wins.
  for (const Member& member : members_)
    if (member.id == id) return &member;
  return nullptr;
}

HRESULT MemberTable::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  // The table's AddRef is a formality, so no reference is taken here.
  if (iid == IID_IUnknown || iid == IID_ITypeInfo) {
    *object = static_cast<ITypeInfo*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT MemberTable::GetIDsOfNames(const LPOLESTR* names, UINT count, DISPID* ids) {
  if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
  // Names after the first would be parameter names; none of the members has named parameters.
  for (UINT k = 1; k < count; ++k) ids[k] = DISPID_UNKNOWN;
  ids[0] = DISPID_UNKNOWN;
  if (names[0] == nullptr) return DISP_E_UNKNOWNNAME;
  // Callers mostly spell a name as declared, so an exact pass comes first.
  const OLECHAR* asked = names[0];
  for (const Member& member : members_) {
    // Comparing the first character before the call skips most members cheaply.
    if (member.name[0] == asked[0] && NameMatches<false>(member.name, asked)) {
      ids[0] = member.id;
      // With parameter names asked too, the member's id is still given in ids[0] while the call
      // reports the unknown names.
      return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
  }
  // The second pass ignores ASCII case: "count" finds a member declared "Count". When two members
  // differ only in case, the exact pass picks the one spelled as asked, this pass the first in the
  // table.
  for (const Member& member : members_) {
    if (NameMatches<true>(member.name, asked)) {
      ids[0] = member.id;
      return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
  }
  return DISP_E_UNKNOWNNAME;
}

HRESULT DispatchObject::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (SameIid(iid, IID_IValueReader)) {
    *object = static_cast<IValueReader*>(&reader_);
    AddRef();
    return S_OK;
  }
  if (SameIid(iid, IID_IUnknown) || SameIid(iid, IID_IDispatch)) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG DispatchObject::AddRef() {
  // A part counts on its owner, so releasing a part's last reference deletes the owner.
  DispatchObject& counted = owner_ != nullptr ? *owner_ : *this;
  return ++counted.references_;
}

ULONG DispatchObject::Release() {
  DispatchObject& counted = owner_ != nullptr ? *owner_ : *this;
  const ULONG left = --counted.references_;
  if (left == 0) delete &counted;
  return left;
}

HRESULT DispatchObject::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT DispatchObject::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (info == nullptr) return E_POINTER;
  *info = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  // The table is const only as far as this object is concerned; its count never changes.
  *info = const_cast<MemberTable*>(&Members());
  return S_OK;
}

HRESULT DispatchObject::GetIDsOfNames(REFIID iid, const LPOLESTR* names, UINT count, LCID,
                                      DISPID* ids) {
  // Only IID_NULL is accepted for the reserved interface argument.
  if (!IsNullIid(iid)) return DISP_E_UNKNOWNINTERFACE;
  return const_cast<MemberTable&>(Members()).GetIDsOfNames(names, count, ids);
}

HRESULT DispatchObject::Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params,
                               VARIANT* result, EXCEPINFO*, UINT* argumentError) {
  if (!IsNullIid(iid)) return DISP_E_UNKNOWNINTERFACE;
  // rgvarg may be null only when there are no arguments.
  if (params == nullptr || (params->cArgs > 0 && params->rgvarg == nullptr)) return E_INVALIDARG;
  if (argumentError != nullptr) *argumentError = 0;

  const Member* member = Members().Find(id);
  if (member == nullptr) return DISP_E_MEMBERNOTFOUND;

  Action action;
  // Put flags win over get or method flags set beside them; a put reaches only a writable
  // Property, so a put on a ReadOnlyProperty or a Method answers DISP_E_MEMBERNOTFOUND.
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    if (member->form != MemberForm::Property) return DISP_E_MEMBERNOTFOUND;
    if (params->cArgs == 0) return DISP_E_BADPARAMCOUNT;
    // The one named argument a put may carry is DISPID_PROPERTYPUT, the value being set.
    if (params->cNamedArgs > 1 ||
        (params->cNamedArgs == 1 && params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))
      return DISP_E_NONAMEDARGS;
    action = Action::Put;
  } else if (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) {
    if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    // The declared form decides, not the flag: a Method asked for with DISPATCH_PROPERTYGET is
    // still Call, and a property asked for with DISPATCH_METHOD is Get.
    action = member->form == MemberForm::Method ? Action::Call : Action::Get;
  } else {
    // Neither a put nor a get or method flag was given.
    return E_INVALIDARG;
  }

  VARIANT discarded;
  VARIANT& out = result != nullptr ? *result : discarded;
  // Cleared because InvokeMember expects an empty result.
  if (result != nullptr && result->vt != VT_EMPTY) VariantClear(result);  // caller's leftovers
  HRESULT hr;
  try {
    hr = InvokeMember(id, action, Arguments(*params), out);
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  } catch (...) {
    hr = E_FAIL;
  }
  // A failed call leaves no half-made value, and a value nobody asked for is freed.
  if ((FAILED(hr) || result == nullptr) && out.vt != VT_EMPTY) VariantClear(&out);
  return hr;
}

// Invoke's property get, step for step, minus the checks that a direct call cannot fail.
HRESULT DispatchObject::ReadValue(DISPID id, const VARIANT* argument, VARIANT& result,
                                  LentText* lent) {
  // Reset first, so lent is not given on every early return.
  if (lent != nullptr) *lent = LentText{};
  const Member* member = Members().Find(id);
  if (member == nullptr) return DISP_E_MEMBERNOTFOUND;
  if (result.vt != VT_EMPTY) VariantClear(&result);
  DISPPARAMS params;
  if (argument != nullptr) {
    params.rgvarg = const_cast<VARIANT*>(argument);  // read only, as Invoke's arguments are
    params.cArgs = 1;
  }
  const Arguments arguments(params);
  HRESULT hr;
  try {
    // Methods go straight to InvokeMember; properties go through ReadMember, which may lend the
    // text instead of filling result.
    hr = member->form == MemberForm::Method ? InvokeMember(id, Action::Call, arguments, result)
                                            : ReadMember(id, arguments, result, lent);
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  } catch (...) {
    hr = E_FAIL;
  }
  // A failure leaves neither a value nor a lent text.
  if (FAILED(hr)) {
    if (result.vt != VT_EMPTY) VariantClear(&result);
    if (lent != nullptr) *lent = LentText{};
  }
  return hr;
}

std::size_t DispatchObject::ReadTexts(DISPID id, std::span<LentText> texts) {
  // Every entry starts not given, as ReadMemberTexts expects.
  for (LentText& text : texts) text = LentText{};
  try {
    return ReadMemberTexts(id, texts);
  } catch (...) {  // out of memory: nothing lent, each index is read on its own
    // Entries lent before the exception are withdrawn too, so the caller reads each index on its
    // own.
    for (LentText& text : texts) text = LentText{};
    return 0;
  }
}

std::size_t DispatchObject::ReadMemberTexts(DISPID id, std::span<LentText> texts) {
  std::size_t read = 0;
  // Example: a list of three with room for five reads indices 0, 1 and 2; index 3 is refused, and
  // 3 is answered.
  for (; read < texts.size(); ++read) {
    VARIANT index;
    index.vt = VT_I4;
    index.lVal = static_cast<std::int32_t>(read);
    VARIANT result;
    if (FAILED(ReadValue(id, &index, result, &texts[read]))) break;
    // An answer that came as a VARIANT rather than lent is freed; its entry stays not given, for
    // the caller to read on its own.
    if (result.vt != VT_EMPTY) VariantClear(&result);
  }
  return read;
}

}  // namespace vantrel::platform
