// The preview window: where live television and played files are seen. The
// active unit draws its DirectShow video window as a child of the video panel
// pScreenHolder, whose handle the main window hands to the unit. The window
// keeps its proportions to an aspect ratio while its frame is dragged, goes
// full screen letter-boxed on its monitor, jumps to the video's original
// size, stays on top on request and hides the cursor over the picture.
#ifndef KIV_APP_FORMS_PREVIEW_H
#define KIV_APP_FORMS_PREVIEW_H

#include "app/components/form_placement.h"
#include "app/components/playback_rules.h"
#include "app/components/small_components.h"
#include "app/forms/player_host.h"
#include "app/forms/windows.h"
#include "platform/forms/actions.h"
#include "platform/skins/skins.h"

namespace kiv::app {

class TfKivPreview : public forms::Form {
 public:
  TfKivPreview(forms::Component* owner, TKivPlayerHost* host);
  ~TfKivPreview() override;

  HWND GetVideoHandle() const { return pScreenHolder->Handle(); }
  void ApplyLanguage();
  void HidePreview();
  void ShowPreview();
  void SetTopMost(bool on);
  // The size a unit reported (IUnitDs::GetTrueWindowSize).
  void SetOriginalSize(int width, int height);
  int OriginalWidth() const { return original_w_; }
  int OriginalHeight() const { return original_h_; }
  bool FullScreen() const { return aFullScreen->Checked(); }
  // The aspect ratio in use (a zero original size counts as 4:3).
  Aspect AspectRatio() const;
  forms::Action* CurrentAspect() const { return current_aspect_; }

  void aFullScreenExecute(forms::Action*);
  void aGoToOriginalSizeExecute(forms::Action*);
  void aAspectRatioExecute(forms::Action* sender);
  void aKeepAspectRatioExecute(forms::Action*);
  void aAlwaysOnTopExecute(forms::Action*);
  void aDeinterlaceExecute(forms::Action*);
  void FormCanResize(forms::Form*, int& width, int& height, bool& resize);
  void pScreenHolderResize();

  forms::Panel *pScreenHolder, *pControls, *pBottomIndicator;
  // Behind the video panel, black: the still picture that stands in for the
  // video while live television is paused by a time-shift (hidden otherwise),
  // stretched over the video panel's place, and a dragging area over it.
  forms::Panel* PanelBack;
  forms::Image* ImageStatic;
  TqoMoveForm *epMoveForm, *epMoveFormBack;
  forms::Label* LabelInfo;
  forms::SpeedButton* sbFullScreen;
  forms::Timer* TimerCursorHide;
  forms::Action *aFullScreen, *aAlwaysOnTop, *aKeepAspectRatio, *aGoToOriginalSize, *aDeinterlace;
  forms::Action *aAspectRatio4_3, *aAspectRatio3_2, *aAspectRatio16_9, *aAspectRatio5_4, *aAspectRatio14_9,
      *aAspectRatioOriginal, *aAspectRatio11_9;
  forms::PopupMenu* PopupMenu;
  skins::SkinForm* SkinForm;
  TFormPlacement* FormPlacement;

  static constexpr int kControlBarHeight = 23;

 private:
  void ReFit();
  void ApplyFullScreenLayout();
  void SetFrame(bool bordered);
  void LoadState(TRegistryEx& reg);
  void SaveState(TRegistryEx& reg);
  void KeyDown(WORD& key, int shift);
  std::vector<forms::Action*> AspectActions() const;

  TKivPlayerHost* host_;
  int original_w_ = 0, original_h_ = 0;
  forms::Action* current_aspect_ = nullptr;
  RECT saved_ = {};
  bool in_layout_ = false;
};

}  // namespace kiv::app

#endif
