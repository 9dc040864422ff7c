// The channel list window: the recorder's channels as a grid of numbered
// cells. Selecting a cell tunes its channel; the window steps to the previous
// or next channel, renames, retypes, retunes and categorises the selected
// one, adds and deletes channels, and moves (right-drag) or swaps
// (Ctrl+right-drag) two of them. The channels live in the engine; the window
// keeps none of their data. It refuses to close: the main window shows and
// hides it.
#ifndef KIV_APP_FORMS_CHANNELS_H
#define KIV_APP_FORMS_CHANNELS_H

#include <windows.h>

#include "app/forms/channel_grid.h"
#include "kivcore.h"
#include "platform/forms/actions.h"
#include "platform/forms/controls.h"
#include "platform/forms/edit.h"
#include "platform/forms/spin_edit.h"

namespace kiv::app {

class TfKivImageControls;
class TKivMultiViewHost;

class TfKivChannels : public forms::Form {
 public:
  static constexpr int kNarrowWidth = 185;
  static constexpr int kWideWidth = 328;

  // Both kept with one reference; either may be null.
  TfKivChannels(forms::Component* owner, IVideoControls* video_controls, IChannels* channels);
  ~TfKivChannels() override;

  void ApplyLanguage();
  // The image controls window to refresh after each tune (not owned; may be null).
  void SetImageControls(TfKivImageControls* w) { image_controls_ = w; }
  // What the multi-channel view asks of the other windows (not owned; null:
  // the multi-view action does nothing).
  void SetMultiViewHost(TKivMultiViewHost* host) { multi_view_host_ = host; }
  // Saves the recorder's settings (the engine stores the list) when the scan window closes.
  std::function<void()> SaveRecorderSettings;

  void ShowCurrentChannel();
  void ActivateChannel(int index);
  void ActivateLastChannel();
  // With a reference the caller releases, or null.
  IChannel* SelectedChannel();
  IChannel* ChannelAt(int column, int row);
  // A drop of the cell at from onto the cell at to (swap when ctrl is held).
  void DropCell(ChannelCell from, ChannelCell to, bool ctrl);

  forms::Panel *PanelTop, *PanelBottom, *PanelButtons;
  forms::Edit *eChIndex, *eCaption;
  forms::EditComboBox* cbChCategory;
  ChannelGrid* sgChannels;
  forms::SpeedButton* sbShowRightPanel;
  forms::ComboBox* cbTuneMode;
  forms::SpinEdit* seValue;
  forms::SpeedButton *sbPrevChannel, *sbNextChannel, *sbCallScanDlg, *sbNewChannel, *sbDelete, *sbMultiview;
  forms::Action *aChannelsCallScanDlg, *aChannelsUpdateList, *aChannelPrev, *aChannelNext, *aChannelAddNew,
      *aWindowMultiview;

 private:
  void UpdateList();
  void ShowChannel(IChannel* channel);
  void SelectCell(ChannelCell cell, bool& allow);
  void AddNew();
  void DeleteSelected();
  void CaptionExit();
  void TuneModeChange();
  void ValueChanging(const std::string& text, bool& allow);
  void CategoryExit();
  void CategoryChange();
  void ShowRightPanelClick();
  void CallScanDlg();
  int SelectedIndex() const { return ChannelOfCell(sgChannels->Selected()); }

  IChannels* FChannels = nullptr;
  IVideoControls* FVideoControls = nullptr;
  TfKivImageControls* image_controls_ = nullptr;
  TKivMultiViewHost* multi_view_host_ = nullptr;
  bool FApplyEdits = true;
  bool FSelecting = false;
  std::string FNewChannelCaption = "New channel";
  int FLastChannel = -1;
};

}  // namespace kiv::app

#endif
