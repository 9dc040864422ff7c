// What the main window asks of the configuration window (fKivRearWall) and
// of the timer list, as calls the main window makes without knowing those
// windows' classes. The windows answer them in their own units; until they
// are linked into this program, configuration_link_stub.cpp answers.
#ifndef KIV_APP_MAIN_CONFIGURATION_LINK_H
#define KIV_APP_MAIN_CONFIGURATION_LINK_H

#include <windows.h>

#include <string>

#include "kivcore.h"

namespace kiv::app {

class TfKivMain;

// What the configuration window shows of the main window's values and hands
// back after it was closed.
struct TConfigurationValues {
  int left = 0, top = 0;         // where the window is put
  std::string time_shift_folder;  // eTimeShiftFolder
  std::string film_archive_folder;  // eFilmArchiveFolder
  bool scheduler_checked = false;  // cbEnableScheduler, when it is visible
};

// Fills the video device list from engine->VideoDevices and selects the
// entry video_index (entry 0 for a negative index and a non-empty list).
// Returns the fill's result.
HRESULT ConfigurationLoadVideoDevices(TfKivMain* main, IKivComEngine* engine, long video_index, long audio_index);
// The number of entries of the video device list.
int ConfigurationVideoDeviceCount();
// Fills the Record sheet's preset list (through TfKivMain::FillPresetList).
void ConfigurationLoadPresets(TfKivMain* main);
// The loading flag: while set, filling the lists assigns nothing back.
void ConfigurationSetLoading(bool loading);
// The theme switcher shows this theme's name.
void ConfigurationShowTheme(const std::string& name);
// Selects the first entry of the language list whose upper-cased text is
// upper_name (nothing when none is).
void ConfigurationPreselectLocale(const std::string& upper_name);
// Whether the scheduler check box is visible.
bool ConfigurationSchedulerVisible();
// Shows the window modally with values; values holds the edits' texts and
// the check box afterwards.
void ShowConfiguration(TfKivMain* main, TConfigurationValues& values);
// Creates the timer list window once and shows it.
void ShowTimerList(TfKivMain* main);

}  // namespace kiv::app

#endif
