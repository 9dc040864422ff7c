// What the main window keeps and restores beyond its bounds: the engine's
// settings mirrored into the configuration window, device and preset
// operations, the two folders, the first-launch flag and the theme; the
// manual; the link to the launcher (the all-users Startup shortcut and the
// scheduler switch); and the start-up check of the CD-ROM filter driver.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <vector>

#include "app/components/form_utils.h"
#include "app/components/frame_rules.h"
#include "app/forms/channels.h"
#include "app/forms/config.h"
#include "app/forms/film_archive.h"
#include "app/forms/image_controls.h"
#include "app/forms/preview.h"
#include "app/forms/timer_list.h"
#include "app/main/main_window.h"
#include "app/main/settings_rules.h"
#include "kiv_names.h"

namespace kiv::app {
namespace {

constexpr char kLauncherTitle[] = KIV_LAUNCHER_WINDOW_TITLE;
constexpr char kLauncherLink[] = "\\KIV Launcher.lnk";
// Both ids travel in the wParam of a WM_COMMAND sent to the launcher's window. A non-zero answer
// to the query means the scheduler is active; the switch takes the wanted state in lParam, 1 for
// on and 0 for off.
constexpr WPARAM kLauncherQueryScheduler = KIV_ID_SCHEDULER_QUERY, kLauncherSwitchScheduler = KIV_ID_SCHEDULER_ENABLE;
constexpr char kCdromClassKey[] = "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E965-E325-11CE-BFC1-08002BE10318}";

// A folder of the same name counts as missing, and so does a path whose attributes cannot be read.
// For OpenManual this also rules out an empty name, whose path would be the program folder itself.
bool FileExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// The all-users Startup folder, or empty.
std::string CommonStartupFolder() {
  char path[MAX_PATH] = {};
  // FALSE asks Windows not to create the folder. Callers must test for the empty result before
  // adding kLauncherLink: with nothing in front, the link would name a file in the root of the
  // current drive.
  if (!SHGetSpecialFolderPathA(nullptr, path, CSIDL_COMMON_STARTUP, FALSE)) return {};
  return path;
}

// Changes a to z only, so the result does not depend on the user's locale. FormPlacementStateLoad
// compares it with a locale name that is not converted, so that name has to come in capitals to
// match.
std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace

void TfKivMain::BindSettingsControls() {
  aWindowsControlCallIEpgTimer = forms::MakeAction(this, "aWindowsControlCallIEpgTimer", "Timer", "WindowsControl",
                                                   [this](forms::Action*) { ShowTimerList(this, gEngine); });
  C<forms::SpeedButton>("sbConfigureToggle")->OnClick = [this](forms::Control*) { sbCallRearWallClick(); };
  C<forms::SpeedButton>("sbEPG")->OnClick = [this](forms::Control*) { sbEPGClick(); };
  C<forms::SpeedButton>("sbHelp")->OnClick = [this](forms::Control*) { sbHelpClick(); };
  // FormPlacement must exist by now; the constructor creates it just before it calls this method.
  FormPlacement->OnStateLoad = [this](TFormPlacement* p, TRegistryEx& reg) { FormPlacementStateLoad(p, reg); };
  FormPlacement->OnStateSave = [this](TFormPlacement* p, TRegistryEx& reg) { FormPlacementStateSave(p, reg); };
}

HRESULT TfKivMain::LoadActualSettings() {
  if (!gRecorder) return E_FAIL;
  // The result of GetLastDevIndexes is not tested, so -1 is what LoadVideoDevices receives for an
  // index the call did not write.
  long video = -1, audio = -1;
  gRecorder->GetLastDevIndexes(&video, &audio);
  if (!fKivRearWall) return E_UNEXPECTED;
  HRESULT r = fKivRearWall->LoadVideoDevices(gEngine, video, audio);
  if (SUCCEEDED(r)) {
    auto* vcr = C<forms::SpeedButton>("sbRecorderToggle");
    // Without a video device the button is disabled and presets and mixer are left alone.
    // FormCreate later reads the same button state to decide whether to start the live picture.
    vcr->SetEnabled(fKivRearWall->cbDevicesVideo->Count() > 0);
    if (vcr->Enabled()) {
      fKivRearWall->LoadPresets();
      LoadMixer();  // the volume bar, the volume buttons' steps and the mutes kept for the exit
    }
  }
  long deinterlace = 0;
  // This part runs even when the device lists failed to load. A failed read counts as
  // deinterlacing off and does not change r, which reports the device step alone.
  if (FAILED(gRecorder->get_PreviewDeinterlace(&deinterlace))) deinterlace = 0;
  if (fKivPreview) fKivPreview->aDeinterlace->SetChecked(deinterlace != 0);
  return r;
}

HRESULT TfKivMain::LoadActualSettingsSafe() {
  if (!fKivRearWall) return E_UNEXPECTED;
  fKivRearWall->FLoadingSettings = true;
  // The destructor lowers the flag after LoadActualSettings has returned or raised, so no way out
  // leaves it set. It tests the window pointer again because it runs later than the check above.
  struct Clear {
    ~Clear() {
      if (fKivRearWall) fKivRearWall->FLoadingSettings = false;
    }
  } clear;
  return LoadActualSettings();
}

HRESULT TfKivMain::AssignVideoDevice(IDevice* device) {
  if (!gRecorder) return E_FAIL;
  // Both windows were built on the controls and channels of the device in use, so they go before
  // the recorder switches. The pointers are cleared because a failed assignment returns with
  // neither window rebuilt, and DestroyChildWindows deletes them again.
  delete fKivChannels;
  fKivChannels = nullptr;
  delete fKivImageControls;
  fKivImageControls = nullptr;
  HRESULT hr = gRecorder->AssignVideoDevice(device);
  if (FAILED(hr)) return hr;
  IUnit* unit = nullptr;
  if (SUCCEEDED(gRecorder->QueryInterface(IID_IUnit, reinterpret_cast<void**>(&unit)))) {
    // The unit's settings are loaded before its controls and channels are asked for, so the
    // windows below are built on a recorder that already has them.
    unit->LoadSettings();
    unit->Release();
  }
  IVideoControls* controls = nullptr;
  hr = gRecorder->get_VideoControls(&controls);
  if (SUCCEEDED(hr) && controls) {
    fKivImageControls = new TfKivImageControls(nullptr, controls);
    IChannels* channels = nullptr;
    // From here hr reports the channels. A device that has video controls but no channels keeps
    // the image controls window, gets no channels window, and the caller receives the result of
    // this call.
    hr = gRecorder->get_Channels(&channels);
    if (SUCCEEDED(hr) && channels) {
      fKivChannels = new TfKivChannels(nullptr, controls, channels);
      fKivChannels->SetImageControls(fKivImageControls);
      fKivChannels->SetMultiViewHost(MultiViewHost());
      fKivChannels->SaveRecorderSettings = [this] { SaveRecorderSettings(); };
      channels->Release();
    }
    controls->Release();
  }
  return hr;
}

HRESULT TfKivMain::AssignAudioDevice(IDevice* device) {
  return gRecorder ? gRecorder->AssignAudioDevice(device) : E_FAIL;
}

long TfKivMain::FillPresetList(forms::ComboBox* list) { return app::FillPresetList(gRecorder, list); }

HRESULT TfKivMain::SaveRecorderSettings() { return app::SaveRecorderSettings(gRecorder); }

void TfKivMain::SetVcrMode(bool on) {
  auto* vcr = C<forms::SpeedButton>("sbRecorderToggle");
  if (on) {
    PressSpeedButton(vcr, true);
    return;
  }
  RaiseSpeedButton(vcr);
  SetMode(omOff);
}

// StartEngine reads the same two values back and falls back to folders below the program folder.
// If the key cannot be opened, the chosen folders hold for this run only.
void TfKivMain::SaveFolders() {
  TRegistryEx reg;
  if (!reg.OpenKey("Software\\Brindlecast\\Kiv", true)) return;
  reg.WriteString("TimeShiftFolder", TimeShiftFolder);
  reg.WriteString("FilmArchiveFolder", FilmArchiveFolder);
}

void TfKivMain::sbCallRearWallClick() {
  EndFullScreen();
  if (!fKivRearWall) return;
  fKivRearWall->SetLeft(Left());
  fKivRearWall->SetTop(Top());
  fKivRearWall->eTimeShiftFolder->SetText(TimeShiftFolder);
  fKivRearWall->eFilmArchiveFolder->SetText(FilmArchiveFolder);
  if (fKivRearWall->cbEnableScheduler->Visible()) {
    // Showing the launcher's state does not switch it.
    forms::CheckBox* box = fKivRearWall->cbEnableScheduler;
    auto change = std::move(box->OnChange);
    // A moved-from std::function is left in an unspecified state, so the handler is emptied
    // explicitly before the box is set.
    box->OnChange = nullptr;
    box->SetChecked(IsSchedulerActive());
    box->OnChange = std::move(change);
  }
  fKivRearWall->ShowModal();
  // The result of ShowModal is not looked at: the folder texts are taken over and stored however
  // the window was closed.
  TimeShiftFolder = fKivRearWall->eTimeShiftFolder->Text();
  const std::string archive = fKivRearWall->eFilmArchiveFolder->Text();
  // Compared before FilmArchiveFolder is overwritten. Only a real change re-roots the archive,
  // which spares a refresh each time the configuration window closes.
  const bool archive_changed = archive != FilmArchiveFolder;
  FilmArchiveFolder = archive;
  SaveFolders();
  if (archive_changed && gFilmArchive) {
    BSTR b = ToBstr(FilmArchiveFolder);
    gFilmArchive->put_RootFolder(b);
    SysFreeString(b);
    gFilmArchive->Refresh();
    if (fKivFilmArchive) {
      // An open archive window is closed and opened again so that it shows the new root. The
      // messages in between let the close finish first.
      fKivFilmArchive->Close();
      forms::Application::Instance().ProcessMessages();
      OpenFilmArchive();
    }
  }
  ShowForm();
  forms::Application::Instance().ProcessMessages();
  skins::ThemeList::Instance().UpdateAll();
  Invalidate();
}

void TfKivMain::FormPlacementStateLoad(TFormPlacement*, TRegistryEx& reg) {
  // A missing value means a first launch. FormPlacementStateSave writes 0, so the next start that
  // finds it skips the steps FormCreate keeps for the first one.
  IsFirstLaunch = ReadBoolDef(reg, "FirstLaunch", true);
  if (IsFirstLaunch) {
    TRegistryEx machine;
    machine.SetRootKey(HKEY_LOCAL_MACHINE);
    std::string code;
    if (machine.OpenKeyReadOnly(KIV_HKLM_KEY)) code = ReadStringDef(machine, "Install Language", "");
    // Language preselection is optional: no key, no code, an unknown code or a locale missing from
    // the list leaves the list's selection as it was.
    std::string locale = code.empty() ? std::string() : LocaleForInstallCode(code);
    if (!locale.empty() && fKivRearWall) {
      forms::ComboBox* list = fKivRearWall->cbLocale;
      for (int i = 0; i < list->Count(); ++i)
        if (UpperAscii(list->Item(i).text) == locale) {
          list->SetItemIndex(i);
          break;
        }
    }
  }
  skins::ThemeList& themes = skins::ThemeList::Instance();
  const std::string file = ReadStringDef(reg, "ThemeFile", "");
  // The file path is tried before the index because an index can point to another theme once files
  // are added to or removed from the skins folder. The index serves when the file is gone or
  // refused.
  if (!file.empty() && FileExists(file) && themes.SetCurrentFile(file)) {
    if (fKivRearWall) fKivRearWall->ThemeSwitcher->Refresh();
    return;
  }
  int index = ReadIntegerDef(reg, "ThemeIndex", 0);
  // A stored -3 becomes 0. An index at or past the end, such as 7 in a list of 5, leaves the
  // current theme in place.
  if (index < 0) index = 0;
  if (index < themes.Count()) themes.SetCurrent(index);
}

void TfKivMain::FormPlacementStateSave(TFormPlacement*, TRegistryEx& reg) {
  skins::ThemeList& themes = skins::ThemeList::Instance();
  reg.WriteInteger("FirstLaunch", 0);
  reg.WriteString("ThemeFile", themes.CurrentFile());
  reg.WriteInteger("ThemeIndex", themes.CurrentIndex());
}

void TfKivMain::LoadThemes() {
  skins::ThemeList& themes = skins::ThemeList::Instance();
  themes.Clear();
  HMODULE self = GetModuleHandleA(nullptr);
  for (int n = 0; n <= 9; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "Theme%d", n);
    if (!themes.LoadFromResource(self, name)) break;  // the first missing resource ends the list
  }
  themes.LoadFolder(ProgramFolder + "skins");
  themes.SetCurrent(themes.CurrentIndex());
}

void TfKivMain::OpenManual() {
  std::string name;
  BSTR b = nullptr;
  if (gLocalizer && SUCCEEDED(gLocalizer->get_HelpFile(&b))) name = FromBstr(b);
  // Freed whether or not the call succeeded: b starts as null, and SysFreeString accepts null.
  SysFreeString(b);
  // A language file is outside input: only a file of the program folder is
  // opened, never a path that leads out of it.
  std::string path;
  if (IsProgramFolderFileName(name) && FileExists(ProgramFolder + name)) path = ProgramFolder + name;
  else if (FileExists(ProgramFolder + "kiv_en.pdf")) path = ProgramFolder + "kiv_en.pdf";
  if (path.empty()) return;
  ShellExecuteA(Handle(), nullptr, path.c_str(), nullptr, ProgramFolder.c_str(), SW_SHOWNORMAL);
}

// Both conditions must hold. A launcher that runs without its Startup shortcut counts as inactive,
// since it would not come back after the next logon.
bool TfKivMain::IsSchedulerActive() {
  const std::string startup = CommonStartupFolder();
  if (startup.empty() || !FileExists(startup + kLauncherLink)) return false;
  HWND launcher = FindWindowA(nullptr, kLauncherTitle);
  return launcher && SendMessageA(launcher, WM_COMMAND, kLauncherQueryScheduler, 0) != 0;
}

void TfKivMain::SetSchedulerActive(bool on) {
  const std::string startup = CommonStartupFolder();
  if (startup.empty()) return;
  const std::string link = startup + kLauncherLink;
  if (!on) {
    // With no launcher window there is nothing to switch off, and the launcher is not started just
    // for that.
    if (HWND launcher = FindWindowA(nullptr, kLauncherTitle))
      SendMessageA(launcher, WM_COMMAND, kLauncherSwitchScheduler, 0);
    return;  // the shortcut stays
  }
  IShellLinkA* shell_link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&shell_link))))
    return;
  shell_link->SetPath((ProgramFolder + "Kivstart.exe").c_str());
  shell_link->SetWorkingDirectory(ProgramFolder.c_str());
  IPersistFile* file = nullptr;
  if (SUCCEEDED(shell_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    // One wide character per byte is enough, as a character never takes more UTF-16 units than it
    // has bytes in the ANSI code page. The extra one holds the terminator, which the length of -1
    // makes the call copy as well.
    std::wstring wide(link.size() + 1, L'\0');
    MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    file->Save(wide.c_str(), TRUE);
    file->Release();
  }
  const auto started = reinterpret_cast<INT_PTR>(
      ShellExecuteA(Handle(), "open", link.c_str(), nullptr, ProgramFolder.c_str(), SW_SHOWNORMAL));
  if (started > 32) {
    // The launcher makes its window as it starts; it is asked once it has one.
    HWND launcher = nullptr;
    // At most 100 tries with 100 ms between them, so about 10 seconds, during which this window
    // handles no messages. If the launcher has no window by then, the switch is not sent and the
    // shortcut stays.
    for (int i = 0; i < 100 && !(launcher = FindWindowA(nullptr, kLauncherTitle)); ++i) Sleep(100);
    if (launcher) SendMessageA(launcher, WM_COMMAND, kLauncherSwitchScheduler, 1);
  }
  shell_link->Release();
}

void TfKivMain::sbEPGClick() {
  EndFullScreen();
  aWindowsControlCallIEpgTimer->Execute();
  if (IsSchedulerActive()) return;
  // While the question is open, the flag keeps ApplicationEventsActivate from showing the other
  // windows again over it. The guard resets it even if the question raises an exception.
  FModalBusy = true;
  struct Clear {
    bool& busy;
    ~Clear() { busy = false; }
  } clear{FModalBusy};
  if (skins::SkinQuestion(this, FSchedulerQuestion, "KIV")) SetSchedulerActive(true);
}

void TfKivMain::CheckAspiDriver() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kCdromClassKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  // A list longer than the usual 1022 bytes is read whole rather than
  // taken for a missing one.
  DWORD size = 0;
  std::vector<unsigned char> buffer;
  // The first call asks for the size alone. The buffer gets two zero bytes more than that, because
  // registry strings may be stored without their terminators.
  if (RegQueryValueExA(key, "LowerFilters", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS && size > 0) {
    buffer.assign(size + 2, 0);
    if (RegQueryValueExA(key, "LowerFilters", nullptr, nullptr, buffer.data(), &size) != ERROR_SUCCESS) size = 0;
  } else {
    size = 0;
  }
  // A missing, empty or unreadable list arrives here with size 0 and is treated like a list
  // without the filter. AspiState becomes 1 when the installer is started and 2 when it cannot be;
  // StartUp turns either into a message once the texts are loaded.
  if (FilterNamesText(buffer.data(), size).find("pfc") == std::string::npos) {
    AspiState = 1;
    const auto started = reinterpret_cast<INT_PTR>(ShellExecuteA(
        nullptr, nullptr, (ProgramFolder + "aspi\\instaspi.exe").c_str(), "/R", ProgramFolder.c_str(),
        SW_SHOWMINNOACTIVE));
    if (started < 32) AspiState = 2;
  }
  RegCloseKey(key);
}

}  // namespace kiv::app
