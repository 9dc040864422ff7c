// The language objects as a client process uses them: the root object's
// HostAppPath loads the language files beside the program, Localizer objects
// (early and late bound) switch the language and translate, ConfigManager
// accepts its calls, CheckPathValid prepares folders.
#include <windows.h>
#include <oleauto.h>
#include <ocidl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "kivcore.h"
#include "com_testing.h"

namespace {

using kiv::test::Bstr;
using kiv::test::LateBound;
using kiv::test::Narrow;
using kiv::test::RefCount;
using kiv::test::Sentinel;
namespace fs = std::filesystem;

// Binary mode keeps CR LF and single code page bytes exactly as stored, which the searches for
// "\r\n" below depend on. A file that can't be opened reads as an empty string, so such a search
// then fails instead of throwing.
std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// An ofstream creates no folders, so the parents are made first; this is how "locales" comes into
// being in a fresh ProgramFolderCopy. An existing file is replaced, not appended to.
void WriteAll(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << bytes;
}

// The program folder the build fills: "bin" beside the tests' folder.
fs::path ProgramFolder() {
  char buf[MAX_PATH] = {};
  // A null module handle names the running test program. The first parent_path drops the file name
  // and the second its folder: C:\out\tests\t.exe gives C:\out\bin.
  GetModuleFileNameA(nullptr, buf, MAX_PATH);
  return fs::path(buf).parent_path().parent_path() / "bin";
}

// A program folder of our own: "Kiv.exe" (never run), the shipped "locales"
// and an empty "config".
class ProgramFolderCopy {
 public:
  ProgramFolderCopy() {
    char tmp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, tmp);
    // The process id and tick count keep the folders of two test processes running at the same
    // time apart.
    root_ = fs::path(tmp) / ("kivloc-" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(GetTickCount()));
    fs::create_directories(root_ / "config");
    // The files are copied because the engine writes into them: the unload test at the end finds a
    // new [NotFound] section in Francais.loc. Working on a copy keeps the shipped files unchanged
    // for the next run.
    for (auto& e : fs::directory_iterator(ProgramFolder() / "locales"))
      WriteAll(root_ / "locales" / e.path().filename(), ReadAll(e.path()));
  }
  ~ProgramFolderCopy() {
    std::error_code ec;
    // The overload with an error code doesn't throw for a file that can't be deleted; an exception
    // leaving a destructor would end the whole test program.
    fs::remove_all(root_, ec);
  }
  // With the default argument the result is the root with a trailing separator.
  std::string Path(const char* rel = "") const { return (root_ / rel).string(); }
  fs::path root() const { return root_; }

 private:
  fs::path root_;
};

// Each test gets its own folder, engine and localizer. The folder is a plain member, so it exists
// before SetUp and is deleted only after TearDown, when the engine has already let go of it.
class LocalizerTest : public kiv::test::ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    ASSERT_EQ(CoCreateInstance(CLSID_KivComEngine, nullptr, CLSCTX_INPROC_SERVER, IID_IKivComEngine,
                               reinterpret_cast<void**>(&engine_)),
              S_OK);
    // The config root is set before the host path because put_HostAppPath is the call that applies
    // the Locale setting of common.ini (see LocaleByNameInCommonIni). In the other order the first
    // load would not yet look in this test's folder.
    ASSERT_EQ(engine_->SetConfigRoot(Bstr((folder_.Path("config") + "\\").c_str())), S_OK);
    ASSERT_EQ(engine_->put_HostAppPath(Bstr(folder_.Path("Kiv.exe").c_str())), S_OK);
    ASSERT_EQ(engine_->get_Localizer(&loc_), S_OK);
  }
  void TearDown() override {
    // TearDown also runs after a failed ASSERT in SetUp, so either pointer may still be null here.
    if (loc_) {
      // The current language belongs to the list that the localizers share, not to loc_, so
      // releasing the object would not reset it. Going back to index 0 keeps a test's choice from
      // reaching the next one.
      loc_->put_CurrentLocaleIndex(0);
      // A count of 0 proves that the test gave back every reference it took; a leak in any test of
      // this fixture shows up here.
      EXPECT_EQ(loc_->Release(), 0u);
    }
    if (engine_) {
      // Leave the process with English only, reading nothing of ours.
      engine_->put_HostAppPath(Bstr((folder_.Path("none") + "\\Kiv.exe").c_str()));
      EXPECT_EQ(engine_->Release(), 0u);
    }
    ComTest::TearDown();
  }
  std::wstring Localize(LONG id, const char* def) {
    BSTR out = nullptr;
    EXPECT_EQ(loc_->Localize(id, Bstr(def), &out), S_OK);
    // A null result and an empty one both become L"", so callers of this helper can't tell them
    // apart.
    std::wstring s = out ? std::wstring(out, SysStringLen(out)) : L"";
    SysFreeString(out);
    return s;
  }
  std::wstring Name(LONG index) {
    BSTR out = Sentinel<BSTR>();
    // S_OK is expected for an index outside the list too; the tests recognise that case by the
    // empty name.
    EXPECT_EQ(loc_->get_LocaleName(index, &out), S_OK);
    std::wstring s(out, SysStringLen(out));
    SysFreeString(out);
    return s;
  }
  ProgramFolderCopy folder_;
  IKivComEngine* engine_ = nullptr;
  ILocalizer* loc_ = nullptr;
};

TEST_F(LocalizerTest, InterfacesAndReferenceCounts) {
  // Each row gives an interface, a label for messages and the result QueryInterface must return,
  // so refusals are checked as well as grants.
  kiv::test::ExpectInterfaces(loc_, {
      {&IID_IUnknown, "IUnknown", S_OK},
      {&IID_IDispatch, "IDispatch", S_OK},
      {&IID_ILocalizer, "ILocalizer", S_OK},
      {&IID_IConnectionPointContainer, "IConnectionPointContainer", E_NOINTERFACE},
      {&IID_IConfigManager, "IConfigManager", E_NOINTERFACE},
  });
  // Every read makes a new object over the same list.
  ILocalizer* other = nullptr;
  ASSERT_EQ(engine_->get_Localizer(&other), S_OK);
  EXPECT_NE(other, loc_);
  EXPECT_EQ(RefCount(other), 1u);
  // Index 2 is set through loc_ and read through the other object, which works only if both share
  // one state. Starting seen at -1 keeps an unwritten out parameter from passing.
  ASSERT_EQ(loc_->put_CurrentLocaleIndex(2), S_OK);
  LONG seen = -1;
  EXPECT_EQ(other->get_CurrentLocaleIndex(&seen), S_OK);
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(other->Release(), 0u);
  // The class is made only inside the engine.
  IUnknown* none = Sentinel<IUnknown*>();
  // REGDB_E_CLASSNOTREG is COM's own answer when it finds no registration for the class. A
  // registered class that its library refused to make would give CLASS_E_CLASSNOTAVAILABLE
  // instead.
  EXPECT_EQ(CoCreateInstance(CLSID_Localizer, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&none)),
            REGDB_E_CLASSNOTREG);
}

TEST_F(LocalizerTest, ListsTheShippedLanguagesInNameOrder) {
  LONG count = 0;
  ASSERT_EQ(loc_->get_LocalesCount(&count), S_OK);
  ASSERT_EQ(count, 3);
  // English has index 0 although Deutsch sorts before it; only the languages after it are in name
  // order. It needs no file either, as the count of 1 in
  // BareHostPathReadsLocalesOfTheCurrentFolder shows.
  EXPECT_EQ(Name(0), L"English");
  EXPECT_EQ(Name(1), L"Deutsch");
  EXPECT_EQ(Name(2), L"Fran\u00e7ais");
  // With three languages 3 is the first index past the end. Both 3 and -1 give an empty name
  // rather than an error.
  EXPECT_EQ(Name(3), L"");
  EXPECT_EQ(Name(-1), L"");
  LONG current = -1;
  EXPECT_EQ(loc_->get_CurrentLocaleIndex(&current), S_OK);
  EXPECT_EQ(current, 0);
}

TEST_F(LocalizerTest, SwitchesAndTranslates) {
  // With English current the caller's default text comes back. The same id and default give the
  // German text once index 1 is set, so the id selects the translation.
  EXPECT_EQ(Localize(10, "WriteConfig method call failed"), L"WriteConfig method call failed");
  ASSERT_EQ(loc_->put_CurrentLocaleIndex(1), S_OK);
  EXPECT_EQ(Localize(10, "WriteConfig method call failed"), L"Aufruf der Methode WriteConfig fehlgeschlagen");
  // Ids that no shipped language file holds.
  EXPECT_EQ(Localize(9998, "Engine created"), L"Engine created");
  EXPECT_EQ(Localize(9999, nullptr), L"") << "a null default is the empty string";
  BSTR help = Sentinel<BSTR>();
  EXPECT_EQ(loc_->get_HelpFile(&help), S_OK);
  // SysStringLen is 0 for a null BSTR as well, so this accepts either form of "no help file".
  EXPECT_EQ(SysStringLen(help), 0u);
  SysFreeString(help);
  ASSERT_EQ(loc_->put_CurrentLocaleIndex(2), S_OK);
  // The accented letter checks that text from a language file arrives as the right UTF-16
  // character, which plain ASCII entries would not show.
  EXPECT_EQ(Localize(19, "...Fail"), L"...\u00e9chec");
  // Out of range: nothing changes.
  for (LONG bad : {-1L, 3L, 1000L}) {
    // The setter reports S_OK even for an index it ignores, so a client has to read the index back
    // to learn whether it took. The loop starts from 2, not 0, so a fall back to English would be
    // noticed.
    EXPECT_EQ(loc_->put_CurrentLocaleIndex(bad), S_OK) << bad;
    LONG current = -1;
    EXPECT_EQ(loc_->get_CurrentLocaleIndex(&current), S_OK);
    EXPECT_EQ(current, 2) << bad;
  }
}

TEST_F(LocalizerTest, NullOutPointers) {
  EXPECT_EQ(loc_->get_CurrentLocaleIndex(nullptr), E_POINTER);
  EXPECT_EQ(loc_->get_LocalesCount(nullptr), E_POINTER);
  // The id and default are valid here, so the null result pointer is the one thing that can cause
  // E_POINTER.
  EXPECT_EQ(loc_->Localize(1, Bstr("x"), nullptr), E_POINTER);
  EXPECT_EQ(loc_->get_LocaleName(0, nullptr), E_POINTER);
  EXPECT_EQ(loc_->get_HelpFile(nullptr), E_POINTER);
}

TEST_F(LocalizerTest, LocaleByNameInCommonIni) {
  // The literal is split because a hex escape takes every hex digit that follows: "\xe7ais" would
  // read the "a" as part of the number. The byte E7 is the c with cedilla in the Western Windows
  // code page.
  WriteAll(folder_.root() / "config" / "common.ini", "[Settings]\r\nLocale=Fran\xe7" "ais\r\n");
  // Setting the path again, even to the same value, loads the languages and the setting anew. The
  // existing loc_ sees the result: the name in the file has become index 2.
  ASSERT_EQ(engine_->put_HostAppPath(Bstr(folder_.Path("Kiv.exe").c_str())), S_OK);
  LONG current = -1;
  EXPECT_EQ(loc_->get_CurrentLocaleIndex(&current), S_OK);
  EXPECT_EQ(current, 2);
}

TEST_F(LocalizerTest, BareHostPathReadsLocalesOfTheCurrentFolder) {
  char old[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, old);
  // The current folder belongs to the whole process. Until it is put back below the checks are
  // EXPECT, not ASSERT, so a failure can't skip the restore; Windows also can't delete a folder
  // while it is current.
  ASSERT_TRUE(SetCurrentDirectoryA(folder_.Path().c_str()));
  EXPECT_EQ(engine_->put_HostAppPath(Bstr("Kiv.exe")), S_OK);
  LONG count = 0;
  EXPECT_EQ(loc_->get_LocalesCount(&count), S_OK);
  EXPECT_EQ(count, 3);
  SetCurrentDirectoryA(old);
  // A folder without language files leaves English alone.
  EXPECT_EQ(engine_->put_HostAppPath(Bstr((folder_.Path("config") + "\\Kiv.exe").c_str())), S_OK);
  EXPECT_EQ(loc_->get_LocalesCount(&count), S_OK);
  EXPECT_EQ(count, 1);
}

// The whole road late bound, as a script host would walk it.
TEST_F(LocalizerTest, LateBoundClientSwitchesLanguage) {
  IDispatch* engine_disp = nullptr;
  ASSERT_EQ(engine_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&engine_disp)), S_OK);
  VARIANT loc;
  VariantInit(&loc);
  // The returned VARIANT owns one reference to the localizer. It is given back by the Release at
  // the end of the test instead of VariantClear, so that the count can be checked.
  ASSERT_EQ(LateBound(engine_disp).Call(L"Localizer", DISPATCH_PROPERTYGET, nullptr, 0, &loc), S_OK);
  engine_disp->Release();
  ASSERT_EQ(loc.vt, VT_DISPATCH);
  // The wrapper keeps no reference of its own: the last Release expects 0 while l still exists.
  // The object must therefore outlive the wrapper's calls.
  LateBound l(loc.pdispVal);

  VARIANT v;
  v.vt = VT_I4;
  v.lVal = 1;
  EXPECT_EQ(l.Call(L"CurrentLocaleIndex", DISPATCH_PROPERTYPUT, &v, 1, nullptr), S_OK);
  VARIANT r;
  VariantInit(&r);
  ASSERT_EQ(l.Call(L"CurrentLocaleIndex", DISPATCH_PROPERTYGET, nullptr, 0, &r), S_OK);
  EXPECT_EQ(r.vt, VT_I4);
  EXPECT_EQ(r.lVal, 1);

  // LocaleName takes its index as an argument of the property get.
  v.lVal = 1;
  // The VARIANT last held a VT_I4, which owns nothing, so it can be initialised again without
  // being cleared. After the next call it holds a string, which does need VariantClear.
  VariantInit(&r);
  ASSERT_EQ(l.Call(L"LocaleName", DISPATCH_PROPERTYGET, &v, 1, &r), S_OK);
  ASSERT_EQ(r.vt, VT_BSTR);
  EXPECT_EQ(Narrow(r.bstrVal), "Deutsch");
  VariantClear(&r);

  // Localize(Id, Default, [out] Localized): arguments in reverse order.
  BSTR out = nullptr;
  VARIANT args[3];
  // IDispatch takes arguments last first, so element 0 is the out parameter. VT_BYREF makes the
  // server store the new string straight into out, which the test then frees itself.
  args[0].vt = VT_BYREF | VT_BSTR;
  args[0].pbstrVal = &out;
  args[1].vt = VT_BSTR;
  args[1].bstrVal = SysAllocString(L"ReadConfig method call failed");
  args[2].vt = VT_I4;
  args[2].lVal = 11;
  ASSERT_EQ(l.Call(L"Localize", DISPATCH_METHOD, args, 3, nullptr), S_OK);
  EXPECT_EQ(Narrow(out), "Aufruf der Methode ReadConfig fehlgeschlagen");
  SysFreeString(out);
  SysFreeString(args[1].bstrVal);
  EXPECT_EQ(loc.pdispVal->Release(), 0u);
}

TEST_F(LocalizerTest, CheckPathValidCreatesTheFolders) {
  // The last part of the path is taken as a file name: for rec\a b\c\film.mpeg the folders rec, "a
  // b" and c are made, three levels in one call, and film.mpeg is not.
  std::string file = folder_.Path("rec") + "\\a b\\c\\film.mpeg";
  EXPECT_EQ(engine_->CheckPathValid(Bstr(file.c_str())), S_OK);
  EXPECT_TRUE(fs::is_directory(folder_.root() / "rec" / "a b" / "c"));
  EXPECT_FALSE(fs::exists(folder_.root() / "rec" / "a b" / "c" / "film.mpeg"));
}

TEST_F(LocalizerTest, ConfigManagerAcceptsAndDoesNothing) {
  IConfigManager* cm = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_ConfigManager, nullptr, CLSCTX_INPROC_SERVER, IID_IConfigManager,
                             reinterpret_cast<void**>(&cm)),
            S_OK);
  EXPECT_EQ(RefCount(cm), 1u);
  EXPECT_EQ(cm->SaveString(Bstr("Settings"), Bstr("Key"), Bstr("Value")), S_OK);
  EXPECT_EQ(cm->SaveLong(Bstr("Settings"), Bstr("Key"), 5), S_OK);
  BSTR s = Sentinel<BSTR>();
  EXPECT_EQ(cm->LoadString(Bstr("Settings"), Bstr("Key"), &s), S_OK);
  // The sentinel must still be there: the call succeeds without touching its out parameter. A
  // client has to initialise the variable itself, as it may not be set on S_OK.
  EXPECT_EQ(s, Sentinel<BSTR>());
  LONG n = 0x5A5A;
  EXPECT_EQ(cm->LoadLong(Bstr("Settings"), Bstr("Key"), &n), S_OK);
  EXPECT_EQ(n, 0x5A5A);
  EXPECT_EQ(cm->LoadString(nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(cm->LoadLong(nullptr, nullptr, nullptr), S_OK);
  // Line breaks are the one thing the object refuses. In an INI file "a\n[Evil]" would become the
  // value "a" followed by a new section header, so CR and LF are rejected in section, key and
  // value alike.
  struct Case {
    const char* label;
    const char* section;
    const char* key;
    const char* value;
  } refused[] = {
      {"LF in value", "Settings", "Key", "a\n[Evil]"},
      {"CR in value", "Settings", "Key", "a\r"},
      {"CR LF in key", "Settings", "Key\r\nX", "v"},
      {"LF in section", "Set\ntings", "Key", "v"},
  };
  for (const Case& c : refused)
    EXPECT_EQ(cm->SaveString(Bstr(c.section), Bstr(c.key), Bstr(c.value)), E_INVALIDARG) << c.label;
  EXPECT_EQ(cm->SaveLong(Bstr("S"), Bstr("K\n"), 1), E_INVALIDARG);
  // Neither the accepted nor the refused calls may leave a file in the config folder.
  EXPECT_TRUE(fs::is_empty(folder_.root() / "config"));
  EXPECT_EQ(cm->Release(), 0u);

  // Aggregated: only IUnknown may be asked for.
  struct Outer : IUnknown {
    STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
  } outer;
  IUnknown* inner = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_ConfigManager, &outer, CLSCTX_INPROC_SERVER, IID_IConfigManager,
                             reinterpret_cast<void**>(&inner)),
            CLASS_E_NOAGGREGATION);
  ASSERT_EQ(CoCreateInstance(CLSID_ConfigManager, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&inner)),
            S_OK);
  IConfigManager* through = nullptr;
  // The reference this call adds is counted on the outer object, so the inner count stays at 1.
  // The interface pointer doesn't keep the inner object alive and must not be used after inner is
  // released.
  ASSERT_EQ(inner->QueryInterface(IID_IConfigManager, reinterpret_cast<void**>(&through)), S_OK);
  // The interface's IUnknown is the outer object's (whose fake counts stay
  // fixed); the inner unknown holds the object's only reference.
  EXPECT_EQ(through->AddRef(), 2u);
  EXPECT_EQ(through->Release(), 1u);
  EXPECT_EQ(inner->Release(), 0u);
}

// The current language is written to common.ini when the engine library
// unloads, which COM does at the end of the client's last apartment.
TEST(LocalizerUnload, ChangedLanguageIsStoredWhenTheLibraryUnloads) {
  ProgramFolderCopy folder;
  // S_OK, not S_FALSE, means COM was not yet initialised on this thread. Only then is the
  // CoUninitialize below the closing one, and only then can the library unload.
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  IKivComEngine* engine = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_KivComEngine, nullptr, CLSCTX_INPROC_SERVER, IID_IKivComEngine,
                             reinterpret_cast<void**>(&engine)),
            S_OK);
  engine->SetConfigRoot(Bstr(folder.Path("config").c_str()));
  engine->put_HostAppPath(Bstr(folder.Path("Kiv.exe").c_str()));
  ILocalizer* loc = nullptr;
  ASSERT_EQ(engine->get_Localizer(&loc), S_OK);
  loc->put_CurrentLocaleIndex(2);
  BSTR out = nullptr;
  // The French file has no entry for id 1042, so the default is used and the miss is remembered
  // for the [NotFound] section checked at the end.
  loc->Localize(1042, Bstr("Engine created"), &out);
  SysFreeString(out);
  loc->Release();
  engine->Release();
  EXPECT_FALSE(fs::exists(folder.root() / "config" / "common.ini")) << "written only at unload";
  CoUninitialize();
  // This is an ASSERT because both files are written during unload; with the library still loaded
  // the checks below would only fail for a second, misleading reason.
  ASSERT_EQ(GetModuleHandleA("Kivcore.dll"), nullptr) << "COM kept the library loaded";
  // The setting is stored as the index, although a language name is accepted when it is read.
  EXPECT_NE(ReadAll(folder.root() / "config" / "common.ini").find("[Settings]\r\nLocale=2\r\n"),
            std::string::npos);
  EXPECT_NE(ReadAll(folder.root() / "locales" / "Francais.loc").find("[NotFound]\r\n1042=Engine created\r\n"),
            std::string::npos);
}

}  // namespace
