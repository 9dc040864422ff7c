// The channel scan window over the recorder with the test card: the ranges
// of each scan type, a frequency scan that finds exactly the stations of its
// interval with progress, Stop ending a scan early, and Close during a scan
// closing the window only after the scan has returned.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/components/tests/test_app.h"
#include "app/forms/channel_scan.h"
#include "app/forms/tests/card_recorder.h"
#include "devices/broadcast/stations.h"
#include "kiv_temp_folder.h"

namespace kiv::app {
namespace {

using test::CardRecorder;

struct Found {
  LONG type, value;
};

// An entry that can't be read stays {-1, 0} instead of being dropped, so the result is as long as
// the list's count and a type check on it fails visibly.
std::vector<Found> ChannelsOf(IChannels* channels) {
  std::vector<Found> out;
  LONG n = 0;
  channels->get_Count(&n);
  for (LONG i = 0; i < n; ++i) {
    IChannel* c = nullptr;
    Found f{-1, 0};
    if (SUCCEEDED(channels->get_Item(i, &c)) && c) {
      c->get_Type(&f.type);
      c->get_Value(&f.value);
      c->Release();
    }
    out.push_back(f);
  }
  return out;
}

class ChannelScan : public test::CardChannelsTest {
 protected:
  // Counts the window's progress reports (and runs step after each one).
  void CountProgress(TfKivChannelsScan& w, std::function<void(int)> step = {}) {
    // The window's own handler is kept and called inside the wrapper, so it must be set before
    // this runs. The count goes up before that call and step comes after it, so step sees the
    // window as the report left it.
    auto original = w.ehChannels->OnProgress;
    w.ehChannels->OnProgress = [this, original, step](TKivEventHandler* h, long pos, HRESULT& hr) {
      ++reports_;
      last_pos_ = pos;
      original(h, pos, hr);
      if (step) step(reports_);
    };
  }

  // gtest builds a new fixture for each test, so both start at zero every time.
  int reports_ = 0;
  long last_pos_ = 0;
};

TEST_F(ChannelScan, EachTypesRangeAndLabels) {
  TfKivChannelsScan w(nullptr, channels_);
  LONG cable_min = 0, cable_max = 0, aerial_min = 0, aerial_max = 0;
  // The limits of types 0 and 1 are read from the channel list and compared with the edits, so no
  // channel numbers are fixed here.
  ASSERT_EQ(channels_->GetMinMax(0, &cable_min, &cable_max), S_OK);
  ASSERT_EQ(channels_->GetMinMax(1, &aerial_min, &aerial_max), S_OK);
  EXPECT_EQ(w.Caption(), "AUTOTUNE");
  EXPECT_EQ(w.btnStart->Caption(), "Start");
  EXPECT_EQ(w.rgScanMode->ItemIndex(), 0);
  EXPECT_EQ(w.udLowValue->Value(), cable_min);
  EXPECT_EQ(w.udHiValue->Value(), cable_max);
  EXPECT_EQ(w.udHiValue->Max(), cable_max);
  EXPECT_EQ(w.lLowValue->Caption(), "From channel");

  w.rgScanMode->SetItemIndex(stFrequency);
  w.rgScanModeClick();
  EXPECT_EQ(w.udLowValue->Value(), 35);
  // The two edits' limits are one apart at each end, 35 and 36, 899 and 900, so neither can take
  // the other's outermost value.
  EXPECT_EQ(w.udLowValue->Max(), 899);
  EXPECT_EQ(w.udHiValue->Min(), 36);
  EXPECT_EQ(w.udHiValue->Value(), 900);
  EXPECT_EQ(w.lLowValue->Caption(), "Begin freq");
  EXPECT_EQ(w.lHiValue->Caption(), "End freq");

  w.rgScanMode->SetItemIndex(stAerial);
  w.rgScanModeClick();
  EXPECT_EQ(w.udLowValue->Min(), aerial_min);
  EXPECT_EQ(w.udLowValue->Value(), aerial_min);
  EXPECT_EQ(w.udHiValue->Value(), aerial_max);
  EXPECT_EQ(w.lHiValue->Caption(), "To channel");
  // At most three digits typed into each edit.
  for (forms::SpinEdit* edit : {w.udLowValue, w.udHiValue}) {
    // Selecting the whole text first makes the typed digits replace the old value; otherwise its
    // length would count towards the limit.
    SendMessageA(edit->EditHandle(), EM_SETSEL, 0, -1);
    for (char c : std::string("12345")) SendMessageA(edit->EditHandle(), WM_CHAR, c, 0);
    EXPECT_EQ(edit->Text().size(), 3u);
  }

  // Without a channel list: the limits of 1 to 99 and a Start that does nothing.
  TfKivChannelsScan none(nullptr, nullptr);
  none.rgScanMode->SetItemIndex(stCable);
  none.rgScanModeClick();
  EXPECT_EQ(none.udLowValue->Value(), 1);
  EXPECT_EQ(none.udHiValue->Value(), 99);
  none.btnStartClick();
  EXPECT_FALSE(none.Scanning());
}

TEST_F(ChannelScan, FrequencyIntervalFindsExactlyItsStationsWithProgress) {
  // Something to clear away first.
  IChannel* stray = nullptr;
  // 300 MHz lies outside the scanned 170 to 210 MHz, so this channel can only be missing
  // afterwards because the list was cleared, not because the scan passed over it.
  ASSERT_EQ(channels_->InsertNew(0, 300000000, 2, &stray), S_OK);
  stray->Release();
  TfKivChannelsScan w(nullptr, channels_);
  int list_updates = 0;
  w.OnListChanged = [&] { ++list_updates; };
  w.ShowForm();
  CountProgress(w, [&](int) {
    if (w.btnStart->Caption() != "Stop") ADD_FAILURE() << "the button stops while scanning";
  });
  w.rgScanMode->SetItemIndex(stFrequency);
  w.rgScanModeClick();
  const int begin = 170, end = 210;
  w.udLowValue->SetValue(begin);
  w.udHiValue->SetValue(end);
  w.cbClearListBeforeScanning->SetChecked(true);
  // The call returns only when the scan has ended; the reports arrive inside it, and the checks
  // below see the final state.
  w.btnStartClick();
  EXPECT_FALSE(w.Scanning());
  EXPECT_EQ(w.btnStart->Caption(), "Start");
  // 40 MHz in half MHz steps is about 80 reports; 70 are enough to pass.
  EXPECT_GE(reports_, (end - begin) * 2 - 10) << "a report per half MHz";
  // The edits hold MHz, the progress bar Hz: 170 becomes 170000000.
  EXPECT_EQ(w.ProgressBar->Min(), begin * 1000000);
  EXPECT_EQ(w.ProgressBar->Max(), end * 1000000);
  EXPECT_EQ(w.ProgressBar->Position(), w.ProgressBar->Min()) << "back at the start after the end";
  EXPECT_EQ(list_updates, 1);

  std::vector<LONG> expected;
  for (int i = 0; i < card::StationCount(); ++i) {
    const uint32_t hz = card::Stations()[i].carrier_hz;
    // The interval is half open: a station exactly at the end frequency is not expected.
    if (hz >= begin * 1000000u && hz < end * 1000000u) expected.push_back(LONG(hz));
  }
  ASSERT_EQ(expected.size(), 2u);
  std::vector<LONG> found;
  for (const Found& f : ChannelsOf(channels_)) {
    if (f.type == 3) continue;  // the external inputs stay
    EXPECT_EQ(f.type, 2) << "frequency channels only";
    found.push_back(f.value);
  }
  ASSERT_EQ(found.size(), expected.size()) << "the stray channel went, each station came once";
  // Compared pairwise, so the scan must list the stations in the table's order, each within 0.1
  // MHz of its carrier.
  for (size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], expected[i], 100000) << i;
}

TEST_F(ChannelScan, StopEndsTheScanAtTheNextReport) {
  TfKivChannelsScan w(nullptr, channels_);
  w.ShowForm();
  CountProgress(w, [&](int n) {
    // The click is posted, not sent, so the report's handler returns first and the scan meets the
    // click when messages are next processed. Testing for exactly 5 posts it once; the same button
    // starts a scan when none is running.
    if (n == 5) PostMessageA(w.btnStart->Handle(), BM_CLICK, 0, 0);
  });
  w.rgScanMode->SetItemIndex(stFrequency);
  w.rgScanModeClick();
  const DWORD start = GetTickCount();
  w.btnStartClick();
  EXPECT_LT(GetTickCount() - start, 20000u) << "not the whole 35 .. 900 MHz";
  EXPECT_FALSE(w.Scanning());
  EXPECT_LE(reports_, 7) << "the report after the click ended it";
  // At half a MHz per report from 35 MHz, seven reports reach about 38.5 MHz.
  EXPECT_LT(last_pos_, 40 * 1000000);
}

TEST_F(ChannelScan, CloseDuringAScanClosesAfterTheScanHasReturned) {
  TfKivChannelsScan w(nullptr, channels_);
  w.rgScanMode->SetItemIndex(stFrequency);
  w.rgScanModeClick();
  int saved = 0, reports_at_close = -1;
  bool scanning_when_saved = true;
  // Saving is part of closing here, so reading Scanning() at this moment tells whether the scan
  // was still running when the window closed.
  w.SaveRecorderSettings = [&] {
    ++saved;
    scanning_when_saved = w.Scanning();
  };
  CountProgress(w, [&](int n) {
    // Close is clicked at report 3 and Stop only at report 10. The seven reports between show that
    // the close click alone doesn't end the scan, and the Stop spares the test the way up to 900
    // MHz.
    if (n == 3) {
      PostMessageA(w.btnClose->Handle(), BM_CLICK, 0, 0);
      reports_at_close = n;
    }
    if (n == 10) PostMessageA(w.btnStart->Handle(), BM_CLICK, 0, 0);  // Stop
  });
  // Posted beforehand because ShowModal blocks until the window closes; its message loop then
  // delivers the click.
  PostMessageA(w.btnStart->Handle(), BM_CLICK, 0, 0);  // Start, once the window is modal
  EXPECT_EQ(w.ShowModal(), forms::mrCancel);
  EXPECT_EQ(reports_at_close, 3);
  EXPECT_GE(reports_, 10) << "the scan went on after the close click";
  EXPECT_LE(reports_, 12);
  EXPECT_EQ(saved, 1);
  EXPECT_FALSE(scanning_when_saved) << "closed only after the scan returned";
  EXPECT_FALSE(IsWindowVisible(w.Handle()));
}

}  // namespace
}  // namespace kiv::app
