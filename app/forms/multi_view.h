// The multi-channel view: a still picture of every channel (or of every
// channel of one category) as a wall of tiles; a double click on a tile
// tunes its channel. A worker thread tunes one channel after the other and
// has the GUI thread grab the settled picture into the channel's tile.
// While the view is open the preview is hidden, the sound muted and the
// recorder runs with the first capture preset; closing restores all three
// and, unless a tile was chosen, tunes back to the channel the channel
// window has selected. One view at a time (fKivMultiView).
#ifndef KIV_APP_FORMS_MULTI_VIEW_H
#define KIV_APP_FORMS_MULTI_VIEW_H

#include <windows.h>

#include <string>
#include <vector>

#include "app/forms/multi_view_tiles.h"
#include "kivcore.h"
#include "platform/forms/actions.h"
#include "platform/forms/controls.h"
#include "platform/forms/scroll_box.h"

namespace kiv::app {

// What the view asks of the other windows; the main window provides it.
class TKivMultiViewHost {
 public:
  virtual ~TKivMultiViewHost() = default;
  // The main window's mute button: whether it is down, and a click on it.
  virtual bool MuteDown() = 0;
  virtual void ClickMute() = 0;
  // The recorder's current picture into a new bitmap the caller owns.
  virtual HRESULT GrabSnapshot(HBITMAP* bitmap) = 0;
  // The preview: hidden while the view is open; the video's size (0 x 0
  // while no unit has reported one).
  virtual void HidePreview() = 0;
  virtual void ShowPreview() = 0;
  virtual void PreviewVideoSize(int* width, int* height) = 0;
  // The configuration window's capture preset: index in its list, -1 its selected one.
  virtual void ActivatePreset(int index) = 0;
  // The channel window: its selected channel (a reference the caller
  // releases, or null) and the current channel shown.
  virtual IChannel* SelectedChannel() = 0;
  virtual void ShowCurrentChannel() = 0;
};

class TfKivMultiView;
extern TfKivMultiView* fKivMultiView;

class TRefreshThread;

// One tile: a channel's picture stretched over the tile, its caption as hint.
class TMultiViewTile : public forms::Container {
 public:
  explicit TMultiViewTile(forms::Component* owner);
  ~TMultiViewTile() override;
  const char* WindowClass() const override { return "TKivMultiViewTile"; }
  // Takes the bitmap (null: none).
  void SetPicture(HBITMAP bitmap);
  HBITMAP Picture() const { return picture_; }
  // Keeps a reference to channel (null: none) and drops the old one.
  void SetChannel(IChannel* channel);
  IChannel* Channel() const { return channel_; }

 protected:
  void PaintContents(HDC dc, const RECT& r) override;

 private:
  HBITMAP picture_ = nullptr;
  IChannel* channel_ = nullptr;
};

class TfKivMultiView : public forms::Form {
 public:
  // channels: kept with one reference (may be null); host: not owned.
  TfKivMultiView(forms::Component* owner, TKivMultiViewHost* host, IChannels* channels);
  ~TfKivMultiView() override;

  void ApplyLanguage();
  void RefreshTiles();
  // The tile at index: made and placed when index is the number of tiles,
  // placed again when it exists; null beyond.
  TMultiViewTile* GetTile(int index);
  void DeleteTile(int index);
  int TileCount() const { return static_cast<int>(tiles_.size()); }
  TileSize CurrentTileSize() const { return {FTileWidth, FTileHeight}; }
  int Columns() const { return FColumns; }
  bool Refreshing() const;
  // Stops a running refresh and waits for it (its calls to the GUI thread are served meanwhile).
  void StopRefresh();
  // A double click on a tile.
  void TileDblClick(TMultiViewTile* tile);

  forms::Panel *pTop, *pClose;
  forms::SpeedButton *sbRefresh, *sbClose;
  forms::ComboBox* cbChCategory;
  forms::ScrollBox* ScrollBox;
  forms::Panel* PanelImageHolder;

 private:
  friend class TRefreshThread;
  void FillCategories();
  std::string CategoryFilter() const;
  void FillTile(int n, IChannel* channel);
  void FinishRefresh(int filled);
  void Resized();
  // Columns and tile size for the holder's width and the preview's video.
  void ApplyTileSize();
  void SetHolderHeight(int height);

  TKivMultiViewHost* host_;
  IChannels* FChannels = nullptr;
  std::vector<TMultiViewTile*> tiles_;
  int FTileWidth = 352, FTileHeight = 288, FColumns = 1, FFilled = 0;
  TRefreshThread* FThread = nullptr;
  bool FChosen = false;
};

// Opens the view over channels (or brings the open one to the front).
void OpenMultiView(TKivMultiViewHost* host, IChannels* channels);

}  // namespace kiv::app

#endif
