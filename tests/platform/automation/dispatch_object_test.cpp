/*
 * Tests the IDispatch behaviour that DispatchObject gives a subclass from two overrides: Members()
 * lists each member's name, id and form, and InvokeMember runs one member by id. Tally declares
 * one member of each form plus two that throw. The helpers IdOf and Call drive it only through the
 * IDispatch interface. The tests cover name lookup, one shared type description per class, which
 * actions each form accepts, exceptions turned into HRESULTs, and reference counting.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/automation/bstr.h"
#include "platform/automation/dispatch_object.h"
#include "platform/automation/variant.h"

namespace vantrel::platform {
namespace {

// A small object with one member of each form.
class Tally final : public DispatchObject {
 public:
  // The ids start at 1 and follow each other; kExhaust has no case of its own and reaches the
  // default branch.
  enum : DISPID { kTotal = 1, kAdd, kName, kExplode, kExhaust };

 protected:
  const MemberTable& Members() const override {
    static constexpr Member kMembers[] = {
        {u"Total", kTotal, MemberForm::Property},
        {u"Add", kAdd, MemberForm::Method},
        {u"Name", kName, MemberForm::ReadOnlyProperty},
        {u"Explode", kExplode, MemberForm::Method},
        {u"Exhaust", kExhaust, MemberForm::Method},
    };
    static const MemberTable kTable{kMembers};
    return kTable;
  }
  HRESULT InvokeMember(DISPID id, Action action, const Arguments& arguments,
                       VARIANT& result) override {
    switch (id) {
      case kTotal:
        // A put reads its value from the last argument index; every other action returns the
        // current total.
        if (action == Action::Put) return arguments.ReadInt(arguments.Count() - 1, total_);
        SetInt(result, total_);
        return S_OK;
      case kAdd:
        // Adds each argument in turn and stops at the first one that cannot be read as an integer,
        // keeping the additions already made in total_.
        for (UINT i = 0; i < arguments.Count(); ++i) {
          std::int32_t value = 0;
          if (const HRESULT hr = arguments.ReadInt(i, value); FAILED(hr)) return hr;
          total_ += value;
        }
        SetInt(result, total_);
        return S_OK;
      case kName:
        return SetText(result, u"tally");
      case kExplode:
        // These throws let the tests check that Invoke answers E_FAIL for a std::exception and
        // E_OUTOFMEMORY for std::bad_alloc.
        throw std::runtime_error("boom");
      default:
        throw std::bad_alloc();
    }
  }

 private:
  std::int32_t total_ = 0;
};

// The start value 12345 shows whether the lookup wrote the id: the DISPID_UNKNOWN expectations
// pass only if a failed lookup overwrites it. The name is copied because LPOLESTR is not const.
DISPID IdOf(IDispatch& object, const char16_t* name) {
  std::u16string copy(name);
  LPOLESTR names[] = {copy.data()};
  DISPID id = 12345;
  object.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  return id;
}

// Invokes with arguments given in call order.
HRESULT Call(IDispatch& object, DISPID id, WORD flags, std::initializer_list<std::int32_t> values,
             VARIANT* result) {
  // IDispatch passes arguments last-first, so they are stored reversed: {1, 2} puts 2 in
  // reversed[0] and 1 in reversed[1].
  std::vector<VARIANT> reversed(values.size());
  std::size_t i = values.size();
  for (std::int32_t value : values) {
    --i;
    reversed[i].vt = VT_I4;
    reversed[i].lVal = value;
  }
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params;
  params.rgvarg = reversed.data();
  params.cArgs = static_cast<UINT>(reversed.size());
  // A put marks its single argument with the named id DISPID_PROPERTYPUT.
  if (flags & DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &put;
    params.cNamedArgs = 1;
  }
  return object.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr, nullptr);
}

TEST(DispatchObject, LooksMembersUpIgnoringCase) {
  ComPtr<Tally> tally = MakeObject<Tally>();
  EXPECT_EQ(IdOf(*tally, u"Total"), Tally::kTotal);
  EXPECT_EQ(IdOf(*tally, u"tOTAL"), Tally::kTotal);
  EXPECT_EQ(IdOf(*tally, u"ADD"), Tally::kAdd);
  // Neither a prefix nor a longer name matches; only the whole name does, in any case.
  EXPECT_EQ(IdOf(*tally, u"Tota"), DISPID_UNKNOWN);
  EXPECT_EQ(IdOf(*tally, u"Totals"), DISPID_UNKNOWN);
  EXPECT_EQ(IdOf(*tally, u""), DISPID_UNKNOWN);

  std::u16string name = u"Nope";
  LPOLESTR names[] = {name.data()};
  DISPID id = 0;
  EXPECT_EQ(tally->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(tally->GetIDsOfNames(IID_IDispatch, names, 1, LOCALE_USER_DEFAULT, &id),
            DISP_E_UNKNOWNINTERFACE);
}

// Callers key their member-id cache on the type description, so it must be one per class.
TEST(DispatchObject, DescribesItsClassWithOneTypeInfo) {
  // Other declares "Add" with id 7, so a type description shared with Tally would answer the wrong
  // id.
  class Other final : public DispatchObject {
   protected:
    const MemberTable& Members() const override {
      static constexpr Member kMembers[] = {{u"Add", 7, MemberForm::Method}};
      static const MemberTable kTable{kMembers};
      return kTable;
    }
    HRESULT InvokeMember(DISPID, Action, const Arguments&, VARIANT&) override { return S_OK; }
  };
  ComPtr<Tally> first = MakeObject<Tally>();
  ComPtr<Tally> second = MakeObject<Tally>();
  ComPtr<Other> other = MakeObject<Other>();
  UINT count = 0;
  ASSERT_EQ(first->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ITypeInfo* types[3] = {};
  ASSERT_EQ(first->GetTypeInfo(0, LOCALE_USER_DEFAULT, &types[0]), S_OK);
  ASSERT_EQ(second->GetTypeInfo(0, LOCALE_USER_DEFAULT, &types[1]), S_OK);
  ASSERT_EQ(other->GetTypeInfo(0, LOCALE_USER_DEFAULT, &types[2]), S_OK);
  EXPECT_EQ(types[0], types[1]);
  EXPECT_NE(types[0], types[2]);
  ITypeInfo* none = types[0];
  // none starts non-null, so the check shows that a bad index clears the out pointer.
  EXPECT_EQ(first->GetTypeInfo(1, LOCALE_USER_DEFAULT, &none), DISP_E_BADINDEX);
  EXPECT_EQ(none, nullptr);

  // The description answers names as the object does.
  std::u16string name = u"add";
  LPOLESTR names[] = {name.data()};
  DISPID id = 0;
  EXPECT_EQ(types[0]->GetIDsOfNames(names, 1, &id), S_OK);
  EXPECT_EQ(id, Tally::kAdd);
  EXPECT_EQ(types[2]->GetIDsOfNames(names, 1, &id), S_OK);
  EXPECT_EQ(id, 7);
  // Each successful GetTypeInfo handed out a reference, released here.
  for (ITypeInfo* type : types) type->Release();
}

TEST(DispatchObject, CallsAMemberInTheFormItIsDeclaredIn) {
  ComPtr<Tally> tally = MakeObject<Tally>();
  VARIANT result;
  // A property put, then the property read with a method call.
  ASSERT_EQ(Call(*tally, Tally::kTotal, DISPATCH_PROPERTYPUT, {40}, nullptr), S_OK);
  ASSERT_EQ(Call(*tally, Tally::kTotal, DISPATCH_METHOD, {}, &result), S_OK);
  EXPECT_EQ(result.lVal, 40);
  // A method called through a property get still runs as the method.
  ASSERT_EQ(Call(*tally, Tally::kAdd, DISPATCH_PROPERTYGET, {1, 1}, &result), S_OK);
  EXPECT_EQ(result.lVal, 42);
  ASSERT_EQ(Call(*tally, Tally::kName, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(BstrView(result.bstrVal), u"tally");
  VariantClear(&result);

  // A put needs a writable property.
  EXPECT_EQ(Call(*tally, Tally::kName, DISPATCH_PROPERTYPUT, {1}, nullptr), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Call(*tally, Tally::kAdd, DISPATCH_PROPERTYPUT, {1}, nullptr), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Call(*tally, 999, DISPATCH_METHOD, {}, &result), DISP_E_MEMBERNOTFOUND);
  // Flags with no action bit are refused outright.
  EXPECT_EQ(Call(*tally, Tally::kAdd, 0, {}, &result), E_INVALIDARG);
}

TEST(DispatchObject, NoExceptionLeavesInvoke) {
  ComPtr<Tally> tally = MakeObject<Tally>();
  VARIANT result;
  EXPECT_EQ(Call(*tally, Tally::kExplode, DISPATCH_METHOD, {}, &result), E_FAIL);
  // result was never initialised, so VT_EMPTY shows that Invoke sets it even when the member
  // throws.
  EXPECT_EQ(result.vt, VT_EMPTY);
  EXPECT_EQ(Call(*tally, Tally::kExhaust, DISPATCH_METHOD, {}, &result), E_OUTOFMEMORY);
}

TEST(DispatchObject, CountsReferencesAndAnswersItsInterfaces) {
  ComPtr<Tally> tally = MakeObject<Tally>();
  void* asked = nullptr;
  ASSERT_EQ(tally->QueryInterface(IID_IUnknown, &asked), S_OK);
  // The reference from MakeObject and the one from QueryInterface make 2, so AddRef answers 3 and
  // Release 2.
  EXPECT_EQ(tally->AddRef(), 3u);
  EXPECT_EQ(tally->Release(), 2u);
  static_cast<IUnknown*>(asked)->Release();
  const IID other{0x1, 2, 3, {}};
  EXPECT_EQ(tally->QueryInterface(other, &asked), E_NOINTERFACE);
  EXPECT_EQ(asked, nullptr);
  // Once the asked pointer is released the count is 1; the copy makes it 2, so its AddRef answers
  // 3.
  ComPtr<Tally> copy = tally;  // the copy holds a reference of its own
  EXPECT_EQ(copy->AddRef(), 3u);
  copy->Release();
}

}  // namespace
}  // namespace vantrel::platform
