/*
 * Driver looks up a member's DISPID by name on every call and invokes it with IDispatch's argument
 * layout; Put, Get and Call differ only in the dispatch flag they pass. RegExpTest starts COM for
 * each test. Make creates the object by ProgID and puts the pattern and all three flags. Execute
 * walks the returned collection through Count, Item, Value, FirstIndex, Length and SubMatches to
 * build its summary string. Narrow keeps expected strings ASCII by escaping every other unit.
 */
#pragma once
// Drives the "VBScript.RegExp" object through nothing but its dispatch interface, and writes
// what Execute answers as one comparable text.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/bstr.h"
#include "platform/automation/com_runtime.h"
#include "platform/automation/scoped_variant.h"
#include "platform/automation/variant.h"
#include "platform/classes/class_registry.h"
#include "tests/support/variant_values.h"

namespace vantrel::platform {

using vantrel::testing::Boolean;
using vantrel::testing::Integer;
using vantrel::testing::Text;

// By member name.
class Driver {
 public:
  explicit Driver(ComPtr<IDispatch> object) : object_(std::move(object)) {}

  // A name the object does not know fails at GetIDsOfNames, and that status is returned without
  // calling Invoke.
  HRESULT Invoke(const char16_t* member, WORD flags, std::vector<ScopedVariant> arguments,
                 ScopedVariant& result) {
    std::u16string name(member);
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    if (const HRESULT hr = object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        FAILED(hr))
      return hr;
    // IDispatch takes arguments last first, so Args(a, b) arrives as rgvarg[0] = b and rgvarg[1] =
    // a; the VARIANTs are bitwise copies, and arguments still owns them until Invoke returns.
    std::vector<VARIANT> reversed;
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) reversed.push_back(it->Get());
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params;
    params.rgvarg = reversed.data();
    params.cArgs = static_cast<UINT>(reversed.size());
    // A property put must label its single argument with the DISPID_PROPERTYPUT named argument;
    // put stays in scope until Invoke returns.
    if (flags == DISPATCH_PROPERTYPUT) params.rgdispidNamedArgs = &put, params.cNamedArgs = 1;
    return object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result.Receive(),
                           nullptr, nullptr);
  }
  HRESULT Put(const char16_t* member, ScopedVariant value) {
    ScopedVariant ignored;
    std::vector<ScopedVariant> arguments;
    arguments.push_back(std::move(value));
    return Invoke(member, DISPATCH_PROPERTYPUT, std::move(arguments), ignored);
  }
  // When the call fails, the returned variant is whatever Invoke left in it; pass status to tell a
  // failure from an empty answer.
  ScopedVariant Get(const char16_t* member, std::optional<std::int32_t> index = std::nullopt,
                    HRESULT* status = nullptr) {
    ScopedVariant result;
    std::vector<ScopedVariant> arguments;
    if (index) arguments.push_back(Integer(*index));
    const HRESULT hr = Invoke(member, DISPATCH_PROPERTYGET, std::move(arguments), result);
    if (status != nullptr) *status = hr;
    return result;
  }
  HRESULT Call(const char16_t* member, std::vector<ScopedVariant> arguments, ScopedVariant& result) {
    return Invoke(member, DISPATCH_METHOD, std::move(arguments), result);
  }


 private:
  ComPtr<IDispatch> object_;
};

inline std::vector<ScopedVariant> Args(ScopedVariant a) {
  std::vector<ScopedVariant> list;
  list.push_back(std::move(a));
  return list;
}
inline std::vector<ScopedVariant> Args(ScopedVariant a, ScopedVariant b) {
  std::vector<ScopedVariant> list = Args(std::move(a));
  list.push_back(std::move(b));
  return list;
}

inline std::string Narrow(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      char buffer[12];
      std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
      out += buffer;
    }
  }
  return out;
}

// Global defaults to true here, so Make puts every flag explicitly rather than relying on the
// object's own defaults.
struct Options {
  bool ignoreCase = false;
  bool global = true;
  bool multiline = false;
};

class RegExpTest : public ::testing::Test {
 protected:
  void SetUp() override { CoInitialize(nullptr); }
  void TearDown() override { CoUninitialize(); }

  // Failures are recorded with EXPECT, not ASSERT, so the test goes on and later calls report
  // their own statuses; Adopt takes over the reference CoCreateInstance returned.
  Driver Make(std::u16string_view pattern, Options options = {}) {
    const std::u16string name = u"VBScript.RegExp";
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(name.c_str(), &clsid), S_OK);
    void* made = nullptr;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &made), S_OK);
    Driver regexp(ComPtr<IDispatch>::Adopt(static_cast<IDispatch*>(made)));
    EXPECT_EQ(regexp.Put(u"Pattern", Text(pattern)), S_OK);
    EXPECT_EQ(regexp.Put(u"IgnoreCase", Boolean(options.ignoreCase)), S_OK);
    EXPECT_EQ(regexp.Put(u"Global", Boolean(options.global)), S_OK);
    EXPECT_EQ(regexp.Put(u"Multiline", Boolean(options.multiline)), S_OK);
    return regexp;
  }

  // Execute, with every match written as value@FirstIndex and its groups in brackets
  // ("-" for a group that took part in no match): "ab@0[a,-] c@3[c,-]".
  std::string Execute(Driver& regexp, std::u16string_view subject, HRESULT* status = nullptr) {
    ScopedVariant collection;
    const HRESULT hr = regexp.Call(u"Execute", Args(Text(subject)), collection);
    if (status != nullptr) *status = hr;
    if (FAILED(hr)) return "failed";
    EXPECT_EQ(collection.Type(), VT_DISPATCH);
    // Share adds a reference of its own because collection still releases the pointer it holds.
    Driver matches(ComPtr<IDispatch>::Share(collection.Get().pdispVal));
    const std::int32_t count = matches.Get(u"Count").Get().lVal;
    std::string text;
    for (std::int32_t i = 0; i < count; ++i) {
      Driver match(ComPtr<IDispatch>::Share(matches.Get(u"Item", i).Get().pdispVal));
      const ScopedVariant value = match.Get(u"Value");
      const std::int32_t first = match.Get(u"FirstIndex").Get().lVal;
      const std::int32_t length = match.Get(u"Length").Get().lVal;
      // Length must agree with the BSTR length of Value, so a match's reported length and its text
      // cannot differ.
      EXPECT_EQ(static_cast<std::int32_t>(SysStringLen(value.Get().bstrVal)), length);
      if (!text.empty()) text += " ";
      text += Narrow(BstrView(value.Get().bstrVal)) + "@" + std::to_string(first);
      Driver groups(ComPtr<IDispatch>::Share(match.Get(u"SubMatches").Get().pdispVal));
      const std::int32_t groupCount = groups.Get(u"Count").Get().lVal;
      // A pattern without groups prints no brackets, e.g. "b@1" rather than "b@1[]".
      if (groupCount == 0) continue;
      text += "[";
      for (std::int32_t g = 0; g < groupCount; ++g) {
        const ScopedVariant group = groups.Get(u"Item", g);
        if (g > 0) text += ",";
        // A group that took no part comes back as VT_EMPTY and is written as "-", which keeps it
        // distinct from a group that matched an empty string.
        text += group.Type() == VT_EMPTY ? "-" : Narrow(BstrView(group.Get().bstrVal));
      }
      text += "]";
    }
    return text;
  }
};

}  // namespace vantrel::platform
