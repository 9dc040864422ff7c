// Kiv.exe opens two windows of its own at start: the first-run wizard at the
// first start after installation (the main window's stored state there and
// its "FirstLaunch" missing or on), then the start-up actions while the
// configuration window's "Show actions window at startup" box is on, as it
// is until the user turns it off. A test or screenshot tool that drives
// neither stores both off for the program whose configuration it is (Kiv.exe,
// or the test program itself when the main window runs inside it).
//
// The box is put back as it was when the helper ends. "FirstLaunch" is put
// back only when it was there: the program's own exit writes it off, and
// removing it again would open the wizard at the next start. Without the main
// window's stored state there is no first launch, and nothing is stored.
#ifndef KIV_APP_MAIN_TESTS_START_ACTIONS_OFF_H
#define KIV_APP_MAIN_TESTS_START_ACTIONS_OFF_H

#include <windows.h>

#include <string>

namespace kiv::app::test {

class StartActionsOff {
 public:
  // program: the executable's name without ".exe"; empty: this program.
  explicit StartActionsOff(std::string program = "Kiv") {
    if (program.empty()) program = OwnName();
    const std::string root = "Software\\Brindlecast\\" + program;
    box_.Store(root + "\\fKivRearWall", "ShowStartWizard", true);
    first_launch_.Store(root + "\\fKivMain", "FirstLaunch", false);
  }
  ~StartActionsOff() {
    box_.PutBack(true);
    first_launch_.PutBack(false);
  }
  StartActionsOff(const StartActionsOff&) = delete;
  StartActionsOff& operator=(const StartActionsOff&) = delete;

 private:
  // One DWORD value stored as 0 and its old state.
  class Value {
   public:
    ~Value() {
      if (key_) RegCloseKey(key_);
    }
    // make_key: the key is made when missing; else a missing key is left so.
    void Store(const std::string& path, const char* name, bool make_key) {
      name_ = name;
      const LONG opened =
          make_key ? RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                                     nullptr)
                   : RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key_);
      if (opened != ERROR_SUCCESS) {
        key_ = nullptr;
        return;
      }
      DWORD size = sizeof old_;
      had_ = RegQueryValueExA(key_, name_, nullptr, nullptr, reinterpret_cast<BYTE*>(&old_), &size) == ERROR_SUCCESS;
      Set(0);
    }
    // remove_missing: a value that was not there is removed again.
    void PutBack(bool remove_missing) {
      if (!key_) return;
      if (had_) Set(old_);
      else if (remove_missing) RegDeleteValueA(key_, name_);
    }

   private:
    void Set(DWORD v) { RegSetValueExA(key_, name_, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v); }

    HKEY key_ = nullptr;
    const char* name_ = "";
    bool had_ = false;
    DWORD old_ = 0;
  };

  static std::string OwnName() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name = path;
    name = name.substr(name.find_last_of("\\/") + 1);
    return name.size() > 4 ? name.substr(0, name.size() - 4) : name;
  }

  Value box_, first_launch_;
};

}  // namespace kiv::app::test

#endif
