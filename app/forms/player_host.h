// What the preview and the play list ask of the main window, which carries it
// out on the active unit (the recorder in VCR mode, the player in File mode).
#ifndef KIV_APP_FORMS_PLAYER_HOST_H
#define KIV_APP_FORMS_PLAYER_HOST_H

#include <windows.h>

#include <string>

namespace kiv::app {

class TKivPlayerHost {
 public:
  virtual ~TKivPlayerHost() = default;
  // The preview's requests.
  virtual void AttachVideo(bool attach, HWND window) = 0;
  virtual void ParentSizeChanged() = 0;
  virtual void SetVideoCursorHidden(bool hide) = 0;
  virtual void SetPreviewDeinterlace(bool on) = 0;
  virtual void FloatOverFullScreen() = 0;
  virtual void DockFromFullScreen() = 0;
  virtual void SwitchModeOff() = 0;
  virtual bool RecordButtonDown() = 0;
  virtual void FormKeyDown(WORD& key, int shift) = 0;
  // The play list's requests.
  virtual HRESULT PlayFile(const std::string& path) = 0;
  virtual void PressPlayButton() = 0;
  virtual void PlayStop() = 0;
  virtual void PausePlayback() = 0;
  virtual bool IsPathValid(const std::string& path) = 0;
  virtual std::string GetConfigFolder() const = 0;
  // The play list was shown (true) or hidden; closed: the toggle is released.
  virtual void PlayListShown(bool shown) = 0;
  virtual void PlayListClosed() = 0;
};

}  // namespace kiv::app

#endif
