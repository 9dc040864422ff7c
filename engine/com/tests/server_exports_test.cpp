// The four server exports, called on the module as COM's loader calls them.
#include <windows.h>
#include <unknwn.h>

#include <gtest/gtest.h>

#include "kivcore.h"
#include "com_testing.h"

namespace {

using GetClassObjectFn = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
using CanUnloadFn = HRESULT(WINAPI*)();

// Loads the library directly and calls its exports through pointers. The fixture's own module
// reference keeps those pointers valid until TearDown, whatever DllCanUnloadNow answers.
class ServerExportsTest : public kiv::test::ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    module_ = LoadLibraryA("Kivcore.dll");
    ASSERT_NE(module_, nullptr);
    // The step through void* avoids a direct cast between two unrelated function pointer types,
    // which compilers warn about.
    get_class_ = reinterpret_cast<GetClassObjectFn>(reinterpret_cast<void*>(GetProcAddress(module_, "DllGetClassObject")));
    can_unload_ = reinterpret_cast<CanUnloadFn>(reinterpret_cast<void*>(GetProcAddress(module_, "DllCanUnloadNow")));
    ASSERT_NE(get_class_, nullptr);
    ASSERT_NE(can_unload_, nullptr);
    // These two are only looked up, not called, because calling them would change the registry for
    // the other tests.
    for (const char* name : {"DllRegisterServer", "DllUnregisterServer"})
      EXPECT_NE(GetProcAddress(module_, name), nullptr) << name;
  }
  void TearDown() override {
    // The library is released while COM is still set up; ComTest's TearDown comes last, mirroring
    // SetUp.
    if (module_) FreeLibrary(module_);
    ComTest::TearDown();
  }
  HMODULE module_ = nullptr;
  GetClassObjectFn get_class_ = nullptr;
  CanUnloadFn can_unload_ = nullptr;
};

TEST_F(ServerExportsTest, FactoriesOnlyForCreatableClasses) {
  struct Case {
    const char* label;
    const CLSID* clsid;
    HRESULT expected;
  } cases[] = {
      {"KivComEngine", &CLSID_KivComEngine, S_OK},
      {"WebEPG", &CLSID_WebEPG, S_OK},
      {"ChannelsList (a client may make one)", &CLSID_ChannelsList, S_OK},
      {"Recorder (made only inside the engine)", &CLSID_Recorder, CLASS_E_CLASSNOTAVAILABLE},
      {"Burner (no factory)", &CLSID_Burner, CLASS_E_CLASSNOTAVAILABLE},
      {"DiskWriters (not in the class table)", &CLSID_DiskWriters, CLASS_E_CLASSNOTAVAILABLE},
      {"unknown", &IID_IKivComEngine, CLASS_E_CLASSNOTAVAILABLE},
  };
  for (const Case& c : cases) {
    // The pointer starts as a sentinel, so the check for null in the failing cases proves that the
    // export cleared it. The "unknown" row passes an interface id, which no class uses as its
    // CLSID.
    IClassFactory* f = kiv::test::Sentinel<IClassFactory*>();
    EXPECT_EQ(get_class_(*c.clsid, IID_IClassFactory, reinterpret_cast<void**>(&f)), c.expected) << c.label;
    if (c.expected == S_OK) {
      ASSERT_NE(f, nullptr);
      f->Release();
    } else {
      EXPECT_EQ(f, nullptr) << c.label;
    }
  }
  EXPECT_EQ(get_class_(CLSID_KivComEngine, IID_IClassFactory, nullptr), E_POINTER);
}

TEST_F(ServerExportsTest, CanUnloadOnlyWhenNothingIsAlive) {
  // The counts start at zero only if nothing made earlier in this process is still alive, so
  // everything below rests on this check.
  ASSERT_EQ(can_unload_(), S_OK);
  IClassFactory* f = nullptr;
  ASSERT_EQ(get_class_(CLSID_KivComEngine, IID_IClassFactory, reinterpret_cast<void**>(&f)), S_OK);
  EXPECT_EQ(can_unload_(), S_FALSE) << "a factory is alive";

  IKivComEngine* engine = nullptr;
  ASSERT_EQ(f->CreateInstance(nullptr, IID_IKivComEngine, reinterpret_cast<void**>(&engine)), S_OK);
  IUnknown* none = kiv::test::Sentinel<IUnknown*>();
  // The factory has to make an object before it can be asked for an unsupported interface. Were
  // that object not destroyed again, the S_OK at the end would not be reached.
  EXPECT_EQ(f->CreateInstance(nullptr, IID_IClassFactory, reinterpret_cast<void**>(&none)), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  // The lock is meant to outlive the factory that set it: f is released next, and after the engine
  // is gone too the lock alone still gives S_FALSE.
  EXPECT_EQ(f->LockServer(TRUE), S_OK);
  f->Release();
  EXPECT_EQ(can_unload_(), S_FALSE) << "an object and a lock are alive";
  EXPECT_EQ(engine->Release(), 0u);
  EXPECT_EQ(can_unload_(), S_FALSE) << "the lock is held";

  ASSERT_EQ(get_class_(CLSID_KivComEngine, IID_IClassFactory, reinterpret_cast<void**>(&f)), S_OK);
  // A different factory object undoes the lock, which shows that locks are counted for the module
  // and not for each factory.
  EXPECT_EQ(f->LockServer(FALSE), S_OK);
  f->Release();
  EXPECT_EQ(can_unload_(), S_OK);
}

}  // namespace
