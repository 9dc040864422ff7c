// The root object as a client process uses it: created through the registry
// by CLSID and ProgID, early bound through its vtable and late bound through
// IDispatch.
#include <windows.h>
#include <oleauto.h>
#include <ocidl.h>

#include <gtest/gtest.h>

#include "kivcore.h"
#include "com_testing.h"

namespace {

using kiv::test::Bstr;
using kiv::test::RefCount;
using kiv::test::Outer;
using kiv::test::Sentinel;

class EngineRootTest : public kiv::test::CreatedObjectTest<IKivComEngine, CLSID_KivComEngine, IID_IKivComEngine> {
 protected:
  // A second name for the base fixture's pointer, not another reference, so nothing extra has to
  // be released.
  IKivComEngine*& engine_ = object_;
};

// The versioned and the version-independent ProgID must both lead to the same class, since clients
// may use either.
TEST_F(EngineRootTest, CreatedByEitherProgId) {
  for (const wchar_t* progid : {L"Kivcore.KivComEngine.1", L"Kivcore.KivComEngine"}) {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(progid, &clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_KivComEngine));
    IKivComEngine* e = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IKivComEngine, reinterpret_cast<void**>(&e)),
              S_OK);
    LONG v = 0;
    EXPECT_EQ(e->get_Version(&v), S_OK);
    // 257 is 0x101, the constant the engine returns.
    EXPECT_EQ(v, 257);
    // A count of 0 shows that creation handed out exactly one reference, and it destroys this
    // engine before the next ProgID is tried.
    EXPECT_EQ(e->Release(), 0u);
  }
}

// The refused interfaces matter as much as the granted ones: the root object offers no events and
// is not itself a unit, so a client probing for either must get a clear no.
TEST_F(EngineRootTest, InterfacesAndReferenceCounts) {
  kiv::test::ExpectInterfaces(engine_, {
      {&IID_IUnknown, "IUnknown", S_OK},
      {&IID_IDispatch, "IDispatch", S_OK},
      {&IID_IKivComEngine, "IKivComEngine", S_OK},
      {&IID_IConnectionPointContainer, "IConnectionPointContainer", E_NOINTERFACE},
      {&IID_IUnit, "IUnit", E_NOINTERFACE},
      {&IID_IPersist, "IPersist", E_NOINTERFACE},
  });
}

TEST_F(EngineRootTest, Version) {
  LONG v = 0;
  EXPECT_EQ(engine_->get_Version(&v), S_OK);
  EXPECT_EQ(v, 257);
}

TEST_F(EngineRootTest, NullOutPointersAreRefused) {
  EXPECT_EQ(engine_->get_Version(nullptr), E_POINTER);
  EXPECT_EQ(engine_->get_VideoDevices(nullptr), E_POINTER);
  EXPECT_EQ(engine_->get_ScreenSaverDisabled(nullptr), E_POINTER);
  EXPECT_EQ(engine_->get_Scheduler(nullptr), E_POINTER);
  EXPECT_EQ(engine_->get_FilmArchive(nullptr), E_POINTER);
  EXPECT_EQ(engine_->get_Localizer(nullptr), E_POINTER);
  // The kind is a valid one, so E_POINTER can only come from the check on the out-pointer.
  EXPECT_EQ(engine_->CreateUnit(ukRecorder, nullptr), E_POINTER);
}

TEST_F(EngineRootTest, UnimplementedGettersWriteNothing) {
  using Getter = HRESULT (STDMETHODCALLTYPE IKivComEngine::*)(BSTR*);
  struct Case {
    const char* label;
    Getter get;
  } cases[] = {
      {"AppDataFolder", &IKivComEngine::get_AppDataFolder},
      {"HostAppPath", &IKivComEngine::get_HostAppPath},
      {"HostAppParamStr", &IKivComEngine::get_HostAppParamStr},
  };
  // Both values are set first, so the getters are shown to stay unimplemented even when there is
  // something they could return.
  ASSERT_EQ(engine_->put_HostAppPath(Bstr("C:\\Prog\\Kiv.exe")), S_OK);
  ASSERT_EQ(engine_->put_HostAppParamStr(Bstr("/task:x")), S_OK);
  for (const Case& c : cases) {
    // The sentinel is a marker value to compare with, not a real string. If it is unchanged after
    // the call, the getter wrote nothing, not even null.
    BSTR out = Sentinel<BSTR>();
    EXPECT_EQ((engine_->*c.get)(&out), E_NOTIMPL) << c.label;
    EXPECT_EQ(out, Sentinel<BSTR>()) << c.label;
    EXPECT_EQ((engine_->*c.get)(nullptr), E_NOTIMPL) << c.label << " does not look at the pointer";
  }
}

// The matching getters are unimplemented or absent from the interface, so only the result codes
// can be checked here, not the stored strings.
TEST_F(EngineRootTest, SettersOfProcessState) {
  EXPECT_EQ(engine_->SetConfigRoot(Bstr("C:\\Prog\\config\\")), S_OK);
  EXPECT_EQ(engine_->put_HostAppPath(Bstr("C:\\Prog\\Kiv.exe")), S_OK);
  EXPECT_EQ(engine_->put_HostAppParamStr(Bstr("Kiv.exe /TASK:\"x.task\"")), S_OK);
  EXPECT_EQ(engine_->SetConfigRoot(nullptr), S_OK) << "a null BSTR is the empty string";
}

TEST_F(EngineRootTest, CreateUnitRefusesOtherKinds) {
  // Covers the values next to the valid kinds as well as a negative and a large one. They all end
  // in the default branch, which returns before the out-pointer is cleared, hence the untouched
  // sentinel.
  for (int kind : {2, 3, -1, 1000}) {
    IUnit* unit = Sentinel<IUnit*>();
    EXPECT_EQ(engine_->CreateUnit(static_cast<UnitKindType>(kind), &unit), E_FAIL) << kind;
    EXPECT_EQ(unit, Sentinel<IUnit*>()) << kind;
  }
}

// The screen saver flag in force when an engine object is created comes back
// when it is released, whatever the client set in between.
TEST_F(EngineRootTest, ScreenSaverFlagIsRestoredAtRelease) {
  // The flag belongs to the whole system, so the tester's own setting is read first and put back
  // after the last case.
  BOOL original = TRUE;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &original, 0));
  struct Case {
    BOOL before;
    LONG disabled;
  } cases[] = {{TRUE, 1}, {FALSE, 0}, {TRUE, 0}, {FALSE, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "active before " << c.before << ", disabled set to " << c.disabled);
    // This has to come before the engine is created, because the constructor is where the flag to
    // restore is read.
    ASSERT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, c.before, nullptr, 0));
    IKivComEngine* e = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_KivComEngine, nullptr, CLSCTX_INPROC_SERVER, IID_IKivComEngine,
                               reinterpret_cast<void**>(&e)),
              S_OK);
    LONG disabled = -1;
    EXPECT_EQ(e->get_ScreenSaverDisabled(&disabled), S_OK);
    // The property is the inverse of the system flag: active TRUE reads as 0, active FALSE as 1.
    EXPECT_EQ(disabled, c.before ? 0 : 1);
    EXPECT_EQ(e->put_ScreenSaverDisabled(c.disabled), S_OK);
    EXPECT_EQ(e->get_ScreenSaverDisabled(&disabled), S_OK);
    EXPECT_EQ(disabled, c.disabled);
    // The last release runs the destructor, which writes the saved flag back, so the system may
    // only be queried after this.
    e->Release();
    // Starts as the opposite of the expected value, so the comparison cannot pass unless the query
    // really filled it in.
    BOOL after = !c.before;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &after, 0));
    EXPECT_EQ(after, c.before);
  }
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, original, nullptr, 0);
}


TEST_F(EngineRootTest, AggregationRules) {
  Outer outer;
  // Starts as a non-null marker, so the null check below proves that the failed creation cleared
  // the pointer.
  IUnknown* inner = Sentinel<IUnknown*>();
  EXPECT_EQ(CoCreateInstance(CLSID_KivComEngine, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&inner)),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(inner, nullptr);

  // WebEPG may be aggregated; only IUnknown may be asked for then.
  IWebEPG* epg = Sentinel<IWebEPG*>();
  // COM lets an aggregating caller ask for nothing but IUnknown at creation, because that is the
  // one interface whose reference count stays with the inner object.
  EXPECT_EQ(CoCreateInstance(CLSID_WebEPG, &outer, CLSCTX_INPROC_SERVER, IID_IWebEPG, reinterpret_cast<void**>(&epg)),
            CLASS_E_NOAGGREGATION);
  ASSERT_EQ(CoCreateInstance(CLSID_WebEPG, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&inner)),
            S_OK);
  outer.inner = inner;
  EXPECT_EQ(outer.refs, 1u) << "the inner unknown does not reference its outer";

  // An interface of the inner object counts on the outer object.
  ASSERT_EQ(inner->QueryInterface(IID_IWebEPG, reinterpret_cast<void**>(&epg)), S_OK);
  // The count goes from 1 to 2: the query went through the inner unknown, but the reference it
  // handed out is held on the outer object.
  EXPECT_EQ(outer.refs, 2u);
  IUnknown* identity = nullptr;
  ASSERT_EQ(epg->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  EXPECT_EQ(identity, &outer) << "identity is the outer object";
  // Gives back the reference that the identity query took on the outer object; the later release
  // of epg then brings the count down to 1.
  identity->Release();
  EXPECT_EQ(epg->Download(), S_OK);
  epg->Release();
  EXPECT_EQ(outer.refs, 1u);
  // The inner unknown keeps a count of its own, apart from outer.refs, so this single release ends
  // the inner object.
  EXPECT_EQ(inner->Release(), 0u);
}

TEST_F(EngineRootTest, WebEpgAcceptsAndDoesNothing) {
  IWebEPG* epg = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_WebEPG, nullptr, CLSCTX_INPROC_SERVER, IID_IWebEPG, reinterpret_cast<void**>(&epg)),
            S_OK);
  EXPECT_EQ(epg->put_Login(Bstr("user")), S_OK);
  EXPECT_EQ(epg->put_Password(Bstr("secret")), S_OK);
  // The same sentinel serves both getters, since neither is expected to write to it. They report
  // S_OK all the same, so a client cannot tell from the result that no string came back.
  BSTR out = Sentinel<BSTR>();
  EXPECT_EQ(epg->get_Login(&out), S_OK);
  EXPECT_EQ(out, Sentinel<BSTR>()) << "nothing is written";
  EXPECT_EQ(epg->get_Password(&out), S_OK);
  EXPECT_EQ(out, Sentinel<BSTR>()) << "the password is neither kept nor handed back";
  IConnectionPointContainer* cpc = Sentinel<IConnectionPointContainer*>();
  EXPECT_EQ(epg->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc)), E_NOINTERFACE);
  EXPECT_EQ(epg->Release(), 0u);
}

// Late binding: the same members through IDispatch give the same results.
class LateBoundTest : public EngineRootTest {
 protected:
  // Both helpers wrap disp_ anew for each call, so they may be used only after SetUp has fetched
  // it.
  DISPID IdOf(const wchar_t* name) { return kiv::test::LateBound(disp_).Id(name); }
  HRESULT Call(DISPID id, WORD flags, VARIANT* args, UINT nargs, VARIANT* result) {
    return kiv::test::LateBound(disp_).Call(id, flags, args, nargs, result);
  }
  void SetUp() override {
    // The base fixture has to run first, as it supplies the engine_ that is queried here.
    EngineRootTest::SetUp();
    ASSERT_EQ(engine_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp_)), S_OK);
  }
  void TearDown() override {
    // Released before the base fixture cleans up. The check covers a SetUp that stopped before
    // disp_ was obtained.
    if (disp_) disp_->Release();
    EngineRootTest::TearDown();
  }
  IDispatch* disp_ = nullptr;
};

// Clients may store these numbers when they are built and never look the names up again, so
// changing an id would break them. The ids are not contiguous: 2 is followed by 5.
TEST_F(LateBoundTest, NamesGiveTheLibrarysDispids) {
  struct Case {
    const wchar_t* name;
    DISPID id;
  } cases[] = {
      {L"Version", 1},          {L"VideoDevices", 2},     {L"AppDataFolder", 5}, {L"CheckPathValid", 6},
      {L"SetConfigRoot", 7},    {L"ScreenSaverDisabled", 8}, {L"Scheduler", 9},  {L"FilmArchive", 10},
      {L"HostAppPath", 11},     {L"HostAppParamStr", 12}, {L"Localizer", 13},    {L"CreateUnit", 14},
  };
  for (const Case& c : cases) EXPECT_EQ(IdOf(c.name), c.id);
  DISPID id = 0;
  LPOLESTR bad = const_cast<LPOLESTR>(L"NoSuchMember");
  // An unknown name must give the standard error, by which script clients tell a missing member
  // from a failed call.
  EXPECT_EQ(disp_->GetIDsOfNames(IID_NULL, &bad, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNNAME);

  UINT count = 0;
  EXPECT_EQ(disp_->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ITypeInfo* info = nullptr;
  ASSERT_EQ(disp_->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_TRUE(IsEqualGUID(attr->guid, IID_IKivComEngine));
  // The attribute block belongs to the type info that supplied it, so it goes back before that
  // object is released.
  info->ReleaseTypeAttr(attr);
  info->Release();
  // A count of 1 makes 0 the sole valid index, so 1 is already out of range.
  EXPECT_EQ(disp_->GetTypeInfo(1, LOCALE_USER_DEFAULT, &info), DISP_E_BADINDEX);
}

TEST_F(LateBoundTest, SameResultsAsTheVtable) {
  VARIANT r;
  VariantInit(&r);
  ASSERT_EQ(Call(IdOf(L"Version"), DISPATCH_PROPERTYGET, nullptr, 0, &r), S_OK);
  EXPECT_EQ(r.vt, VT_I4);
  EXPECT_EQ(r.lVal, 257);

  VARIANT arg;
  arg.vt = VT_BSTR;
  arg.bstrVal = SysAllocString(L"C:\\Prog\\config");
  EXPECT_EQ(Call(IdOf(L"SetConfigRoot"), DISPATCH_METHOD, &arg, 1, nullptr), S_OK);
  // The caller keeps ownership of its arguments across the call. Clearing frees the string and
  // empties the variant, which makes it ready for the next value.
  VariantClear(&arg);

  arg.vt = VT_BSTR;
  arg.bstrVal = SysAllocString(L"C:\\Prog\\Kiv.exe");
  EXPECT_EQ(Call(IdOf(L"HostAppPath"), DISPATCH_PROPERTYPUT, &arg, 1, nullptr), S_OK);
  VariantClear(&arg);

  VariantInit(&r);
  // The getter's own failure code has to come through the dispatch layer unchanged, just as a
  // vtable caller would see it.
  EXPECT_EQ(Call(IdOf(L"HostAppPath"), DISPATCH_PROPERTYGET, nullptr, 0, &r), E_NOTIMPL);

  arg.vt = VT_I4;
  arg.lVal = 2;
  VARIANT unit;
  VariantInit(&unit);
  // CreateUnit's out-parameter is not retval: pass it by reference.
  IUnit* out = nullptr;
  // IDispatch takes arguments in reverse order: args[0] is the out-pointer, the last parameter,
  // and args[1] is the kind, here the refused value 2.
  VARIANT args[2];
  args[0].vt = VT_BYREF | VT_DISPATCH;
  args[0].ppdispVal = reinterpret_cast<IDispatch**>(&out);
  args[1] = arg;
  EXPECT_EQ(Call(IdOf(L"CreateUnit"), DISPATCH_METHOD, args, 2, nullptr), E_FAIL);
  EXPECT_EQ(out, nullptr);

  VariantInit(&r);
  ASSERT_EQ(Call(IdOf(L"ScreenSaverDisabled"), DISPATCH_PROPERTYGET, nullptr, 0, &r), S_OK);
  // The vtable getter serves as the reference value, so the check holds whichever way the system's
  // flag is set.
  LONG direct = -1;
  ASSERT_EQ(engine_->get_ScreenSaverDisabled(&direct), S_OK);
  EXPECT_EQ(r.lVal, direct);
}

}  // namespace
