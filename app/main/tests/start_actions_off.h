// Kiv.exe shows the start-up actions at start while the configuration
// window's "Show actions window at startup" box is on, as it is until the
// user turns it off. A test or screenshot tool that does not drive that
// window turns the stored box off for the program whose configuration it is
// (Kiv.exe, or the test program itself when the main window runs inside it)
// and puts the old value back when it ends.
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
    const std::string path = "Software\\Brindlecast\\" + program + "\\fKivRearWall";
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr) !=
        ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    DWORD size = sizeof old_;
    had_ = RegQueryValueExA(key_, kValue, nullptr, nullptr, reinterpret_cast<BYTE*>(&old_), &size) == ERROR_SUCCESS;
    Set(0);
  }
  ~StartActionsOff() {
    if (!key_) return;
    if (had_) Set(old_);
    else RegDeleteValueA(key_, kValue);
    RegCloseKey(key_);
  }
  StartActionsOff(const StartActionsOff&) = delete;
  StartActionsOff& operator=(const StartActionsOff&) = delete;

 private:
  static constexpr const char* kValue = "ShowStartWizard";
  static std::string OwnName() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name = path;
    name = name.substr(name.find_last_of("\\/") + 1);
    return name.size() > 4 ? name.substr(0, name.size() - 4) : name;
  }
  void Set(DWORD on) { RegSetValueExA(key_, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on); }

  HKEY key_ = nullptr;
  bool had_ = false;
  DWORD old_ = 0;
};

}  // namespace kiv::app::test

#endif
