// The first-run wizard TfKivFirstRunWizard ("KIV CONFIGURATION WIZARD"):
// language, folders, video device and TV standard, audio device and mixer
// lines, channel scan and recording preset, one page at a time. It keeps no
// settings of its own: its lists are copies of the configuration window's,
// and each choice goes to the engine at once through the configuration
// window's operations, given the wizard's own controls. Finishing copies the
// choices back into the configuration window; cancelling before the last
// page applies the configuration window's unchanged choices again.
//
// The list entries' objects (IDevice, IPreset) stay the configuration
// window's: copies take no references and the wizard releases nothing.
#ifndef KIV_APP_FORMS_FIRST_RUN_H
#define KIV_APP_FORMS_FIRST_RUN_H

#include <windows.h>

#include <iterator>
#include <string>

#include "app/forms/config.h"
#include "platform/forms/edit.h"

namespace kiv::app {

class TfKivChannels;

// What the wizard asks of the main window besides the configuration window.
class TKivFirstRunHost {
 public:
  virtual ~TKivFirstRunHost() = default;
  // The main window's current folders, and taking new ones (the main window
  // stores them and re-roots the film archive when the wizard ends with OK).
  virtual void GetFolders(std::string& time_shift, std::string& film_archive) const = 0;
  virtual void SetFolders(const std::string& time_shift, const std::string& film_archive) = 0;
  // Re-localises every window of the program.
  virtual void ApplyLanguage() = 0;
  // The recorder's audio mixer (null: none), not added to for the caller.
  virtual IAudioMixer* Mixer() const = 0;
  // The channel window (null without a video device); its scan action opens
  // the channel scan.
  virtual TfKivChannels* ChannelWindow() const = 0;
};

class TfKivFirstRunWizard : public forms::Form {
 public:
  enum Page { kLanguage, kFolders, kVideo, kAudio, kChannels, kPreset, kComplete, kPageCount = 9 };

  // config: the configuration window whose lists and operations the wizard
  // uses (owner of the wizard); host: the main window. Neither may be null.
  TfKivFirstRunWizard(TfKivRearWall* config, TKivFirstRunHost* host);
  ~TfKivFirstRunWizard() override;

  void ApplyLanguage();
  int PageIndex() const { return PageControl->ActivePageIndex(); }

  // The page flow.
  void GoToPage(int index);
  void PageControlChange();
  void btnNextClick();
  void btnBackClick();

  // The handlers that apply a choice at once.
  void cbLocaleChange();
  void sbSomeFolderClick(forms::Control* sender);
  // What a browse button does with the folder chosen (the configuration
  // window's checks and messages), writing into the wizard's edits.
  bool ChooseFilmArchiveFolder(const std::string& path);
  void ChooseTimeShiftFolder(const std::string& path);
  void cbDevicesVideoChange();
  void cbDevicesAudioChange();
  void cbAudioInputPlaybackChange();
  void cbAudioInputRecordChange();
  void cbTvStandardChange();
  void btChannelsScanClick();
  void cbCapturePresetChange();
  void tbPresetPerformanceChange();
  void cbSizeChange();
  void sbPresetAdvancedClick();

  forms::Panel* pBottom;
  forms::Button *btnBack, *btnNext, *btnCancel, *btChannelsScan;
  forms::PageControl* PageControl;
  forms::Panel *tsWelcome, *tsFolders, *tsVideoDeviceSetup, *tsAudioDeviceSetup, *tsChannels, *tsPreset,
      *tsComplete;
  forms::ComboBox *cbLocale, *cbDevicesVideo, *cbTvStandard, *cbDevicesAudio, *cbAudioInputPlayback,
      *cbAudioInputRecord, *cbCapturePreset, *cbSize;
  forms::Edit *eTimeShiftFolder, *eFilmArchiveFolder;
  forms::SpeedButton *sbTimeShiftFolder, *sbFilmArchiveFolder, *sbPresetAdvanced;
  forms::TrackBar* tbPresetPerformance;

 private:
  // The configuration window's selections when the wizard opened: what a
  // cancel applies again (its own lists are refilled by the wizard's steps).
  struct Choices {
    int video = -1, audio = -1, standard = -1, playback = -1, record = -1, preset = -1, size = -1;
    int performance = 0;
  };

  void BindControls();
  void BindHandlers();
  void CopyFromConfig();
  void FormClose();
  void Undo();
  void Accept();

  TfKivRearWall* config_;
  TKivFirstRunHost* host_;
  Choices old_;
  std::string FCloseCaption, FNextCaption;
};

// Shows the wizard modally over the configuration window and frees it; its
// modal result (mrOk or mrCancel; mrCancel without a configuration window).
// The main window calls it at start-up (stored "FirstLaunch" true, no task
// on the command line) and, when the result is not mrCancel, stores the
// folders and re-roots the film archive.
int ShowFirstRunWizard(TfKivRearWall* config, TKivFirstRunHost* host);
// Makes the configuration window's hidden "WIZARD..." button open the wizard.
void ConnectWizardButton(TfKivRearWall* config, TKivFirstRunHost* host);

}  // namespace kiv::app

#endif
