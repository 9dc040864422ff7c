// TExtDragDrop: lets one windowed control accept files dragged from the
// shell. It hooks the control's window procedure, turns the shell's drop
// acceptance on for that window and, on WM_DROPFILES, hands the owner the
// dropped paths, their count and the drop point in one event.
#ifndef KIV_APP_COMPONENTS_EXT_DRAG_DROP_H
#define KIV_APP_COMPONENTS_EXT_DRAG_DROP_H

#include "platform/forms/control.h"

#include <shellapi.h>

#include <string>
#include <vector>

namespace kiv::app {

class TExtDragDrop : public forms::Component {
 public:
  explicit TExtDragDrop(forms::Component* owner);
  ~TExtDragDrop() override;

  bool Enabled() const { return enabled_; }
  // Only while a target is set: stores the value and calls DragAcceptFiles.
  void SetEnabled(bool on);
  // True: every dropped path is accepted; false (default): only existing files.
  bool AcceptFolders() const { return accept_folders_; }
  void SetAcceptFolders(bool on) { accept_folders_ = on; }
  forms::Control* TargetControl() const { return target_; }
  // Unhooks the current target, hooks the new one and enables drops; null
  // unhooks and disables.
  void SetTargetControl(forms::Control* control);
  int GetFilesCount() const { return static_cast<int>(files_.size()); }
  const std::vector<std::string>& Files() const { return files_; }

  std::function<void(TExtDragDrop*)> OnBeginDrop;
  std::function<void(TExtDragDrop*, const std::vector<std::string>& files, int count, int x, int y)> OnDropped;
  std::function<void(TExtDragDrop*, const std::string& folder)> OnFolderNotAccepted;

  // Handles one drop (the drop handle is released here).
  void DropFiles(HDROP drop);

 private:
  void Init();
  void Unhook();
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK HookProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

  bool enabled_ = false, accept_folders_ = false;
  forms::Control* target_ = nullptr;
  HWND hooked_ = nullptr;
  WNDPROC previous_ = nullptr;
  std::vector<std::string> files_;
};

}  // namespace kiv::app

#endif
