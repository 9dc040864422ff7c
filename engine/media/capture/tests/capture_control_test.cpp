// The capture graph's modes and controls over the test card: frame grabs,
// pausing, the duration stop, segmented output, the advertisement
// detector's cut list, and the failures a recorder meets.
#include <gtest/gtest.h>

#include <dshow.h>

#include <string>
#include <thread>
#include <vector>

#include "capture_fixture.h"
#include "devices/broadcast/marker.h"
#include "dshow_utils.h"
#include "encoder_config.h"
#include "outside_filters.h"
#include "engine/library/cutlist/cut_range_list.h"
#include "engine_state.h"
#include "localized_text.h"
#include "module_loader.h"

namespace captest {
namespace {

// Numbers for CaptureRig::Preset. The recordings made with them are expected at 352 x 288 for kVcd
// and at 704 x 576 for kDvd.
constexpr long kVcd = 0, kDvd = 2;
// One second in DirectShow's unit of 100 ns.
constexpr LONGLONG kSecond100ns = 10000000;

// Waits until the listener has seen state 0 or ms have passed.
bool WaitForStop(Listener& listener, DWORD ms) {
  // The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
  // it gives 512 ms.
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    const auto states = listener.states();
    // Only the latest state counts, so a 0 followed by a new start is not taken for a stop.
    if (!states.empty() && states.back() == 0) return true;
    Sleep(100);
  }
  return false;
}

TEST(CaptureGrab, GivesTheStationsPictureWhileRecording) {
  CaptureRig rig;
  ASSERT_EQ(rig.Open(AnalogVideo_PAL_B, kKivTwoHz), S_OK) << rig.listener.Log();
  const std::string folder = OutFolder("grab");
  ASSERT_EQ(rig.graph->SetPreset(rig.Preset(kDvd)), S_OK);
  ASSERT_EQ(rig.graph->SetFileName(folder + "\\film.mpg"), S_OK);
  // With null buffers GrabFrame only reports the size needed, so the same call also serves to ask
  // whether there is a grabber at all.
  LONG size = 0;
  EXPECT_EQ(rig.graph->GrabFrame(&size, nullptr, nullptr), E_UNEXPECTED) << "no chain, no grabber";
  // The first argument turns on the preview, the second the recording; the other tests use (1, 0)
  // and (0, 1) for one without the other.
  ASSERT_EQ(rig.graph->FlipTimeshift(1, 1), S_OK) << rig.listener.Log();
  // Gives the card time to deliver pictures, so that the grab below has one to take.
  Sleep(2000);
  ASSERT_EQ(rig.graph->GrabFrame(&size, nullptr, nullptr), S_OK);
  ASSERT_GT(size, 0);
  // A string serves as a byte buffer of exactly the size just reported.
  std::string frame(size_t(size), '\0');
  AM_MEDIA_TYPE mt = {};
  ASSERT_EQ(rig.graph->GrabFrame(&size, reinterpret_cast<LONG*>(&frame[0]), &mt), S_OK);
  // Checked before the cast below, because pbFormat points to a VIDEOINFOHEADER only for this
  // format type.
  ASSERT_TRUE(IsEqualGUID(mt.formattype, FORMAT_VideoInfo));
  const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
  EXPECT_EQ(vih->bmiHeader.biWidth, 704);
  EXPECT_EQ(vih->bmiHeader.biHeight, 576);
  // The size is copied out of the format block first: vih points into it and is dead once the
  // media type is freed.
  card::FrameFormat f{card::PixelFormat::kYUY2, int(vih->bmiHeader.biWidth), int(vih->bmiHeader.biHeight)};
  kiv::FreeMediaType(mt);
  uint8_t marker = 0;
  uint16_t counter = 0;
  ASSERT_TRUE(card::ReadMarker(reinterpret_cast<const uint8_t*>(frame.data()), f, &marker, &counter));
  EXPECT_EQ(marker, 3) << "KIV TWO";
  EXPECT_EQ(rig.graph->Stop(), S_OK);
  // Stopping takes the chain down, so the answer is again the one given before the start.
  EXPECT_EQ(rig.graph->GrabFrame(&size, nullptr, nullptr), E_UNEXPECTED) << "the grabber goes with the chain";
}

// The luma of a bottom-up RGB32 picture as a YUY2 frame (chroma flat), so
// the card's marker reader can read what a renderer shows.
std::vector<uint8_t> LumaAsYuy2(const BYTE* bgrx, int width, int height) {
  // 128 is neutral chroma. YUY2 takes two bytes a pixel with luma in the even ones, so the loop
  // writes every second byte and leaves the rest grey.
  std::vector<uint8_t> frame(size_t(width) * height * 2, 128);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Bottom-up means the top row is stored last: for y = 0 and a height of 576 it reads stored
      // row 575. The bytes of a pixel are blue, green, red and one unused.
      const BYTE* p = bgrx + (size_t(height - 1 - y) * width + x) * 4;
      // The usual integer form of BT.601 luma in video range: black gives 16, and white gives 16 +
      // 220 * 255 / 256 = 235, so the result always fits a byte.
      frame[(size_t(y) * width + x) * 2] = uint8_t(16 + (25 * p[0] + 129 * p[1] + 66 * p[2]) / 256);
    }
  return frame;
}

// The colour converter's class (Colorconv.ax, registered in the prefix).
constexpr CLSID kColourConverter = {0x5A1F3C0E, 0x7B64, 0x4C2D, {0x9E, 0x58, 0x2B, 0x71, 0xD4, 0xA0, 0xC6, 0xF3}};

// Preview alone: the station's pictures reach the video renderer (through
// the colour converter, the renderer drawing only RGB), and no file is
// written.
TEST(CapturePreview, ShowsTheStationAndWritesNothing) {
  CaptureRig rig;
  ASSERT_EQ(rig.Open(AnalogVideo_PAL_B, kKivTwoHz), S_OK) << rig.listener.Log();
  const std::string folder = OutFolder("preview");
  ASSERT_EQ(rig.graph->SetPreset(rig.Preset(kDvd)), S_OK);
  ASSERT_EQ(rig.graph->SetFileName(folder + "\\film.mpg"), S_OK);
  // Preview without recording. The file name is set all the same, so the empty folder at the end
  // is due to the mode and not to a missing name.
  ASSERT_EQ(rig.graph->FlipTimeshift(1, 0), S_OK) << rig.listener.Log();
  Sleep(2000);
  EXPECT_TRUE(rig.graph->IsRunning());
  // The renderer takes its pictures from the colour converter.
  IFilterGraph* filters = nullptr;
  // The interface comes with a reference, given back as soon as the renderer is found; the
  // renderer is held by its own.
  ASSERT_EQ(rig.graph->QueryGraphInterface(IID_IFilterGraph, reinterpret_cast<void**>(&filters)), S_OK);
  IBaseFilter* renderer = nullptr;
  ASSERT_EQ(filters->FindFilterByName(L"Video Renderer", &renderer), S_OK);
  filters->Release();
  {
    IPin* in = nullptr;
    IEnumPins* pins = nullptr;
    renderer->EnumPins(&pins);
    // The first pin listed is taken as the renderer's input.
    pins->Next(1, &in, nullptr);
    pins->Release();
    IPin* peer = nullptr;
    // Success also proves the renderer is connected; the peer is the output pin that feeds it.
    ASSERT_EQ(in->ConnectedTo(&peer), S_OK);
    PIN_INFO info = {};
    peer->QueryPinInfo(&info);
    CLSID clsid = {};
    info.pFilter->GetClassID(&clsid);
    EXPECT_TRUE(IsEqualCLSID(clsid, kColourConverter));
    // QueryPinInfo added a reference to the filter it reported.
    info.pFilter->Release();
    peer->Release();
    in->Release();
  }
  ASSERT_NE(renderer, nullptr);
  // What the renderer shows: paused on its own while the card runs on, it
  // holds the next picture and hands it out.
  ASSERT_HRESULT_SUCCEEDED(renderer->Pause());
  // Time for a picture to arrive at the paused renderer from the card, which is still running.
  Sleep(500);
  IBasicVideo* video = nullptr;
  ASSERT_EQ(renderer->QueryInterface(IID_IBasicVideo, reinterpret_cast<void**>(&video)), S_OK);
  renderer->Release();
  long width = 0, height = 0;
  EXPECT_EQ(video->GetVideoSize(&width, &height), S_OK);
  EXPECT_EQ(width, 704);
  EXPECT_EQ(height, 576);
  constexpr int kW = 704, kH = 576;
  // Header and pixels in one block: 40 + 704 * 576 * 4 = 1,622,056 bytes, which divides by four
  // without a rest, so the vector of longs below holds all of it.
  long size = long(sizeof(BITMAPINFOHEADER) + kW * kH * 4);
  std::vector<long> image(size_t(size) / 4);
  // The result is kept and checked after the release, because a failing ASSERT leaves the test at
  // once.
  const HRESULT grabbed = video->GetCurrentImage(&size, image.data());
  video->Release();
  ASSERT_EQ(grabbed, S_OK);
  const auto* bih = reinterpret_cast<const BITMAPINFOHEADER*>(image.data());
  ASSERT_EQ(bih->biWidth, kW);
  ASSERT_EQ(bih->biHeight, kH);
  // LumaAsYuy2 steps four bytes a pixel with no padding between rows, so any other depth would be
  // misread.
  ASSERT_EQ(bih->biBitCount, 32);
  // The pixels start right behind the header, whose own biSize gives the distance.
  const auto frame = LumaAsYuy2(reinterpret_cast<const BYTE*>(bih) + bih->biSize, kW, kH);
  uint8_t marker = 0;
  uint16_t counter = 0;
  ASSERT_TRUE(card::ReadMarker(frame.data(), {card::PixelFormat::kYUY2, kW, kH}, &marker, &counter));
  EXPECT_EQ(marker, 3) << "KIV TWO";
  // Stopped before the folder is searched, so a file that only appeared at the stop would be
  // counted as well.
  EXPECT_EQ(rig.graph->Stop(), S_OK);
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((folder + "\\*.*").c_str(), &found);
  int files = 0;
  // An invalid handle means the search found nothing, which leaves the count at 0.
  if (h != INVALID_HANDLE_VALUE) {
    do {
      // The folder's own "." and ".." entries are directories and don't count.
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
    } while (FindNextFileA(h, &found));
    FindClose(h);
  }
  EXPECT_EQ(files, 0) << "a preview writes no file";
}

TEST(CaptureRecording, FiveSecondsOfPauseLeaveFifteenOfTwenty) {
  CaptureRig rig;
  ASSERT_EQ(rig.Open(), S_OK) << rig.listener.Log();
  const std::string folder = OutFolder("paused");
  ASSERT_EQ(rig.graph->SetPreset(rig.Preset(kVcd)), S_OK);
  ASSERT_EQ(rig.graph->SetFileName(folder + "\\film.mpg"), S_OK);
  ASSERT_EQ(rig.graph->FlipTimeshift(1, 1), S_OK) << rig.listener.Log();
  Sleep(7500);
  ASSERT_EQ(rig.graph->SetCapturePaused(1), S_OK);
  // Read after the pause was accepted, so the exact comparison five seconds later is fair.
  const LONG at_pause = rig.graph->GetPosition();
  Sleep(5000);
  EXPECT_EQ(rig.graph->GetPosition(), at_pause) << "the running time stands still while paused";
  ASSERT_EQ(rig.graph->SetCapturePaused(0), S_OK);
  Sleep(7500);
  // 7.5 s on each side of the pause make 15,000 ms. Had the pause been counted, the position would
  // be near 20,000, far outside the tolerance.
  EXPECT_NEAR(rig.graph->GetPosition(), 15000, 1000);
  ASSERT_EQ(rig.graph->Stop(), S_OK);
  // The name was set with .mpg, but the recording is looked for as .mpeg. The picture size, the
  // rate and the 15 seconds follow the path.
  ListRecording(UnixPath(folder + "\\film.mpeg") + " 352 288 25/1 15");
}

TEST(CaptureRecording, StopsItselfAtTheDurationAndPulsesTheArchiveEvent) {
  CaptureRig rig;
  ASSERT_EQ(rig.Open(), S_OK) << rig.listener.Log();
  const std::string folder = OutFolder("duration");
  // Auto-reset and not signalled at first, so only a pulse during this test can end the wait.
  HANDLE archive = CreateEventA(nullptr, FALSE, FALSE, kiv::kFilmArchiveChangedEvent);
  ASSERT_NE(archive, nullptr);
  DWORD waited = WAIT_FAILED;
  // A pulse releases only threads that are waiting at that moment and leaves no trace for later
  // ones. The wait therefore runs on its own thread, started before the recording, and its 30 s
  // outlast the 10 s recording.
  std::thread waiter([&] { waited = WaitForSingleObject(archive, 30000); });
  ASSERT_EQ(rig.graph->SetPreset(rig.Preset(kVcd)), S_OK);
  ASSERT_EQ(rig.graph->SetFileName(folder + "\\film.mpg"), S_OK);
  // 10 * 10,000,000 = 100,000,000 units of 100 ns.
  rig.graph->SetCaptureDuration(10 * kSecond100ns);
  const DWORD start = GetTickCount();
  ASSERT_EQ(rig.graph->FlipTimeshift(1, 1), S_OK) << rig.listener.Log();
  ASSERT_TRUE(WaitForStop(rig.listener, 20000));
  const DWORD took = GetTickCount() - start;
  // The clock started before the graph did, so the build is included and only the lower bound is
  // exact; the upper one is the 20 s wait.
  EXPECT_GE(took, 10000u);
  EXPECT_FALSE(rig.graph->IsRunning());
  // The stop at the duration also clears the recording mode, just as it ends the run.
  EXPECT_EQ(rig.graph->record_enabled(), 0);
  // The thread writes waited, so it may be read only after the join.
  waiter.join();
  EXPECT_EQ(waited, WAIT_OBJECT_0) << "BcKivFaChangedEvent was pulsed";
  CloseHandle(archive);
  ListRecording(UnixPath(folder + "\\film.mpeg") + " 352 288 25/1 -");
}

TEST(CaptureRecording, SegmentsAreNumberedFilesWithAnEventEach) {
  CaptureRig rig;
  ASSERT_EQ(rig.Open(), S_OK) << rig.listener.Log();
  const std::string folder = OutFolder("segments");
  ASSERT_EQ(rig.graph->SetPreset(rig.Preset(kDvd)), S_OK);
  ASSERT_EQ(rig.graph->SetFileName(folder + "\\film.mpg"), S_OK);
  // 2,097,152 bytes, small enough for several files within eight seconds.
  rig.graph->segment_size = 2 * 1048576;
  rig.graph->segment_flag = 1;
  ASSERT_EQ(rig.graph->FlipTimeshift(1, 1), S_OK) << rig.listener.Log();
  Sleep(8000);
  ASSERT_EQ(rig.graph->Stop(), S_OK);
  const auto events = rig.listener.EventParams(BC_EC_NEW_FILE);
  ASSERT_GE(events.size(), 1u);
  // The first file has no event, so n events mean n + 1 files: with three events film0000 to
  // film0003 must exist, and the check after the loop wants no film0004.
  for (size_t i = 0; i <= events.size(); ++i) {
    char name[32];
    snprintf(name, sizeof name, "\\film%04u.mpeg", unsigned(i));
    const std::string file = folder + name;
    ASSERT_TRUE(FileExists(file)) << file;
    // Files are cut at a picture group, so a segment may run a little over.
    if (i < events.size()) {
      // Only files that were closed by an event are held to the size; the last one ends wherever
      // the stop came.
      EXPECT_LT(FileSize(file), 3 * 1048576) << file;
    }
    ListRecording(UnixPath(file) + " 704 576 25/1 -");
  }
  char next[32];
  snprintf(next, sizeof next, "\\film%04u.mpeg", unsigned(events.size() + 1));
  EXPECT_FALSE(FileExists(folder + next)) << "one event for every new file";
}

// KIV ONE's advertisement block runs from 20.48 s to 35.48 s of every
// minute of the graph's stream time: frames 512 to 887 at 25 per second.
TEST(CaptureRecording, TheDetectorsMarksBecomeTheCutListOfThatRecordingOnly) {
  CaptureRig rig;
  ASSERT_EQ(rig.Open(AnalogVideo_PAL_B, kKivOneHz), S_OK) << rig.listener.Log();
  // The detector stays active for both recordings, so the second one tests the same set-up on
  // another station.
  rig.graph->SetAdDetectorActive(1);
  const std::string one = OutFolder("detector_one"), two = OutFolder("detector_two");
  ASSERT_EQ(rig.graph->SetPreset(rig.Preset(kVcd)), S_OK);
  ASSERT_EQ(rig.graph->SetFileName(one + "\\film.mpg"), S_OK);
  ASSERT_EQ(rig.graph->FlipTimeshift(1, 1), S_OK) << rig.listener.Log();
  // 45 s reach past the end of the block at 35.48 s but not to the next one at 80.48 s, which is
  // why exactly one range is expected.
  Sleep(45000);
  ASSERT_EQ(rig.graph->Stop(), S_OK);
  kiv::engine::CutRangeList list;
  // The cut list lies beside the film under the same name, with the extension .cutl.
  ASSERT_EQ(list.LoadFromFile(one + "\\film.cutl"), S_OK)
      << rig.listener.EventCount(BC_EC_ADVERTISEMENT) << " marks\n" << rig.listener.Log();
  ASSERT_EQ(list.Count(), 1);
  auto pos = list.GetHeadPosition();
  const kiv::engine::CutRange block = list.GetNext(&pos);
  // 20.48 s * 25 = 512 and 35.48 s * 25 = 887; the tolerance of 25 frames is one second.
  EXPECT_NEAR(double(block.start), 512.0, 25.0);
  EXPECT_NEAR(double(block.end), 887.0, 25.0);

  // The same graph on KIV TWO, which has no breaks: no marks, and none of
  // the first recording's carried over.
  ASSERT_EQ(rig.Tune(AnalogVideo_PAL_B, kKivTwoHz), S_OK);
  // A folder of its own, so the first recording's cut list can't be mistaken for one of this
  // recording.
  ASSERT_EQ(rig.graph->SetFileName(two + "\\film.mpg"), S_OK);
  ASSERT_EQ(rig.graph->FlipTimeshift(1, 1), S_OK);
  Sleep(45000);
  ASSERT_EQ(rig.graph->Stop(), S_OK);
  EXPECT_FALSE(FileExists(two + "\\film.cutl"));
  // Shows that a recording was really made, so the absence of a cut list says something.
  EXPECT_TRUE(FileExists(two + "\\film.mpeg"));
}

TEST(CaptureRecording, KeepsItsSoundWhenOnlyTheVideoDeviceIsAssignedAgain) {
  CaptureRig rig;
  ASSERT_EQ(rig.Open(), S_OK) << rig.listener.Log();
  kiv::engine::SupportedVideoDeviceList& cards = kiv::engine::VideoDeviceList();
  // Binding the video filter empties the graph; the held sound comes back.
  ASSERT_EQ(rig.graph->AssignVideoDevice(cards.GetItem(0)), S_OK);
  ASSERT_EQ(rig.Tune(AnalogVideo_PAL_B, kKivTwoHz), S_OK);
  const std::string folder = OutFolder("video_again");
  ASSERT_EQ(rig.graph->SetPreset(rig.Preset(kVcd)), S_OK);
  ASSERT_EQ(rig.graph->SetFileName(folder + "\\film.mpg"), S_OK);
  ASSERT_EQ(rig.graph->FlipTimeshift(1, 1), S_OK) << rig.listener.Log();
  Sleep(4000);
  ASSERT_EQ(rig.graph->Stop(), S_OK);
  // The audio index holds entries only when sound was recorded.
  EXPECT_GT(FileSize(folder + "\\film.adx"), 16);
}

TEST(CaptureRecording, SegmentSizeReachesTheEncoderInWholeMiB) {
  struct Case {
    const char* label;
    // 64 bits wide, since the first case doesn't fit in 32.
    LONGLONG segment_size;
    LONG flag;
    LONG mib, segments_on, new_file_event;
  };
  // 5,000,000,000 / 1,048,576 is about 4768 MiB and is cut to 4000, while 500 * 1,048,576 bytes
  // arrive as exactly 500.
  const Case cases[] = {
      {"5,000,000,000 bytes: at most 4000 MiB", 5000000000LL, 1, 4000, 1, 1},
      {"500 MiB", 500LL * 1048576, 1, 500, 1, 1},
      {"none, no new-file events", 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CaptureRig rig;
    ASSERT_EQ(rig.Open(), S_OK) << rig.listener.Log();
    const std::string folder = OutFolder("segment_size");
    ASSERT_EQ(rig.graph->SetPreset(rig.Preset(kVcd)), S_OK);
    ASSERT_EQ(rig.graph->SetFileName(folder + "\\film.mpg"), S_OK);
    rig.graph->segment_size = c.segment_size;
    rig.graph->segment_flag = c.flag;
    // Recording without preview; the encoder is then asked for its parameters while the graph
    // still runs.
    ASSERT_EQ(rig.graph->FlipTimeshift(0, 1), S_OK) << c.label << rig.listener.Log();
    IBcSystemEncoderParams* params = nullptr;
    ASSERT_NE(rig.graph->GetEncoderFilter(), nullptr) << c.label;
    ASSERT_EQ(rig.graph->GetEncoderFilter()->QueryInterface(IID_IBcSystemEncoderParams,
                                                             reinterpret_cast<void**>(&params)),
              S_OK);
    // No case expects -1, so a GetParam that fills in nothing can't pass as a right answer.
    LONG mib = -1, on = -1, events = -1;
    params->GetParam(BC_SYS_SEGMENT_MIB, &mib);
    params->GetParam(BC_SYS_SEGMENTS_ON, &on);
    params->GetParam(BC_SYS_NEW_FILE_EVENT, &events);
    params->Release();
    EXPECT_EQ(mib, c.mib) << c.label;
    EXPECT_EQ(on, c.segments_on) << c.label;
    EXPECT_EQ(events, c.new_file_event) << c.label;
    EXPECT_EQ(rig.graph->Stop(), S_OK);
  }
}

TEST(CaptureFailures, MissingModuleBadPathAndUnpluggedCard) {
  {
    // The host program in a folder without the maker's filters.
    const std::string empty = OutFolder("no_modules");
    // Applies to the whole process, not to one graph, so it is set before the rig exists and put
    // back at the end of the block.
    kiv::SetHostPath(empty + "\\Kiv.exe");
    CaptureRig rig;
    // Opening and the two calls after it still succeed without the modules, so the failure belongs
    // to the start alone.
    ASSERT_EQ(rig.Open(), S_OK);
    ASSERT_EQ(rig.graph->SetPreset(rig.Preset(kDvd)), S_OK);
    ASSERT_EQ(rig.graph->SetFileName(empty + "\\film.mpg"), S_OK);
    // The code reaches the caller unchanged, and the listener gets the same one with the text of
    // the failed step.
    EXPECT_EQ(rig.graph->FlipTimeshift(1, 1), REGDB_E_CLASSNOTREG);
    EXPECT_TRUE(rig.listener.HasError(kiv::LocalizedText(kiv::msg::kRenderCall), REGDB_E_CLASSNOTREG))
        << rig.listener.Log();
    EXPECT_FALSE(rig.graph->IsRunning());
    // A stop after a start that failed is no error.
    EXPECT_EQ(rig.graph->Stop(), S_OK);
    // The tests that run later in this process need the real program folder again.
    kiv::SetHostPath(ProgramFolder() + "Kiv.exe");
    EXPECT_FALSE(FileExists(empty + "\\film.mpeg"));
  }
  {
    CaptureRig rig;
    ASSERT_EQ(rig.Open(), S_OK);
    // A file below an existing file cannot be prepared.
    const std::string folder = OutFolder("bad_path");
    HANDLE blocker = CreateFileA((folder + "\\blocker").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(blocker, INVALID_HANDLE_VALUE);
    CloseHandle(blocker);
    // "blocker" is a file, so no folder of that name can hold the film.
    EXPECT_TRUE(FAILED(rig.graph->SetFileName(folder + "\\blocker\\film.mpg")));
    // The name is kept although it could not be prepared, so a caller can still read what was
    // asked for.
    EXPECT_EQ(rig.graph->GetFileName(), folder + "\\blocker\\film.mpg");
  }
  {
    CaptureRig rig;
    // The path belongs to no device that is present, so the card can't be bound.
    kiv::engine::SupportedVideoDevice unplugged("Kiv TV Card", "\\\\?\\pci#ven_ffff&dev_0c01&subsys_080012ab#gone");
    EXPECT_EQ(rig.graph->AssignDevices(&unplugged, nullptr), E_FAIL);
    EXPECT_TRUE(rig.listener.HasError(kiv::LocalizedText(kiv::msg::kInitGraphCall), E_FAIL)) << rig.listener.Log();
    // As with the file name above, the graph remembers the device it was given even though the
    // assignment failed.
    EXPECT_EQ(rig.graph->GetVideoDevicePath(), unplugged.GetDevicePath());
  }
}

}  // namespace
}  // namespace captest
