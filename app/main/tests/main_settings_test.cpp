// The main window's settings without the engine: the small rules, the theme
// kept across runs, the manual a language file names, the CD-ROM filter
// check against registry fixtures, and the launcher link with the real
// Kivstart.exe.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <fstream>
#include <functional>
#include <vector>

#include "app/components/globals.h"
#include "app/components/tests/test_app.h"
#include "app/main/main_window.h"
#include "app/main/settings_rules.h"
#include "app/main/tests/start_actions_off.h"
#include "app/main/tests/test_paths.h"
#include "kiv_names.h"

namespace kiv::app {
namespace {

using test::BinFolder;
using test::Env;
using test::WindowsPath;

// A file that cannot be opened reads as an empty string. The manual test relies on this: an empty
// result means the opener has not written its log yet.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Checks cond about every 50 ms. The unsigned subtraction keeps the elapsed time right even when
// the tick count wraps round to zero, and the check after the loop catches a condition that came
// true during the last sleep.
bool WaitFor(const std::function<bool()>& cond, DWORD ms) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(50))
    if (cond()) return true;
  return cond();
}

// One registry value saved at construction and put back (or removed) at
// destruction; the key is made when missing.
class SavedValue {
 public:
  // key and name are kept as pointers, not copied, so they must outlive the object.
  SavedValue(HKEY root, const char* key, const char* name) : root_(root), path_(key), name_(name) {
    DWORD disposition = 0;
    RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, &disposition);
    made_ = disposition == REG_CREATED_NEW_KEY;
    DWORD size = 0;
    // The first query passes no buffer and only learns the type and size; the second, after the
    // resize, fetches the bytes. A value that does not exist leaves had_ false, so the destructor
    // deletes instead of restoring.
    had_ = RegQueryValueExA(key_, name, nullptr, &type_, nullptr, &size) == ERROR_SUCCESS;
    bytes_.resize(size);
    if (had_) RegQueryValueExA(key_, name, nullptr, &type_, bytes_.data(), &size);
  }
  // The value is put back while key_ is still open; only then is the key closed and, if the
  // constructor made it, deleted by its path.
  ~SavedValue() {
    if (had_) RegSetValueExA(key_, name_, 0, type_, bytes_.data(), DWORD(bytes_.size()));
    else RegDeleteValueA(key_, name_);
    RegCloseKey(key_);
    if (made_) RegDeleteKeyA(root_, path_);  // a key the test made goes again
  }
  // The stored length is exactly bytes.size(), so the caller must include the terminating zeros
  // that REG_SZ and REG_MULTI_SZ data carry.
  void Set(DWORD type, const std::string& bytes) {
    RegSetValueExA(key_, name_, 0, type, reinterpret_cast<const BYTE*>(bytes.data()), DWORD(bytes.size()));
  }
  void Remove() { RegDeleteValueA(key_, name_); }

 private:
  HKEY root_;
  const char* path_;
  const char* name_;
  HKEY key_ = nullptr;
  bool had_ = false, made_ = false;
  DWORD type_ = 0;
  std::vector<BYTE> bytes_;
};

TEST(SettingsRules, ProgramFolderFileNames) {
  // The rule takes relative names only, and both slashes count as separators. A part that is
  // exactly .. is refused wherever it stands, while a..b.pdf passes because its dots are inside a
  // name. A colon is refused too: C:x.pdf would follow drive C's current folder.
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {
      {"kiv_de.pdf", true},        {"docs\\kiv_de.pdf", true}, {"docs/kiv_de.pdf", true},
      {"", false},                 {"..\\x.exe", false},       {"docs\\..\\..\\x.pdf", false},
      {"../x.pdf", false},         {"C:\\x.pdf", false},       {"C:x.pdf", false},
      {"\\\\server\\x.pdf", false}, {"\\x.pdf", false},        {"/x.pdf", false},
      {"kiv.pdf:stream", false},   {"..", false},              {"a..b.pdf", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsProgramFolderFileName(c.name), c.ok) << c.name;
}

TEST(SettingsRules, FilterNamesAndDiskTime) {
  // The literal has 14 written characters plus its implicit zero, so sizeof is 15 and 14 are
  // passed. Each zero turns into a blank and letters into lower case, which is why the expected
  // text ends in two blanks.
  const unsigned char filters[] = "PxHelp20\0PFC\0\0";
  EXPECT_EQ(FilterNamesText(filters, sizeof filters - 1), "pxhelp20 pfc  ");
  EXPECT_EQ(FilterNamesText(filters, 0), "");
  // Milliseconds are cut down to whole seconds: 999 gives 0, and 5400000 is 5400 s, or 1 h 30 min.
  // Negative times show as zero, and hours do not wrap at a day, so 360000 s reads 100:00:00.
  struct Case {
    long ms;
    const char* text;
  } cases[] = {{5400000, "01:30:00"}, {0, "00:00:00"}, {-5, "00:00:00"}, {999, "00:00:00"},
               {3599000, "00:59:59"}, {360000000, "100:00:00"}};
  for (const Case& c : cases) EXPECT_EQ(DiskTimeText(c.ms), c.text) << c.ms;
}

class MainSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::InitApp();
    ProgramFolder = BinFolder();
    main = new TfKivMain(nullptr);
  }
  void TearDown() override {
    delete main;
    ProgramFolder.clear();
  }
  TfKivMain* main;
};

TEST_F(MainSettingsTest, TheThemeComesBackFromItsIndexOrItsFile) {
  skins::ThemeList& themes = skins::ThemeList::Instance();
  main->LoadThemes();
  ASSERT_GE(themes.Count(), 1 + 3) << "the built-in theme and the program's three";
  // Also serves below as the first index past the list, since valid ones run from 0 to listed - 1.
  const int listed = themes.Count();
  main->LoadThemes();
  EXPECT_EQ(themes.Count(), listed) << "a second load starts from an empty list";
  TRegistryEx reg;
  ASSERT_TRUE(reg.OpenKey("Software\\Brindlecast\\KivSettingsTest", true));
  // Three of the cases start on a theme other than the expected one, so a load that did nothing
  // would fail them. The third expects the start theme to stay, because index listed names no
  // theme.
  struct Case {
    const char* what;
    int start, index;
    std::string file;
    int expect;
  } cases[] = {
      {"stored index", 0, 2, "", 2},
      {"a negative index counts as 0", 3, -5, "", 0},
      {"an index past the list leaves the theme", 1, listed, "", 1},
      {"a missing file: the index", 0, 3, ProgramFolder + "skins\\gone.kskn", 3},
  };
  for (const Case& c : cases) {
    themes.SetCurrent(c.start);
    reg.WriteInteger("ThemeIndex", c.index);
    reg.WriteString("ThemeFile", c.file);
    main->FormPlacementStateLoad(main->FormPlacement, reg);
    EXPECT_EQ(themes.CurrentIndex(), c.expect) << c.what;
  }
  std::vector<std::string> files = skins::ThemeFilesIn(ProgramFolder + "skins");
  ASSERT_FALSE(files.empty()) << "the shipped theme files";
  // Both the current theme and the stored index are 0, so only the stored file can move the
  // selection.
  themes.SetCurrent(0);
  reg.WriteString("ThemeFile", files[0]);
  reg.WriteInteger("ThemeIndex", 0);
  main->FormPlacementStateLoad(main->FormPlacement, reg);
  EXPECT_EQ(themes.CurrentFile(), files[0]) << "a stored file wins over the index";
  const int from_file = themes.CurrentIndex();
  EXPECT_NE(from_file, 0);

  main->FormPlacementStateSave(main->FormPlacement, reg);
  // The defaults ? and -1 come back only when a value is missing, so they cannot be mistaken for
  // saved ones.
  EXPECT_EQ(ReadStringDef(reg, "ThemeFile", "?"), files[0]);
  EXPECT_EQ(ReadIntegerDef(reg, "ThemeIndex", -1), from_file);
  EXPECT_FALSE(ReadBoolDef(reg, "FirstLaunch", true)) << "an exit ends the first launch";
  // Saving a list theme must overwrite the file name stored before. If files[0] stayed there, the
  // next load would pick it, since a file wins over the index.
  themes.SetCurrent(2);
  main->FormPlacementStateSave(main->FormPlacement, reg);
  EXPECT_EQ(ReadStringDef(reg, "ThemeFile", "?"), "") << "a list theme saves no file";
  EXPECT_EQ(ReadIntegerDef(reg, "ThemeIndex", -1), 2);

  reg.DeleteValue("FirstLaunch");
  main->FormPlacementStateLoad(main->FormPlacement, reg);
  EXPECT_TRUE(IsFirstLaunch) << "a missing FirstLaunch counts as true";
  reg.WriteInteger("FirstLaunch", 0);
  main->FormPlacementStateLoad(main->FormPlacement, reg);
  EXPECT_FALSE(IsFirstLaunch);
  reg.CloseKey();
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Brindlecast\\KivSettingsTest");
  // The theme list is shared by the whole process, so the selection goes back to 0 for later
  // tests.
  themes.SetCurrent(0);
}

// A localizer whose language file names a help file.
class HelpLocalizer : public ILocalizer {
 public:
  explicit HelpLocalizer(std::string help) : help_(std::move(help)) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch) && !IsEqualIID(riid, IID_ILocalizer))
      return E_NOINTERFACE;
    *ppv = static_cast<ILocalizer*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override { return --refs_; }  // lives on the test's stack
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP get_CurrentLocaleIndex(long*) override { return E_NOTIMPL; }
  STDMETHODIMP put_CurrentLocaleIndex(long) override { return E_NOTIMPL; }
  STDMETHODIMP get_LocalesCount(long*) override { return E_NOTIMPL; }
  STDMETHODIMP Localize(long, BSTR, BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP get_LocaleName(long, BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP get_HelpFile(BSTR* value) override {
    *value = ToBstr(help_);
    return S_OK;
  }

 private:
  std::string help_;
  // Starts at 1 for the stack object itself. Release only counts down and deletes nothing, since
  // the end of the block destroys the object.
  ULONG refs_ = 1;
};

TEST_F(MainSettingsTest, TheManualOpensOnlyFromTheProgramFolder) {
  // A program folder of its own with the English manual, a German one, and
  // a program one level up that a hostile language file points at.
  char tmp[MAX_PATH];
  GetTempPathA(MAX_PATH, tmp);
  // With the program folder one level below outer, ..\x.exe and ..\x.pdf name files that really
  // exist. A refusal therefore comes from the name itself and not from a missing file.
  const std::string outer = std::string(tmp) + "kiv_manual_test\\", folder = outer + "program\\";
  CreateDirectoryA(outer.c_str(), nullptr);
  CreateDirectoryA(folder.c_str(), nullptr);
  CopyFileA((BinFolder() + "kiv_en.pdf").c_str(), (folder + "kiv_en.pdf").c_str(), FALSE);
  std::ofstream(folder + "kiv_de.pdf") << "%PDF-1.4\n";
  std::ofstream(outer + "x.exe") << "MZ";
  std::ofstream(outer + "x.pdf") << "%PDF-1.4\n";
  ProgramFolder = folder;
  EXPECT_EQ(ReadAll(BinFolder() + "kiv_en.pdf").rfind("%PDF-1.4", 0), 0u) << "the build made the manual";

  // The test program associated with .pdf writes down what it was given.
  const std::string opened = outer + "opened.txt";
  // Set before anything is opened, because a child process inherits the environment as it is at
  // its start.
  SetEnvironmentVariableA("KIV_OPENED_LOG", opened.c_str());
  const std::string opener = WindowsPath(Env("KIV_TOOLS_DIR")) + "\\pdf_opener.exe";
  // The system's classes (Wine's own view of them takes no per-user
  // override): the association is changed for the test and put back.
  SavedValue association(HKEY_CLASSES_ROOT, ".pdf", "");
  // The length 11 is the ten letters of KivTestPdf plus the terminating zero, which has to be
  // stored too.
  association.Set(REG_SZ, std::string("KivTestPdf", 11));
  const std::string command = "\"" + opener + "\" \"%1\"";
  HKEY verb = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "KivTestPdf\\shell\\open\\command", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &verb, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(verb, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()), DWORD(command.size() + 1));
  RegCloseKey(verb);

  // The German manual lies inside the folder, so it is opened as named. Names that leave the
  // folder, a missing file and an empty name all fall back to the English manual.
  struct Case {
    const char* help;
    std::string expect;
  } cases[] = {
      {"kiv_de.pdf", folder + "kiv_de.pdf"},
      {"..\\x.exe", folder + "kiv_en.pdf"},
      {"..\\x.pdf", folder + "kiv_en.pdf"},
      {"missing.pdf", folder + "kiv_en.pdf"},
      {"", folder + "kiv_en.pdf"},
  };
  for (const Case& c : cases) {
    // Without this the previous case's log would end the wait at once and be checked in place of
    // the new one.
    DeleteFileA(opened.c_str());
    HelpLocalizer localizer(c.help);
    // gLocalizer is a plain pointer to an object on this block's stack, so it is cleared before
    // the block ends.
    gLocalizer = &localizer;
    main->sbHelpClick();
    gLocalizer = nullptr;
    ASSERT_TRUE(WaitFor([&] { return !ReadAll(opened).empty(); }, 10000)) << c.help << ": nothing was opened";
    // The wait ends at the first bytes; the pause gives the opener, a process of its own, time to
    // finish writing.
    Sleep(200);
    const std::string given = ReadAll(opened);
    EXPECT_NE(given.find(c.expect), std::string::npos) << c.help << " opened: " << given;
    EXPECT_EQ(given.find("x.exe"), std::string::npos) << given;
  }
  DeleteFileA((folder + "kiv_en.pdf").c_str());
  DeleteFileA(opened.c_str());
  main->OpenManual();
  // Nothing signals that no program was started, so the test waits a fixed time and then expects
  // the log to be still missing, which ReadAll reports as empty.
  Sleep(1500);
  EXPECT_TRUE(ReadAll(opened).empty()) << "without a manual nothing happens";

  // Deepest key first, because RegDeleteKey refuses a key that still has subkeys.
  for (const char* k : {"KivTestPdf\\shell\\open\\command", "KivTestPdf\\shell\\open", "KivTestPdf\\shell", "KivTestPdf"})
    RegDeleteKeyA(HKEY_CLASSES_ROOT, k);
}

constexpr char kCdromClass[] = "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E965-E325-11CE-BFC1-08002BE10318}";

TEST_F(MainSettingsTest, TheCdromFilterCheckStartsTheRepairOnlyWithoutPfc) {
  SavedValue filters(HKEY_LOCAL_MACHINE, kCdromClass, "LowerFilters");
  // The 1100 letters push PFC to offset 1101, past the 1022 bytes, so the case passes only if the
  // whole value is read and searched.
  const std::string long_list = std::string(1100, 'a') + std::string("\0PFC\0\0", 6);
  // Values carry explicit lengths because a string built from a plain literal would stop at the
  // first zero: 19 covers PxHelp20, redbook and the zeros after them. AspiState is set to 0 before
  // each check and must become 2 when pfc or the whole value is missing.
  struct Case {
    const char* what;
    bool present;
    std::string value;
    int state;
  } cases[] = {
      {"PxHelp20 and PFC in upper case", true, std::string("PxHelp20\0PFC\0\0", 15), 0},
      {"pfc alone", true, std::string("pfc\0\0", 5), 0},
      {"without pfc: the tool is missing", true, std::string("PxHelp20\0redbook\0\0", 19), 2},
      {"a missing value", false, "", 2},
      {"a list longer than 1022 bytes is read whole", true, long_list, 0},
  };
  for (const Case& c : cases) {
    if (c.present) filters.Set(REG_MULTI_SZ, c.value);
    else filters.Remove();
    AspiState = 0;
    main->CheckAspiDriver();
    EXPECT_EQ(AspiState, c.state) << c.what;
  }
  AspiState = 0;
}

BOOL CALLBACK CollectText(HWND h, LPARAM lp) {
  char t[512] = {};
  GetWindowTextA(h, t, sizeof t);
  *reinterpret_cast<std::string*>(lp) += std::string(t) + "\n";
  return TRUE;
}

// Kiv.exe as a user starts it, with the registry lacking the filter: the
// second message, with the caption Warning.
TEST(KivExeAspi, AFilterListWithoutPfcGivesTheSecondMessage) {
  SavedValue filters(HKEY_LOCAL_MACHINE, kCdromClass, "LowerFilters");
  filters.Set(REG_MULTI_SZ, std::string("PxHelp20\0\0", 10));
  test::StartActionsOff quiet;
  const std::string bin = BinFolder();
  std::string cmd = "\"" + bin + "Kiv.exe\"";
  STARTUPINFOA si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, bin.c_str(), &si, &pi));
  HWND box = nullptr;
  WaitFor(
      [&] {
        HWND h = nullptr;
        // Walks the top-level dialogs titled Warning and keeps one that belongs to the started
        // Kiv.exe, since another program may show a box of the same title.
        while ((h = FindWindowExA(nullptr, h, "#32770", "Warning"))) {
          DWORD pid = 0;
          GetWindowThreadProcessId(h, &pid);
          if (pid == pi.dwProcessId) box = h;
        }
        // An early end of the process also stops the wait; box is then null and the next check
        // fails without using up the 60 s.
        return box != nullptr || WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0;
      },
      60000);
  ASSERT_NE(box, nullptr) << "no warning box";
  std::string text;
  // The message is the text of a child control, not of the box itself, so the texts of all
  // children are gathered and searched.
  EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&text));
  EXPECT_NE(text.find("KIV ASPI driver is damaged. Please reinstall KIV."), std::string::npos) << text;
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  HWND main = nullptr;
  WaitFor([&] { return (main = FindWindowA(KIV_MAIN_WINDOW_CLASS, "KIV")) != nullptr; }, 20000);
  if (main) PostMessageA(main, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
}

TEST_F(MainSettingsTest, EnablingTheSchedulerMakesTheShortcutAndStartsTheLauncher) {
  // The launcher is found by its title alone, so one already running would answer in place of the
  // one this test starts.
  ASSERT_EQ(FindWindowA(nullptr, KIV_LAUNCHER_WINDOW_TITLE), nullptr) << "a launcher runs already";
  SavedValue enabled(HKEY_LOCAL_MACHINE, KIV_HKLM_KEY, KIV_VALUE_SCHEDULER_ENABLED);
  // The launcher finds the main program where the installer recorded it.
  SavedValue installed(HKEY_LOCAL_MACHINE, KIV_HKLM_KEY, KIV_VALUE_APPLICATION_PATH);
  const std::string kiv = BinFolder() + "Kiv.exe";
  installed.Set(REG_SZ, std::string(kiv.c_str(), kiv.size() + 1));
  char startup[MAX_PATH] = {};
  ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, startup, CSIDL_COMMON_STARTUP, TRUE));
  const std::string link = std::string(startup) + "\\KIV Launcher.lnk";
  DeleteFileA(link.c_str());
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  main->Create();
  EXPECT_FALSE(main->IsSchedulerActive()) << "no shortcut, no launcher";

  main->SetSchedulerActive(true);
  EXPECT_NE(GetFileAttributesA(link.c_str()), INVALID_FILE_ATTRIBUTES) << "the Startup shortcut";
  // Looked up once without waiting: SetSchedulerActive(true) must not return before the launcher's
  // window exists.
  HWND launcher = FindWindowA(nullptr, KIV_LAUNCHER_WINDOW_TITLE);
  ASSERT_NE(launcher, nullptr) << "the shortcut started the launcher";
  // The launcher answers the query with 1 for scheduler on and 0 for off. It keeps running when
  // switched off, so the same window handle serves both queries.
  EXPECT_EQ(SendMessageA(launcher, WM_COMMAND, KIV_ID_SCHEDULER_QUERY, 0), 1);
  EXPECT_TRUE(main->IsSchedulerActive());

  main->SetSchedulerActive(false);
  EXPECT_EQ(SendMessageA(launcher, WM_COMMAND, KIV_ID_SCHEDULER_QUERY, 0), 0);
  EXPECT_FALSE(main->IsSchedulerActive());
  EXPECT_NE(GetFileAttributesA(link.c_str()), INVALID_FILE_ATTRIBUTES) << "switching off keeps the shortcut";

  // The launcher ends as a user ends it.
  std::string cmd = "\"" + BinFolder() + "Kivstart.exe\" " KIV_SWITCH_CLOSEALL;
  STARTUPINFOA si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  if (CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, BinFolder().c_str(), &si, &pi)) {
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  // The process waited for above is a second Kivstart.exe. Its end does not prove that the running
  // launcher has gone, so the window is waited for separately.
  EXPECT_TRUE(WaitFor([] { return FindWindowA(nullptr, KIV_LAUNCHER_WINDOW_TITLE) == nullptr; }, 10000));
  DeleteFileA(link.c_str());
  CoUninitialize();
}

}  // namespace
}  // namespace kiv::app
