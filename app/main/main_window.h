// The main window TfKivMain and the program's start-up and shut-down: the
// single-instance handshake, the engine and its units, the long-lived
// windows, and the order in which all of it is released.
#ifndef KIV_APP_MAIN_MAIN_WINDOW_H
#define KIV_APP_MAIN_MAIN_WINDOW_H

#include "app/components/event_handler.h"
#include "app/components/form_placement.h"
#include "app/forms/config_host.h"
#include "app/forms/first_run.h"
#include "app/forms/messages_log.h"
#include "app/forms/multi_view.h"
#include "app/forms/player_host.h"
#include "app/main/command_table.h"
#include "platform/forms/actions.h"
#include "platform/skins/skins.h"

namespace kiv::app {

enum TOperatingMode { omOff = 0, omVcr = 1, omDvd = 2, omFile = 3 };

// Set while a remote command / a key is being handled: one arriving
// meanwhile (through the message processing at a handler's end) is lost.
extern bool CommandBusy, KeyBusy;

class TfKivMain : public forms::Form, public TKivPlayerHost, public TKivConfigHost, public TKivFirstRunHost {
 public:
  explicit TfKivMain(forms::Component* owner);
  ~TfKivMain() override;

  // The start-up; raises forms::Error("KIV engine construction failure:
  // 0x%08x") when the engine cannot be brought up. Ends early (Quitting)
  // when an older instance told this one to quit.
  void StartUp();
  bool Quitting() const { return FQuitting; }

  void FormCreate(forms::Form* sender);
  void FormClose(forms::Form* sender, forms::CloseAction& action);
  void FormCloseQuery(forms::Form* sender, bool& can_close);
  void ApplicationEventsActivate();
  void ApplicationEventsRestore();
  LRESULT WMInstanceQuery(WPARAM wp, LPARAM lp);
  LRESULT WMStopAndClose(WPARAM wp, LPARAM lp);
  LRESULT WMQueryEndSession(WPARAM wp, LPARAM lp);

  void ApplyLanguage() override;
  void SetMode(TOperatingMode mode);
  TOperatingMode Mode() const { return FMode; }
  void aCommonStopExecute(forms::Action*);
  // The start-up actions (main_start_actions.cpp): offered at start when the
  // configuration wants it (true: one was confirmed and carried out); the
  // window shown modally with its check box starting at show_at_startup,
  // which takes the box's state on OK; one action of its list by index.
  bool OfferStartActions();
  bool RunStartActions(bool& show_at_startup);
  void PerformStartAction(int action);
  void sbDvdAuthorClick();
  HRESULT CreatePlayer();
  void DestroyPlayer();
  void DestroyChildWindows();
  void CreateDefaultCategories();
  // The first launch (main_first_run.cpp): the first-run wizard, then, unless
  // it was cancelled, the folders stored and the film archive re-rooted on
  // them; the default categories in either case.
  void RunFirstLaunch();
  // What the first-run wizard asks besides ApplyLanguage and Mixer.
  void GetFolders(std::string& time_shift, std::string& film_archive) const override;
  void SetFolders(const std::string& time_shift, const std::string& film_archive) override;
  TfKivChannels* ChannelWindow() const override;
  // Program folder + "config\".
  std::string GetConfigFolder() const override;

  // Operations other windows call.
  IUnitDs* ActiveUnit() const;
  void AttachVideo(bool attach, HWND window) override;
  void ParentSizeChanged() override;
  void SetVideoCursorHidden(bool hide) override;
  void SetPreviewDeinterlace(bool on) override;
  void SeekTo(long ms);
  HRESULT PlayFile(const std::string& path) override;
  void PausePlayback() override;
  void ContinuePlayback();
  void TogglePlayback();
  void SetCaptureLineMute(bool mute);
  // Takes mixer (its own reference; null: none) as the one the sound buttons
  // work on: the level bar's range and position, the volume steps, and the
  // mutes that are given back when the program ends. The start-up hands it
  // the recorder's mixer.
  void AttachMixer(IAudioMixer* mixer);
  // The current recorder frame into a bitmap (the old one is deleted):
  // E_POINTER for none, E_FAIL without recorder or when the frame gives no
  // picture (a format other than RGB, YUY2 or UYVY, or an image that does
  // not load); the grab's own failure is returned as it came.
  HRESULT GrabSnapshot(HBITMAP* bitmap);
  // The frame as a ".bmp" file image written to stream; S_FALSE when the
  // frame's format gives no picture (nothing written).
  HRESULT GrabFrameToStream(IStream* stream);
  void UpdateAdDetectorButton(long compression_type) override;
  bool IsPathValid(const std::string& path) override;
  void FloatOverFullScreen() override;
  void DockFromFullScreen() override;
  void EndFullScreen();
  void ShowTime(long ms, forms::Label* label);
  // The TKivPlayerHost rest.
  void SwitchModeOff() override { SetMode(omOff); }
  bool RecordButtonDown() override;
  void FormKeyDown(WORD& key, int shift) override;
  void PressPlayButton() override;
  void PlayStop() override { aPlayStop->Execute(); }
  void PlayListShown(bool shown) override;
  void PlayListClosed() override;

  // Remote commands, keys and window messages (main_commands.cpp).
  LRESULT WMCommand(WPARAM wp, LPARAM lp);
  LRESULT WMPowerBroadcast(WPARAM wp, LPARAM lp);
  void TimerSetChannelTimer();
  void DockChannelsWindow();
  // What the multi-channel view asks of the main window and its neighbours.
  TKivMultiViewHost* MultiViewHost();
  // The configuration window's ActivatePreset (index in its list, -1 its
  // selected preset); set by that window.
  std::function<void(int)> ActivateCapturePreset;

  // Handlers.
  void sbRecorderToggleClick();
  void sbPlayerToggleClick();
  void sbPlayClick();
  void sbLoopClick();
  void sbFastForwardClick();
  void sbFastBackwardClick();
  void TimerBwEmulationTimer();
  void sbVolumeAnyClick(forms::SpeedButton* sender);
  void aInputsMuteExecute();
  void sbScrollPanelLeftClick();
  void sbScrollPanelRightClick();
  void sbPlayListToggleClick();
  void tbProgressChange();
  void tbProgressMouseDown();
  void tbProgressMouseUp();
  void ehPlayerProgressBegin(long begin, long end, long pos);
  void ehPlayerProgress(long pos);
  void ehPlayerProgressEnd();
  void DsMediaEvent(TKivEventHandler* sender, long code, long param1, long param2);
  void TimerServiceTimer();

  // Settings, themes, help, the launcher link and the CD-ROM filter check
  // (main_settings.cpp).
  HRESULT LoadActualSettings();
  // The same with the configuration window's loading flag set throughout.
  HRESULT LoadActualSettingsSafe();
  // E_FAIL without recorder; else the recorder's answer.
  HRESULT AssignVideoDevice(IDevice* device) override;
  HRESULT AssignAudioDevice(IDevice* device) override;
  // Fills list with the recorder's presets (each item holds one reference);
  // returns the current preset's index, or -1.
  long FillPresetList(forms::ComboBox* list) override;
  HRESULT SaveRecorderSettings() override;
  // The rest of what the configuration window asks (TKivConfigHost).
  bool InVcrMode() const override { return FMode == omVcr; }
  void SetVcrMode(bool on) override;
  void ExecuteStop() override { aCommonStop->Execute(); }
  IAudioMixer* Mixer() const override { return FMixer; }
  void SaveFolders();
  void sbCallRearWallClick();
  void FormPlacementStateLoad(TFormPlacement* sender, TRegistryEx& reg);
  void FormPlacementStateSave(TFormPlacement* sender, TRegistryEx& reg);
  void OpenManual();
  void sbHelpClick() { OpenManual(); }
  bool IsSchedulerActive();
  void SetSchedulerActive(bool on) override;
  void sbEPGClick();
  void CheckAspiDriver();
  // Fills the theme list: the program's resources "Theme0".."Theme9" up to
  // the first missing one, then the theme files of the skins folder.
  void LoadThemes();

  // Recording, time-shift and the status display (main_record.cpp).
  // show: 0 or -1.
  HRESULT StartRecording(long show);
  void StartTask(IPersistTask* task);
  void ShowSecondTime(bool on);
  void sbRecordClick();
  void aRecCtlRecordExecute(forms::Action*);
  void aRecCtlRecordStopExecute(forms::Action*);
  // sender null: stopped by the program, the after-recording action stays.
  void sbStopClick(forms::Control* sender);
  void sbPauseClick();
  void aRecCtlPauseExecute(forms::Action*);
  void aRecCtlContinueExecute(forms::Action*);
  void sbTimeShiftClick();
  void aRecCtlTimeShiftStartExecute(forms::Action*);
  void aRecCtlTimeShiftStopExecute(forms::Action*);
  void sbAdDetectorClick();
  void TimerRecordTimer();
  void TimerOffTimer();
  void ehRecorderStateChange(long state);
  void ehRecorderProgressBegin(long begin, long end, long pos);

  forms::Action *aRecCtlRecord, *aRecCtlRecordStop, *aRecCtlPause, *aRecCtlContinue, *aRecCtlTimeShiftStart,
      *aRecCtlTimeShiftStop, *aRecCtlMakeSnapshot, *aWindowsControlCallIEpgTimer;
  forms::SaveDialog SaveDialog;
  // How long a refused time-shift start keeps the still picture (ms).
  DWORD TimeShiftRetreatDelay = 2000;

  skins::SkinForm* SkinForm;
  skins::FontManager *TeManagerBig, *TeManagerSmall;
  TKivEventHandler *ehPlayer, *ehRecorder;
  TFormPlacement* FormPlacement;
  forms::Action *aCommonStop, *aPlayStop, *aPlayNextClip, *aPlayPreviousClip, *aPlayStepFrameNext,
      *aPlayStepFramePrevious, *aInputsMute, *aWindowsControlTogglePlayList;
  forms::Action* aWindowsControlCallAuthorWizard = nullptr;
  forms::Timer *TimerBwEmulation, *TimerRecord, *TimerOff, *TimerRescanDevices, *TimerSetChannel, *TimerService;

 private:
  template <class T>
  T* C(const char* name) { return Find<T>(name); }
  void LogInfo(const std::string& s);
  void LogError(const std::string& s, HRESULT hr);
  void BindEngineMessages(TKivEventHandler* h);
  HRESULT StartEngine();
  void StartTask();
  void BindPlaybackControls();
  void BindAuthoringControls();
  void BindRecordControls();
  // The recorder's live picture in the preview (Run without recording).
  void StartLivePicture();
  void BindSettingsControls();
  void LoadMixer();
  void MoveToolbox(int dx);
  void BindCommands();
  void RunCommand(const CommandEffect& effect);
  // Sets the scrubber with its change event detached (restored also when fn raises).
  void WithScrubberDetached(const std::function<void()>& fn);

  bool FModalBusy = false;
  int FChannelPrefix = 0;
  ChannelDigits FChannelDigits;
  int FSavedLeft = -1000, FSavedTop = -1000;
  long FSavedGeneralMute = 0, FSavedWaveMute = 0;
  IAudioMixer* FMixer = nullptr;
  std::string FDefaultCategories, FWarningCaption, FAspiMessages[2], FSchedulerQuestion;
  TOperatingMode FMode = omOff;
  bool FQuitting = false;
  std::string FTaskFile;
  IPersistTask* FTask = nullptr;
  bool FComInitialized = false;
};

}  // namespace kiv::app

#endif
