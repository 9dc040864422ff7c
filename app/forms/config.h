// The configuration window TfKivRearWall: three sheets without tabs (Input,
// Record, General) switched by side buttons, MORE/LESS for the lower panels,
// moving together with the main window. It is also the program's settings
// model: the main window fills it from the engine with FLoadingSettings set,
// and the first-run wizard passes its own lists to the operations below,
// which work on whichever controls they are given.
//
// Lists whose entries carry engine objects hold one reference per entry
// (cbDevicesVideo, cbDevicesAudio: IDevice; cbCapturePreset: IPreset); the
// TV standard list carries each standard's AnalogVideoStandard bit instead.
#ifndef KIV_APP_FORMS_CONFIG_H
#define KIV_APP_FORMS_CONFIG_H

#include <windows.h>

#include "app/components/form_placement.h"
#include "app/components/globals.h"
#include "app/forms/config_host.h"
#include "app/forms/config_rules.h"
#include "app/forms/config_theme.h"
#include "platform/forms/edit.h"
#include "platform/forms/spin_edit.h"
#include "platform/skins/skins.h"

namespace kiv::app {

// Fills list with gRecorder's presets: the old entries' objects released,
// one entry per IPresets::Item holding its IPreset ("Unknown" when the
// caption cannot be read). Returns IPresets::CurrentIndex, -1 without a
// recorder or presets.
long FillPresetList(IRecorder* recorder, forms::ComboBox* list);
// IUnit::SaveSettings of recorder: its devices, lines and preset into its
// settings. E_FAIL without a recorder.
HRESULT SaveRecorderSettings(IRecorder* recorder);

class TfKivRearWall : public forms::Form {
 public:
  // host: the main window (not owned; must outlive the window).
  TfKivRearWall(forms::Component* owner, TKivConfigHost* host);
  ~TfKivRearWall() override;

  void ApplyLanguage();
  // Refreshes both mixer-line lists, then shows the window modally.
  int ShowModal();

  // ---- Input sheet (also used by the first-run wizard with its own lists)
  // Fills cbDevicesVideo from IKivComEngine::VideoDevices and selects
  // video_index (entry 0 when negative). Returns the fill's result.
  HRESULT LoadVideoDevices(IKivComEngine* engine, long video_index, long audio_index);
  // Fills cbDevicesAudio from the recorder and selects its last audio device;
  // E_FAIL without a recorder, else the collection's result.
  HRESULT LoadAudioDevices();
  // Assigns the device chosen in devices (unless FLoadingSettings) and
  // refills standards from its mask, in the order a mode switch needs.
  void SelectVideoDevice(forms::ComboBox* devices, forms::ComboBox* standards);
  void SelectAudioDevice(forms::ComboBox* devices);
  void LoadPlaybackLines(forms::ComboBox* list);
  void LoadRecordLines(forms::ComboBox* list);
  // Whether list's selected standard has 525 lines (false: no selection).
  static bool Is525LineStandard(const forms::ComboBox* list);
  void UpdatePreviewSize();

  // ---- Record sheet
  void LoadPresets();
  void ApplyPreset(forms::ComboBox* presets, forms::TrackBar* performance, forms::ComboBox* standards,
                   forms::SpeedButton* advanced, forms::ComboBox* sizes);
  // IPreset::Assign of cbCapturePreset's entry index (-1: the selected one):
  // 0 while FLoadingSettings, E_UNEXPECTED without a preset there.
  HRESULT ActivatePreset(int index);
  HRESULT ApplyTvStandard(forms::ComboBox* standards, forms::ComboBox* sizes);
  // 1 when nothing is to be done, 0 without a preset, else Assign's result;
  // raises forms::Error("Unable to get new image size!") for a text that is
  // not WIDTHxHEIGHT.
  HRESULT ApplyFrameSize(forms::ComboBox* sizes, forms::ComboBox* presets);
  HRESULT ShowEncoderDialog(forms::ComboBox* presets);

  // ---- General sheet
  // A folder chosen for the film archive: refused inside the Windows folder
  // (1138) and on the Windows drive's root (1139), another root only when
  // confirmed (1140). True when it became the text of edit (null:
  // eFilmArchiveFolder; the first-run wizard gives its own).
  bool ChooseFilmArchiveFolder(const std::string& path, forms::Edit* edit = nullptr);
  void ChooseTimeShiftFolder(const std::string& path);
  // Fills cbLocale with gLocalizer's languages and selects the current one
  // (without changing the language).
  void LoadLocales();
  // The language of that index of the engine's list, then every window re-localised.
  void SelectLocale(int index);

  // The answer to KIV_WM_ENCODER_PAGES: the pages hosted modally. Only a
  // message sent from this thread (the engine's, inside ShowEncoderDialog) is
  // answered; one from another thread or process is ignored.
  LRESULT ShowPropertyPages(WPARAM pages, LPARAM object);

  // The hidden "WIZARD..." button: makes the first-run wizard owned by this
  // window, shows it modally and frees it (set by whoever builds the wizard).
  std::function<void(TfKivRearWall*)> OnCallWizard;

  bool FLoadingSettings = false;
  long FCompressionType = 0;
  bool Expanded() const { return Tag() == 1; }

  skins::SkinForm* SkinForm;
  TFormPlacement* FormPlacement;
  forms::Panel *pControls, *pMainInput, *pMainRecord, *pMainGeneral;
  forms::SpeedButton *sbTabInput, *sbTabRecord, *sbTabGeneral, *sbCallWizard, *sbMore;
  forms::PageControl* pcConfig;
  forms::Panel *tsInput, *tsRecord, *tsGeneral;
  forms::ComboBox *cbDevicesVideo, *cbDevicesAudio, *cbTvStandard, *cbAudioInputPlayback, *cbAudioInputRecord;
  forms::Panel *gAudioMixerLines, *gbCapturePreset, *gbAdConfig, *gbFolders;
  forms::ComboBox *cbCapturePreset, *cbSize, *cbLocale;
  forms::TrackBar* tbPresetPerformance;
  forms::SpeedButton *sbPresetAdvanced, *sbLogCall, *sbTimeShiftFolder, *sbFilmArchiveFolder;
  forms::CheckBox *cbBorders, *cbShowLogOnError, *cbStartWizard, *cbEnableScheduler;
  forms::SpinEdit* seBordersThreshold;
  TThemeSwitcher* ThemeSwitcher;
  forms::Edit *eTimeShiftFolder, *eFilmArchiveFolder;

  // The handlers.
  void sbTabClick(forms::Control* sender);
  void sbMoreClick();
  void DragMainWindow();
  void FormKeyDown(WORD& key, int shift);
  void cbCapturePresetChange();
  void cbSizeAllowChange(forms::ComboBox* list, int index, bool& allow);
  void tbPresetPerformanceChange();
  void cbBordersClick();
  void seBordersThresholdChange(const std::string& text, bool& allow);
  void SomeSbFolderClick(forms::Control* sender);

 private:
  void BindControls();
  void BindHandlers();
  void ApplySheetTexts();
  void FormPlacementStateSave(TRegistryEx& reg);
  void FormPlacementStateLoad(TRegistryEx& reg);
  // Shows a size plan in sizes, selecting through the allow-change test.
  void ShowSizes(forms::ComboBox* sizes, const SizeListPlan& plan);
  // The drop-down shows up to 6 entries at once.
  static void SetDropDownCountOf(forms::ComboBox* list);
  void FillStandards(forms::ComboBox* standards, long mask, bool have_current, long current);

  TKivConfigHost* host_;
  bool filling_locales_ = false;
  std::string FMoreCaption, FLessCaption;
};

// The configuration window while it exists (one per program).
extern TfKivRearWall* fKivRearWall;

}  // namespace kiv::app

#endif
