/*
 * Builds and runs a modal setup wizard whose pages mirror the configuration window's controls. The
 * constructor creates the controls from two tables, binds fields and handlers, then copies lists,
 * selections and folders from the configuration window and keeps its selections in old_. While the
 * wizard is shown, most choices take effect at once through the configuration window's methods,
 * the localizer, the mixer or the recorder. Closing therefore either puts the kept state back
 * (Undo) or writes the wizard's state into the configuration window (Accept). In both, devices
 * come before lines and the preset before its size and performance, because each selection raises
 * handlers that can change later ones.
 */
#include "app/forms/first_run.h"

#include "app/components/form_utils.h"
#include "app/forms/channels.h"
#include "platform/forms/actions.h"
#include "platform/forms/layout.h"
#include "platform/skins/skins.h"

namespace kiv::app {
namespace {

using forms::ControlDef;
using forms::Make;

// Positions fit the 480 x 300 client area set in the constructor: the page control takes 0 to 260
// and the button bar the 40 below it. btnBack starts disabled because the first page is set
// without a call to PageControlChange.
const ControlDef kFrame[] = {
    {Make<forms::Panel>, "pBottom", nullptr, 0, 260, 480, 40, "", 0, forms::kAlignBottom, "Panel"},
    {Make<forms::Button>, "btnBack", "pBottom", 198, 8, 84, 25, "< Back", 0, forms::kDisabled},
    {Make<forms::Button>, "btnNext", "pBottom", 286, 8, 84, 25, "Next >"},
    {Make<forms::Button>, "btnCancel", "pBottom", 388, 8, 84, 25, "Cancel"},
    {Make<forms::PageControl>, "PageControl", nullptr, 0, 0, 480, 260, "", 0, forms::kAlignClient},
};

// The sheets' names, in page order (the last two are never reached).
const char* const kSheetNames[TfKivFirstRunWizard::kPageCount] = {
    "tsWelcome", "tsFolders", "tsVideoDeviceSetup", "tsAudioDeviceSetup", "tsChannels",
    "tsPreset",  "tsComplete", "tsSpare1",          "tsSpare2"};

// The third column names the sheet that holds the control, so this table can be built only after
// the sheets were added. The names are also the keys for Find in BindControls and ApplyLanguage; a
// renamed row must be renamed there too.
const ControlDef kPages[] = {
    // 0: greeting and language.
    {Make<forms::Label>, "lWelcome", "tsWelcome", 20, 20, 440, 40, "", 0, forms::kWordWrap | forms::kTransparent},
    {Make<forms::Label>, "lSelectLanguage", "tsWelcome", 20, 80, 440, 18, "", 0, forms::kTransparent},
    {Make<forms::ComboBox>, "cbLocale", "tsWelcome", 20, 102, 200, 160},
    // 1: folders.
    {Make<forms::Label>, "lFolders", "tsFolders", 20, 14, 440, 48, "", 0, forms::kWordWrap | forms::kTransparent},
    {Make<forms::Label>, "lFilmArchive", "tsFolders", 20, 72, 440, 18, "", 0, forms::kTransparent},
    {Make<forms::Edit>, "eFilmArchiveFolder", "tsFolders", 20, 94, 404, 21},
    {Make<forms::SpeedButton>, "sbFilmArchiveFolder", "tsFolders", 430, 94, 28, 21, "..."},
    {Make<forms::Label>, "lTimeShift", "tsFolders", 20, 128, 440, 18, "", 0, forms::kTransparent},
    {Make<forms::Edit>, "eTimeShiftFolder", "tsFolders", 20, 150, 404, 21},
    {Make<forms::SpeedButton>, "sbTimeShiftFolder", "tsFolders", 430, 150, 28, 21, "..."},
    // 2: video device and TV standard.
    {Make<forms::Label>, "lVideoSetup", "tsVideoDeviceSetup", 20, 14, 440, 18, "", 0, forms::kTransparent, "Caption"},
    {Make<forms::Label>, "lVideoDevice", "tsVideoDeviceSetup", 20, 50, 120, 18, "", 0, forms::kTransparent},
    {Make<forms::ComboBox>, "cbDevicesVideo", "tsVideoDeviceSetup", 150, 46, 300, 120},
    {Make<forms::Label>, "lTvStandard", "tsVideoDeviceSetup", 20, 86, 120, 18, "", 0, forms::kTransparent},
    {Make<forms::ComboBox>, "cbTvStandard", "tsVideoDeviceSetup", 150, 82, 150, 200},
    // 3: audio device and mixer lines.
    {Make<forms::Label>, "lAudioSetup", "tsAudioDeviceSetup", 20, 14, 440, 18, "", 0, forms::kTransparent, "Caption"},
    {Make<forms::Label>, "lAudioDevice", "tsAudioDeviceSetup", 20, 50, 120, 18, "", 0, forms::kTransparent},
    {Make<forms::ComboBox>, "cbDevicesAudio", "tsAudioDeviceSetup", 150, 46, 300, 120},
    {Make<forms::Label>, "lPlaybackLine", "tsAudioDeviceSetup", 20, 86, 120, 18, "", 0, forms::kTransparent},
    {Make<forms::ComboBox>, "cbAudioInputPlayback", "tsAudioDeviceSetup", 150, 82, 300, 120},
    {Make<forms::Label>, "lRecordLine", "tsAudioDeviceSetup", 20, 122, 120, 18, "", 0, forms::kTransparent},
    {Make<forms::ComboBox>, "cbAudioInputRecord", "tsAudioDeviceSetup", 150, 118, 300, 120},
    // 4: channels.
    {Make<forms::Label>, "lChannels", "tsChannels", 20, 14, 440, 18, "", 0, forms::kTransparent, "Caption"},
    {Make<forms::Button>, "btChannelsScan", "tsChannels", 20, 50, 160, 25, "Scan channels..."},
    // 5: recording preset.
    {Make<forms::Label>, "lPresetSetup", "tsPreset", 20, 14, 440, 18, "", 0, forms::kTransparent, "Caption"},
    {Make<forms::ComboBox>, "cbCapturePreset", "tsPreset", 20, 44, 440, 160},
    {Make<forms::Label>, "lPerformance", "tsPreset", 20, 88, 90, 18, "", 0, forms::kTransparent},
    {Make<forms::TrackBar>, "tbPresetPerformance", "tsPreset", 112, 84, 250, 24},
    {Make<forms::Label>, "lQuality", "tsPreset", 370, 88, 90, 18, "", 0, forms::kTransparent},
    {Make<forms::Label>, "lSize", "tsPreset", 20, 126, 90, 18, "", 0, forms::kTransparent},
    {Make<forms::ComboBox>, "cbSize", "tsPreset", 112, 122, 120, 160},
    {Make<forms::SpeedButton>, "sbPresetAdvanced", "tsPreset", 300, 122, 160, 22, "ADVANCED"},
    // 6: done.
    {Make<forms::Label>, "lComplete", "tsComplete", 20, 20, 440, 40, "", 0, forms::kWordWrap | forms::kTransparent},
};

// Items (text and object, no reference taken) and then the selection, which
// raises the target's change handler as a person's choice would.
void CopyList(const forms::ComboBox* from, forms::ComboBox* to) {
  // The two lists must be different objects, since clearing the target would otherwise empty the
  // source before it is read.
  to->Clear();
  for (int i = 0; i < from->Count(); ++i) to->Add(from->Item(i).text, from->Item(i).object);
  to->SetEnabled(from->Enabled());
  // The selection comes last, so the change handler it raises finds a filled list. The same index
  // is right for both lists because the items were added in order.
  to->SetItemIndex(from->ItemIndex());
}

// The range goes first, so that the new position is set against the new limits and not the old
// ones.
void CopyBar(const forms::TrackBar* from, forms::TrackBar* to) {
  to->SetRange(from->Min(), from->Max());
  to->SetPosition(from->Position());
  to->SetEnabled(from->Enabled());
}

// The entry again when it still exists (a refill may have lost it).
void Reselect(forms::ComboBox* list, int index) {
  // With three entries left, a kept index of 2 is selected again, while 3, or -1 for no selection,
  // leaves the list as it is.
  if (index >= 0 && index < list->Count()) list->SetItemIndex(index);
}

}  // namespace

// The order of the steps matters: frame, sheets, page contents, field binding, handlers, and only
// then the data. Each step uses what the one before it made.
TfKivFirstRunWizard::TfKivFirstRunWizard(TfKivRearWall* config, TKivFirstRunHost* host)
    : forms::Form(config, "TfKivFirstRunWizard"), config_(config), host_(host) {
  SetName("fKivFirstRunWizard");
  new skins::SkinForm(this, "Form");
  SetBorderStyle(forms::BorderStyle::kSingle);
  SetMinimizeBox(false);
  forms::BuildLayout(*this, kFrame);
  PageControl = Find<forms::PageControl>("PageControl");
  // Sheets are added in array order, so page n is kSheetNames[n]. They must exist before kPages is
  // built, because its rows use them as parents.
  for (const char* name : kSheetNames) PageControl->AddPage(name, name);
  forms::BuildLayout(*this, kPages);
  BindControls();
  BindHandlers();
  // A starting range only; CopyFromConfig replaces it with the range of the configuration window's
  // bar.
  tbPresetPerformance->SetRange(0, 63);
  SetClientSize(480, 300);
  Create();

  FCloseCaption = "Close";
  FNextCaption = "Next >";
  ApplyLanguage();
  PageControl->SetTabsVisible(false);
  PageControl->SetActivePageIndex(kLanguage);
  // Runs before ShowModal, so handlers that test Visible() ignore the selections made by the
  // copying. The handlers for the audio lines, the preset and the frame size have no such test
  // around their work and do run here.
  CopyFromConfig();
  CenterOnScreen();
}

TfKivFirstRunWizard::~TfKivFirstRunWizard() {
  // Raised here because the members of this class are still alive; they are gone by the time the
  // base destructor runs.
  RaiseDestroy();
  // The entries' objects are the configuration window's.
  for (forms::ComboBox* l : {cbDevicesVideo, cbDevicesAudio, cbCapturePreset}) l->Clear();
}

void TfKivFirstRunWizard::BindControls() {
// The field name doubles as the control name: KIV_FIND(forms::Button, btnBack) becomes btnBack =
// Find<forms::Button>("btnBack"). A field therefore has to be spelled exactly like its table row.
#define KIV_FIND(type, name) name = Find<type>(#name)
  KIV_FIND(forms::Panel, pBottom);
  KIV_FIND(forms::Button, btnBack); KIV_FIND(forms::Button, btnNext); KIV_FIND(forms::Button, btnCancel);
  KIV_FIND(forms::Button, btChannelsScan);
  KIV_FIND(forms::ComboBox, cbLocale); KIV_FIND(forms::ComboBox, cbDevicesVideo); KIV_FIND(forms::ComboBox, cbTvStandard);
  KIV_FIND(forms::ComboBox, cbDevicesAudio); KIV_FIND(forms::ComboBox, cbAudioInputPlayback);
  KIV_FIND(forms::ComboBox, cbAudioInputRecord); KIV_FIND(forms::ComboBox, cbCapturePreset);
  KIV_FIND(forms::ComboBox, cbSize);
  KIV_FIND(forms::Edit, eTimeShiftFolder); KIV_FIND(forms::Edit, eFilmArchiveFolder);
  KIV_FIND(forms::SpeedButton, sbTimeShiftFolder); KIV_FIND(forms::SpeedButton, sbFilmArchiveFolder);
  KIV_FIND(forms::SpeedButton, sbPresetAdvanced);
  KIV_FIND(forms::TrackBar, tbPresetPerformance);
#undef KIV_FIND
  // Seven fields stand against nine sheet names. The loop ends at the shorter count, so pages 0 to
  // 6 get a field and the two spare ones do not.
  forms::Panel** sheets[] = {&tsWelcome, &tsFolders, &tsVideoDeviceSetup, &tsAudioDeviceSetup,
                             &tsChannels, &tsPreset, &tsComplete};
  for (int i = 0; i < kPageCount && i < int(std::size(sheets)); ++i) *sheets[i] = PageControl->Page(i);
  // The button has no click handler; this result ends the modal loop, and FormClose looks at it to
  // decide on Undo.
  btnCancel->SetModalResult(forms::mrCancel);
  // Typing is blocked in both folder fields, so the user changes a path through the folder
  // buttons.
  eTimeShiftFolder->SetReadOnly(true);
  eFilmArchiveFolder->SetReadOnly(true);
}

void TfKivFirstRunWizard::BindHandlers() {
  btnNext->OnClick = [this](forms::Control*) { btnNextClick(); };
  btnBack->OnClick = [this](forms::Control*) { btnBackClick(); };
  OnKeyDown = [this](forms::Form*, WORD& key, int) {
    // Escape follows the state of btnCancel, so it does nothing on the last page, where
    // PageControlChange disables that button. Zeroing the key keeps the focused control from
    // handling it as well.
    if (key == VK_ESCAPE && btnCancel->Enabled()) {
      key = 0;
      SetModalResult(forms::mrCancel);
    }
  };
  // Without key preview the focused control would get the keys and the form's OnKeyDown would miss
  // Escape.
  SetKeyPreview(true);
  OnClose = [this](forms::Form*, forms::CloseAction&) { FormClose(); };
  cbLocale->OnChange = [this](forms::ComboBox*) { cbLocaleChange(); };
  sbTimeShiftFolder->OnClick = [this](forms::Control* s) { sbSomeFolderClick(s); };
  sbFilmArchiveFolder->OnClick = [this](forms::Control* s) { sbSomeFolderClick(s); };
  cbDevicesVideo->OnChange = [this](forms::ComboBox*) { cbDevicesVideoChange(); };
  cbDevicesAudio->OnChange = [this](forms::ComboBox*) { cbDevicesAudioChange(); };
  cbAudioInputPlayback->OnChange = [this](forms::ComboBox*) { cbAudioInputPlaybackChange(); };
  cbAudioInputRecord->OnChange = [this](forms::ComboBox*) { cbAudioInputRecordChange(); };
  cbTvStandard->OnChange = [this](forms::ComboBox*) { cbTvStandardChange(); };
  btChannelsScan->OnClick = [this](forms::Control*) { btChannelsScanClick(); };
  cbCapturePreset->OnChange = [this](forms::ComboBox*) { cbCapturePresetChange(); };
  tbPresetPerformance->OnChange = [this](forms::TrackBar*) { tbPresetPerformanceChange(); };
  cbSize->OnChange = [this](forms::ComboBox*) { cbSizeChange(); };
  sbPresetAdvanced->OnClick = [this](forms::Control*) { sbPresetAdvancedClick(); };
}

// Runs once in the constructor and again after each language choice, so it has to set every text
// anew. Labels without a field are looked up by name.
void TfKivFirstRunWizard::ApplyLanguage() {
  const std::string title = Localize(2700, "KIV CONFIGURATION WIZARD");
  SetCaption(title);
  btnBack->SetCaption(Localize(2701, "< Back"));
  // The next two captions are kept in fields because btnNext switches between them by page, and
  // btnNextClick compares against the closing one.
  FNextCaption = Localize(2702, "Next >");
  FCloseCaption = Localize(2703, "Close");
  btnCancel->SetCaption(Localize(2704, "Cancel"));
  Find<forms::Label>("lWelcome")->SetCaption(Localize(2705, "This wizard will help you to setup most KIV settings"));
  Find<forms::Label>("lSelectLanguage")->SetCaption(Localize(2706, "Select interface language please:"));
  Find<forms::Label>("lFolders")->SetCaption(
      Localize(2707, "Please specify folder where KIV will store video clips and temporary folder for the timeshift "
                     "function:"));
  Find<forms::Label>("lFilmArchive")->SetCaption(Localize(2708, "Film Archive root folder"));
  Find<forms::Label>("lTimeShift")->SetCaption(Localize(2709, "TimeShift folder"));
  Find<forms::Label>("lVideoSetup")->SetCaption(Localize(2710, "Video device setup"));
  Find<forms::Label>("lVideoDevice")->SetCaption(Localize(2711, "Video device:"));
  Find<forms::Label>("lTvStandard")->SetCaption(Localize(2712, "TV Standard"));
  Find<forms::Label>("lAudioSetup")->SetCaption(Localize(2713, "Audio Device Setup"));
  Find<forms::Label>("lAudioDevice")->SetCaption(Localize(2714, "AudioDevice"));
  Find<forms::Label>("lPlaybackLine")->SetCaption(Localize(2715, "Playback line"));
  Find<forms::Label>("lRecordLine")->SetCaption(Localize(2716, "Record line"));
  Find<forms::Label>("lChannels")->SetCaption(Localize(2717, "Configure channels"));
  btChannelsScan->SetCaption(Localize(2718, "Scan channels..."));
  Find<forms::Label>("lPresetSetup")->SetCaption(Localize(2719, "Record preset setup"));
  Find<forms::Label>("lPerformance")->SetCaption(Localize(2720, "Performance"));
  Find<forms::Label>("lSize")->SetCaption(Localize(2721, "SIZE"));
  Find<forms::Label>("lQuality")->SetCaption(Localize(2722, "Quality"));
  sbPresetAdvanced->SetCaption(Localize(2723, "ADVANCED"));
  Find<forms::Label>("lComplete")->SetCaption(Localize(2724, "KIV setup complete"));
  // Must follow the two assignments above, or the button would show the text of the previous
  // language.
  btnNext->SetCaption(PageControl->ActivePageIndex() == kComplete ? FCloseCaption : FNextCaption);
  Invalidate();
}

void TfKivFirstRunWizard::CopyFromConfig() {
  TfKivRearWall& c = *config_;
  std::string time_shift, film_archive;
  host_->GetFolders(time_shift, film_archive);
  eTimeShiftFolder->SetText(time_shift);
  eFilmArchiveFolder->SetText(film_archive);
  // The configuration window's fields get the same folders because Undo reads them from there to
  // restore the host.
  c.eTimeShiftFolder->SetText(time_shift);
  c.eFilmArchiveFolder->SetText(film_archive);

  CopyList(c.cbLocale, cbLocale);
  CopyList(c.cbDevicesVideo, cbDevicesVideo);
  CopyList(c.cbTvStandard, cbTvStandard);
  CopyList(c.cbDevicesAudio, cbDevicesAudio);
  // The line lists are loaded afresh in the configuration window before they are copied. The
  // copies then replace what cbDevicesAudioChange put into the wizard's lists when the audio
  // device was copied above.
  c.LoadPlaybackLines(c.cbAudioInputPlayback);
  c.LoadRecordLines(c.cbAudioInputRecord);
  CopyList(c.cbAudioInputPlayback, cbAudioInputPlayback);
  CopyList(c.cbAudioInputRecord, cbAudioInputRecord);
  // The preset goes before size and performance: its change handler is given both of those
  // controls, so copying them afterwards leaves them with the configuration window's values.
  CopyList(c.cbCapturePreset, cbCapturePreset);
  CopyList(c.cbSize, cbSize);
  CopyBar(c.tbPresetPerformance, tbPresetPerformance);
  sbPresetAdvanced->SetEnabled(c.sbPresetAdvanced->Enabled());

  // Taken from the configuration window after its line lists were loaded, so the indexes fit the
  // lists as they are now. The values must stay in the order of the fields of old_. If the second
  // video device was selected, 1 is kept and Undo passes 1 to Reselect.
  old_ = {c.cbDevicesVideo->ItemIndex(),       c.cbDevicesAudio->ItemIndex(),     c.cbTvStandard->ItemIndex(),
          c.cbAudioInputPlayback->ItemIndex(), c.cbAudioInputRecord->ItemIndex(), c.cbCapturePreset->ItemIndex(),
          c.cbSize->ItemIndex(),               c.tbPresetPerformance->Position()};
}

// ---- Page flow

void TfKivFirstRunWizard::GoToPage(int index) {
  // Out-of-range steps are ignored, so Back on page 0, which asks for -1, changes nothing.
  if (index < 0 || index >= PageControl->PageCount()) return;
  PageControl->SetActivePageIndex(index);
  // No change handler is bound to PageControl, so the buttons follow the page only through this
  // call.
  PageControlChange();
}

void TfKivFirstRunWizard::PageControlChange() {
  // Before the window is shown the buttons keep the state the constructor gave them.
  if (!Visible()) return;
  const int page = PageIndex();
  btnBack->SetEnabled(page > 0);
  if (page == kComplete) {
    btnNext->SetCaption(FCloseCaption);
    // From here the wizard can no longer be cancelled; this also turns off Escape, whose handler
    // tests the button.
    btnCancel->SetEnabled(false);
  } else {
    if (!FNextCaption.empty()) btnNext->SetCaption(FNextCaption);
    btnCancel->SetEnabled(true);
  }
}

void TfKivFirstRunWizard::btnNextClick() {
  // On page 5 the caption is still the "Next" text, so a click goes to page 6 and
  // PageControlChange sets the closing caption. The next click meets both conditions and ends the
  // dialog with mrOk.
  if (btnNext->Caption() == FCloseCaption && PageIndex() == kComplete) {
    SetModalResult(forms::mrOk);
    return;
  }
  GoToPage(PageIndex() + 1);
}

void TfKivFirstRunWizard::btnBackClick() { GoToPage(PageIndex() - 1); }

// ---- Choices

void TfKivFirstRunWizard::cbLocaleChange() {
  // The Visible() test keeps the copying in the constructor from switching the language.
  if (!Visible() || !gLocalizer || cbLocale->ItemIndex() < 0) return;
  // The list position is used directly as the locale index, so the entries must stay in the
  // localizer's order. The switch has to come before both ApplyLanguage calls, which fetch the
  // texts.
  gLocalizer->put_CurrentLocaleIndex(cbLocale->ItemIndex());
  host_->ApplyLanguage();
  ApplyLanguage();
}

void TfKivFirstRunWizard::sbSomeFolderClick(forms::Control* sender) {
  const std::string path = BrowseForFolder(Handle(), "");
  if (path.empty()) return;
  // Both folder buttons share this handler, and the sender tells which folder is meant.
  if (sender == sbTimeShiftFolder) ChooseTimeShiftFolder(path);
  else ChooseFilmArchiveFolder(path);
}

bool TfKivFirstRunWizard::ChooseFilmArchiveFolder(const std::string& path) {
  // The wizard passes its own edit field to the configuration window's method and hands the result
  // on; sbSomeFolderClick does not use it.
  return config_->ChooseFilmArchiveFolder(path, eFilmArchiveFolder);
}

void TfKivFirstRunWizard::ChooseTimeShiftFolder(const std::string& path) {
  // Changes only the field; the host gets the time shift folder in Accept, so Undo needs no extra
  // step for it.
  if (!path.empty()) eTimeShiftFolder->SetText(path);
}

void TfKivFirstRunWizard::cbDevicesVideoChange() {
  if (!Visible()) return;
  // Works on the wizard's own lists. The audio list copied afterwards raises cbDevicesAudioChange,
  // which in turn reloads both line lists, so one video choice refreshes everything that depends
  // on it.
  config_->SelectVideoDevice(cbDevicesVideo, cbTvStandard);
  // That refilled the configuration window's audio list for the device.
  CopyList(config_->cbDevicesAudio, cbDevicesAudio);
}

void TfKivFirstRunWizard::cbDevicesAudioChange() {
  // The device is selected before its lines are loaded. Loading is not tied to Visible(), so it
  // also happens while the constructor copies the lists.
  if (Visible()) config_->SelectAudioDevice(cbDevicesAudio);
  config_->LoadPlaybackLines(cbAudioInputPlayback);
  config_->LoadRecordLines(cbAudioInputRecord);
}

void TfKivFirstRunWizard::cbAudioInputPlaybackChange() {
  IAudioMixer* mixer = host_->Mixer();
  // The list position is the mixer's line index. With no selection or no mixer the choice has no
  // effect.
  if (Visible() && cbAudioInputPlayback->ItemIndex() >= 0 && mixer)
    mixer->put_CaptureLineIndex(cbAudioInputPlayback->ItemIndex());
}

void TfKivFirstRunWizard::cbAudioInputRecordChange() {
  if (Visible() && cbAudioInputRecord->ItemIndex() >= 0 && gRecorder)
    gRecorder->put_ActiveRecordLine(cbAudioInputRecord->ItemIndex());
}

void TfKivFirstRunWizard::cbTvStandardChange() {
  if (Visible()) config_->ApplyTvStandard(cbTvStandard, cbSize);
}

void TfKivFirstRunWizard::btChannelsScanClick() {
  // Runs the channel window's own scan action; when the host has no such window, the click does
  // nothing.
  if (TfKivChannels* channels = host_->ChannelWindow()) channels->aChannelsCallScanDlg->Execute();
}

void TfKivFirstRunWizard::cbCapturePresetChange() {
  // Hands over the wizard's controls in place of the configuration window's, so the shared method
  // reads and updates this page.
  config_->ApplyPreset(cbCapturePreset, tbPresetPerformance, cbTvStandard, sbPresetAdvanced, cbSize);
}

void TfKivFirstRunWizard::tbPresetPerformanceChange() {
  const int i = cbCapturePreset->ItemIndex();
  // While the configuration window is loading settings, a moving bar must not write its position
  // into the selected preset.
  if (i < 0 || i >= cbCapturePreset->Count() || config_->FLoadingSettings) return;
  // The item's object is an untyped pointer copied from the configuration window's list, so the
  // cast relies on that list holding IPreset objects. An entry without an object is skipped.
  if (auto* preset = static_cast<IPreset*>(cbCapturePreset->Item(i).object))
    preset->put_Performance(tbPresetPerformance->Position());
}

void TfKivFirstRunWizard::cbSizeChange() { config_->ApplyFrameSize(cbSize, cbCapturePreset); }

void TfKivFirstRunWizard::sbPresetAdvancedClick() { config_->ShowEncoderDialog(cbCapturePreset); }

// ---- Closing

void TfKivFirstRunWizard::FormClose() {
  // Cancelling on page 3 undoes the choices, but closing on the last page accepts them even with
  // mrCancel. Any result other than mrCancel accepts on every page.
  if (GetModalResult() == forms::mrCancel && PageIndex() != kComplete) Undo();
  else Accept();
}

void TfKivFirstRunWizard::Undo() {
  TfKivRearWall& c = *config_;
  // cbLocaleChange sets the localizer but not the configuration window's list, so that list's
  // index is the language to return to.
  if (gLocalizer && c.cbLocale->ItemIndex() >= 0) {
    gLocalizer->put_CurrentLocaleIndex(c.cbLocale->ItemIndex());
    host_->ApplyLanguage();
  }
  // These fields hold the folders CopyFromConfig read from the host when the wizard opened.
  host_->SetFolders(c.eTimeShiftFolder->Text(), c.eFilmArchiveFolder->Text());
  // The configuration window's handlers, in this order, each on the choice it
  // showed when the wizard opened: the video device's refill of the audio,
  // standard and line lists selects what the engine holds now (the wizard's
  // choices), so every selection is made again from what was kept.
  Reselect(c.cbDevicesVideo, old_.video);
  Reselect(c.cbDevicesAudio, old_.audio);
  Reselect(c.cbTvStandard, old_.standard);
  Reselect(c.cbAudioInputPlayback, old_.playback);
  Reselect(c.cbAudioInputRecord, old_.record);
  // Size and performance are settings of the selected preset, so the preset must be back first;
  // otherwise they could be written to another one.
  Reselect(c.cbCapturePreset, old_.preset);
  // The wizard may have written the preset's size and performance.
  Reselect(c.cbSize, old_.size);
  c.tbPresetPerformance->SetPosition(old_.performance);
}

void TfKivFirstRunWizard::Accept() {
  TfKivRearWall& c = *config_;
  // The folders come from the wizard's fields and go to the host as well as to the configuration
  // window, which keeps the two in step.
  host_->SetFolders(eTimeShiftFolder->Text(), eFilmArchiveFolder->Text());
  c.eTimeShiftFolder->SetText(eTimeShiftFolder->Text());
  c.eFilmArchiveFolder->SetText(eFilmArchiveFolder->Text());
  // The configuration window's lists; each selection raises its handler,
  // which applies the same choice once more.
  CopyList(cbLocale, c.cbLocale);
  CopyList(cbDevicesVideo, c.cbDevicesVideo);
  CopyList(cbTvStandard, c.cbTvStandard);
  // Only the index is set: selecting the video device above has already refilled this list in the
  // configuration window, as it did in cbDevicesVideoChange.
  c.cbDevicesAudio->SetItemIndex(cbDevicesAudio->ItemIndex());
  CopyList(cbAudioInputPlayback, c.cbAudioInputPlayback);
  CopyList(cbAudioInputRecord, c.cbAudioInputRecord);
  // As in CopyFromConfig, size and performance follow the preset, so that they apply to the one
  // chosen here.
  CopyList(cbCapturePreset, c.cbCapturePreset);
  CopyList(cbSize, c.cbSize);
  CopyBar(tbPresetPerformance, c.tbPresetPerformance);
  c.sbPresetAdvanced->SetEnabled(sbPresetAdvanced->Enabled());
}

int ShowFirstRunWizard(TfKivRearWall* config, TKivFirstRunHost* host) {
  // A missing window or host counts as cancelled, and no wizard is created.
  if (!config || !host) return forms::mrCancel;
  TfKivFirstRunWizard wizard(config, host);
  // Blocks until the wizard closes. FormClose has then already undone or accepted the choices, so
  // the result only informs the caller. Both pointers must stay valid for the whole call.
  return wizard.ShowModal();
}

void ConnectWizardButton(TfKivRearWall* config, TKivFirstRunHost* host) {
  // The handler keeps the bare host pointer, so the host must live as long as the configuration
  // window can call it. The result is dropped because the wizard has applied its outcome itself.
  if (config) config->OnCallWizard = [host](TfKivRearWall* c) { ShowFirstRunWizard(c, host); };
}

}  // namespace kiv::app
