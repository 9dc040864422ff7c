// The configuration window's frame (side buttons, MORE/LESS, moving with the
// main window, keys, closing) and its Input sheet.
#include "app/forms/config.h"

#include "app/components/form_utils.h"
#include "app/forms/encoder_host.h"
#include "app/forms/messages_log.h"
#include "app/forms/preview.h"
#include "app/forms/windows.h"
#include "kiv_names.h"
#include "platform/forms/actions.h"
#include "platform/forms/layout.h"

namespace kiv::app {

// The first instance built while this is null; its destructor clears it again.
TfKivRearWall* fKivRearWall = nullptr;

namespace {

using forms::ControlDef;
using forms::Make;

// Whole window heights, as given to SetHeight. The 134 pixels between them uncover the lower
// panels, which begin below the 108 pixel top panels.
constexpr int kCollapsedHeight = 141;
constexpr int kExpandedHeight = 275;
// The height before the last MORE, shared by every instance.
int gCollapsedHeight = kCollapsedHeight;

const ControlDef kFrame[] = {
    {Make<forms::Panel>, "pControls", nullptr, 0, 0, 96, 248, "", 0, 0, "Panel"},
    {Make<forms::SpeedButton>, "sbTabInput", "pControls", 6, 8, 84, 24, "INPUT", 2, forms::kDown},
    {Make<forms::SpeedButton>, "sbTabRecord", "pControls", 6, 36, 84, 24, "RECORD", 2},
    {Make<forms::SpeedButton>, "sbTabGeneral", "pControls", 6, 64, 84, 24, "GENERAL", 2},
    {Make<forms::SpeedButton>, "sbCallWizard", "pControls", 6, 92, 84, 24, "WIZARD...", 2, forms::kHidden},
    {Make<forms::PageControl>, "pcConfig", nullptr, 96, 0, 452, 248, "", 0, forms::kAlignClient},
};

// The three sheets' controls; the sheets are the page control's pages.
const ControlDef kSheets[] = {
    // Input.
    {Make<forms::Panel>, "pMainInput", "tsInput", 0, 0, 452, 108, "", 0, forms::kAlignTop, "Panel"},
    {Make<forms::Label>, "lVideo", "pMainInput", 10, 12, 76, 16, "VIDEO", 0, forms::kTransparent},
    {Make<forms::ComboBox>, "cbDevicesVideo", "pMainInput", 90, 8, 250, 120},
    {Make<forms::Label>, "lAudio", "pMainInput", 10, 42, 76, 16, "AUDIO", 0, forms::kTransparent},
    {Make<forms::ComboBox>, "cbDevicesAudio", "pMainInput", 90, 38, 250, 120},
    {Make<forms::Label>, "lTvStandard", "pMainInput", 10, 72, 76, 16, "TV Standard", 0, forms::kTransparent},
    {Make<forms::ComboBox>, "cbTvStandard", "pMainInput", 90, 68, 150, 200},
    {Make<forms::SpeedButton>, "sbMore", "pMainInput", 356, 76, 86, 24, "MORE >>"},
    {Make<forms::Panel>, "pLowerInput", "tsInput", 0, 108, 452, 140, "", 0, forms::kAlignClient, "Panel"},
    {Make<forms::Panel>, "gAudioMixerLines", "pLowerInput", 8, 6, 436, 112, "", 0, 0, "Panel"},
    {Make<forms::Label>, "lMixerLines", "gAudioMixerLines", 8, 6, 420, 16, "AUDIO MIXER LINES", 0, forms::kTransparent,
     "Caption"},
    {Make<forms::Label>, "lPlaybackLine", "gAudioMixerLines", 8, 34, 100, 16, "Playback line", 0, forms::kTransparent},
    {Make<forms::ComboBox>, "cbAudioInputPlayback", "gAudioMixerLines", 112, 30, 250, 120},
    {Make<forms::Label>, "lRecordLine", "gAudioMixerLines", 8, 64, 100, 16, "Record line", 0, forms::kTransparent},
    {Make<forms::ComboBox>, "cbAudioInputRecord", "gAudioMixerLines", 112, 60, 250, 120},
    // Record.
    {Make<forms::Panel>, "pMainRecord", "tsRecord", 0, 0, 452, 108, "", 0, forms::kAlignTop, "Panel"},
    {Make<forms::Panel>, "gbCapturePreset", "pMainRecord", 6, 4, 342, 100, "", 0, 0, "Panel"},
    {Make<forms::Label>, "lPreset", "gbCapturePreset", 8, 4, 200, 16, "PRESET", 0, forms::kTransparent, "Caption"},
    {Make<forms::ComboBox>, "cbCapturePreset", "gbCapturePreset", 8, 22, 326, 160},
    {Make<forms::Label>, "lPerformance", "gbCapturePreset", 8, 52, 76, 16, "Performance", 0, forms::kTransparent},
    {Make<forms::TrackBar>, "tbPresetPerformance", "gbCapturePreset", 84, 48, 176, 24},
    {Make<forms::Label>, "lQuality", "gbCapturePreset", 264, 52, 70, 16, "Quality", 0, forms::kTransparent},
    {Make<forms::Label>, "lSize", "gbCapturePreset", 8, 78, 40, 16, "SIZE", 0, forms::kTransparent},
    {Make<forms::ComboBox>, "cbSize", "gbCapturePreset", 50, 74, 110, 160, "", 0, forms::kDisabled},
    {Make<forms::SpeedButton>, "sbPresetAdvanced", "gbCapturePreset", 200, 74, 134, 22, "ADVANCED"},
    {Make<forms::Panel>, "pLowerRecord", "tsRecord", 0, 108, 452, 140, "", 0, forms::kAlignClient, "Panel"},
    {Make<forms::Panel>, "gbAdConfig", "pLowerRecord", 8, 6, 436, 80, "", 0, forms::kHidden, "Panel"},
    {Make<forms::Label>, "lAdConfig", "gbAdConfig", 8, 4, 200, 16, "AD DETECTOR", 0, forms::kTransparent, "Caption"},
    {Make<forms::CheckBox>, "cbBorders", "gbAdConfig", 8, 26, 220, 18, "Check black borders"},
    {Make<forms::Label>, "lThreshold", "gbAdConfig", 8, 54, 80, 16, "Threshold", 0, forms::kTransparent},
    {Make<forms::SpinEdit>, "seBordersThreshold", "gbAdConfig", 92, 50, 60, 21},
    // General.
    {Make<forms::Panel>, "pMainGeneral", "tsGeneral", 0, 0, 452, 108, "", 0, forms::kAlignTop, "Panel"},
    {Make<forms::Label>, "lLanguage", "pMainGeneral", 10, 12, 70, 16, "Language", 0, forms::kTransparent},
    {Make<forms::ComboBox>, "cbLocale", "pMainGeneral", 82, 8, 150, 160},
    {Make<forms::Label>, "lTheme", "pMainGeneral", 10, 42, 70, 16, "Theme", 0, forms::kTransparent},
    {Make<TThemeSwitcher>, "ThemeSwitcher", "pMainGeneral", 82, 38, 150, 160},
    {Make<forms::SpeedButton>, "sbLogCall", "pMainGeneral", 82, 70, 70, 24, "LOG"},
    {Make<forms::CheckBox>, "cbShowLogOnError", "pMainGeneral", 244, 10, 200, 18, "Open log window on error"},
    {Make<forms::CheckBox>, "cbStartWizard", "pMainGeneral", 244, 30, 200, 18, "Show actions window at startup"},
    {Make<forms::CheckBox>, "cbEnableScheduler", "pMainGeneral", 244, 50, 200, 18, "Enable scheduler"},
    {Make<forms::Panel>, "pLowerGeneral", "tsGeneral", 0, 108, 452, 140, "", 0, forms::kAlignClient, "Panel"},
    {Make<forms::Panel>, "gbFolders", "pLowerGeneral", 8, 6, 436, 112, "", 0, 0, "Panel"},
    {Make<forms::Label>, "lFolders", "gbFolders", 8, 4, 200, 16, "FOLDERS", 0, forms::kTransparent, "Caption"},
    {Make<forms::Label>, "lTimeShift", "gbFolders", 8, 32, 80, 16, "TimeShift", 0, forms::kTransparent},
    {Make<forms::Edit>, "eTimeShiftFolder", "gbFolders", 92, 28, 300, 21},
    {Make<forms::SpeedButton>, "sbTimeShiftFolder", "gbFolders", 398, 28, 28, 21, "..."},
    {Make<forms::Label>, "lFilmArchive", "gbFolders", 8, 62, 80, 16, "Film Archive", 0, forms::kTransparent},
    {Make<forms::Edit>, "eFilmArchiveFolder", "gbFolders", 92, 58, 300, 21},
    {Make<forms::SpeedButton>, "sbFilmArchiveFolder", "gbFolders", 398, 58, 28, 21, "..."},
};

// Returns the object behind the selected entry, or null without a valid selection. No reference is
// added, so the pointer is good only while the list keeps the entry. The cast is unchecked: T must
// be the type the list was filled with.
template <class T>
T* Held(const forms::ComboBox* list) {
  const int i = list ? list->ItemIndex() : -1;
  return i >= 0 && i < list->Count() ? static_cast<T*>(list->Item(i).object) : nullptr;
}

}  // namespace

// Sizes the list for one to six rows and must be called after filling it. Three entries give 24 +
// 3 * 16 = 72, ten are cut to six and give 120, and an empty list gets one row, 40.
void TfKivRearWall::SetDropDownCountOf(forms::ComboBox* list) {
  const int rows = list->Count() > 6 ? 6 : list->Count() < 1 ? 1 : list->Count();
  list->SetHeight(24 + rows * 16);
}

// Refills the list and returns the index of the current preset without selecting it. The result is
// -1 without a recorder or presets, for an empty collection, or when the index can't be read.
long FillPresetList(IRecorder* recorder, forms::ComboBox* list) {
  ClearObjectStrings(list);
  IPresets* presets = nullptr;
  if (!recorder || FAILED(recorder->get_Presets(&presets)) || !presets) return -1;
  long count = 0, current = -1;
  presets->get_Count(&count);
  for (long i = 0; i < count; ++i) {
    IPreset* preset = nullptr;
    if (FAILED(presets->get_Item(i, &preset)) || !preset) continue;
    BSTR caption = nullptr;
    // A preset without a readable caption still gets an entry, so that it can be chosen.
    const std::string text = SUCCEEDED(preset->get_Caption(&caption)) ? FromBstr(caption) : "Unknown";
    SysFreeString(caption);
    // The reference from get_Item stays with the entry and is not released here. That is why the
    // list must be emptied through ClearObjectStrings.
    list->Add(text, preset);
  }
  if (count <= 0 || FAILED(presets->get_CurrentIndex(&current))) current = -1;
  presets->Release();
  return current;
}

// Saving belongs to the recorder's IUnit interface, so that is requested for the call and released
// whatever the outcome. A missing recorder gives E_FAIL; a failed request or save returns its own
// code.
HRESULT SaveRecorderSettings(IRecorder* recorder) {
  if (!recorder) return E_FAIL;
  IUnit* unit = nullptr;
  HRESULT hr = recorder->QueryInterface(IID_IUnit, reinterpret_cast<void**>(&unit));
  if (FAILED(hr)) return hr;
  hr = unit->SaveSettings();
  unit->Release();
  return hr;
}

// The order matters: the frame comes first, then the pages, then the controls on them, then their
// handlers, and only then Create, which reads the stored settings into controls that must already
// exist.
TfKivRearWall::TfKivRearWall(forms::Component* owner, TKivConfigHost* host)
    : forms::Form(owner, "TfKivRearWall"), host_(host) {
  SetName("fKivRearWall");
  SkinForm = new skins::SkinForm(this, "Form");
  SetBorderStyle(forms::BorderStyle::kSingle);
  SetMinimizeBox(false);
  SetKeyPreview(true);
  FormPlacement = new TFormPlacement(this);
  FormPlacement->CompanyName = "Brindlecast";
  // Both callbacks have to be set before Create, or the stored values would not be read.
  FormPlacement->OnStateLoad = [this](TFormPlacement*, TRegistryEx& reg) { FormPlacementStateLoad(reg); };
  FormPlacement->OnStateSave = [this](TFormPlacement*, TRegistryEx& reg) { FormPlacementStateSave(reg); };
  forms::BuildLayout(*this, kFrame);
  Find<forms::Panel>("pControls")->SetAlign(forms::Align::kLeft);
  pcConfig = Find<forms::PageControl>("pcConfig");
  tsInput = pcConfig->AddPage("Input", "tsInput");
  tsRecord = pcConfig->AddPage("Record", "tsRecord");
  tsGeneral = pcConfig->AddPage("General", "tsGeneral");
  // The controls in kSheets name the three pages as parents, so this has to follow AddPage.
  forms::BuildLayout(*this, kSheets);
  // Must run before BindHandlers, which uses the pointers found here.
  BindControls();
  BindHandlers();
  tbPresetPerformance->SetRange(0, 63);
  tbPresetPerformance->SetPosition(10);
  seBordersThreshold->SetRange(0, 255);
  SetClientSize(548, 248);
  Create();  // reads the stored values (FormPlacementStateLoad)
  // Passes the restored setting on directly, in case the box raised no change event while it was
  // loaded.
  if (fKivMessagesLog) fKivMessagesLog->ShowOnError = cbShowLogOnError->Checked();

  // Both stay empty until ApplyLanguage supplies the texts, so that has to run before MORE is
  // used.
  FMoreCaption.clear();
  FLessCaption.clear();
  FCompressionType = 0;
  // Cleared only after Create. While it is set, the device handlers refill the dependent lists
  // without assigning a device to the host.
  FLoadingSettings = false;
  SetHeight(kCollapsedHeight);
  // The window's tag is the MORE state: sbMoreClick sets 1 when it expands the window and 0 when
  // it collapses it.
  SetTag(0);
  // The pages are switched by the side buttons, so the tabs themselves are hidden.
  pcConfig->SetTabsVisible(false);
  sbTabInput->SetDown(true);
  pcConfig->SetActivePageIndex(0);
  ThemeSwitcher->SetInitialFolder(ProgramFolder + "skins");
  if (!fKivRearWall) fKivRearWall = this;
}

TfKivRearWall::~TfKivRearWall() {
  RaiseDestroy();  // stores the two check boxes
  // These three lists keep object references in their entries, so they are emptied while the
  // controls still exist. The entries of cbTvStandard hold plain numbers in the same place and
  // must not be treated this way.
  ClearObjectStrings(cbDevicesVideo);
  ClearObjectStrings(cbDevicesAudio);
  ClearObjectStrings(cbCapturePreset);
  if (fKivRearWall == this) fKivRearWall = nullptr;
}

void TfKivRearWall::BindControls() {
// Uses the member's name as the control's name, so a control renamed in the layout tables needs
// the same change in the class.
#define KIV_FIND(type, name) name = Find<type>(#name)
  KIV_FIND(forms::Panel, pControls); KIV_FIND(forms::Panel, pMainInput); KIV_FIND(forms::Panel, pMainRecord);
  KIV_FIND(forms::Panel, pMainGeneral);
  KIV_FIND(forms::SpeedButton, sbTabInput); KIV_FIND(forms::SpeedButton, sbTabRecord);
  KIV_FIND(forms::SpeedButton, sbTabGeneral); KIV_FIND(forms::SpeedButton, sbCallWizard);
  KIV_FIND(forms::SpeedButton, sbMore);
  KIV_FIND(forms::ComboBox, cbDevicesVideo); KIV_FIND(forms::ComboBox, cbDevicesAudio);
  KIV_FIND(forms::ComboBox, cbTvStandard); KIV_FIND(forms::ComboBox, cbAudioInputPlayback);
  KIV_FIND(forms::ComboBox, cbAudioInputRecord);
  KIV_FIND(forms::Panel, gAudioMixerLines); KIV_FIND(forms::Panel, gbCapturePreset);
  KIV_FIND(forms::Panel, gbAdConfig); KIV_FIND(forms::Panel, gbFolders);
  KIV_FIND(forms::ComboBox, cbCapturePreset); KIV_FIND(forms::ComboBox, cbSize); KIV_FIND(forms::ComboBox, cbLocale);
  KIV_FIND(forms::TrackBar, tbPresetPerformance);
  KIV_FIND(forms::SpeedButton, sbPresetAdvanced); KIV_FIND(forms::SpeedButton, sbLogCall);
  KIV_FIND(forms::SpeedButton, sbTimeShiftFolder); KIV_FIND(forms::SpeedButton, sbFilmArchiveFolder);
  KIV_FIND(forms::CheckBox, cbBorders); KIV_FIND(forms::CheckBox, cbShowLogOnError);
  KIV_FIND(forms::CheckBox, cbStartWizard); KIV_FIND(forms::CheckBox, cbEnableScheduler);
  KIV_FIND(forms::SpinEdit, seBordersThreshold);
  KIV_FIND(TThemeSwitcher, ThemeSwitcher);
  KIV_FIND(forms::Edit, eTimeShiftFolder); KIV_FIND(forms::Edit, eFilmArchiveFolder);
#undef KIV_FIND
  // The tag is the page index and also the index into the panels in sbTabClick, so the numbers
  // must follow the order of the AddPage calls.
  sbTabInput->SetTag(0);
  sbTabRecord->SetTag(1);
  sbTabGeneral->SetTag(2);
  eTimeShiftFolder->SetReadOnly(true);
  eFilmArchiveFolder->SetReadOnly(true);
}

// Connects each control to its method. Handlers that use the host, the recorder or the messages
// log test for null first, since the window can exist without them.
void TfKivRearWall::BindHandlers() {
  for (forms::SpeedButton* b : {sbTabInput, sbTabRecord, sbTabGeneral})
    b->OnClick = [this](forms::Control* sender) { sbTabClick(sender); };
  sbMore->OnClick = [this](forms::Control*) { sbMoreClick(); };
  sbCallWizard->OnClick = [this](forms::Control*) {
    if (OnCallWizard) OnCallWizard(this);
  };
  OnKeyDown = [this](forms::Form*, WORD& key, int shift) { FormKeyDown(key, shift); };
  OnClose = [this](forms::Form*, forms::CloseAction&) {
    if (host_) host_->SaveRecorderSettings();
  };
  // WM_MOVING arrives while the user drags, WM_MOVE after the position has changed in any way.
  // Handling both keeps the main window in step, and both still get their default processing.
  Messages[WM_MOVE] = [this](WPARAM wp, LPARAM lp) {
    DragMainWindow();
    return DefWindowProcA(Handle(), WM_MOVE, wp, lp);
  };
  Messages[WM_MOVING] = [this](WPARAM wp, LPARAM lp) {
    DragMainWindow();
    return DefWindowProcA(Handle(), WM_MOVING, wp, lp);
  };
  Messages[KIV_WM_ENCODER_PAGES] = [this](WPARAM wp, LPARAM lp) { return ShowPropertyPages(wp, lp); };

  cbDevicesVideo->OnChange = [this](forms::ComboBox*) { SelectVideoDevice(cbDevicesVideo, cbTvStandard); };
  cbDevicesAudio->OnChange = [this](forms::ComboBox*) { SelectAudioDevice(cbDevicesAudio); };
  cbAudioInputPlayback->OnChange = [this](forms::ComboBox* l) {
    IAudioMixer* mixer = host_ ? host_->Mixer() : nullptr;
    // The entry's position in the list is passed as the line index. A negative one, meaning no
    // selection, is ignored.
    if (l->ItemIndex() >= 0 && mixer) mixer->put_CaptureLineIndex(l->ItemIndex());
  };
  cbAudioInputRecord->OnChange = [](forms::ComboBox* l) {
    // Goes to the recorder, whereas the playback line above goes to the host's mixer.
    if (l->ItemIndex() >= 0 && gRecorder) gRecorder->put_ActiveRecordLine(l->ItemIndex());
  };
  cbTvStandard->OnChange = [this](forms::ComboBox*) { ApplyTvStandard(cbTvStandard, cbSize); };

  cbCapturePreset->OnChange = [this](forms::ComboBox*) { cbCapturePresetChange(); };
  cbSize->OnAllowChange = [this](forms::ComboBox* l, int i, bool& allow) { cbSizeAllowChange(l, i, allow); };
  cbSize->OnChange = [this](forms::ComboBox*) { ApplyFrameSize(cbSize, cbCapturePreset); };
  tbPresetPerformance->OnChange = [this](forms::TrackBar*) { tbPresetPerformanceChange(); };
  sbPresetAdvanced->OnClick = [this](forms::Control*) {
    ShowEncoderDialog(cbCapturePreset);
    // The preset is applied again after the dialog call, so the controls follow what was changed
    // there.
    ApplyPreset(cbCapturePreset, tbPresetPerformance, cbTvStandard, sbPresetAdvanced, cbSize);
  };
  cbBorders->OnChange = [this](forms::CheckBox*) { cbBordersClick(); };
  seBordersThreshold->OnChanging = [this](forms::SpinEdit*, const std::string& text, bool& allow) {
    seBordersThresholdChange(text, allow);
  };

  cbLocale->OnChange = [this](forms::ComboBox* l) { SelectLocale(l->ItemIndex()); };
  sbLogCall->OnClick = [](forms::Control*) {
    if (fKivMessagesLog) fKivMessagesLog->ShowForm();
  };
  // The messages log opens itself on an error line when this box is checked.
  cbShowLogOnError->OnChange = [](forms::CheckBox* c) {
    if (fKivMessagesLog) fKivMessagesLog->ShowOnError = c->Checked();
  };
  cbEnableScheduler->OnChange = [this](forms::CheckBox* c) {
    if (host_) host_->SetSchedulerActive(c->Checked());
  };
  sbTimeShiftFolder->OnClick = [this](forms::Control* s) { SomeSbFolderClick(s); };
  sbFilmArchiveFolder->OnClick = [this](forms::Control* s) { SomeSbFolderClick(s); };
}

// Sets the texts of the frame and the Input sheet and leaves the other sheets to ApplySheetTexts.
// Labels without a member of their own are looked up by name.
void TfKivRearWall::ApplyLanguage() {
  SetCaption(Localize(1100, "CONFIGURE"));
  sbTabInput->SetCaption(Localize(1101, "INPUT"));
  sbTabRecord->SetCaption(Localize(1102, "RECORD"));
  sbTabGeneral->SetCaption(Localize(1103, "GENERAL"));
  Find<forms::Label>("lVideo")->SetCaption(Localize(1104, "VIDEO"));
  Find<forms::Label>("lAudio")->SetCaption(Localize(1105, "AUDIO"));
  Find<forms::Label>("lTvStandard")->SetCaption(Localize(1106, "TV Standard"));
  FMoreCaption = Localize(1114, "MORE >>");
  FLessCaption = Localize(1115, "LESS <<");
  Find<forms::Label>("lMixerLines")->SetCaption(Localize(1117, "AUDIO MIXER LINES"));
  Find<forms::Label>("lPlaybackLine")->SetCaption(Localize(1118, "Playback line"));
  Find<forms::Label>("lRecordLine")->SetCaption(Localize(1119, "Record line"));
  sbTabInput->SetHint(Localize(1120, "Open window for Input settings"));
  sbTabRecord->SetHint(Localize(1121, "Open window for Record settings"));
  sbTabGeneral->SetHint(Localize(1122, "Open window for General settings"));
  cbDevicesAudio->SetHint(Localize(1123, "Select input audio device"));
  cbAudioInputPlayback->SetHint(Localize(1124, "Select playback line for audio"));
  cbAudioInputRecord->SetHint(Localize(1125, "Select record line for audio"));
  sbMore->SetHint(Localize(1126, "Show/hide more options"));
  cbTvStandard->SetHint(Localize(1127, "Select correct TV Standard"));
  cbDevicesVideo->SetHint(Localize(1128, "Select input video device"));
  sbCallWizard->SetCaption(Localize(1149, "WIZARD..."));
  sbCallWizard->SetHint(Localize(1150, "Call Configuration Wizard"));
  // Chosen from the present state, so changing the language while the window is expanded keeps the
  // LESS text.
  sbMore->SetCaption(Expanded() ? FLessCaption : FMoreCaption);
  ApplySheetTexts();
}

// Reads both line lists again on each opening, because they mirror the mixer and the recorder and
// may have changed since.
int TfKivRearWall::ShowModal() {
  LoadPlaybackLines(cbAudioInputPlayback);
  LoadRecordLines(cbAudioInputRecord);
  return forms::Form::ShowModal();
}

// ---- Frame

void TfKivRearWall::sbTabClick(forms::Control* sender) {
  const int tag = sender->Tag();
  // The tag indexes a three-element array below, so any other value is turned away.
  if (tag < 0 || tag > 2) return;
  pcConfig->SetActivePageIndex(tag);
  forms::Panel* tops[] = {pMainInput, pMainRecord, pMainGeneral};
  // There is a single MORE button for all pages. It moves to the top panel of the page just
  // opened, so it is always within reach.
  sbMore->SetParent(tops[tag]);
}

// Switches between the two heights. The collapsed height is taken from the window at each
// expansion and not from the constant, so LESS returns to what was there before: 141, then 275,
// then 141 again.
void TfKivRearWall::sbMoreClick() {
  if (!Expanded()) {
    // Must be read before SetHeight, or LESS would restore the expanded height.
    gCollapsedHeight = Height();
    SetHeight(kExpandedHeight);
    SetTag(1);
    sbMore->SetCaption(FLessCaption);
  } else {
    SetTag(0);
    SetHeight(gCollapsedHeight);
    sbMore->SetCaption(FMoreCaption);
  }
}

// Puts the main window's top left corner on this window's corner. While this window is hidden or
// has no handle nothing happens, so placing it before it is shown doesn't drag the main window
// along.
void TfKivRearWall::DragMainWindow() {
  if (!fKivMain || !Handle() || !IsWindowVisible(Handle())) return;
  RECT r;
  GetWindowRect(Handle(), &r);
  fKivMain->SetTop(r.top);
  fKivMain->SetLeft(r.left);
}

void TfKivRearWall::FormKeyDown(WORD& key, int shift) {
  // Only F1 is passed on to the host; other keys stay with this window.
  if (key == VK_F1 && host_) host_->FormKeyDown(key, shift);
}

// ---- Input sheet

HRESULT TfKivRearWall::LoadVideoDevices(IKivComEngine* engine, long video_index, long) {
  IDevices* devices = nullptr;
  // A missing engine counts as a failure, so the list is cleared and E_POINTER returned.
  HRESULT hr = engine ? engine->get_VideoDevices(&devices) : E_POINTER;
  if (SUCCEEDED(hr)) {
    hr = FillDeviceList(devices, cbDevicesVideo);
    devices->Release();
  } else {
    ClearObjectStrings(cbDevicesVideo);
  }
  SetDropDownCountOf(cbDevicesVideo);
  // A negative index means no earlier choice, and the first device is taken if there is one. With
  // an empty list the index stays negative and no selection is made.
  if (video_index < 0 && cbDevicesVideo->Count() > 0) video_index = 0;
  if (video_index >= 0) cbDevicesVideo->SetItemIndex(int(video_index));
  return hr;
}

// Refills the audio sources and selects the recorder's last device. The old entries are dropped
// first, so without a recorder the list is left empty. A successful call that yields no collection
// also ends with an empty list.
HRESULT TfKivRearWall::LoadAudioDevices() {
  ClearObjectStrings(cbDevicesAudio);
  if (!gRecorder) return E_FAIL;
  IDevices* sources = nullptr;
  const HRESULT hr = gRecorder->get_AudioSources(&sources);
  if (FAILED(hr)) return hr;
  if (sources) {
    FillDeviceList(sources, cbDevicesAudio);
    sources->Release();
  }
  SetDropDownCountOf(cbDevicesAudio);
  // Both start at -1, so if the recorder reports nothing the first device is used. The video index
  // is fetched only because the call returns the pair.
  long video = -1, audio = -1;
  gRecorder->GetLastDevIndexes(&video, &audio);
  if (audio < 0 && cbDevicesAudio->Count() > 0) audio = 0;
  // The mixer lines are refreshed even when the same entry is chosen again.
  if (cbDevicesAudio->ItemIndex() == int(audio)) SelectAudioDevice(cbDevicesAudio);
  else cbDevicesAudio->SetItemIndex(int(audio));
  return hr;
}

// Offers the standards whose bits are in the mask and selects the current one. If the current
// standard is unknown or not in the mask, no entry is selected here.
void TfKivRearWall::FillStandards(forms::ComboBox* standards, long mask, bool have_current, long current) {
  standards->Clear();
  // The object slot carries the standard's number and not a pointer. Nothing has to be released,
  // so a plain Clear is enough.
  for (const TvStandard& s : kTvStandards) standards->Add(s.text, reinterpret_cast<void*>(s.value));
  // Runs backwards so that each index still matches the table. If 1 and 3 are to go, deleting 3
  // first leaves 1 in place; going forwards, entry 3 would already have moved to 2.
  for (int i = kTvStandardCount - 1; i >= 0; --i)
    if (!(kTvStandards[i].value & mask)) standards->Delete(i);
  if (!have_current) return;
  for (int i = 0; i < standards->Count(); ++i)
    if (reinterpret_cast<long>(standards->Item(i).object) == current) {
      standards->SetItemIndex(i);
      return;
    }
}

// Stops current activity, assigns the chosen device, then reloads what is read from the recorder:
// audio sources, TV standards and the border check. Without a selected device nothing is assigned
// or reloaded.
void TfKivRearWall::SelectVideoDevice(forms::ComboBox* devices, forms::ComboBox* standards) {
  const bool was_vcr = host_ && host_->InVcrMode();
  if (was_vcr) host_->SetVcrMode(false);
  if (host_) host_->ExecuteStop();
  {
    WaitCursor wait;
    IDevice* device = Held<IDevice>(devices);
    if (device) {
      // Comes before the reloading, so the lists below are read with the new device in place.
      // While settings are loading, the assignment is left out.
      if (!FLoadingSettings && host_) host_->AssignVideoDevice(device);
      if (!gRecorder) return;
      LoadAudioDevices();
      IVideoControls* controls = nullptr;
      if (SUCCEEDED(gRecorder->get_VideoControls(&controls)) && controls) {
        long mask = 0, current = 0;
        if (SUCCEEDED(controls->get_AvailableTvStandards(&mask))) {
          const bool have_current = SUCCEEDED(controls->get_TvStandard(&current));
          // Released before FillStandards, whose selection can start the standard's own handler.
          // The null then keeps the second Release for the case where the mask could not be read.
          controls->Release();
          controls = nullptr;
          FillStandards(standards, mask, have_current, current);
        }
        if (controls) controls->Release();
      }
      // Starts at 0, so a failed read counts as the check being off.
      long check = 0, threshold = 0;
      gRecorder->get_BorderCheck(&check);
      // The box's handler writes the value back and enables the threshold,
      // also when the box already showed it.
      if (cbBorders->Checked() == (check != 0)) cbBordersClick();
      else cbBorders->SetChecked(check != 0);
      if (SUCCEEDED(gRecorder->get_BorderThreshold(&threshold))) seBordersThreshold->SetValue(int(threshold));
    }
  }
  if (was_vcr) host_->SetVcrMode(true);
}

// Assigns the selected device to the host unless settings are being loaded, then refreshes both
// line lists in any case. LoadAudioDevices counts on that when it calls this for an unchanged
// entry.
void TfKivRearWall::SelectAudioDevice(forms::ComboBox* devices) {
  if (devices->Count() > 0 && !FLoadingSettings)
    if (IDevice* device = Held<IDevice>(devices))
      if (host_) host_->AssignAudioDevice(device);
  LoadPlaybackLines(cbAudioInputPlayback);
  LoadRecordLines(cbAudioInputRecord);
}

// Lists the destination lines of the host's mixer and selects its capture line. Without a mixer or
// lines the list ends up empty and disabled.
void TfKivRearWall::LoadPlaybackLines(forms::ComboBox* list) {
  list->Clear();
  if (IAudioMixer* mixer = host_ ? host_->Mixer() : nullptr) {
    // The host's pointer is only borrowed, so a reference is taken for the length of the loop and
    // returned at the end.
    mixer->AddRef();
    long count = 0;
    if (SUCCEEDED(mixer->get_DestLinesCount(&count)))
      for (long i = 0; i < count; ++i) {
        IAudioMixerLine* line = nullptr;
        if (FAILED(mixer->get_DestinationLine(i, &line)) || !line) continue;
        BSTR caption = nullptr;
        if (SUCCEEDED(line->get_Caption(&caption))) list->Add(FromBstr(caption));
        // Freed on both paths; a null string is accepted.
        SysFreeString(caption);
        line->Release();
      }
    long index = -1;
    if (SUCCEEDED(mixer->get_CaptureLineIndex(&index))) list->SetItemIndex(int(index));
    mixer->Release();
  }
  list->SetEnabled(list->Count() > 0);
}

// The counterpart for recording, taken from the recorder. The count starts at 0 and the active
// line at -1, so failed calls leave an empty list without a selection.
void TfKivRearWall::LoadRecordLines(forms::ComboBox* list) {
  list->Clear();
  if (gRecorder) {
    long count = 0;
    gRecorder->get_RecordLinesCount(&count);
    for (long i = 0; i < count; ++i) {
      BSTR name = nullptr;
      if (SUCCEEDED(gRecorder->get_RecordLineName(i, &name))) list->Add(FromBstr(name));
      SysFreeString(name);
    }
    long active = -1;
    gRecorder->get_ActiveRecordLine(&active);
    list->SetItemIndex(int(active));
  }
  list->SetEnabled(list->Count() > 0);
}

// Reads the number that FillStandards stored with the entry. A null list or one without a
// selection counts as not being a 525-line standard.
bool TfKivRearWall::Is525LineStandard(const forms::ComboBox* list) {
  if (!list || list->ItemIndex() < 0) return false;
  return Is525LineValue(reinterpret_cast<long>(list->Item(list->ItemIndex()).object));
}

// Fits the preview to the size the recorder reports, but only while the picture is shown;
// otherwise the preview keeps its size.
void TfKivRearWall::UpdatePreviewSize() {
  if (!gRecorder) return;
  DsStateType state = dsStateInactive;
  // The state is a set of bits, so dsStateShow is tested with a mask and may be combined with
  // others.
  if (FAILED(gRecorder->get_StateDs(&state)) || !(state & dsStateShow)) return;
  long width = 0, height = 0;
  if (FAILED(gRecorder->GetTrueWindowSize(&width, &height)) || !fKivPreview) return;
  // The size must be set before the action runs, because the action goes to that original size.
  fKivPreview->SetOriginalSize(int(width), int(height));
  fKivPreview->aGoToOriginalSize->Execute();
}

LRESULT TfKivRearWall::ShowPropertyPages(WPARAM pages, LPARAM object) {
  // The engine sends the pages from this thread, inside DisplayEncoderDialog.
  // A message from another thread or process carries addresses that mean
  // nothing here: it is not answered.
  if (InSendMessage()) return 0;
  // The two message parameters are addresses: an array of page pointers and an object. The sender
  // waits until the dialog closes, so both need to stay valid only until ShowModal returns.
  TfPpHolder holder(this, reinterpret_cast<IPropertyPage**>(pages), reinterpret_cast<IUnknown*>(object));
  holder.ShowModal();
  return 0;
}

}  // namespace kiv::app
