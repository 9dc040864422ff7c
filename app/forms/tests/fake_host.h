// A main window for the preview's and the play list's tests: it records
// what they ask of it and plays the files a test names as playable.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "app/forms/player_host.h"

namespace kiv::app::test {

// Stands in for the main window by noting requests instead of acting on them. Requests whose order
// matters go as short words into one shared list, so a test can compare the whole sequence; the
// rest land in counters, flags or lists of their own. A test sets the playable paths, the config
// folder and the recording flag beforehand to steer the answers.
class RecordingHost : public TKivPlayerHost {
 public:
  void AttachVideo(bool attach, HWND) override { calls.push_back(attach ? "attach" : "detach"); }
  void ParentSizeChanged() override { ++size_changes; }
  void SetVideoCursorHidden(bool hide) override { calls.push_back(hide ? "hide cursor" : "show cursor"); }
  void SetPreviewDeinterlace(bool on) override { deinterlace = on; }
  void FloatOverFullScreen() override { calls.push_back("float"); }
  void DockFromFullScreen() override { calls.push_back("dock"); }
  void SwitchModeOff() override { calls.push_back("mode off"); }
  bool RecordButtonDown() override { return recording; }
  void FormKeyDown(WORD& key, int) override { keys.push_back(key); }
  // The path is noted before the answer is chosen, so a refused file also appears in played.
  HRESULT PlayFile(const std::string& path) override {
    played.push_back(path);
    return playable.count(path) ? S_OK : E_FAIL;
  }
  void PressPlayButton() override { ++play_presses; }
  void PlayStop() override { calls.push_back("stop"); }
  void PausePlayback() override { calls.push_back("pause"); }
  // Only an empty path is refused; the disk is not consulted.
  bool IsPathValid(const std::string& path) override { return !path.empty(); }
  std::string GetConfigFolder() const override { return config; }
  void PlayListShown(bool shown) override { calls.push_back(shown ? "list shown" : "list hidden"); }
  void PlayListClosed() override { calls.push_back("list closed"); }

  std::vector<std::string> calls, played;
  std::vector<WORD> keys;
  std::set<std::string> playable;
  std::string config;
  bool recording = false, deinterlace = false;
  int size_changes = 0, play_presses = 0;
};

}  // namespace kiv::app::test
