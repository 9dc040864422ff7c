/*
 * Builds the main window, brings the engine up behind it and takes everything down again in a
 * fixed order. The constructor only creates controls and connects handlers; StartUp then settles
 * with other running instances, and StartEngine creates the engine, the long-lived windows, the
 * recorder and the player. FormCreate chooses what the user sees first: a task from the command
 * line, the first-launch steps, a start action or the live picture. The engine, its units and the
 * windows are shared through global pointers that may be null, so users test them. The destructor
 * reverses the start: events off, settings saved, windows deleted, then the engine released and
 * COM ended.
 */
#include "app/main/main_window.h"

#include <cstdio>

#include "app/components/form_utils.h"
#include "app/components/frame_rules.h"
#include "app/forms/channels.h"
#include "app/forms/config.h"
#include "app/forms/image_controls.h"
#include "app/components/param_strings.h"
#include "app/forms/film_archive.h"
#include "app/forms/play_list.h"
#include "app/forms/preview.h"
#include "app/forms/splash.h"
#include "app/forms/timer_list.h"
#include "app/main/instance.h"
#include "app/main/main_layout.h"
#include "kiv_names.h"

namespace kiv::app {
namespace {

std::string ProgramPath() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

// The command line as the process received it, and whether it has parameters.
bool HasParameters(const char* command_line) {
  // Skips the program name, quoted or not, then the blanks. For "C:\My Apps\kiv.exe" in quotes
  // followed by /task:x it stops at the slash and returns true; for kiv.exe followed by spaces
  // alone it reaches the end and returns false.
  const char* p = command_line;
  if (*p == '"') {
    ++p;
    while (*p && *p != '"') ++p;
    if (*p) ++p;
  } else {
    while (*p && *p != ' ' && *p != '\t') ++p;
  }
  while (*p == ' ' || *p == '\t') ++p;
  return *p != 0;
}

// IUnit::SaveSettings of a unit held through another of its interfaces.
void SaveUnitSettings(IUnknown* unit_object) {
  IUnit* unit = nullptr;
  // A null object is allowed, so shut-down can call this for a unit that was never created.
  // QueryInterface adds a reference of its own, which is released here while the caller keeps the
  // one it holds.
  if (unit_object && SUCCEEDED(unit_object->QueryInterface(IID_IUnit, reinterpret_cast<void**>(&unit)))) {
    unit->SaveSettings();
    unit->Release();
  }
}

forms::Timer* MakeTimer(forms::Component* owner, const char* name, unsigned ms) {
  auto* t = new forms::Timer(owner, ms);
  t->SetName(name);
  return t;
}

}  // namespace

TfKivMain::TfKivMain(forms::Component* owner) : forms::Form(owner, KIV_MAIN_WINDOW_CLASS) {
  SetName("fKivMain");
  SetCaption("KIV");
  SetKeyPreview(true);
  SetMinimizeBox(true);
  SetBorderStyle(forms::BorderStyle::kSingle);
  SkinForm = new skins::SkinForm(this, "FormMain");
  TeManagerBig = new skins::FontManager(this);
  TeManagerBig->SetName("TeManagerBig");
  TeManagerBig->SetFont({"\xB7s\xB2\xD3\xA9\xFA\xC5\xE9", 9});  // the Big5 name of the title-bar font
  TeManagerSmall = new skins::FontManager(this);
  TeManagerSmall->SetName("TeManagerSmall");
  TeManagerSmall->SetFont({"hooge 05_54", 6});
  ehPlayer = new TKivEventHandler(this);
  ehPlayer->SetName("ehPlayer");
  ehRecorder = new TKivEventHandler(this);
  ehRecorder->SetName("ehRecorder");
  aCommonStop = new forms::Action(this);
  aCommonStop->SetName("aCommonStop");
  aCommonStop->SetCaption("Stop");
  aCommonStop->OnExecute = [this](forms::Action* a) { aCommonStopExecute(a); };
  TimerBwEmulation = MakeTimer(this, "TimerBwEmulation", 250);
  TimerRecord = MakeTimer(this, "TimerRecord", 1000);
  TimerOff = MakeTimer(this, "TimerOff", 1000);
  TimerRescanDevices = MakeTimer(this, "TimerRescanDevices", 500);
  TimerSetChannel = MakeTimer(this, "TimerSetChannel", 1250);
  TimerService = MakeTimer(this, "TimerService", 250);

  // The layout comes first because the Bind methods look controls up by name. The font managers
  // take the form over after that, when its controls exist.
  BuildMainLayout(*this);
  BindPlaybackControls();
  BindCommands();
  BindAuthoringControls();
  TeManagerBig->Manage(this);
  TeManagerSmall->Manage(this);
  OnCreate = [this](forms::Form* f) { FormCreate(f); };
  OnClose = [this](forms::Form* f, forms::CloseAction& a) { FormClose(f, a); };
  OnCloseQuery = [this](forms::Form* f, bool& ok) { FormCloseQuery(f, ok); };
  Messages[kMsgInstanceQuery] = [this](WPARAM w, LPARAM l) { return WMInstanceQuery(w, l); };
  Messages[kMsgStopAndClose] = [this](WPARAM w, LPARAM l) { return WMStopAndClose(w, l); };
  Messages[WM_QUERYENDSESSION] = [this](WPARAM w, LPARAM l) { return WMQueryEndSession(w, l); };
  forms::Application::Instance().OnActivate = [this] { ApplicationEventsActivate(); };
  forms::Application::Instance().OnRestore = [this] { ApplicationEventsRestore(); };
  // Has to precede BindSettingsControls, which attaches the load and save handlers to it.
  FormPlacement = new TFormPlacement(this);  // in front of FormCreate
  FormPlacement->CompanyName = "Brindlecast";
  BindSettingsControls();
  BindRecordControls();
  SetClientSize(kMainClientWidth, kMainClientHeight);
  fKivMain = this;

  // The film archive window (app/forms/film_archive.h).
  Find<forms::SpeedButton>("sbFilmArchive")->OnClick = [](forms::Control*) { OpenFilmArchive(); };
}

void TfKivMain::LogInfo(const std::string& s) {
  if (fKivMessagesLog) fKivMessagesLog->LogInfo(s);
}

void TfKivMain::LogError(const std::string& s, HRESULT hr) {
  if (fKivMessagesLog) fKivMessagesLog->LogError(s, hr);
}

// The handlers look the log window up each time they are called instead of capturing it, so a
// message that arrives before the log exists or after it is deleted is dropped.
void TfKivMain::BindEngineMessages(TKivEventHandler* h) {
  h->OnError = [](TKivEventHandler*, long hr, const std::string& text) {
    if (fKivMessagesLog) fKivMessagesLog->LogError(text, hr);
  };
  h->OnWarning = [](TKivEventHandler*, const std::string& text) {
    if (fKivMessagesLog) fKivMessagesLog->LogWarning(text);
  };
  h->OnInfo = [](TKivEventHandler*, const std::string& text) {
    if (fKivMessagesLog) fKivMessagesLog->LogInfo(text);
  };
}

void TfKivMain::StartUp() {
  CheckAspiDriver();
  // Handshake first: this window must exist so that a later start sees it.
  Sleep(20);
  // The stamp identifies this start in the handshake: it goes out with FindOtherInstances and is
  // used again when WMInstanceQuery answers a later start.
  InstanceStamp = GetTickCount();
  const char* command_line = GetCommandLineA();
  if (HasParameters(command_line)) {
    std::string upper = command_line;
    // The whole line is put in capitals so that /task: is found in any spelling. The task file's
    // path therefore comes out in capitals too, which Windows file names tolerate.
    CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
    FTaskFile = ExtractValue(upper.c_str(), "/TASK:");
  }
  HandshakeResult hs = FindOtherInstances(Handle(), !FTaskFile.empty(), InstanceStamp);
  // Leaving here means no theme, window or engine has been created yet. The destructor copes, as
  // the engine pointers are still null and FComInitialized is false.
  FQuitting = hs.quit;
  if (FQuitting) {
    forms::Application::Instance().Terminate();
    return;
  }
  LoadThemes();
  fKivMessagesLog = new TfKivMessagesLog(nullptr);
  fKivSplash = new TfKivSplash(nullptr);
  fKivSplash->ShowForm();
  forms::Application::Instance().ProcessMessages();
  C<forms::TrackBar>("tbProgress")->SetEnabled(false);

  HRESULT hr = StartEngine();
  if (FAILED(hr)) {
    // The windows go before the exception leaves, since StartEngine may have failed after creating
    // some of them. The cast makes the code print as eight hex digits, so E_FAIL appears as
    // 0x80004005.
    DestroyChildWindows();
    char text[64];
    std::snprintf(text, sizeof text, "KIV engine construction failure: 0x%08x", static_cast<unsigned>(hr));
    throw forms::Error(text);
  }
  SetMode(omOff);
  // The result is not tested: a missing video device does not end the start, it only leaves the
  // recorder button disabled.
  if (gRecorder) LoadActualSettings();
  LogInfo(Localize(1046, "Initialization complete"));
  if (fKivSplash) fKivSplash->Close();
  // The driver check ran first of all, but its message waits until now because ApplyLanguage,
  // called from StartEngine, fills the texts. State 1 picks text 0 and state 2 picks text 1.
  if (AspiState == 1 || AspiState == 2)
    MessageBoxA(Handle(), FAspiMessages[AspiState - 1].c_str(), FWarningCaption.c_str(), 0);
}

HRESULT TfKivMain::StartEngine() {
  HRESULT hr = CoInitialize(nullptr);
  if (FAILED(hr)) return hr;
  // CoInitialize also succeeds with S_FALSE when COM is already running on this thread, and that
  // too needs a matching CoUninitialize. The flag is therefore set for any success.
  FComInitialized = true;
  hr = CoCreateInstance(CLSID_KivComEngine, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IKivComEngine,
                        reinterpret_cast<void**>(&gEngine));
  if (FAILED(hr)) {
    gEngine = nullptr;
    return hr;
  }
  BSTR b = ToBstr(ProgramFolder + "config\\");
  gEngine->SetConfigRoot(b);
  SysFreeString(b);
  b = ToBstr(ProgramPath());
  gEngine->put_HostAppPath(b);
  SysFreeString(b);
  b = ToBstr(GetCommandLineA());
  gEngine->put_HostAppParamStr(b);
  SysFreeString(b);
  // The localizer and the film archive are optional: a failure clears the pointer and the start
  // goes on. The recorder and player units further down are not, and their failure ends the start.
  if (FAILED(gEngine->get_Localizer(&gLocalizer))) gLocalizer = nullptr;
  if (FAILED(gEngine->get_FilmArchive(&gFilmArchive))) gFilmArchive = nullptr;
  // The preview window must exist before the recorder, whose picture gets the preview's video
  // handle as its parent below.
  fKivPreview = new TfKivPreview(nullptr, this);
  fKivRearWall = new TfKivRearWall(nullptr, this);
  fKivRearWall->LoadLocales();
  ConnectWizardButton(fKivRearWall, this);
  ActivateCapturePreset = [](int index) {
    if (fKivRearWall) fKivRearWall->ActivatePreset(index);
  };
  // Needs the localizer and the windows made above, and comes before the first log line so that
  // this is already in the user's language. The play list does not exist yet, hence the null tests
  // inside.
  ApplyLanguage();
  LogInfo(Localize(1042, "OLE initialized"));

  // The defaults are set first and then passed as fallbacks, so they survive both a key that
  // cannot be opened and a single missing value.
  TimeShiftFolder = ProgramFolder + "TimeShift\\";
  FilmArchiveFolder = ProgramFolder + "FilmArchive\\";
  {
    TRegistryEx reg;
    if (reg.OpenKey("Software\\Brindlecast\\Kiv", true)) {
      TimeShiftFolder = ReadStringDef(reg, "TimeShiftFolder", TimeShiftFolder);
      FilmArchiveFolder = ReadStringDef(reg, "FilmArchiveFolder", FilmArchiveFolder);
    }
  }
  if (gFilmArchive) {
    b = ToBstr(FilmArchiveFolder);
    gFilmArchive->put_RootFolder(b);
    SysFreeString(b);
    gFilmArchive->Refresh();
    LogInfo(Localize(1043, "Film Archive initialized"));
  }

  LogInfo(Localize(1044, "Start Recorder initialization..."));
  IUnit* unit = nullptr;
  hr = gEngine->CreateUnit(ukRecorder, &unit);
  // A call that succeeds but hands back no unit is turned into E_POINTER; returning hr as it is
  // would let the caller take it for a working recorder.
  if (FAILED(hr) || !unit) return FAILED(hr) ? hr : E_POINTER;
  // The message handlers are attached before the events are switched on, so that messages from
  // loading the settings already reach the log.
  BindEngineMessages(ehRecorder);
  ehRecorder->Activate(unit);
  hr = unit->QueryInterface(IID_IRecorder, reinterpret_cast<void**>(&gRecorder));
  if (FAILED(hr)) {
    gRecorder = nullptr;
    unit->Release();
    return hr;
  }
  unit->LoadSettings();
  gRecorder->put_ParentHwnd(static_cast<long>(reinterpret_cast<LONG_PTR>(fKivPreview->GetVideoHandle())));
  LoadMixer();
  LogInfo(Localize(1045, "Recorder initialized"));
  // Drops the creation reference; gRecorder holds its own from QueryInterface and keeps the
  // recorder alive.
  unit->Release();
  return CreatePlayer();
}

HRESULT TfKivMain::CreatePlayer() {
  if (!gEngine) return E_UNEXPECTED;
  // Makes repeated calls harmless: an existing player is kept and nothing is loaded a second time.
  if (gPlayer) return S_OK;
  IUnit* unit = nullptr;
  HRESULT hr = gEngine->CreateUnit(ukPlayer, &unit);
  if (FAILED(hr) || !unit) return FAILED(hr) ? hr : E_POINTER;
  hr = unit->QueryInterface(IID_IPlayer, reinterpret_cast<void**>(&gPlayer));
  if (FAILED(hr)) {
    gPlayer = nullptr;
    unit->Release();
    return hr;
  }
  unit->LoadSettings();
  BindEngineMessages(ehPlayer);
  hr = ehPlayer->Activate(unit);
  unit->Release();
  if (!fKivPlayList) fKivPlayList = new TfKivPlayList(nullptr, this);
  return hr;
}

void TfKivMain::DestroyPlayer() {
  delete fKivPlayList;  // saves the list
  // Events stop before the player is released, so none can reach the window for a player that is
  // going. The settings are saved while gPlayer is still valid, as ReleaseAndClear sets it to
  // null.
  ehPlayer->Deactivate();
  SaveUnitSettings(gPlayer);
  ReleaseAndClear(gPlayer);
}

void TfKivMain::DestroyChildWindows() {
  delete fKivMultiView;  // it tunes through the recorder's channels
  delete fKivEpgTimer;  // it holds the engine's scheduler
  delete fKivFilmArchive;  // it holds archive objects: they go before the engine
  DestroyPlayer();
  // The mutes noted when the mixer was attached are given back while the mixer is still held, so
  // the program leaves the sound as it found it.
  if (FMixer) {
    FMixer->put_GeneralMute(FSavedGeneralMute);
    FMixer->put_WaveMute(FSavedWaveMute);
    ReleaseAndClear(FMixer);
  }
  delete fKivChannels;
  fKivChannels = nullptr;
  delete fKivImageControls;
  fKivImageControls = nullptr;
  // Cleared before the configuration window it leads to is deleted, so that no preset can be
  // activated through it during the rest of the shut-down.
  ActivateCapturePreset = nullptr;
  delete fKivRearWall;  // its lists hold the engine's devices and presets
  delete fKivPreview;
  delete fKivSplash;
  // The log goes last of the windows, so messages from taking the others down can still be
  // recorded. Its pointer is then cleared because LogInfo, LogError and the engine's handlers test
  // it.
  delete fKivMessagesLog;
  fKivMessagesLog = nullptr;
  ReleaseAndClear(gLocalizer);
}

void TfKivMain::StartTask() {
  HRESULT hr = CoCreateInstance(CLSID_PersistTask, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                IID_IPersistTask, reinterpret_cast<void**>(&FTask));
  if (FAILED(hr)) {
    FTask = nullptr;
    LogError("The task cannot be created", hr);
    return;
  }
  // Holds a reference to the member, so each return below both releases the task and sets FTask to
  // null. The task thus lives until SetMode at the end has returned, and a later switch to omVcr
  // does not find it.
  struct Release {
    IPersistTask*& task;
    ~Release() { ReleaseAndClear(task); }
  } release{FTask};
  BSTR b = ToBstr(FTaskFile);
  hr = FTask->LoadFromFile(b);
  SysFreeString(b);
  if (FAILED(hr)) {
    LogError("The task file cannot be loaded: " + FTaskFile, hr);
    if (fKivMessagesLog) fKivMessagesLog->ShowForm();
    return;
  }
  BSTR name_b = nullptr;
  FTask->get_FileNameToRecord(&name_b);
  std::string name = FromBstr(name_b);
  SysFreeString(name_b);
  SYSTEMTIME now;
  GetLocalTime(&now);
  char date[64] = {}, time[64] = {};
  GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, date, sizeof date);
  GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &now, nullptr, time, sizeof time);
  // The local date and time are added to the name so that a task run repeatedly gets a new file
  // each time. They usually contain "/" and ":", which file names do not allow, so they are
  // converted first.
  b = ToBstr(StampedRecordingName(name, MakeFileNameSafe(std::string(date) + " " + time)));
  FTask->put_FileNameToRecord(b);
  SysFreeString(b);
  hr = gRecorder->LoadFromTask(FTask);
  if (FAILED(hr)) {
    LogError("The recorder refused the task: " + FTaskFile, hr);
    if (fKivMessagesLog) fKivMessagesLog->ShowForm();
    return;
  }
  // The recorder now has the task's device and settings; this brings the configuration window into
  // line with them before recording starts.
  hr = LoadActualSettingsSafe();
  if (FAILED(hr)) {
    LogError("LoadActualSettingsSafe() call failed", hr);
    return;
  }
  C<forms::SpeedButton>("sbRecorderToggle")->SetDown(true);
  SetMode(omVcr);  // finds FTask set and records it
}

void TfKivMain::FormCreate(forms::Form*) {
  // A task start excludes everything below, even when StartTask fails: no wizard or question may
  // wait for a user who is perhaps not there.
  if (!FTaskFile.empty() && gRecorder) {
    StartTask();
    return;
  }
  if (IsFirstLaunch) RunFirstLaunch();
  if (OfferStartActions()) return;
  forms::SpeedButton* vcr = C<forms::SpeedButton>("sbRecorderToggle");
  // Disabled when LoadActualSettings found no video device; the window then simply stays in the
  // off mode.
  if (!vcr->Enabled()) return;
  PressSpeedButton(vcr, true);  // the live picture
  if (IsFirstLaunch && fKivPreview) {
    // The first picture at the card's own size.
    fKivPreview->aGoToOriginalSize->Execute();
    TimerService->SetEnabled(true);
  }
}

void TfKivMain::FormCloseQuery(forms::Form*, bool& can_close) {
  // While the window floats over the full-screen picture it cannot close.
  if (SkinForm->StayOnTop()) can_close = false;
}

void TfKivMain::FormClose(forms::Form*, forms::CloseAction& action) {
  aCommonStop->Execute();
  action = forms::CloseAction::kFree;
}

LRESULT TfKivMain::WMInstanceQuery(WPARAM wp, LPARAM lp) {
  return AnswerInstanceQuery(wp, lp, InstanceStamp, [this] {
    aCommonStop->Execute();
    PostMessageA(Handle(), WM_CLOSE, 0, 0);  // after the answer is back
  });
}

LRESULT TfKivMain::WMStopAndClose(WPARAM, LPARAM) {
  aCommonStop->Execute();
  // Without a pending shutdown mode the message only stops the current work and the window stays
  // open.
  if (PendingShutdownMode != 0) Close();
  return 0;
}

LRESULT TfKivMain::WMQueryEndSession(WPARAM wp, LPARAM lp) {
  Close();
  return DefWindowProcA(Handle(), WM_QUERYENDSESSION, wp, lp);
}

void TfKivMain::ApplicationEventsActivate() {
  // Showing the other forms would put them in front of a modal window. FModalBusy covers the
  // scheduler question in sbEPGClick. The main window is raised last, so it ends up on top of the
  // forms shown here.
  if (FModalBusy || forms::Application::Instance().ModalActive()) return;
  for (forms::Form* f : forms::Application::Instance().Forms())
    if (f->Visible() && f != fKivSplash) f->ShowForm();
  forms::Application::Instance().ProcessMessages();
  BringToFront();
}

void TfKivMain::ApplicationEventsRestore() {
  if (!SkinForm->NormalState()) {
    SkinForm->SetNormal();
    SkinForm->Update();
  }
}

void TfKivMain::ApplyLanguage() {
  // Both font managers are switched off before any font is changed, and exactly one is switched on
  // again afterwards: the big one for Chinese labels, the small one for all others.
  TeManagerBig->Deactivate();
  TeManagerSmall->Deactivate();
  std::string locale = CurrentLocaleName();
  LabelScript script = ScriptOfLocale(locale);
  int charset = script == LabelScript::kJapanese ? SHIFTJIS_CHARSET : DEFAULT_CHARSET;
  for (const char* n : {"lCaptionToolbox", "lCaptionTime", "lCaptionMode", "lCaptionChannels", "lMode"}) {
    forms::Font f = C<forms::Control>(n)->GetFont();
    f.charset = charset;
    C<forms::Control>(n)->SetFont(f);
  }
  forms::Font mode = C<forms::Control>("lMode")->GetFont();
  // Japanese mode text gets 11 points instead of 18. The size is set on each call, so changing
  // from Japanese to another language restores 18.
  mode.points = script == LabelScript::kJapanese ? 11 : 18;
  C<forms::Control>("lMode")->SetFont(mode);
  (script == LabelScript::kChinese ? TeManagerBig : TeManagerSmall)->Activate();
  ApplyMainTexts(*this);
  FDefaultCategories = Localize(1062, "Films,TV Series,Shows,Music,Sports,News");
  FWarningCaption = Localize(1063, "Warning");
  FAspiMessages[0] = Localize(1064, "KIV ASPI driver restored after damage. Please restart the PC to restore ASPI driver.");
  FAspiMessages[1] = Localize(1065, "KIV ASPI driver is damaged. Please reinstall KIV.");
  FSchedulerQuestion =
      Localize(1070, "Scheduler Service is not active now. Do you wish to activate Scheduler Service?");
  forms::Application::Instance().ProcessMessages();
  if (fKivMessagesLog) fKivMessagesLog->ApplyLanguage();
  if (fKivPreview) fKivPreview->ApplyLanguage();
  if (fKivPlayList) fKivPlayList->ApplyLanguage();
  if (fKivRearWall) fKivRearWall->ApplyLanguage();
}

void TfKivMain::CreateDefaultCategories() {
  if (!gFilmArchive) return;
  size_t b = 0;
  for (;;) {
    // For "Films,TV Series,Shows" the first comma is at 5, giving "Films" and b = 6; the next is
    // at 15, giving "TV Series" and b = 16. After that none is found, so the rest, "Shows", is
    // taken and the loop ends.
    size_t c = FDefaultCategories.find(',', b);
    std::string item = FDefaultCategories.substr(b, c == std::string::npos ? std::string::npos : c - b);
    char buf[256] = {};
    // Copies at most 255 characters. std::string::copy writes no terminator, so the zeroed last
    // byte provides it.
    item.copy(buf, sizeof buf - 1);
    TrimLeft(TrimRight(buf));
    BSTR name = ToBstr(buf);
    gFilmArchive->CreateFolder(name);
    SysFreeString(name);
    if (c == std::string::npos) break;
    b = c + 1;
  }
}

std::string TfKivMain::GetConfigFolder() const { return ProgramFolder + "config\\"; }

TfKivMain::~TfKivMain() {
  try {
    // Events are cut off first, so that the engine cannot call into windows that are being
    // deleted. The recorder's settings are saved while its unit is still held.
    ehPlayer->Deactivate();
    ehRecorder->Deactivate();
    SaveUnitSettings(gRecorder);
    DestroyChildWindows();
  } catch (...) {
    // The engine is released and COM ended below in every case.
  }
  // These follow the windows, which hold engine objects of their own. The engine goes after the
  // units it created, and COM ends only when the last interface is released.
  ReleaseAndClear(gFilmArchive);
  ReleaseAndClear(gRecorder);
  ReleaseAndClear(gEngine);
  if (FComInitialized) CoUninitialize();
  RaiseDestroy();  // the placement saves the bounds
  // Both handlers capture this window, and the application object outlives it, so they must not
  // stay attached.
  forms::Application::Instance().OnActivate = nullptr;
  forms::Application::Instance().OnRestore = nullptr;
  if (fKivMain == this) fKivMain = nullptr;
}

}  // namespace kiv::app
