/*
 * Shows a still picture of each wanted channel on a wall of tiles and keeps that wall in step with
 * window size, category and language. RefreshTiles starts a worker that tunes the channels one by
 * one; what the worker needs from the window goes through Synchronize to the GUI thread, so the
 * tiles need no lock. Code on the GUI thread calls StopRefresh before it starts a new pass, takes
 * the tiles down or tunes a chosen channel. The constructor takes over mute, preset and preview
 * through the host, and the destructor lets go of them.
 */
#include "app/forms/multi_view.h"

#include <algorithm>

#include "app/components/globals.h"
#include "platform/forms/layout.h"
#include "platform/skins/skins.h"

namespace kiv::app {

TfKivMultiView* fKivMultiView = nullptr;

namespace {

const forms::ControlDef kLayout[] = {
    {forms::Make<forms::Panel>, "pTop", nullptr, 0, 0, 433, 28, "", 0, forms::kAlignTop, "Panel"},
    {forms::Make<forms::SpeedButton>, "sbRefresh", "pTop", 4, 3, 60, 22, "Refresh"},
    {forms::Make<forms::ComboBox>, "cbChCategory", "pTop", 70, 3, 180, 200},
    {forms::Make<forms::Panel>, "pClose", "pTop", 400, 3, 28, 22, "", 0, forms::kHidden},
    {forms::Make<forms::SpeedButton>, "sbClose", "pClose", 0, 0, 28, 22, "X"},
    {forms::Make<forms::ScrollBox>, "ScrollBox", nullptr, 0, 28, 433, 291, "", 0, forms::kAlignClient},
};

constexpr int kPollMs = 100;
// Pause between tuning a channel and grabbing its picture, so 50 channels take at least 50 x 200
// ms = 10 seconds.
constexpr int kSettleMs = 200;

// Case-insensitive order, each text once.
void InsertSorted(std::vector<std::string>& list, const std::string& text) {
  auto less = [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; };
  // lower_bound gives the first entry not less than text, so an equal entry can only be at that
  // place and one comparison finds the duplicate.
  auto at = std::lower_bound(list.begin(), list.end(), text, less);
  if (at != list.end() && lstrcmpiA(at->c_str(), text.c_str()) == 0) return;
  list.insert(at, text);
}

// known tells a failed call from a channel whose category is empty: both return an empty string,
// but the refresh keeps channels whose category could not be read.
std::string CategoryOf(IChannel* c, bool* known) {
  BSTR b = nullptr;
  *known = SUCCEEDED(c->get_Category(&b));
  std::string s = *known ? FromBstr(b) : std::string();
  SysFreeString(b);
  return s;
}

}  // namespace

// Tunes every channel of the view's filter in turn and has the GUI thread
// grab its picture into the next tile.
class TRefreshThread : public forms::Thread {
 public:
  // Start comes in the body, after view_ is set, because Execute may run at once.
  explicit TRefreshThread(TfKivMultiView* view) : view_(view) { Start(); }
  ~TRefreshThread() override = default;

 protected:
  // Run has several early returns; keeping the COM set-up and the cursor here means each of them
  // still passes the clean-up. The cursor is set through Synchronize because it belongs to the GUI
  // thread's input.
  void Execute() override {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    Synchronize([] { SetCursor(LoadCursor(nullptr, IDC_APPSTARTING)); });
    Run();
    Synchronize([] { SetCursor(LoadCursor(nullptr, IDC_ARROW)); });
    CoUninitialize();
  }

 private:
  void Run() {
    for (;;) {
      if (Terminated()) return;
      bool visible = false;
      // The first refresh starts from the constructor, before the window is shown, so the worker
      // waits here. Terminated is tested in each round, otherwise closing a view that never became
      // visible would hang in WaitFor.
      Synchronize([&] { visible = view_->Visible(); });
      if (visible) break;
      Sleep(kPollMs);
    }
    IChannels* list = view_->FChannels;
    if (!list) return;
    std::string filter;
    Synchronize([&] { filter = view_->CategoryFilter(); });
    LONG count = 0;
    if (FAILED(list->get_Count(&count))) count = 0;
    // n counts filled tiles, not channels, so skipped channels leave no gap: if the second of five
    // fails, the others land in tiles 0 to 3.
    int n = 0;
    for (LONG i = 0; i < count; ++i) {
      if (Terminated()) return;
      IChannel* c = nullptr;
      if (FAILED(list->get_Item(i, &c)) || !c) continue;
      bool known = false;
      const std::string category = filter.empty() ? std::string() : CategoryOf(c, &known);
      const bool wanted = filter.empty() || !known || category == filter;
      // Terminated is asked again after ActivateWait so that a stop requested meanwhile skips the
      // settling time and the grab.
      if (wanted && SUCCEEDED(c->ActivateWait()) && !Terminated()) {
        Sleep(kSettleMs);
        Synchronize([&] { view_->FillTile(n, c); });
        ++n;
      }
      c->Release();
      if (Terminated()) return;
    }
    // Reached only when the whole list was gone through; a stopped pass leaves the surplus tiles
    // of the pass before in place.
    Synchronize([&] { view_->FinishRefresh(n); });
  }

  TfKivMultiView* view_;
};

// ---- TMultiViewTile

TMultiViewTile::TMultiViewTile(forms::Component* owner) : forms::Container(owner) {
  RegisterClassName("TKivMultiViewTile");
}

TMultiViewTile::~TMultiViewTile() {
  SetChannel(nullptr);
  if (picture_) DeleteObject(picture_);
}

void TMultiViewTile::SetPicture(HBITMAP bitmap) {
  if (picture_) DeleteObject(picture_);
  picture_ = bitmap;
  Invalidate();
}

// The new reference is taken before the old one is dropped, so setting the channel already held
// cannot free it.
void TMultiViewTile::SetChannel(IChannel* channel) {
  if (channel) channel->AddRef();
  if (channel_) channel_->Release();
  channel_ = channel;
}

void TMultiViewTile::PaintContents(HDC dc, const RECT& r) {
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (!picture_) return;
  BITMAP b = {};
  GetObjectA(picture_, sizeof b, &b);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, picture_);
  SetStretchBltMode(dc, HALFTONE);
  StretchBlt(dc, 0, 0, r.right, r.bottom, mem, 0, 0, b.bmWidth, b.bmHeight, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}

// ---- TfKivMultiView

TfKivMultiView::TfKivMultiView(forms::Component* owner, TKivMultiViewHost* host, IChannels* channels)
    : forms::Form(owner, "TfKivMultiView"), host_(host) {
  SetName("fKivMultiView");
  new skins::SkinForm(this, "Dialog");
  forms::BuildLayout(*this, kLayout);
  pTop = Find<forms::Panel>("pTop");
  pClose = Find<forms::Panel>("pClose");
  sbRefresh = Find<forms::SpeedButton>("sbRefresh");
  sbClose = Find<forms::SpeedButton>("sbClose");
  cbChCategory = Find<forms::ComboBox>("cbChCategory");
  ScrollBox = Find<forms::ScrollBox>("ScrollBox");
  PanelImageHolder = new forms::Panel(this);
  PanelImageHolder->SetName("PanelImageHolder");
  PanelImageHolder->SetParent(ScrollBox);
  PanelImageHolder->SetThemeObject("Panel");
  fKivMultiView = this;

  OnCanResize = [](forms::Form*, int& w, int& h, bool&) {
    w = std::max(w, 300);
    h = std::max(h, 120);
  };
  sbRefresh->OnClick = [this](forms::Control*) { RefreshTiles(); };
  sbClose->OnClick = [this](forms::Control*) { Close(); };
  cbChCategory->OnChange = [this](forms::ComboBox*) { RefreshTiles(); };
  ScrollBox->OnResize = [this](forms::ScrollBox*) { Resized(); };
  OnClose = [this](forms::Form*, forms::CloseAction& action) {
    // The worker is stopped first because it fills these tiles. Going down from the last index
    // keeps the remaining indexes valid.
    StopRefresh();
    for (int i = TileCount() - 1; i >= 0; --i) DeleteTile(i);
    action = forms::CloseAction::kFree;
  };

  // ClickMute toggles, so it is pressed only while the button is up.
  if (host_ && !host_->MuteDown()) host_->ClickMute();
  if (host_) host_->ActivatePreset(0);
  if (host_) host_->HidePreview();
  SetClientSize(433, 319);
  Create();
  ApplyLanguage();
  FColumns = std::max(GetSystemMetrics(SM_CXSCREEN) / (FTileWidth + kTileGap), 1);
  SetHolderHeight(GetSystemMetrics(SM_CYSCREEN));

  FChannels = channels;
  if (FChannels) {
    FChannels->AddRef();
    FillCategories();
  }
}

TfKivMultiView::~TfKivMultiView() {
  RaiseDestroy();
  StopRefresh();
  for (int i = TileCount() - 1; i >= 0; --i) DeleteTile(i);
  if (fKivMultiView == this) fKivMultiView = nullptr;
  if (host_) {
    host_->ShowPreview();
    host_->ActivatePreset(-1);
    // With a tile chosen the tuned channel stays; otherwise the worker's last channel is replaced
    // by the selected one.
    if (!FChosen) {
      IChannel* c = host_->SelectedChannel();
      if (c) {
        c->Activate();
        c->Release();
      }
    }
    if (host_->MuteDown()) host_->ClickMute();
  }
  if (FChannels) FChannels->Release();
  FChannels = nullptr;
}

void TfKivMultiView::ApplyLanguage() {
  SetCaption(Localize(2500, "MULTICHANNEL VIEW"));
  if (cbChCategory->Count() > 0) {
    const int kept = cbChCategory->ItemIndex();
    std::vector<std::string> texts;
    for (int i = 1; i < cbChCategory->Count(); ++i) texts.push_back(cbChCategory->Item(i).text);
    cbChCategory->Clear();
    cbChCategory->Add(Localize(2501, "All categories"));
    for (const std::string& t : texts) cbChCategory->Add(t);
    // The handler is taken off while the selection is put back, or a change of language would
    // start a refresh.
    auto change = cbChCategory->OnChange;
    cbChCategory->OnChange = nullptr;
    cbChCategory->SetItemIndex(kept);
    cbChCategory->OnChange = change;
  }
  sbRefresh->SetHint(Localize(2502, "Refresh"));
  sbClose->SetHint(Localize(2503, "Close"));
}

void TfKivMultiView::FillCategories() {
  std::vector<std::string> categories;
  LONG count = 0;
  if (FAILED(FChannels->get_Count(&count))) count = 0;
  for (LONG i = 0; i < count; ++i) {
    IChannel* c = nullptr;
    if (FAILED(FChannels->get_Item(i, &c)) || !c) continue;
    bool known = false;
    const std::string category = CategoryOf(c, &known);
    if (!category.empty()) InsertSorted(categories, category);
    c->Release();
  }
  auto change = cbChCategory->OnChange;
  cbChCategory->OnChange = nullptr;
  cbChCategory->Clear();
  cbChCategory->Add(Localize(2501, "All categories"));
  for (const std::string& t : categories) cbChCategory->Add(t);
  cbChCategory->OnChange = change;
  // Entry 0, all categories, stays selected when the current channel cannot be read or has no
  // category.
  int select = 0;
  LONG current = -1;
  IChannel* c = nullptr;
  if (SUCCEEDED(FChannels->get_Current(&current)) && SUCCEEDED(FChannels->get_Item(current, &c)) && c) {
    bool known = false;
    const std::string category = CategoryOf(c, &known);
    for (int i = 1; i < cbChCategory->Count(); ++i)
      if (!category.empty() && cbChCategory->Item(i).text == category) select = i;
    c->Release();
  }
  cbChCategory->SetItemIndex(select);  // its change starts the first refresh
}

std::string TfKivMultiView::CategoryFilter() const {
  const int i = cbChCategory->ItemIndex();
  return i <= 0 ? std::string() : cbChCategory->Item(i).text;
}

bool TfKivMultiView::Refreshing() const { return FThread && !FThread->Finished(); }

void TfKivMultiView::StopRefresh() {
  if (!FThread) return;
  FThread->Terminate();
  FThread->WaitFor();
  delete FThread;
  FThread = nullptr;
}

void TfKivMultiView::ApplyTileSize() {
  int video_w = 0, video_h = 0;
  if (host_) host_->PreviewVideoSize(&video_w, &video_h);
  FColumns = kTileColumns;
  const TileSize size = TileSizeFor(PanelImageHolder->Width(), video_w, video_h);
  FTileWidth = size.width;
  FTileHeight = size.height;
}

// Existing tiles stay and are filled again in order; FinishRefresh removes those left over.
void TfKivMultiView::RefreshTiles() {
  StopRefresh();
  ApplyTileSize();
  FThread = new TRefreshThread(this);
}

// Also called for existing tiles, since placing them again is how a new size or column count
// reaches them.
TMultiViewTile* TfKivMultiView::GetTile(int index) {
  if (index < 0 || index > TileCount()) return nullptr;
  if (index == TileCount()) {
    auto* tile = new TMultiViewTile(this);
    tile->SetParent(PanelImageHolder);
    tile->OnDblClick = [this, tile](forms::Control*) { TileDblClick(tile); };
    tiles_.push_back(tile);
  }
  TMultiViewTile* tile = tiles_[index];
  const TileRect r = TilePlacement(index, FTileWidth, FTileHeight, FColumns);
  tile->SetBounds(r.left, r.top, r.width, r.height);
  return tile;
}

void TfKivMultiView::DeleteTile(int index) {
  if (index < 0 || index >= TileCount()) return;
  TMultiViewTile* tile = tiles_[index];
  tiles_.erase(tiles_.begin() + index);
  tile->SetChannel(nullptr);
  delete tile;
}

void TfKivMultiView::FillTile(int n, IChannel* channel) {
  TMultiViewTile* tile = GetTile(n);
  if (!tile) return;
  HBITMAP picture = nullptr;
  if (host_ && SUCCEEDED(host_->GrabSnapshot(&picture))) tile->SetPicture(picture);
  tile->SetChannel(channel);
  BSTR caption = nullptr;
  tile->SetHint(SUCCEEDED(channel->get_Caption(&caption)) ? FromBstr(caption) : std::string());
  SysFreeString(caption);
}

void TfKivMultiView::FinishRefresh(int filled) {
  FFilled = filled;
  SetHolderHeight(HolderHeight(ScrollBox->ClientRect().bottom, FTileHeight, filled, FColumns));
  for (int i = TileCount() - 1; i >= filled; --i) DeleteTile(i);
}

void TfKivMultiView::SetHolderHeight(int height) {
  // The holder is moved up by the scroll position, so changing its height does not jump the view
  // back to the top.
  PanelImageHolder->SetBounds(0, -ScrollBox->Position(), ScrollBox->ClientRect().right, height);
  ScrollBox->SetContentHeight(height);
}

void TfKivMultiView::Resized() {
  if (!PanelImageHolder) return;
  // This also gives the holder its new width, which ApplyTileSize reads, so the order matters.
  SetHolderHeight(HolderHeight(ScrollBox->ClientRect().bottom, FTileHeight, FFilled, FColumns, 4));
  ApplyTileSize();
  for (int i = 0; i < TileCount(); ++i) GetTile(i);
}

void TfKivMultiView::TileDblClick(TMultiViewTile* tile) {
  // The worker must be gone first, or it would tune on to its next channel after this one.
  StopRefresh();
  IChannel* c = tile->Channel();
  if (c && SUCCEEDED(c->Activate())) {
    FChosen = true;
    if (host_) host_->ShowCurrentChannel();
    // Closing deletes this tile while its own double-click handler is still running, so the close
    // is posted and handled after the handler returns.
    PostMessageA(Handle(), WM_CLOSE, 0, 0);
  }
}

void OpenMultiView(TKivMultiViewHost* host, IChannels* channels) {
  // The constructor sets fKivMultiView. When a view is already open, host and channels are not
  // used.
  if (!fKivMultiView) new TfKivMultiView(nullptr, host, channels);
  fKivMultiView->ShowForm();
}

}  // namespace kiv::app
