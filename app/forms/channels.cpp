/*
 * Shows the engine's channels as numbered cells and turns edits in the window into calls on the
 * list or the selected channel. UpdateList rebuilds the grid and ends in ShowCurrentChannel, which
 * selects the cell of the list's current index and has ShowChannel fill the fields. While
 * FApplyEdits is false, the type, value and category handlers write nothing back, so filling a
 * field is not mistaken for an edit. Channel objects are fetched for one operation and released
 * after it; the window holds only the list between operations.
 */
#include "app/forms/channels.h"

#include <algorithm>
#include <string>

#include "app/components/globals.h"
#include "app/forms/channel_scan.h"
#include "app/forms/image_controls.h"
#include "app/forms/multi_view.h"
#include "app/forms/windows.h"
#include "platform/forms/layout.h"
#include "platform/skins/skins.h"

namespace kiv::app {
namespace {

// UpdateList adds this to the grid's height to size the window, so the layout and the resizing
// stay in step.
constexpr int kGridTop = 30;

const forms::ControlDef kLayout[] = {
    {forms::Make<forms::Panel>, "PanelTop", nullptr, 0, 0, 328, 26, "", 0, forms::kAlignTop, "Panel"},
    {forms::Make<forms::Edit>, "eChIndex", "PanelTop", 4, 3, 50, 20, "", 0, forms::kDisabled},
    {forms::Make<forms::Edit>, "eCaption", "PanelTop", 58, 3, 122, 20},
    {forms::Make<forms::EditComboBox>, "cbChCategory", "PanelTop", 188, 3, 134, 200},
    {forms::Make<forms::Panel>, "PanelButtons", nullptr, 0, 0, 328, 28, "", 0, forms::kAlignBottom, "Panel"},
    {forms::Make<forms::SpeedButton>, "sbPrevChannel", "PanelButtons", 4, 3, 24, 22, "<"},
    {forms::Make<forms::SpeedButton>, "sbNextChannel", "PanelButtons", 30, 3, 24, 22, ">"},
    {forms::Make<forms::SpeedButton>, "sbCallScanDlg", "PanelButtons", 58, 3, 50, 22, "Scan..."},
    {forms::Make<forms::SpeedButton>, "sbNewChannel", "PanelButtons", 110, 3, 22, 22, "+"},
    {forms::Make<forms::SpeedButton>, "sbDelete", "PanelButtons", 134, 3, 22, 22, "-"},
    {forms::Make<forms::SpeedButton>, "sbMultiview", "PanelButtons", 158, 3, 24, 22, "MV"},
    {forms::Make<ChannelGrid>, "sgChannels", nullptr, 4, kGridTop, 148, 85},
    {forms::Make<forms::SpeedButton>, "sbShowRightPanel", nullptr, 156, kGridTop, 24, 22, ">>", 21, forms::kAllowAllUp},
    {forms::Make<forms::ComboBox>, "cbTuneMode", nullptr, 188, kGridTop, 134, 200},
    {forms::Make<forms::SpinEdit>, "seValue", nullptr, 188, kGridTop + 28, 134, 21},
};

// The hourglass until the end of the scope, whatever happens.
class WaitCursor {
 public:
  WaitCursor() : old_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(old_); }

 private:
  HCURSOR old_;
};

// Sets a flag for the scope and restores it after.
class Hold {
 public:
  // Holds can be nested, because each restores the value it found and not a fixed one. The flag
  // must outlive the object.
  Hold(bool& flag, bool value) : flag_(flag), old_(flag) { flag_ = value; }
  ~Hold() { flag_ = old_; }

 private:
  bool& flag_;
  bool old_;
};

// Takes null, and clears the caller's pointer so that a second Drop does nothing.
void Drop(IChannel*& c) {
  if (c) c->Release();
  c = nullptr;
}

}  // namespace

TfKivChannels::TfKivChannels(forms::Component* owner, IVideoControls* video_controls, IChannels* channels)
    : forms::Form(owner, "TfKivChannels") {
  SetName("fKivChannels");
  new skins::SkinForm(this, "Dialog");
  SetBorderStyle(forms::BorderStyle::kSingle);
  forms::BuildLayout(*this, kLayout);
  PanelTop = Find<forms::Panel>("PanelTop");
  PanelButtons = Find<forms::Panel>("PanelButtons");
  PanelBottom = nullptr;
  eChIndex = Find<forms::Edit>("eChIndex");
  eCaption = Find<forms::Edit>("eCaption");
  cbChCategory = Find<forms::EditComboBox>("cbChCategory");
  sgChannels = Find<ChannelGrid>("sgChannels");
  sbShowRightPanel = Find<forms::SpeedButton>("sbShowRightPanel");
  cbTuneMode = Find<forms::ComboBox>("cbTuneMode");
  seValue = Find<forms::SpinEdit>("seValue");
  sbPrevChannel = Find<forms::SpeedButton>("sbPrevChannel");
  sbNextChannel = Find<forms::SpeedButton>("sbNextChannel");
  sbCallScanDlg = Find<forms::SpeedButton>("sbCallScanDlg");
  sbNewChannel = Find<forms::SpeedButton>("sbNewChannel");
  sbDelete = Find<forms::SpeedButton>("sbDelete");
  sbMultiview = Find<forms::SpeedButton>("sbMultiview");

  // Makes an action with this window as its owner. The lambda keeps its own copy of run, since the
  // parameter is gone by the time the action fires.
  auto action = [this](const char* name, const char* category, std::function<void()> run) {
    auto* a = new forms::Action(this);
    a->SetName(name);
    a->SetCategory(category);
    a->OnExecute = [run](forms::Action*) { run(); };
    return a;
  };
  aChannelsUpdateList = action("aChannelsUpdateList", "Channels", [this] { UpdateList(); });
  aChannelPrev = action("aChannelPrev", "Channels", [this] {
    if (FChannels && SUCCEEDED(FChannels->ActivatePrevious())) ShowCurrentChannel();
  });
  aChannelNext = action("aChannelNext", "Channels", [this] {
    if (FChannels && SUCCEEDED(FChannels->ActivateNext())) ShowCurrentChannel();
  });
  aChannelAddNew = action("aChannelAddNew", "Channels", [this] { AddNew(); });
  aChannelsCallScanDlg = action("aChannelsCallScanDlg", "Channels", [this] { CallScanDlg(); });
  aWindowMultiview = action("aWindowMultiview", "Windows", [this] {
    if (multi_view_host_) OpenMultiView(multi_view_host_, FChannels);
  });
  sbCallScanDlg->OnClick = [this](forms::Control*) { aChannelsCallScanDlg->Execute(); };
  sbMultiview->OnClick = [this](forms::Control*) { aWindowMultiview->Execute(); };

  sbPrevChannel->OnClick = [this](forms::Control*) { aChannelPrev->Execute(); };
  sbNextChannel->OnClick = [this](forms::Control*) { aChannelNext->Execute(); };
  sbNewChannel->OnClick = [this](forms::Control*) { aChannelAddNew->Execute(); };
  sbDelete->OnClick = [this](forms::Control*) { DeleteSelected(); };
  sbShowRightPanel->OnClick = [this](forms::Control*) { ShowRightPanelClick(); };
  sgChannels->OnSelectCell = [this](ChannelGrid*, ChannelCell cell, bool& allow) { SelectCell(cell, allow); };
  sgChannels->OnDrop = [this](ChannelGrid*, ChannelCell from, ChannelCell to) {
    // The high bit says that Ctrl is down at this moment, so the key counts when the cell is
    // dropped and not when the drag began.
    DropCell(from, to, (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0);
  };
  eCaption->OnExit = [this](forms::Edit*) { CaptionExit(); };
  eChIndex->OnExit = [this](forms::Edit*) { CaptionExit(); };
  eCaption->OnEnter = [this](forms::Edit*) { SetFocus(sgChannels->Handle()); };
  cbTuneMode->OnChange = [this](forms::ComboBox*) { TuneModeChange(); };
  seValue->OnChanging = [this](forms::SpinEdit*, const std::string& text, bool& allow) { ValueChanging(text, allow); };
  cbChCategory->OnExit = [this](forms::EditComboBox*) { CategoryExit(); };
  cbChCategory->OnChange = [this](forms::EditComboBox*) { CategoryChange(); };

  // Room for four rows until UpdateList knows the real number: 30 + 4 * 21 + 1 + 8 + 28 = 151. The
  // 4 * 21 + 1 = 85 is the grid's height in kLayout.
  SetClientSize(kNarrowWidth, kGridTop + 4 * 21 + 1 + 8 + 28);
  Create();
  OnCloseQuery = [](forms::Form*, bool& can_close) { can_close = false; };
  SetKeyPreview(true);
  OnKeyDown = [](forms::Form*, WORD& key, int shift) { ForwardKeyToMain(key, shift); };
  ApplyLanguage();

  FVideoControls = video_controls;
  if (FVideoControls) FVideoControls->AddRef();
  FChannels = channels;
  if (FChannels) FChannels->AddRef();
  // The first fill needs FChannels, so it comes after the list has been stored.
  aChannelsUpdateList->Execute();
  SetClientSize(kNarrowWidth, ClientRect().bottom);
}

TfKivChannels::~TfKivChannels() {
  RaiseDestroy();
  // Cleared only if it points here, so destroying another instance leaves the global alone.
  if (fKivChannels == this) fKivChannels = nullptr;
  if (FChannels) FChannels->Release();
  if (FVideoControls) FVideoControls->Release();
  FChannels = nullptr, FVideoControls = nullptr;
}

void TfKivChannels::ApplyLanguage() {
  SetCaption(Localize(1300, "CHANNELS"));
  eChIndex->SetHint(Localize(1301, "Channel number"));
  eCaption->SetHint(Localize(1302, "Channel name"));
  sbDelete->SetHint(Localize(1303, "Remove channel"));
  sbNewChannel->SetHint(Localize(1304, "Add channel"));
  sbCallScanDlg->SetHint(Localize(1305, "Open Autotune window"));
  sbNextChannel->SetHint(Localize(1306, "Next channel"));
  sbPrevChannel->SetHint(Localize(1307, "Previous channel"));
  FNewChannelCaption = Localize(1308, "New channel");
  sbMultiview->SetHint(Localize(1309, "Multichannel Preview"));
  sbShowRightPanel->SetHint(Localize(1310, "Toggle on/off extended channel settings"));
  cbTuneMode->SetHint(Localize(1312, "Channel type"));
  // The entries have to be rebuilt for the new language, which drops the selection, so the index
  // is kept. Their order must stay as it is, because TuneModeChange stores the index as the
  // channel type.
  const int kept = cbTuneMode->ItemIndex();
  cbTuneMode->Clear();
  cbTuneMode->Add(Localize(1313, "Cable channels grid"));
  cbTuneMode->Add(Localize(1314, "Aerial channels grid"));
  cbTuneMode->Add(Localize(1315, "Direct frequency"));
  if (kept >= 0) {
    // Without this, restoring the entry could reach TuneModeChange and write the type to the
    // selected channel.
    Hold quiet(FApplyEdits, false);
    cbTuneMode->SetItemIndex(kept);
  }
  cbChCategory->SetHint(Localize(1316, "Channel category"));
}

// Null covers three cases alike: no list, a cell without a channel, and a failed lookup.
IChannel* TfKivChannels::ChannelAt(int column, int row) {
  if (!FChannels) return nullptr;
  const int index = ChannelOfCell({column, row});
  if (index < 0) return nullptr;
  IChannel* c = nullptr;
  if (FAILED(FChannels->get_Item(index, &c))) return nullptr;
  return c;
}

IChannel* TfKivChannels::SelectedChannel() {
  const ChannelCell cell = sgChannels->Selected();
  return ChannelAt(cell.column, cell.row);
}

// Clears the grid and categories first, so without a list the window ends up empty. It then sizes
// the window, numbers the cells, collects the distinct categories, and shows and activates the
// current channel.
void TfKivChannels::UpdateList() {
  WaitCursor wait;
  sgChannels->ClearCells();
  cbChCategory->Clear();
  LONG n = 0;
  if (!FChannels || FAILED(FChannels->get_Count(&n))) return;
  const int rows = ChannelGridRows(n);
  sgChannels->SetRowCount(rows);
  sgChannels->SetHeight(rows * (ChannelGrid::kCellSize + 1) + 1);
  // The width is kept, so an opened right panel stays open; only the height follows the number of
  // rows.
  SetClientSize(ClientRect().right, kGridTop + sgChannels->Height() + 8 + PanelButtons->Height());
  // Handlers may run here while the cells are still blank.
  forms::Application::Instance().ProcessMessages();
  for (LONG i = 0; i < n; ++i) {
    IChannel* c = nullptr;
    // A channel that can't be read leaves its cell blank without shifting the others: if index 2
    // fails, the cells read 1, 2, blank, 4.
    if (FAILED(FChannels->get_Item(i, &c)) || !c) continue;
    sgChannels->SetCellText(CellOfChannel(i), std::to_string(i + 1));
    BSTR category = nullptr;
    // A null BSTR stands for an empty string, so the pointer is tested before its first character.
    // SysFreeString accepts null.
    if (SUCCEEDED(c->get_Category(&category)) && category && category[0]) cbChCategory->AddUnique(FromBstr(category));
    SysFreeString(category);
    c->Release();
  }
  if (n != 0) {
    ShowCurrentChannel();
    IChannel* c = SelectedChannel();
    // ShowCurrentChannel only displays, so the channel is activated here.
    if (c) c->Activate();
    Drop(c);
  }
}

// Reads the current index from the list each time, so it is right after any change made through
// the engine. The image controls are refreshed first, even when there is no list.
void TfKivChannels::ShowCurrentChannel() {
  if (image_controls_) image_controls_->RefreshValues();
  if (!FChannels) return;
  LONG current = 0;
  if (FAILED(FChannels->get_Current(&current))) return;
  // A negative index falls back to the first cell.
  sgChannels->SelectCellQuietly(CellOfChannel(current < 0 ? 0 : current));
  IChannel* c = SelectedChannel();
  if (c) ShowChannel(c);
  Drop(c);
}

// Fills the fields from a channel whose reference stays with the caller. The number comes from the
// grid's selection and not from the channel, so the cell must be selected first: index 4 shows as
// "CH 5".
void TfKivChannels::ShowChannel(IChannel* channel) {
  BSTR caption = nullptr;
  if (SUCCEEDED(channel->get_Caption(&caption))) {
    eCaption->SetText(FromBstr(caption));
    eChIndex->SetText("CH " + std::to_string(SelectedIndex() + 1));
  }
  SysFreeString(caption);
  // The assignments below could otherwise reach the change handlers, which would write the values
  // back and tune again.
  Hold quiet(FApplyEdits, false);
  LONG type = 0;
  if (SUCCEEDED(channel->get_Type(&type))) {
    // Type 3 locks the name, type, value and delete controls, and DeleteSelected refuses it too.
    // Types 0 to 2 are entries of the mode list; from 3 on nothing is selected.
    const bool editable = type != 3;
    for (forms::Control* c : std::initializer_list<forms::Control*>{eCaption, sbDelete, cbTuneMode, seValue})
      c->SetEnabled(editable);
    cbTuneMode->SetItemIndex(type < 3 ? static_cast<int>(type) : -1);
    // Called outright to fit the range of seValue to this type before the value goes in. With
    // FApplyEdits off it stores nothing.
    TuneModeChange();
  }
  LONG value = 0;
  if (SUCCEEDED(channel->get_Value(&value))) seValue->SetValue(ShownChannelValue(value));
  BSTR category = nullptr;
  if (SUCCEEDED(channel->get_Category(&category))) {
    const std::string text = FromBstr(category);
    cbChCategory->SetItemIndex(text.empty() ? -1 : cbChCategory->IndexOf(text));
  }
  SysFreeString(category);
}

// Selects the cell before showing the channel, because the shown number depends on the selection,
// and reads the list again once the channel is active. A cell without a channel is refused through
// allow.
void TfKivChannels::SelectCell(ChannelCell cell, bool& allow) {
  // Selecting a cell from in here can come back to this handler; the nested call leaves allow as
  // it is.
  if (FSelecting) return;
  Hold selecting(FSelecting, true);
  IChannel* c = ChannelAt(cell.column, cell.row);
  if (!c) {
    allow = false;
    return;
  }
  {
    WaitCursor wait;
    sgChannels->SelectCellQuietly(cell);
    ShowChannel(c);
    LONG last = -1;
    // Has to be read before Activate, which changes the current index.
    if (SUCCEEDED(FChannels->get_Current(&last))) FLastChannel = last;
    c->Activate();
    ShowCurrentChannel();
  }
  Drop(c);
}

// The index is zero-based, one less than the number in the cell. If get_Item refuses it, the
// selection and the remembered channel stay unchanged.
void TfKivChannels::ActivateChannel(int index) {
  if (!FChannels) return;
  IChannel* c = nullptr;
  if (FAILED(FChannels->get_Item(index, &c)) || !c) return;
  LONG last = -1;
  if (SUCCEEDED(FChannels->get_Current(&last))) FLastChannel = last;
  c->Activate();
  Drop(c);
  ShowCurrentChannel();
}

// Repeated calls alternate between two channels: after going from index 2 to 7 this returns to 2,
// and ActivateChannel then remembers 7. The previous and next actions don't update the memory; -1
// means there is none yet.
void TfKivChannels::ActivateLastChannel() {
  if (FLastChannel >= 0) ActivateChannel(FLastChannel);
}

// Stores the name when focus leaves either text field; the number field itself is not read. The
// cells show only numbers, so the grid needs no update.
void TfKivChannels::CaptionExit() {
  IChannel* c = SelectedChannel();
  if (!c) return;
  BSTR text = ToBstr(eCaption->Text());
  c->put_Caption(text);
  SysFreeString(text);
  Drop(c);
}

// Does two things: stores the chosen type if FApplyEdits is on, then in either case fits the range
// and step of seValue to it. ShowChannel relies on the second part alone.
void TfKivChannels::TuneModeChange() {
  if (FApplyEdits) {
    IChannel* c = SelectedChannel();
    if (c) c->put_Type(cbTuneMode->ItemIndex());
    Drop(c);
  }
  const int type = cbTuneMode->ItemIndex();
  if (type < 0) return;
  // Changing the range could alter the number in the field, and ValueChanging would then store it.
  Hold quiet(FApplyEdits, false);
  if (type == 2) {
    seValue->SetRange(0, 900000);
    seValue->SetIncrement(500);
    return;
  }
  LONG min = 1, max = 99;
  if (!FChannels || FAILED(FChannels->GetMinMax(type, &min, &max))) min = 1, max = 99;
  seValue->SetRange(min, max);
  seValue->SetIncrement(1);
}

// Judges the new text before it is accepted. A number other than zero is stored and tuned at once;
// zero is accepted but not stored, and text such as "abc" is refused.
void TfKivChannels::ValueChanging(const std::string& text, bool& allow) {
  int value = 0;
  if (!forms::SpinEdit::ParseInt(text, &value)) {
    // An empty text may be on its way to a new number; anything else is refused.
    allow = text.empty();
    return;
  }
  if (value == 0 || !FApplyEdits) return;
  IChannel* c = SelectedChannel();
  if (!c) return;
  {
    WaitCursor wait;
    // Undone by ShownChannelValue when ShowChannel displays the value again.
    c->put_Value(StoredChannelValue(cbTuneMode->ItemIndex(), value));
    c->Activate();
  }
  Drop(c);
}

// Handles only text that is new to the list. It must be added first, because CategoryChange
// ignores text the list doesn't have.
void TfKivChannels::CategoryExit() {
  const std::string text = cbChCategory->Text();
  if (text.empty() || cbChCategory->IndexOf(text) >= 0) return;
  cbChCategory->SetItemIndex(cbChCategory->AddUnique(text));
  CategoryChange();
}

void TfKivChannels::CategoryChange() {
  const std::string text = cbChCategory->Text();
  if (!FApplyEdits || cbChCategory->IndexOf(text) < 0) return;
  IChannel* c = SelectedChannel();
  if (!c) return;
  BSTR b = ToBstr(text);
  c->put_Category(b);
  SysFreeString(b);
  Drop(c);
}

// A channel whose type can't be read is not deleted. The reference held here keeps the object
// valid until Drop, even after the list has let it go.
void TfKivChannels::DeleteSelected() {
  IChannel* c = SelectedChannel();
  if (!c) return;
  LONG type = 0;
  if (SUCCEEDED(c->get_Type(&type)) && type != 3 && SUCCEEDED(FChannels->Delete(SelectedIndex())))
    aChannelsUpdateList->Execute();
  Drop(c);
}

// Inserts at the current index, names the channel and rebuilds the grid, since the numbers after
// it change.
void TfKivChannels::AddNew() {
  if (!FChannels) return;
  LONG index = 0;
  if (FAILED(FChannels->get_Current(&index))) return;
  IChannel* c = nullptr;
  if (FAILED(FChannels->InsertNew(index, 1, 1, &c)) || !c) return;
  BSTR caption = ToBstr(FNewChannelCaption);
  c->put_Caption(caption);
  SysFreeString(caption);
  Drop(c);
  aChannelsUpdateList->Execute();
  // A simulated click changes the button and runs its handler together. It is skipped when the
  // panel is open, as it would close it.
  if (!sbShowRightPanel->Down()) sbShowRightPanel->MouseClick();
}

void TfKivChannels::ShowRightPanelClick() {
  // The fields on the right start at x = 188, beyond the narrow width of 185, so the width alone
  // hides or shows them.
  SetClientSize(sbShowRightPanel->Down() ? kWideWidth : kNarrowWidth, ClientRect().bottom);
}

// The dialog lives on the stack until ShowModal returns, so its callbacks can't outlast this
// window. The grid is rebuilt from inside the scan.
void TfKivChannels::CallScanDlg() {
  TfKivChannelsScan scan(this, FChannels);
  scan.OnListChanged = [this] { aChannelsUpdateList->Execute(); };
  scan.SaveRecorderSettings = SaveRecorderSettings;
  scan.ShowModal();
}

void TfKivChannels::DropCell(ChannelCell from, ChannelCell to, bool ctrl) {
  const int source = ChannelOfCell(from), target = ChannelOfCell(to);
  if (!FChannels || source == target || source < 0 || target < 0) return;
  if (ctrl) {
    if (FAILED(FChannels->Swap(source, target))) return;
    // After the swap the source cell is tuned if it was the selected one, otherwise the target.
    // Dragging index 2 to 5 with 2 selected tunes cell 2, which now holds the former 5.
    const ChannelCell now = source == SelectedIndex() ? from : to;
    IChannel* c = ChannelAt(now.column, now.row);
    if (c && SUCCEEDED(c->Activate())) ShowCurrentChannel();
    Drop(c);
    return;
  }
  if (SUCCEEDED(FChannels->Move(source, target))) aChannelsUpdateList->Execute();
}

}  // namespace kiv::app
