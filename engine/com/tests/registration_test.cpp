// Self-registration as an installer performs it: regsvr32 writes the keys of
// the twelve registered classes and the type library, and regsvr32 /u takes
// away every key and value it wrote. Runs alone: it unregisters the engine
// for a moment.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace {

// Every key below HKCR\<root> with its values, as "path" -> "name=data;...".
using Snapshot = std::map<std::string, std::string>;

// Adds one key and everything below it to the snapshot. Paths are always relative to the same top
// key, so the recursion passes parent on unchanged and only lengthens path. A key that can't be
// opened is left out together with its subkeys.
void Walk(HKEY parent, const std::string& path, Snapshot& out) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  std::string values;
  for (DWORD i = 0;; ++i) {
    char name[512];
    BYTE data[2048];
    // RegEnumValueA overwrites both lengths with the sizes it found, so they are set back to the
    // full buffer sizes on each pass.
    DWORD nlen = sizeof name, dlen = sizeof data, type = 0;
    if (RegEnumValueA(key, i, name, &nlen, nullptr, &type, data, &dlen) != ERROR_SUCCESS) break;
    // Name and data are taken by length, not up to a NUL. The terminator stored with a string
    // value therefore stays in the snapshot, and the expected values below have to include it.
    values += std::string(name, nlen) + "=" + std::string(reinterpret_cast<char*>(data), dlen) + ";";
  }
  // A key without values is entered with an empty string, which keeps it distinct from a key that
  // doesn't exist.
  out[path] = values;
  for (DWORD i = 0;; ++i) {
    char child[512];
    DWORD clen = sizeof child;
    if (RegEnumKeyExA(key, i, child, &clen, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    Walk(parent, path + "\\" + child, out);
  }
  RegCloseKey(key);
}

// Covers the places where COM registration lives: the three shared trees in full, plus the ProgID
// keys directly below HKEY_CLASSES_ROOT. Taking the shared trees whole lets the test notice
// changes to other programs' keys.
Snapshot Take() {
  Snapshot s;
  for (const char* root : {"CLSID", "TypeLib", "Interface"}) Walk(HKEY_CLASSES_ROOT, root, s);
  for (DWORD i = 0;; ++i) {
    char name[512];
    DWORD len = sizeof name;
    if (RegEnumKeyExA(HKEY_CLASSES_ROOT, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    // rfind with position 0 is a prefix test, so both "Kivcore.WebEPG" and "Kivcore.WebEPG.1" are
    // walked.
    if (std::string(name).rfind("Kivcore", 0) == 0) Walk(HKEY_CLASSES_ROOT, name, s);
  }
  return s;
}

std::string EnginePath() {
  const char* bin = std::getenv("KIV_BIN_DIR");
  // The folder comes as a path with forward slashes and is turned into one on drive Z: /build/bin
  // gives Z:\build\bin\Kivcore.dll. If the variable is unset the result is Z:\Kivcore.dll.
  std::string path = std::string("Z:") + (bin ? bin : "") + "/Kivcore.dll";
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

DWORD RunRegsvr32(const std::string& args) {
  // The /s switch suppresses the result message box, which would otherwise wait for a click. The
  // quotes hold a path with spaces together as one argument.
  std::string cmd = "regsvr32.exe /s " + args + " \"" + EnginePath() + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 0xFFFFFFFF;
  // The wait is limited to a minute. If regsvr32 is still running then, the exit code reads as
  // STILL_ACTIVE (259), which is not 0, so the caller's check fails.
  WaitForSingleObject(pi.hProcess, 60000);
  DWORD code = 0xFFFFFFFF;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

std::string Value(const Snapshot& s, const std::string& key) {
  auto it = s.find(key);
  // The marker separates a missing key from one that exists without values, which gives "". The
  // Programmable key below relies on that difference.
  return it == s.end() ? "<missing>" : it->second;
}

TEST(Registration, WritesTheRegisteredClassesAndRemovesEverythingItWrote) {
  // Unregistering first gives a starting point without the engine, whatever an earlier run left
  // behind. The snapshots are then compared as a cycle: before, registered, after.
  ASSERT_EQ(RunRegsvr32("/u"), 0u);
  const Snapshot before = Take();
  ASSERT_EQ(RunRegsvr32(""), 0u);
  const Snapshot registered = Take();
  ASSERT_EQ(RunRegsvr32("/u"), 0u);
  const Snapshot after = Take();
  ASSERT_EQ(RunRegsvr32(""), 0u);  // leave the prefix as the other tests expect it

  // Unregistration takes away every key and value that registration wrote,
  // and nothing else.
  EXPECT_EQ(after, before);
  // The equality above can't show a key that registration altered and unregistration put back.
  // This loop does: registered may hold more keys, but the earlier ones must be unchanged.
  for (const auto& [key, values] : before) EXPECT_EQ(Value(registered, key), values) << "changed: " << key;

  // Rows with false are classes that must leave no trace in the registry: neither a CLSID key nor
  // either form of the ProgID.
  struct Class {
    const char* name;
    const char* clsid;
    bool registered;
  } classes[] = {
      {"KivComEngine", "{5DFC26B2-F885-4A86-9843-D86CA50B46BC}", true},
      {"VideoControls", "{F71AA2CF-0278-4657-A433-A107E6C180D7}", true},
      {"AudioMixer", "{3E05D728-4310-4D55-9184-EAFCB177DA92}", true},
      {"AudioMixerLine", "{CB1897B4-8476-4C7A-B71E-5E15DBE0AD71}", true},
      {"ConfigManager", "{AF82FBB1-3DD7-4868-A633-A52225027B6C}", true},
      {"Authoring", "{E21FF792-73E1-475A-B7CF-0757BB46900F}", true},
      {"WebEPG", "{490C72A3-A01F-466F-96C1-87489661A1D3}", true},
      {"MpegCutter", "{A6169E09-9188-463C-B337-081608CDB828}", true},
      {"CutList", "{1E00919D-5E33-4024-B7B3-2CF835CF2DA3}", true},
      {"PersistTask", "{A8F11455-0055-4FF1-A448-EFD4AA557E34}", true},
      {"DiskWriter", "{7E677343-AE4D-4B91-BE5F-A610DD6B4C8C}", true},
      {"DsFileProcessor", "{A1D244CA-18E2-4FDF-BFBA-EBE8C47E6BFC}", true},
      {"Recorder", "{79712C33-82F6-4D5B-BFF3-9F6816A657A5}", false},
      {"Player", "{C32D1DEE-5E1C-4587-8308-B041C611F30A}", false},
      {"ChannelsList", "{C8C32638-BD9A-48D2-8562-4D0A1EE2C601}", false},
      {"Burner", "{50C032C3-FCC9-4EA5-A606-849E5B9E2C7D}", false},
  };
  const std::string libid = "{138C9A7A-E653-4FCF-B2CD-54AA160900A8}";
  const std::string sz = "=";  // default value name is empty
  for (const Class& c : classes) {
    SCOPED_TRACE(c.name);
    const std::string desc = std::string(c.name) + " Class";
    const std::string indep = std::string("Kivcore.") + c.name;
    const std::string key = std::string("CLSID\\") + c.clsid;
    if (!c.registered) {
      EXPECT_EQ(registered.count(key), 0u);
      EXPECT_EQ(registered.count(indep), 0u);
      EXPECT_EQ(registered.count(indep + ".1"), 0u);
      continue;
    }
    auto sz_value = [](const std::string& name, const std::string& data) {
      // The extra byte is the terminating NUL that is stored with a registry string. For
      // "KivComEngine Class", 18 characters, the snapshot holds "=", 19 bytes and ";".
      return name + "=" + std::string(data.c_str(), data.size() + 1) + ";";
    };
    EXPECT_EQ(Value(registered, indep + ".1"), sz_value("", desc));
    EXPECT_EQ(Value(registered, indep + ".1\\CLSID"), sz_value("", c.clsid));
    EXPECT_EQ(Value(registered, indep), sz_value("", desc));
    EXPECT_EQ(Value(registered, indep + "\\CLSID"), sz_value("", c.clsid));
    // The two ProgIDs refer to each other: the one without a version names the current one in
    // CurVer, here with ".1", and both carry the same CLSID.
    EXPECT_EQ(Value(registered, indep + "\\CurVer"), sz_value("", indep + ".1"));
    EXPECT_EQ(Value(registered, key), sz_value("", desc));
    EXPECT_EQ(Value(registered, key + "\\ProgID"), sz_value("", indep + ".1"));
    EXPECT_EQ(Value(registered, key + "\\VersionIndependentProgID"), sz_value("", indep));
    EXPECT_EQ(Value(registered, key + "\\Programmable"), "");
    EXPECT_EQ(Value(registered, key + "\\TypeLib"), sz_value("", libid));
    const std::string inproc = Value(registered, key + "\\InprocServer32");
    // Only the file name is searched for, since the folder in front of it depends on where the
    // build lies.
    EXPECT_NE(inproc.find("Kivcore.dll"), std::string::npos) << inproc;
    EXPECT_NE(inproc.find(sz_value("ThreadingModel", "Apartment")), std::string::npos) << inproc;
  }
  EXPECT_EQ(registered.count("TypeLib\\" + libid + "\\1.0"), 1u);
  // Checks the starting point itself: the first /u must really have removed the type library, or
  // the comparison with after would prove little.
  EXPECT_EQ(before.count("TypeLib\\" + libid), 0u);
  EXPECT_EQ(registered.count("Interface\\{877E4726-157B-4EF8-BA3B-463EB5D0E591}"), 1u) << "IKivComEngine";
  EXPECT_EQ(after.count("CLSID"), 1u) << "the CLSID key itself stays";
}

}  // namespace
