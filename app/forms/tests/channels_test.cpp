// The channel list window over the recorder with the test card: the grid,
// clicking a cell tunes its station (read back from the picture's marker),
// a refused empty cell, previous/next and the last-channel toggle, the name,
// category and frequency edits, add, delete, move and swap, and the list as
// the engine stores it after a restart.
#include <gtest/gtest.h>

#include <windows.h>
#include <windowsx.h>

#include <string>
#include <vector>

#include "app/components/tests/test_app.h"
#include "app/forms/channels.h"
#include "app/forms/tests/card_recorder.h"
#include "kiv_temp_folder.h"

namespace kiv::app {
namespace {

using test::CardRecorder;

std::string Narrow(BSTR s) {
  std::string out;
  for (; s && *s; ++s) out += char(*s);
  return out;
}

// Every channel's caption, in list order.
std::vector<std::string> Captions(IChannels* channels) {
  std::vector<std::string> out;
  LONG n = 0;
  channels->get_Count(&n);
  for (LONG i = 0; i < n; ++i) {
    IChannel* c = nullptr;
    BSTR caption = nullptr;
    if (SUCCEEDED(channels->get_Item(i, &c)) && c && SUCCEEDED(c->get_Caption(&caption))) out.push_back(Narrow(caption));
    SysFreeString(caption);
    if (c) c->Release();
  }
  return out;
}

LONG Current(IChannels* channels) {
  LONG current = -2;
  channels->get_Current(&current);
  return current;
}

void ClickCell(ChannelGrid* grid, ChannelCell cell) {
  const RECT r = grid->CellRect(cell);
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  SendMessageA(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(grid->Handle(), WM_LBUTTONUP, 0, at);
}

// Puts the channel named caption of that frequency at index.
void Insert(IChannels* channels, LONG index, ULONG hz, const wchar_t* caption) {
  IChannel* c = nullptr;
  ASSERT_EQ(channels->InsertNew(index, LONG(hz), 2, &c), S_OK);
  BSTR b = SysAllocString(caption);
  EXPECT_EQ(c->put_Caption(b), S_OK);
  SysFreeString(b);
  c->Release();
}

LPARAM CentreOf(ChannelGrid* grid, ChannelCell cell) {
  const RECT r = grid->CellRect(cell);
  return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

TEST(ChannelGrid, RightDragDropsOntoAnotherCellAndSelectionCanBeRefused) {
  test::InitApp();
  forms::Form form(nullptr, "TKivGridTest");
  auto* grid = new ChannelGrid(&form);
  grid->SetParent(&form);
  grid->SetBounds(0, 0, 148, 85);
  form.Create();
  std::vector<std::pair<ChannelCell, ChannelCell>> drops;
  grid->OnDrop = [&](ChannelGrid*, ChannelCell from, ChannelCell to) { drops.push_back({from, to}); };
  struct Case {
    const char* label;
    ChannelCell from;
    int dx, dy;  // the mouse's way from the centre of from
    bool drops;
  } cases[] = {
      {"onto a cell two columns and a row on", {0, 0}, 42, 21, true},
      {"a move under 5 pixels is no drag", {3, 1}, 3, 2, false},
      {"dropped beside the grid", {1, 1}, 0, 200, false},
  };
  for (const Case& c : cases) {
    drops.clear();
    const LPARAM start = CentreOf(grid, c.from);
    const LPARAM end = MAKELPARAM(GET_X_LPARAM(start) + c.dx, GET_Y_LPARAM(start) + c.dy);
    SendMessageA(grid->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, start);
    SendMessageA(grid->Handle(), WM_MOUSEMOVE, MK_RBUTTON, end);
    SendMessageA(grid->Handle(), WM_RBUTTONUP, 0, end);
    ASSERT_EQ(drops.size(), c.drops ? 1u : 0u) << c.label;
    if (c.drops) {
      EXPECT_EQ(drops[0].first, c.from) << c.label;
      EXPECT_EQ(drops[0].second, (ChannelCell{2, 1})) << c.label;
    }
  }
  // A refused selection keeps the selected cell.
  grid->OnSelectCell = [](ChannelGrid*, ChannelCell cell, bool& allow) { allow = cell.column != 5; };
  SendMessageA(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, CentreOf(grid, {3, 2}));
  EXPECT_EQ(grid->Selected(), (ChannelCell{3, 2}));
  SendMessageA(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, CentreOf(grid, {5, 2}));
  EXPECT_EQ(grid->Selected(), (ChannelCell{3, 2}));
}

class ChannelsWindow : public test::CardTest {
 protected:
  kiv::test::TempFolder folder_{"kivchannels-"};
};

TEST_F(ChannelsWindow, CellsTuneTheStationsAndTheEditsChangeTheEnginesList) {
  const int one = CardRecorder::MarkerOf("KIV ONE"), two = CardRecorder::MarkerOf("KIV TWO");
  ASSERT_GE(one, 0);
  ASSERT_GE(two, 0);
  std::vector<std::string> stored;
  {
    CardRecorder card;
    ASSERT_EQ(card.Open(folder_.Folder(), preview_), S_OK);
    IChannels* channels = card.Channels();
    ASSERT_NE(channels, nullptr);
    const size_t inputs = Captions(channels).size();
    Insert(channels, 0, test::kKivTwoHz, L"Two");
    Insert(channels, 0, test::kKivOneHz, L"One");
    ASSERT_EQ(channels->put_Current(0), S_OK);
    ASSERT_EQ(card.Record(folder_.File("channels.mpg")), S_OK);
    IVideoControls* controls = card.VideoControls();
    {
      TfKivChannels w(nullptr, controls, channels);
      w.ShowForm();
      test::Pump();
      // The grid: numbered cells for every channel, 4 rows at least.
      EXPECT_EQ(w.sgChannels->RowCount(), 4);
      EXPECT_EQ(w.sgChannels->CellText({0, 0}), "1");
      EXPECT_EQ(w.sgChannels->CellText({1, 0}), "2");
      EXPECT_EQ(w.sgChannels->CellText({int(inputs + 2), 0}), "") << "no channel beyond the last";
      EXPECT_EQ(w.ClientRect().right, TfKivChannels::kNarrowWidth);
      EXPECT_EQ(w.eCaption->Text(), "One");
      EXPECT_EQ(w.eChIndex->Text(), "CH 1");
      EXPECT_EQ(w.cbTuneMode->ItemIndex(), 2) << "direct frequency";
      EXPECT_EQ(w.seValue->Text(), "175250") << "kHz";
      EXPECT_EQ(card.MarkerAfterSwitch(one), one);

      // A click on the second cell tunes KIV TWO.
      ClickCell(w.sgChannels, {1, 0});
      EXPECT_EQ(Current(channels), 1);
      EXPECT_EQ(w.eChIndex->Text(), "CH 2");
      EXPECT_EQ(w.eCaption->Text(), "Two");
      EXPECT_EQ(card.MarkerAfterSwitch(two), two);
      // A cell without a channel is refused and tunes nothing.
      ClickCell(w.sgChannels, {6, 3});
      EXPECT_EQ(w.sgChannels->Selected(), (ChannelCell{1, 0}));
      EXPECT_EQ(Current(channels), 1);

      // Previous, then the last channel twice: back and forth.
      w.sbPrevChannel->Click();
      EXPECT_EQ(Current(channels), 0);
      EXPECT_EQ(w.eCaption->Text(), "One");
      EXPECT_EQ(card.MarkerAfterSwitch(one), one);
      w.sbNextChannel->Click();
      EXPECT_EQ(Current(channels), 1);
      w.ActivateChannel(0);
      w.ActivateLastChannel();
      EXPECT_EQ(Current(channels), 1);
      w.ActivateLastChannel();
      EXPECT_EQ(Current(channels), 0) << "two calls return to where one started";

      // Rename and categorise channel 1; retune it to KIV TWO in kHz.
      w.eCaption->SetText("First");
      SetFocus(w.eCaption->Handle());
      SetFocus(w.sgChannels->Handle());
      w.cbChCategory->SetText("News");
      SetFocus(w.cbChCategory->Handle());
      SetFocus(w.sgChannels->Handle());
      EXPECT_EQ(w.cbChCategory->IndexOf("News"), 0);
      w.seValue->SetText("203250");
      IChannel* first = nullptr;
      ASSERT_EQ(channels->get_Item(0, &first), S_OK);
      BSTR caption = nullptr, category = nullptr;
      LONG value = 0;
      EXPECT_EQ(first->get_Caption(&caption), S_OK);
      EXPECT_EQ(first->get_Category(&category), S_OK);
      EXPECT_EQ(first->get_Value(&value), S_OK);
      EXPECT_EQ(Narrow(caption), "First");
      EXPECT_EQ(Narrow(category), "News");
      EXPECT_EQ(value, LONG(test::kKivTwoHz)) << "typed in kHz, stored in Hz";
      SysFreeString(caption);
      SysFreeString(category);
      first->Release();
      EXPECT_EQ(card.MarkerAfterSwitch(two), two) << "retuned at once";

      // Add while channel 2 is current: "New channel" takes its place, and
      // the extended settings open.
      w.ActivateChannel(1);
      w.sbNewChannel->Click();
      std::vector<std::string> list = Captions(channels);
      ASSERT_GE(list.size(), 3u);
      EXPECT_EQ(list[1], "New channel");
      EXPECT_EQ(list[2], "Two");
      EXPECT_TRUE(w.sbShowRightPanel->Down());
      EXPECT_EQ(w.ClientRect().right, TfKivChannels::kWideWidth);
      EXPECT_EQ(w.sgChannels->CellText({int(inputs + 2), 0}), std::to_string(inputs + 3));
      // Delete it again.
      ClickCell(w.sgChannels, {1, 0});
      EXPECT_EQ(w.eCaption->Text(), "New channel");
      w.sbDelete->Click();
      list = Captions(channels);
      EXPECT_EQ(list.size(), inputs + 2);
      EXPECT_EQ(list[1], "Two");

      // Move channel 1 behind channel 2; then Ctrl-drop the selected channel
      // onto the other: the two swap and the one arriving in the selected cell plays.
      w.DropCell({0, 0}, {1, 0}, false);
      list = Captions(channels);
      EXPECT_EQ(list[0], "Two");
      EXPECT_EQ(list[1], "First");
      ClickCell(w.sgChannels, {0, 0});
      w.DropCell({0, 0}, {1, 0}, true);
      list = Captions(channels);
      EXPECT_EQ(list[0], "First");
      EXPECT_EQ(list[1], "Two");
      EXPECT_EQ(card.MarkerAfterSwitch(two), two) << "KIV TWO's frequency arrived in the selected cell";
      // A drop beyond the last channel changes nothing.
      w.DropCell({0, 0}, {6, 3}, false);
      EXPECT_EQ(Captions(channels), list);

      // Close requests are refused.
      w.Close();
      EXPECT_TRUE(IsWindowVisible(w.Handle()));
    }
    stored = Captions(channels);
    channels->Release();
    if (controls) controls->Release();
    card.recorder->Stop();
    ASSERT_EQ(card.unit->SaveSettings(), S_OK);
  }
  // After a restart the engine's list is the same.
  CardRecorder again;
  ASSERT_EQ(again.Open(folder_.Folder(), preview_), S_OK);
  IChannels* channels = again.Channels();
  ASSERT_NE(channels, nullptr);
  EXPECT_EQ(Captions(channels), stored);
  channels->Release();
}

}  // namespace
}  // namespace kiv::app
