// Screenshots of the channels' windows over the recorder with the test card,
// as a person sees them (run under Xvfb with Wine's X11 driver by
// scripts/channels_screenshots.sh):
//   channels_shots <out folder> <program folder>
// The image controls window (brightness raised), the live picture's snapshot
// converted and saved as a 24-bit .bmp (snapshot.bmp) and shown in the
// snapshot view, the channel window at
// both widths after a click on its second cell, and the snapshot of the
// station that click tuned (snapshot-channel-2.bmp), the scan window during
// a frequency scan (channel-scan) and the multi-channel view of every
// channel (multi-view). Exit code 0 when every picture was saved.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "app/components/globals.h"
#include "app/forms/channel_scan.h"
#include "app/forms/channels.h"
#include "app/forms/image_controls.h"
#include "app/forms/snapshot_image.h"
#include "app/forms/snapshot_view.h"
#include "app/forms/tests/card_multi_view_host.h"
#include "app/forms/tests/card_recorder.h"
#include "platform/skins/skins.h"
#include "window_shots.h"

namespace {

using namespace kiv;

void Settle(DWORD ms) { app::test::CardRecorder::Pump(ms); }

bool Shot(HWND window, const std::string& folder, const char* name) {
  const bool ok = kiv::test::SaveWindow(window, folder + "\\" + name + ".bmp");
  printf("%s %s\n", name, ok ? "saved" : "NOT saved");
  return ok;
}

// The recorder's picture as the snapshot view makes it.
bool Snapshot(IRecorder* recorder, const std::string& path) {
  // The first call passes no buffer and just asks for the size; the second fills the frame and its
  // media type.
  LONG size = 0;
  if (FAILED(recorder->GrabFrame(&size, nullptr, nullptr)) || size <= 0) return false;
  std::vector<uint8_t> frame(static_cast<size_t>(size));
  AM_MEDIA_TYPE mt = {};
  if (FAILED(recorder->GrabFrame(&size, reinterpret_cast<LONG*>(frame.data()), reinterpret_cast<_AMMediaType*>(&mt))))
    return false;
  bool ok = false;
  // The header cast below is valid for this format type alone; another type leaves ok false.
  if (IsEqualGUID(mt.formattype, FORMAT_VideoInfo) && mt.pbFormat) {
    const BITMAPINFOHEADER& bih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->bmiHeader;
    std::vector<uint8_t> image;
    // A frame that is not UYVY is converted as YUY2. The height is taken as an absolute value
    // because a top-down bitmap has a negative one.
    const bool uyvy = bih.biCompression == MAKEFOURCC('U', 'Y', 'V', 'Y');
    ok = (uyvy ? app::ConvertUyvyToBmp : app::ConvertYuy2ToBmp)(frame.data(), frame.size(), &image, bih.biWidth,
                                                                 std::abs(bih.biHeight)) &&
         app::SaveBmpFile(path, image);
    printf("snapshot %ldx%ld %s\n", long(bih.biWidth), long(bih.biHeight), ok ? "saved" : "NOT saved");
  }
  // The format block and pUnk belong to the caller after the grab. bih points into that block, so
  // it is freed after the last use of bih.
  CoTaskMemFree(mt.pbFormat);
  if (mt.pUnk) mt.pUnk->Release();
  return ok;
}

}  // namespace

// Returns 2 for missing arguments, 1 when the recorder does not start or a picture fails, and 0
// otherwise. Each failed picture adds one to failures and the run goes on, so one bad window does
// not hide the rest.
int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: channels_shots <out folder> <program folder>\n");
    return 2;
  }
  const std::string out = argv[1];
  // Paths are built by plain appending, so the folder must end in a backslash.
  app::ProgramFolder = std::string(argv[2]) + "\\";
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&icc);
  forms::Application::Instance().Initialize(GetModuleHandleA(nullptr));
  skins::ThemeList::Instance().SetCurrent(0);
  CoInitialize(nullptr);
  // The block below ends before CoUninitialize, so the recorder object is destroyed while COM is
  // still running.
  int failures = 0;
  {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string config = std::string(temp) + "kiv-channels-shots";
    CreateDirectoryA(config.c_str(), nullptr);
    HWND preview = CreateWindowA("STATIC", "Live picture", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 320, nullptr,
                                 nullptr, nullptr, nullptr);
    app::test::CardRecorder card;
    HRESULT hr = card.Open(config, preview, app::ProgramFolder);
    IChannels* channels = SUCCEEDED(hr) ? card.Channels() : nullptr;
    // From here hr carries the first failure through the setup; later steps are skipped once it is
    // set, and the check on controls catches them all.
    if (!channels) hr = E_FAIL;
    // Two stations before the card's inputs, the second one in a category.
    for (auto [hz, name] : {std::pair{app::test::kKivTwoHz, L"KIV TWO"}, {app::test::kKivOneHz, L"KIV ONE"}}) {
      IChannel* c = nullptr;
      // Both stations go in at position 0, so the one inserted last comes first: KIV TWO is added,
      // then KIV ONE pushes it to second place.
      if (SUCCEEDED(hr)) hr = channels->InsertNew(0, LONG(hz), 2, &c);
      if (!c) continue;
      BSTR b = SysAllocString(name);
      c->put_Caption(b);
      SysFreeString(b);
      b = SysAllocString(L"News");
      if (hz == app::test::kKivTwoHz) c->put_Category(b);
      SysFreeString(b);
      c->Release();
    }
    if (SUCCEEDED(hr)) hr = channels->put_Current(0);
    if (SUCCEEDED(hr)) hr = card.Record(config + "\\shots.mpg");
    IVideoControls* controls = SUCCEEDED(hr) ? card.VideoControls() : nullptr;
    if (!controls) {
      fprintf(stderr, "the recorder with the test card did not start: 0x%08lx\n", static_cast<unsigned long>(hr));
      return 1;
    }
    {
      app::TfKivImageControls window(nullptr, controls);
      window.SetBounds(440, 20, window.Width(), window.Height());
      window.ShowForm();
      // Setting a trackbar's position by message does not notify its parent, so the WM_HSCROLL
      // that a user's drag would cause is sent by hand, with 70 in the high word.
      SendMessageA(window.tbBrightness->Handle(), TBM_SETPOS, TRUE, 70);
      SendMessageA(GetParent(window.tbBrightness->Handle()), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 70),
                   reinterpret_cast<LPARAM>(window.tbBrightness->Handle()));
      Settle(1500);
      failures += !Shot(window.Handle(), out, "image-controls");
      failures += !Snapshot(card.recorder, out + "\\snapshot.bmp");
      {
        std::vector<uint8_t> image;
        auto* view = new app::TfKivSnapshotView(nullptr);
        // If the grab fails, SetPicture is not called and shown is false; that counts as one
        // failure and no picture is saved.
        const bool shown = SUCCEEDED(app::GrabSnapshot(card.recorder, &image)) && view->SetPicture(image);
        // The window is sized from the image control, so this has to follow SetPicture.
        view->SetBounds(20, 360, view->Image->Width() + 8, view->Image->Height() + 60);
        view->ShowForm();
        Settle(500);
        failures += !shown || !Shot(view->Handle(), out, "snapshot-view");
        delete view;
      }

      app::TfKivChannels list(nullptr, controls, channels);
      // The list gets a pointer to window, which is declared earlier and therefore destroyed after
      // it.
      list.SetImageControls(&window);
      list.SetBounds(440, 220, list.Width(), list.Height());
      list.ShowForm();
      const RECT cell = list.sgChannels->CellRect({1, 0});
      // A button press at the middle of the cell, in the grid's client coordinates, stands in for
      // the user's click.
      SendMessageA(list.sgChannels->Handle(), WM_LBUTTONDOWN, MK_LBUTTON,
                   MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
      Settle(1500);
      failures += !Shot(list.Handle(), out, "channels-narrow");
      failures += !Snapshot(card.recorder, out + "\\snapshot-channel-2.bmp");
      list.sbShowRightPanel->MouseClick();
      Settle(500);
      failures += !Shot(list.Handle(), out, "channels-wide");

      {
        // The scan over 170 .. 210 MHz, pictured half-way.
        app::TfKivChannelsScan scan(&list, channels);
        scan.OnListChanged = [&] { list.aChannelsUpdateList->Execute(); };
        scan.ShowForm();
        scan.rgScanMode->SetItemIndex(app::stFrequency);
        // The click handler is called directly, after the index is set, so that it sees the
        // frequency mode.
        scan.rgScanModeClick();
        scan.udLowValue->SetValue(170);
        scan.udHiValue->SetValue(210);
        int reports = 0;
        bool shot = false;
        // The window's own handler is kept and called first, so the scan still gets its normal
        // progress handling and answer.
        auto progress = scan.ehChannels->OnProgress;
        scan.ehChannels->OnProgress = [&](app::TKivEventHandler* h, long pos, HRESULT& answer) {
          progress(h, pos, answer);
          // True for one report, the 45th, so a single picture is taken even if Settle lets
          // further reports in. A scan with fewer reports leaves shot false, which is counted as a
          // failure below.
          if (++reports == 45) {
            Settle(300);
            shot = Shot(scan.Handle(), out, "channel-scan");
          }
        };
        scan.btnStartClick();
        failures += !shot;
      }
      {
        app::test::CardMultiViewHost host(card.recorder, channels);
        app::OpenMultiView(&host, channels);
        // OpenMultiView leaves its window in the global; it is deleted at the end of this block,
        // before host goes out of scope.
        app::TfKivMultiView* view = app::fKivMultiView;
        view->SetBounds(20, 20, 640, 400);
        view->cbChCategory->SetItemIndex(0);
        // Waits until the refresh ends, at most 600 rounds of 50 ms, or about 30 seconds.
        for (int i = 0; i < 600 && view->Refreshing(); ++i) Settle(50);
        Settle(500);
        // Fewer than two tiles counts as a failure, and the picture is then not saved.
        failures += view->TileCount() < 2 || !Shot(view->Handle(), out, "multi-view");
        delete view;
      }
    }
    // The windows using these interfaces are already destroyed. The references go before the
    // recorder closes, and the preview window goes last because the recorder was opened on it.
    if (channels) channels->Release();
    controls->Release();
    card.Close();
    DestroyWindow(preview);
  }
  CoUninitialize();
  return failures ? 1 : 0;
}
