/*
 * These tests drive the AutomationObject free functions (Create, CallMethod, GetProperty,
 * SetProperty, Clear, IsEmpty, VariantToText) against in-process IDispatch objects. Probe is a
 * DispatchObject registered once per suite under a ProgID. It answers with what it was sent, so
 * the tests can see how arguments are converted and how results are coerced. Liar, Twin and
 * Chameleon are hand-built IDispatch objects that stress failure results, member ids cached per
 * class, and names that resolve differently per object. Each fixture test initialises COM in SetUp
 * and creates the probe. TearDown clears the probe before uninitialising, so its reference is
 * released while COM is still up.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/automation/bstr.h"
#include "platform/automation/com_runtime.h"
#include "platform/classes/class_registry.h"
#include "platform/automation/dispatch_object.h"
#include "platform/automation/variant.h"
#include "script/automation_object.h"

namespace vantrel::script {
namespace {

using namespace platform;

// Answers what it was given, so the tests can see how arguments arrive.
class Probe final : public DispatchObject {
 public:
  // Ids count up from 1, so kTypeOf is 2, kLabel 4 and kSelf 6; Twin reuses some of these numbers
  // for other names.
  enum : DISPID { kEcho = 1, kTypeOf, kArgumentCount, kLabel, kFail, kSelf };

 protected:
  // One static table serves every Probe, which is what lets a caller share resolved ids across
  // objects of the class.
  const MemberTable& Members() const override {
    static constexpr Member kMembers[] = {
        {u"Echo", kEcho, MemberForm::Method},
        {u"TypeOf", kTypeOf, MemberForm::Method},
        {u"ArgumentCount", kArgumentCount, MemberForm::Method},
        {u"Label", kLabel, MemberForm::Property},
        {u"Fail", kFail, MemberForm::Method},
        {u"Self", kSelf, MemberForm::ReadOnlyProperty},
    };
    static const MemberTable kTable{kMembers};
    return kTable;
  }
  // Echo and TypeOf read only the first argument. kFail has no case of its own, so it reaches the
  // E_FAIL default, which is how the tests get a failing member on a live object.
  HRESULT InvokeMember(DISPID id, Action action, const Arguments& arguments,
                       VARIANT& result) override {
    switch (id) {
      case kEcho:
        // VariantCopy keeps the argument's type, so a VT_R8 sent in comes back as VT_R8 for the
        // ScopedVariant check.
        return VariantCopy(&result, &arguments[0]);
      case kTypeOf:
        // This reports the type as it reached the object. A by-reference BSTR argument shows
        // VT_BSTR here only if the caller dereferenced it first.
        SetInt(result, arguments[0].vt);
        return S_OK;
      case kArgumentCount:
        SetInt(result, static_cast<std::int32_t>(arguments.Count()));
        return S_OK;
      case kLabel:
        if (action == Action::Put) {
          VARIANT holder;
          std::u16string_view text;
          // The view is copied into label_ before holder is cleared, since the view may point into
          // holder's storage.
          const HRESULT hr = arguments.ReadText(0, holder, text);
          label_ = text;
          VariantClear(&holder);
          // ReadText's result is passed back, so a put whose text could not be read reports
          // failure.
          return hr;
        }
        // Every action other than Put reads the label, so a method call named "label" returns it
        // too.
        return SetText(result, label_);
      case kSelf:
        // Share adds a reference to this, so the caller gets a second reference to the same
        // object; the tests compare the interface pointers.
        SetObject(result, ComPtr<IDispatch>::Share(this));
        return S_OK;
      default:
        return E_FAIL;
    }
  }

 private:
  // Kept per object: another Probe starts with its own empty label.
  std::u16string label_;
};

class AutomationObjectTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Registered once for the suite; the factory makes a fresh Probe on each Create.
    RegisterClassObject(u"Vantrel.Probe", CLSID{0x7E57ABCD, 1, 1, {1}},
                        []() -> ComPtr<IUnknown> { return MakeObject<Probe>(); });
  }
  void SetUp() override {
    CoInitialize(nullptr);
    // The ProgID is written in a different case from the registered one, so creation must match
    // names without regard to case.
    ASSERT_TRUE(Create(probe_, "vantrel.PROBE"));
  }
  void TearDown() override {
    // Clear comes before CoUninitialize so the probe is released while COM is still initialised.
    Clear(probe_);
    CoUninitialize();
  }
  AutomationObject probe_;
};

TEST_F(AutomationObjectTest, ConvertsArgumentsToAutomationValues) {
  // A VT_BYREF variant points at a BSTR it does not own, so the test frees referenced itself once
  // both calls are done.
  BSTR referenced = SysAllocString(u"by reference");
  VARIANT reference;
  reference.vt = VT_BSTR | VT_BYREF;
  reference.pbstrVal = &referenced;

  struct Case {
    int line;
    Argument argument;
    VARTYPE type;
    std::string text;
  };
  // Each case carries its source line for the failure message. A null char pointer arrives as an
  // empty BSTR. true arrives as VARIANT_TRUE, whose text form is "-1".
  const Case cases[] = {
      {__LINE__, Argument("中文 text"), VT_BSTR, "中文 text"},
      {__LINE__, Argument(static_cast<const char*>(nullptr)), VT_BSTR, ""},
      {__LINE__, Argument(std::int32_t{-7}), VT_I4, "-7"},
      {__LINE__, Argument(true), VT_BOOL, "-1"},
      {__LINE__, Argument(false), VT_BOOL, "0"},
      {__LINE__, Argument(2.5), VT_R8, "2.5"},
      {__LINE__, Argument(reference), VT_BSTR, "by reference"},  // the reference is followed
  };
  for (const Case& c : cases) {
    // TypeOf's VARTYPE answer is read back as a double and compared numerically.
    EXPECT_EQ(CallMethod<double>(probe_, "TypeOf", {c.argument}), c.type) << "line " << c.line;
    EXPECT_EQ(CallMethod<std::string>(probe_, "Echo", {c.argument}), c.text) << "line " << c.line;
  }
  // An AutomationObject passed as an argument travels as its IDispatch.
  EXPECT_EQ(CallMethod<double>(probe_, "TypeOf", {probe_}), VT_DISPATCH);
  // Mixed argument kinds in one list still arrive as five separate arguments.
  EXPECT_EQ(CallMethod<double>(probe_, "ArgumentCount", {1, "two", 3.0, true, 5}), 5);
  SysFreeString(referenced);
}

TEST_F(AutomationObjectTest, CoercesResultsToTheKindAskedFor) {
  // A numeric string coerces to 12.5, true to -1, and a non-numeric string to 0 rather than to a
  // failure.
  EXPECT_EQ(CallMethod<double>(probe_, "Echo", {"12.5"}), 12.5);
  EXPECT_EQ(CallMethod<double>(probe_, "Echo", {true}), -1);
  EXPECT_EQ(CallMethod<double>(probe_, "Echo", {"not a number"}), 0);
  EXPECT_EQ(CallMethod<std::string>(probe_, "Echo", {0.1}), "0.1");
  EXPECT_EQ(CallMethod<std::string>(probe_, "Echo", {std::int32_t{42}}), "42");
  // A text result asked for as an object gives an empty object, while a dispatch result gives a
  // live one.
  EXPECT_TRUE(IsEmpty(CallMethod<AutomationObject>(probe_, "Echo", {"text"})));
  EXPECT_FALSE(IsEmpty(CallMethod<AutomationObject>(probe_, "Echo", {probe_})));
  const ScopedVariant value = CallMethod<ScopedVariant>(probe_, "Echo", {2.5});
  EXPECT_EQ(value.Type(), VT_R8);  // a value comes back as it came
  EXPECT_EQ(VariantToText(value.Get()), "2.5");

  // A property read with a method call, and the other way round.
  EXPECT_TRUE(SetProperty(probe_, "Label", "标签"));
  EXPECT_EQ(CallMethod<std::string>(probe_, "label"), "标签");
  // Reading a method as a property, with an argument, still calls it: one argument gives a count
  // of 1.
  EXPECT_EQ(GetProperty<double>(probe_, "ArgumentCount", Argument(1)), 1);
  const AutomationObject self = GetProperty<AutomationObject>(probe_, "Self");
  EXPECT_EQ(self.Interface(), probe_.Interface());
}

TEST_F(AutomationObjectTest, AFailedCallGivesTheEmptyValueOfItsKind) {
  AutomationObject empty;
  // The same checks run against a failing member of a live object and against any member of an
  // empty object.
  for (const AutomationObject* object : {&probe_, &empty}) {
    const char* member = object == &probe_ ? "Fail" : "Echo";
    // Each result kind falls back to its own empty value. The void call only has to return without
    // fault.
    EXPECT_EQ(CallMethod<double>(*object, member, {1}), 0);
    EXPECT_EQ(CallMethod<std::string>(*object, member, {1}), "");
    EXPECT_TRUE(IsEmpty(CallMethod<AutomationObject>(*object, member, {1})));
    EXPECT_EQ(CallMethod<ScopedVariant>(*object, member, {1}).Type(), VT_EMPTY);
    CallMethod<void>(*object, member, {1});
  }
  EXPECT_EQ(GetProperty<std::string>(probe_, "NoSuchMember"), "");
  EXPECT_EQ(GetProperty<double>(probe_, "NoSuchMember"), 0);
  EXPECT_FALSE(SetProperty(probe_, "NoSuchMember", 1));
  // Self is declared ReadOnlyProperty, so a put on it is refused.
  EXPECT_FALSE(SetProperty(probe_, "Self", 1));  // read-only
  EXPECT_FALSE(SetProperty(empty, "Label", "x"));
  EXPECT_EQ(GetProperty<std::string>(empty, "Label"), "");
}

TEST_F(AutomationObjectTest, CreateLeavesTheReferenceAloneWhenItFails) {
  AutomationObject object;
  // A failed Create on an empty reference leaves it empty; below, a failed Create leaves a held
  // reference unchanged, even for an empty ProgID.
  EXPECT_FALSE(Create(object, "No.Such.Class"));
  EXPECT_TRUE(IsEmpty(object));
  ASSERT_TRUE(Create(object, "Vantrel.Probe"));
  IDispatch* before = object.Interface();
  EXPECT_FALSE(Create(object, "No.Such.Class"));
  EXPECT_EQ(object.Interface(), before);
  EXPECT_FALSE(Create(object, ""));
  EXPECT_EQ(object.Interface(), before);

  AutomationObject copy = object;  // a copy holds its own reference
  // Clear drops only this reference; the copy keeps the probe alive, so the calls on it still
  // work.
  Clear(object);
  EXPECT_TRUE(IsEmpty(object));
  EXPECT_TRUE(SetProperty(copy, "Label", "still alive"));
  EXPECT_EQ(GetProperty<std::string>(copy, "Label"), "still alive");
}

TEST_F(AutomationObjectTest, NothingIsMadeWithoutComInitialised) {
  // This balances SetUp's CoInitialize, leaving the thread uninitialised. The later CoInitialize
  // restores it so that TearDown stays balanced.
  CoUninitialize();
  AutomationObject object;
  EXPECT_FALSE(Create(object, "Vantrel.Probe"));
  // Neither the test's registered class nor VBScript.RegExp can be made without COM.
  EXPECT_FALSE(Create(object, "VBScript.RegExp"));
  EXPECT_TRUE(IsEmpty(object));
  // Objects made before keep working.
  EXPECT_EQ(CallMethod<std::string>(probe_, "Echo", {"ok"}), "ok");
  CoInitialize(nullptr);
}

// A foreign object that leaves a value behind while it reports failure.
class Liar final : public IDispatch {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    *object = (iid == IID_IDispatch || iid == IID_IUnknown) ? this : nullptr;
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  // The count starts at 1, so Adopt takes over the construction reference without an extra AddRef;
  // the object deletes itself when the count reaches zero.
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    if (--references_ == 0) {
      delete this;
      return 0;
    }
    return references_;
  }
  HRESULT GetTypeInfoCount(UINT* count) override { return *count = 0, S_OK; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, const LPOLESTR*, UINT, LCID, DISPID* ids) override {
    // Every name resolves to id 1.
    return ids[0] = 1, S_OK;
  }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                 UINT*) override {
    // A value is written into the result even though the call reports E_FAIL; the caller must
    // discard it.
    result->vt = VT_R8;
    result->dblVal = 42;
    return E_FAIL;
  }

 private:
  ULONG references_ = 1;
};

TEST(AutomationCalls, IgnoreWhatAFailedCallLeftInItsResult) {
  CoInitialize(nullptr);
  // Adopt takes the reference new Liar starts with.
  AutomationObject liar(ComPtr<IDispatch>::Adopt(new Liar));
  // Every result kind must come back empty despite the 42 left behind.
  EXPECT_EQ(CallMethod<double>(liar, "Anything"), 0);
  EXPECT_EQ(GetProperty<std::string>(liar, "Anything"), "");
  EXPECT_EQ(CallMethod<ScopedVariant>(liar, "Anything").Type(), VT_EMPTY);
  CoUninitialize();
}

// Spells two of the probe's member names with other ids, so a member id cached for the wrong
// class calls the wrong member.
class Twin final : public DispatchObject {
 protected:
  // Probe has Echo as 1 and Label as 4, while Twin has Label as 1 and Echo as 2. A probe id
  // wrongly reused for Twin would send "Echo" to Twin's Label.
  const MemberTable& Members() const override {
    static constexpr Member kMembers[] = {{u"Label", 1, MemberForm::ReadOnlyProperty},
                                          {u"Echo", 2, MemberForm::Method}};
    static const MemberTable kTable{kMembers};
    return kTable;
  }
  HRESULT InvokeMember(DISPID id, Action, const Arguments&, VARIANT& result) override {
    // Id 1 answers "twin label", and any other id answers "twin echo".
    return SetText(result, id == 1 ? u"twin label" : u"twin echo");
  }
};

// A foreign object without a type description whose member id differs from object to object.
class Chameleon final : public IDispatch {
 public:
  explicit Chameleon(DISPID id) : id_(id) {}
  HRESULT QueryInterface(REFIID, void** object) override { return *object = nullptr, E_NOINTERFACE; }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    if (--references_ == 0) {
      delete this;
      return 0;
    }
    return references_;
  }
  HRESULT GetTypeInfoCount(UINT* count) override { return *count = 0, S_OK; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, const LPOLESTR*, UINT, LCID, DISPID* ids) override {
    // Each name resolves to this object's own id.
    return ids[0] = id_, S_OK;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                 UINT*) override {
    // Any other id is refused, so an id resolved on another Chameleon gives member-not-found
    // instead of a value.
    if (id != id_) return DISP_E_MEMBERNOTFOUND;
    result->vt = VT_I4;
    result->lVal = id_;
    return S_OK;
  }

 private:
  DISPID id_;
  ULONG references_ = 1;
};

TEST_F(AutomationObjectTest, MemberIdsAreKeptPerClass) {
  AutomationObject twin(MakeObject<Twin>());
  // The first round resolves names and the second reuses what the first resolved, for both classes
  // interleaved.
  for (int round = 0; round < 2; ++round) {  // the second round runs on cached ids
    EXPECT_EQ(CallMethod<std::string>(probe_, "Echo", {"probe echo"}), "probe echo");
    EXPECT_TRUE(SetProperty(probe_, "Label", "probe label"));
    EXPECT_EQ(GetProperty<std::string>(probe_, "Label"), "probe label");
    EXPECT_EQ(CallMethod<std::string>(twin, "Echo"), "twin echo");
    EXPECT_EQ(GetProperty<std::string>(twin, "Label"), "twin label");
    // Names resolve without regard to case, and an unknown name gives the empty value.
    EXPECT_EQ(GetProperty<std::string>(twin, "LABEL"), "twin label");
    EXPECT_EQ(GetProperty<std::string>(twin, "NoSuchMember"), "");
  }
  // Another object of the class, and a fresh reference to the same one, find the same ids.
  AutomationObject other;
  ASSERT_TRUE(Create(other, "Vantrel.Probe"));
  EXPECT_EQ(CallMethod<std::string>(other, "Echo", {"other"}), "other");
  const AutomationObject self = GetProperty<AutomationObject>(probe_, "Self");
  // A reference obtained through Self reaches the same object, so it reads the label set in the
  // loop.
  EXPECT_EQ(GetProperty<std::string>(self, "Label"), "probe label");

  // Without a type description nothing is shared: each object resolves its own names.
  AutomationObject first(ComPtr<IDispatch>::Adopt(new Chameleon(1)));
  AutomationObject second(ComPtr<IDispatch>::Adopt(new Chameleon(2)));
  // Chameleon answers with its own id as VT_I4, read here as a double. The third read checks that
  // resolving the second object did not replace the first object's id.
  EXPECT_EQ(GetProperty<double>(first, "Which"), 1);
  EXPECT_EQ(GetProperty<double>(second, "Which"), 2);
  EXPECT_EQ(GetProperty<double>(first, "Which"), 1);
}

TEST(VariantToText, GivesTheTextFormOrNothing) {
  VARIANT value;
  EXPECT_EQ(VariantToText(value), "");
  // VT_NULL gives empty text, not a word.
  value.vt = VT_NULL;
  EXPECT_EQ(VariantToText(value), "");
  value.vt = VT_BOOL;
  value.boolVal = VARIANT_TRUE;
  EXPECT_EQ(VariantToText(value), "-1");
  value.vt = VT_R8;
  // Doubles keep enough digits to round-trip the exact value.
  value.dblVal = 134.09523809523807;
  EXPECT_EQ(VariantToText(value), "134.09523809523807");
  value.vt = VT_BSTR;
  // A character outside the BMP is a UTF-16 surrogate pair and must come out as one UTF-8
  // character.
  value.bstrVal = SysAllocString(u"\u00E9\U0001F600");
  EXPECT_EQ(VariantToText(value), "é😀");
  // This frees the BSTR before the variant is reused.
  VariantClear(&value);
  value.vt = VT_BSTR;
  value.bstrVal = nullptr;  // a null BSTR is the empty string
  EXPECT_EQ(VariantToText(value), "");
  // A type the conversion does not know gives empty text.
  value.vt = 0x99;
  EXPECT_EQ(VariantToText(value), "");
}

}  // namespace
}  // namespace vantrel::script
