// MpegCutter through the registered engine, as a client uses it: argument
// checks and the getters without preview; a KIV ONE recording made through
// the system encoder, scanned for its two advertisement breaks by
// DsFileProcessor, with the breaks and one more range cut out; ffmpeg-made
// DVD (its navigation packs walked), SVCD, VCD and ten-minute 29.97 fps
// files cut the same way; a cancel at the first frame; damaged sources and
// bad destinations. Every output and
// the frames it must hold are listed in expected_cuts.txt, which
// cutter_outputs_decode checks with ffprobe and ffmpeg afterwards.
#include <windows.h>
#include <oleauto.h>
#include <ocidl.h>
#include <gtest/gtest.h>

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "discwright_api.h"
#include "dvd_records.h"
#include "kiv_one_recording.h"
#include "kivcore.h"
#include "module_loader.h"
#include "com_testing.h"
#include "engine/comsupport/testing/event_sinks.h"

namespace {

using kiv::test::Bstr;
using kiv::test::Narrow;

// Turns the Unix folder in KIV_TEST_OUT, or /tmp without it, into a path on drive Z: with a
// closing backslash: /tmp/out becomes Z:\tmp\out\. Callers append bare file names to it.
std::string OutputFolder() {
  const char* dir = getenv("KIV_TEST_OUT");
  std::string path = std::string("Z:") + (dir ? dir : "/tmp");
  for (char& c : path)
    if (c == '/') c = '\\';
  if (path.back() != '\\') path += '\\';
  // The result is not looked at because the folder may already exist. Only the last level is
  // created, so its parent has to be there.
  CreateDirectoryA(path.c_str(), nullptr);
  return path;
}

bool Exists(const std::string& p) { return GetFileAttributesA(p.c_str()) != INVALID_FILE_ATTRIBUTES; }

// What a client sees of a cut.
class Events : public kiv::test::CommonEventSink {
 public:
  STDMETHODIMP OnProgressBegin(LONG begin, LONG end, LONG position) override {
    // The call is recorded before the answer is chosen, so a cancelled cut still shows its
    // opening. A failure code returned from here is how this client cancels.
    begins.push_back({begin, end, position});
    return cancel ? E_FAIL : S_OK;
  }
  STDMETHODIMP OnProgress(LONG position) override {
    positions.push_back(position);
    return S_OK;
  }
  STDMETHODIMP OnProgressEnd() override {
    ++ends;
    return S_OK;
  }
  STDMETHODIMP OnError(LONG, BSTR text) override {
    errors.push_back(Narrow(text));
    return S_OK;
  }
  STDMETHODIMP OnInfo(BSTR text) override {
    infos.push_back(Narrow(text));
    return S_OK;
  }
  // Assigning a fresh object also puts cancel back to false, so a test that wants to cancel must
  // set it after Clear, not before.
  void Clear() { *this = Events(); }

  struct Begin {
    LONG begin, end, position;
  };
  std::vector<Begin> begins;
  std::vector<LONG> positions;
  int ends = 0;
  std::vector<std::string> errors, infos;
  bool cancel = false;
};

// Looks the class up by its ProgID and returns the interface with one reference, which the caller
// releases. Null means that the class is not registered or could not be created. T must be the
// interface that iid names, since the cast checks nothing.
template <class T>
T* Create(const wchar_t* progid, REFIID iid) {
  CLSID clsid;
  if (CLSIDFromProgID(progid, &clsid) != S_OK) return nullptr;
  T* p = nullptr;
  if (CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, reinterpret_cast<void**>(&p)) != S_OK) return nullptr;
  return p;
}

// Frames of [0, frames) that no item names (a reversed item names its start).
LONG Kept(const std::vector<std::pair<LONG, LONG>>& items, LONG frames) {
  // Goes frame by frame instead of adding up lengths, so overlapping items count a shared frame
  // once. Of 200 frames, {60, 40} takes frame 60 and {180, 500} takes 180 to 199, which leaves
  // 179.
  LONG kept = 0;
  for (LONG n = 0; n < frames; ++n) {
    bool cut = false;
    for (const auto& i : items) cut |= n >= i.first && n <= std::max(i.first, i.second);
    kept += !cut;
  }
  return kept;
}

// Reads four bytes, most significant first. The casts to uint8_t come before widening because a
// signed char such as 0xBF would otherwise spread ones over the upper bits. The caller must keep
// at + 3 inside the string.
uint32_t Be32(const std::string& d, size_t at) {
  return uint32_t(uint8_t(d[at])) << 24 | uint32_t(uint8_t(d[at + 1])) << 16 | uint32_t(uint8_t(d[at + 2])) << 8 |
         uint8_t(d[at + 3]);
}

// Walks every navigation pack of a DVD program stream and checks what the
// close-time fix-up writes against the packs themselves: each VOBU's end
// address, its neighbours, the VOB's end time, and the search pointers 0.5 s
// to 7.5 s ahead and behind, recomputed from the VOBUs' own start and end
// times (the whole file is one cell).
void CheckNavigationPacks(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  const std::string d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Each pack fills one 2048-byte sector, so a remainder would put the sector addresses below out
  // of step with the file.
  ASSERT_EQ(d.size() % 2048, 0u);
  const uint32_t sectors = uint32_t(d.size() / 2048);
  // The length is given because the text begins with zero bytes, at which a plain C string would
  // end.
  const std::string bf("\0\0\1\xbf", 4);
  std::vector<uint32_t> nv;
  // A sector counts as a navigation pack only when both of its private stream 2 packets start at
  // their fixed places; the code at one place alone could be chance data.
  for (uint32_t s = 0; s < sectors; ++s)
    if (d.compare(s * 2048 + 0x26, 4, bf) == 0 && d.compare(s * 2048 + 0x400, 4, bf) == 0) nv.push_back(s);
  // Four or more VOBUs give the loop a first, a last and inner ones to check, and make front() and
  // back() below valid.
  ASSERT_GT(nv.size(), 3u) << path;
  ASSERT_EQ(nv.front(), 0u);
  const size_t n = nv.size();
  std::vector<int64_t> duration(n);
  // A VOBU's length is its end time minus its start time, in 90 kHz ticks. It is kept in 64 bits
  // so that the sums below cannot overflow.
  for (size_t i = 0; i < n; ++i) duration[i] = int64_t(Be32(d, nv[i] * 2048 + 0x3D)) - Be32(d, nv[i] * 2048 + 0x39);
  // This offset has no sector part: it reads the first pack, which was just shown to be at sector
  // 0. Every other pack must repeat the same time, and the last VOBU must end at it.
  const uint32_t end_time = Be32(d, 0x437);
  EXPECT_EQ(Be32(d, nv.back() * 2048 + 0x3D), end_time);
  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE("VOBU " + std::to_string(i));
    const size_t p = nv[i] * 2048;
    const uint32_t s = nv[i];
    EXPECT_EQ(Be32(d, p + 0x40B), s);
    // The end address is relative to the pack and names the last sector of the VOBU: a pack at
    // sector 0 followed by one at 200 must hold 199. The last VOBU runs to the end of the file.
    EXPECT_EQ(Be32(d, p + 0x40F), (i + 1 < n ? nv[i + 1] : sectors) - s - 1);
    EXPECT_EQ(Be32(d, p + 0x437), end_time);
    // Neighbours are stored as distances in sectors, with the top bit set when there is one. At
    // either end of the file the field holds 0x3FFFFFFF instead.
    EXPECT_EQ(Be32(d, p + 0x541), i + 1 < n ? 0x80000000u | (nv[i + 1] - s) : 0x3FFFFFFFu);
    EXPECT_EQ(Be32(d, p + 0x545), i > 0 ? 0x80000000u | (s - nv[i - 1]) : 0x3FFFFFFFu);
    // Each k stands for k half seconds, 45000 ticks apiece, so 15 steps reach 7.5 s.
    for (int k = 1; k <= 15; ++k) {
      uint32_t ahead = 0x3FFFFFFF, behind = 0x3FFFFFFF;
      int64_t sum = 0;
      // The sum starts with this VOBU's own length. When each lasts exactly 45000 ticks, k = 1 is
      // reached at once and the pointer has distance 0, while k = 2 points at the next one. If the
      // file ends first, the no-target value stays.
      for (size_t m = i; m < n; ++m)
        if ((sum += duration[m]) >= k * 45000) {
          ahead = 0x80000000u | (nv[m] - s);
          break;
        }
      sum = 0;
      // Backwards the sum starts with the previous VOBU, so with lengths of 45000 ticks k = 1
      // points there. The test decrements after comparing, which visits i - 1 down to 0 and skips
      // the loop for the first VOBU without wrapping the unsigned index.
      for (size_t m = i; m-- > 0;)
        if ((sum += duration[m]) >= k * 45000) {
          behind = 0x80000000u | (s - nv[m]);
          break;
        }
      // The two tables run in opposite directions: ahead, 7.5 s comes first at 0x505 and 0.5 s
      // last at 0x53D; behind, 0.5 s comes first at 0x549 and 7.5 s last at 0x581.
      EXPECT_EQ(Be32(d, p + 0x505 + 4 * (15 - k)), ahead) << "ahead " << k;
      EXPECT_EQ(Be32(d, p + 0x549 + 4 * (k - 1)), behind) << "behind " << k;
    }
  }
}

// What the authoring library printed while it took a file.
std::vector<std::string> g_disc_errors;
// Takes printf arguments and no context pointer, which is why the messages are gathered in a
// global. A message longer than 1023 characters is cut off by vsnprintf.
void DiscError(const char* fmt, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  g_disc_errors.push_back(buf);
}
void* DiscCallback(const char* name) {
  // Only the error printer is supplied; for every other name the library gets null.
  return strcmp(name, "err_printf") == 0 ? reinterpret_cast<void*>(DiscError) : nullptr;
}

// Adds the file to a project of the disc kind through Discwright.dll as the
// menu's background: the library's input analysis (the disc's compliance
// and the project match) must take it. A DVD also takes it as a button's
// title and is built from it into a folder tree. The library's messages on
// failure.
std::vector<std::string> AuthorFrom(const std::string& path, uint32_t kind, const std::string& work) {
  // Emptied first, so that the returned messages belong to this file and not to an earlier one.
  g_disc_errors.clear();
  HMODULE module = LoadLibraryA("Discwright.dll");
  auto engine = module ? reinterpret_cast<BCDVDEngine_fn>(reinterpret_cast<void*>(GetProcAddress(module, "BCDVDEngine")))
                       : nullptr;
  if (!engine) return {"Discwright.dll cannot be loaded"};
  void* handle = nullptr;
  if (engine(&handle, BCDVD_CREATE, reinterpret_cast<uintptr_t>(DiscCallback), 0) != 0) g_disc_errors.push_back("create");
  dvd_engine_settings s;
  engine(nullptr, BCDVD_GET_DEFAULTS, reinterpret_cast<uintptr_t>(&s), kind);
  CreateDirectoryA(work.c_str(), nullptr);
  const std::string out = work + "\\disc";
  // The settings hold bare pointers into the caller's strings. These live until this function
  // returns, which is after the project has been destroyed.
  s.work_folder = work.c_str();
  s.audio_type = 2;  // the cutter encodes Layer II
  bool ok = handle && engine(handle, BCDVD_SET_SETTINGS, reinterpret_cast<uintptr_t>(&s), 0) == 0;
  dvd_menu_record m{};
  m.input_name = path.c_str();
  // Each step runs only while ok holds, so after a refusal the first message is not buried under
  // follow-up errors.
  ok = ok && engine(handle, BCDVD_ADD_MENU, reinterpret_cast<uintptr_t>(&m), 0) == 0;
  if (ok && kind == DVD_AUTHOR_DVD) {
    dvd_button_record b{};
    b.type = 1;
    b.x_start = 20, b.x_end = 120, b.y_start = 200, b.y_end = 240;
    b.input_name = path.c_str();
    ok = engine(handle, BCDVD_ADD_BUTTON, reinterpret_cast<uintptr_t>(&b), 0) == 0;
    CreateDirectoryA(out.c_str(), nullptr);
    ok = engine(handle, BCDVD_BUILD, reinterpret_cast<uintptr_t>(out.c_str()), 1) == 0;
    // A zero result from the build is not enough: the title's VOB must be there as well.
    ok = ok && Exists(out + "\\video_ts\\vts_01_1.vob");
  }
  // The caller takes an empty list as success, so a refusal that printed nothing has to leave a
  // text here. The reverse also holds: a message printed during a successful run still fails the
  // check.
  if (!ok && g_disc_errors.empty()) g_disc_errors.push_back("refused without a message");
  // The project goes before the library is unloaded, as the code that destroys it lives in that
  // module.
  if (handle) engine(handle, BCDVD_DESTROY, 0, 0);
  FreeLibrary(module);
  return g_disc_errors;
}

class MpegCutterTest : public kiv::test::ComTest {
 protected:
  // Sets the host program's path on the engine before the cutter is created, then connects events_
  // to the cutter's common events. Both objects and the connection last until TearDown.
  void SetUp() override {
    ComTest::SetUp();
    engine_ = Create<IKivComEngine>(L"Kivcore.KivComEngine", IID_IKivComEngine);
    ASSERT_NE(engine_, nullptr);
    ASSERT_EQ(engine_->put_HostAppPath(Bstr((ProgramFolder() + "Kiv.exe").c_str())), S_OK);
    cutter_ = Create<IMpegCutter>(L"Kivcore.MpegCutter", IID_IMpegCutter);
    ASSERT_NE(cutter_, nullptr);
    IConnectionPointContainer* points = nullptr;
    ASSERT_EQ(cutter_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points)), S_OK);
    ASSERT_EQ(points->FindConnectionPoint(IID__ICommonEvents, &common_), S_OK);
    IConnectionPoint* ds = nullptr;
    // Nothing listens here; the test only makes sure that the cutter offers this second event
    // interface, and gives the reference back at once.
    EXPECT_EQ(points->FindConnectionPoint(IID__IDsEvents, &ds), S_OK);
    if (ds) ds->Release();
    points->Release();
    ASSERT_EQ(common_->Advise(&events_, &cookie_), S_OK);
    out_ = OutputFolder();
  }
  void TearDown() override {
    // TearDown also runs after an ASSERT has ended SetUp early, so each pointer may still be null.
    // The sink is disconnected before the cutter is released.
    if (common_) {
      common_->Unadvise(cookie_);
      common_->Release();
    }
    if (cutter_) cutter_->Release();
    if (engine_) engine_->Release();
    ComTest::TearDown();
  }
  // Creates a cut list and appends the items exactly as given, reversed or unsorted ones included.
  // The caller owns the reference; null comes with a recorded failure.
  ICutList* NewList(const std::vector<std::pair<LONG, LONG>>& items) {
    ICutList* list = Create<ICutList>(L"Kivcore.CutList", IID_ICutList);
    EXPECT_NE(list, nullptr);
    if (list) {
      for (const auto& i : items) EXPECT_EQ(list->AppendItem(i.first, i.second), S_OK);
    }
    return list;
  }
  // Cuts the items out of source into dest and checks what the client saw;
  // lists the output with the frames it must hold. The source's frame count.
  LONG CutAndList(const std::string& source, const std::string& dest, const std::vector<std::pair<LONG, LONG>>& items) {
    ICutList* list = NewList(items);
    if (!list) return 0;
    // Events from an earlier cut on the same fixture would spoil the exact counts checked below.
    events_.Clear();
    const HRESULT hr = cutter_->CutOut2(Bstr((out_ + source).c_str()), Bstr((out_ + dest).c_str()), list);
    list->Release();
    EXPECT_EQ(hr, S_OK) << source;
    for (const std::string& e : events_.errors) ADD_FAILURE() << source << ": " << e;
    // Progress opens twice at 0 (the cut, then its first report), runs in
    // steps of 100 and closes at the frame count.
    EXPECT_EQ(events_.begins.size(), 2u) << source;
    if (events_.begins.empty()) return 0;
    // The frame count is not known beforehand: it is taken from the end value of the first
    // progress opening, and the other opening must agree with it.
    const LONG frames = events_.begins.front().end;
    EXPECT_GT(frames, 0);
    for (const auto& b : events_.begins) {
      EXPECT_EQ(b.begin, 0);
      EXPECT_EQ(b.position, 0);
      EXPECT_EQ(b.end, frames);
    }
    std::vector<LONG> want;
    // The limit is exclusive: 250 frames report 100 and 200, but 200 frames report only 100, since
    // the end is told by OnProgressEnd.
    for (LONG n = 100; n < frames; n += 100) want.push_back(n);
    EXPECT_EQ(events_.positions, want) << source;
    EXPECT_EQ(events_.ends, 1) << source;
    // Appends, so that each cut adds its two lines to the same list: name, frames, and 0 for a
    // source or 1 for an output. For the VCD case that is "vcd_src.mpg 200 0" and "vcd_cut.mpg 179
    // 1".
    std::ofstream(out_ + "expected_cuts.txt", std::ios::app) << source << " " << frames << " 0\n"
                                                             << dest << " " << Kept(items, frames) << " 1\n";
    return frames;
  }

  IKivComEngine* engine_ = nullptr;
  IMpegCutter* cutter_ = nullptr;
  IConnectionPoint* common_ = nullptr;
  DWORD cookie_ = 0;
  Events events_;
  std::string out_;
};

// Covers what needs no recording: the interfaces offered, the order of the argument checks, and
// the answers of the preview members while no preview is open.
TEST_F(MpegCutterTest, ArgumentsAndGettersWithoutPreview) {
  IMpegCutter* fresh = Create<IMpegCutter>(L"Kivcore.MpegCutter", IID_IMpegCutter);
  ASSERT_NE(fresh, nullptr);
  kiv::test::ExpectInterfaces(fresh, {
      {&IID_IUnknown, "IUnknown", S_OK},
      {&IID_IDispatch, "IDispatch", S_OK},
      {&IID_IMpegCutter, "IMpegCutter", S_OK},
      {&IID_IConnectionPointContainer, "IConnectionPointContainer", S_OK},
      {&IID_ICutList, "ICutList", E_NOINTERFACE},
  });
  fresh->Release();
  const Bstr src((out_ + "none.mpg").c_str()), dst((out_ + "none_cut.mpg").c_str());
  EXPECT_EQ(cutter_->CutOut2(src, dst, nullptr), E_POINTER);
  ICutList* empty = NewList({});
  ASSERT_NE(empty, nullptr);
  // A missing source gives E_FAIL elsewhere in these tests, so E_INVALIDARG here shows that the
  // list is checked before the source is opened. No event may have been sent either.
  EXPECT_EQ(cutter_->CutOut2(src, dst, empty), E_INVALIDARG);
  empty->Release();
  EXPECT_TRUE(events_.begins.empty());
  EXPECT_EQ(events_.ends, 0);
  EXPECT_TRUE(events_.errors.empty());

  // Starts at 7 so that a getter which returns S_OK without writing its result is caught.
  LONG v = 7;
  EXPECT_EQ(cutter_->get_PositionF(&v), S_OK);
  EXPECT_EQ(v, -1);
  EXPECT_EQ(cutter_->get_FramesCount(&v), S_OK);
  EXPECT_EQ(v, 0);
  INT64 t = 7;
  EXPECT_EQ(cutter_->get_TimePerFrame(&t), S_OK);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(cutter_->get_PositionF(nullptr), E_POINTER);
  EXPECT_EQ(cutter_->get_FramesCount(nullptr), E_POINTER);
  EXPECT_EQ(cutter_->get_TimePerFrame(nullptr), E_POINTER);
  EXPECT_EQ(cutter_->AdjustPreview(), S_OK);
  // Members that need a preview fail without one, while the getters and AdjustPreview above still
  // succeed.
  EXPECT_EQ(cutter_->DisablePreview(), E_FAIL);
  EXPECT_EQ(cutter_->PlayPreview(), E_FAIL);
  EXPECT_EQ(cutter_->put_PositionF(5), E_FAIL);

  // Late bound through IDispatch, as a script would.
  DISPID id = 0;
  LPOLESTR name = const_cast<LPOLESTR>(L"FramesCount");
  ASSERT_EQ(cutter_->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  // Clients bound at compile time call by these numbers, so they must stay fixed even if members
  // are added or moved.
  EXPECT_EQ(id, 3);
  name = const_cast<LPOLESTR>(L"CheckFileValid");
  ASSERT_EQ(cutter_->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  EXPECT_EQ(id, 13);
}

// Runs each failing cut through the same checks: the exact result, at least one error event and no
// destination file. It relies on vcd_src.mpg lying in the output folder already, since the test
// does not make it.
TEST_F(MpegCutterTest, BadSourcesListsAndDestinationsFailWithAnError) {
  const std::string text = out_ + "notes.mpg", damaged = out_ + "damaged.mpg";
  std::ofstream(text, std::ios::binary) << "this is not an MPEG file\r\n";
  {
    // A pack header and then noise.
    std::ofstream f(damaged, std::ios::binary);
    const char pack[] = {0, 0, 1, char(0xba)};
    f.write(pack, 4);
    // The noise is computed from i, so the damaged file is the same in every run.
    for (int i = 0; i < 20000; ++i) f.put(char((i * 7919) >> 3));
  }
  EXPECT_EQ(cutter_->CheckFileValid(Bstr(text.c_str())), E_FAIL);
  EXPECT_EQ(cutter_->CheckFileValid(Bstr((out_ + "vcd_src.mpg").c_str())), S_OK);

  const std::string garbage = out_ + "garbage.cutl";
  std::ofstream(garbage, std::ios::binary) << "\x01\x02 frames? \xff\xfe";
  const std::string dest = out_ + "bad_cut.mpg";
  const struct {
    const char* name;
    std::string source, dest, cutl;
    HRESULT result;
  } cases[] = {
      {"missing cut list", out_ + "vcd_src.mpg", dest, out_ + "missing.cutl", E_FAIL},
      {"garbage cut list", out_ + "vcd_src.mpg", dest, garbage, E_INVALIDARG},
      {"text as source", text, dest, "", E_FAIL},
      {"damaged source", damaged, dest, "", E_FAIL},
      {"missing source", out_ + "missing.mpg", dest, "", E_FAIL},
      {"destination in a missing folder", out_ + "vcd_src.mpg", out_ + "no_such_folder\\cut.mpg", "", E_FAIL},
      {"destination is the source", out_ + "vcd_src.mpg", out_ + "VCD_SRC.MPG", "", E_FAIL},
  };
  for (const auto& c : cases) {
    events_.Clear();
    HRESULT hr;
    // A case with a cut list file goes through CutOut. The others get a valid item and go through
    // CutOut2, so that only their source or destination can be at fault.
    if (!c.cutl.empty()) {
      hr = cutter_->CutOut(Bstr(c.source.c_str()), Bstr(c.dest.c_str()), Bstr(c.cutl.c_str()));
    } else {
      ICutList* list = NewList({{10, 20}});
      hr = cutter_->CutOut2(Bstr(c.source.c_str()), Bstr(c.dest.c_str()), list);
      list->Release();
    }
    EXPECT_EQ(hr, c.result) << c.name;
    EXPECT_FALSE(events_.errors.empty()) << c.name;
    // The last case is exempt from the file check: its destination is the source spelled in
    // capitals, which exists before the cut and must exist after it.
    EXPECT_FALSE(Exists(c.dest) && c.dest != out_ + "VCD_SRC.MPG") << c.name;
  }
  // The source that was named as its own destination is whole.
  EXPECT_EQ(cutter_->CheckFileValid(Bstr((out_ + "vcd_src.mpg").c_str())), S_OK);
  DeleteFileA(text.c_str());
  DeleteFileA(damaged.c_str());
  DeleteFileA(garbage.c_str());
}

// The sink answers E_FAIL when progress opens; the caller must see E_ABORT instead, an information
// text, a single progress end and no file.
TEST_F(MpegCutterTest, ACancelAtTheFirstFrameLeavesNoFile) {
  events_.cancel = true;
  ICutList* list = NewList({{10, 20}});
  const std::string dest = out_ + "cancelled.mpg";
  EXPECT_EQ(cutter_->CutOut2(Bstr((out_ + "vcd_src.mpg").c_str()), Bstr(dest.c_str()), list), E_ABORT);
  list->Release();
  EXPECT_FALSE(Exists(dest));
  EXPECT_NE(std::find(events_.infos.begin(), events_.infos.end(), "Conversion process interrupted by user"),
            events_.infos.end());
  EXPECT_EQ(events_.ends, 1);
}

// The items cover adjacent ranges, one that starts at frame 0, a reversed pair, one that runs past
// the end, and ranges far into a long 29.97 fps file.
TEST_F(MpegCutterTest, CutsFfmpegFiles) {
  const struct {
    const char* source;
    std::vector<std::pair<LONG, LONG>> items;
  } cases[] = {
      {"dvd_src.mpg", {{10, 20}, {21, 30}, {150, 160}}},
      {"svcd_src.mpg", {{0, 24}, {100, 130}}},
      {"vcd_src.mpg", {{60, 40}, {180, 500}}},
      {"ntsc_src.mpg", {{1000, 2999}, {12000, 12345}}},
  };
  for (const auto& c : cases) {
    const std::string source = c.source;
    // Takes off the eight characters of "_src.mpg" and puts "_cut.mpg" there: dvd_src.mpg gives
    // dvd_cut.mpg.
    CutAndList(source, source.substr(0, source.size() - 8) + "_cut.mpg", c.items);
  }
  // Needs the output of the loop above. The cut shifts sectors and times, so the navigation data
  // must match the new file and not the source.
  CheckNavigationPacks(out_ + "dvd_cut.mpg");
  const struct {
    const char* file;
    uint32_t kind;
  } discs[] = {{"dvd_cut.mpg", DVD_AUTHOR_DVD}, {"svcd_cut.mpg", DVD_AUTHOR_SVCD}};
  // An empty message list means that the authoring library took the file. Each disc kind works in
  // a folder of its own, so leftovers of one cannot reach the other.
  for (const auto& d : discs)
    EXPECT_EQ(AuthorFrom(out_ + d.file, d.kind, out_ + "author_" + std::to_string(d.kind)), std::vector<std::string>{})
        << d.file;
}

// Follows a client's whole path: record, scan for breaks, load the list that the scan wrote, add a
// range by hand and cut.
TEST_F(MpegCutterTest, CutsTheBreaksFoundInAStationRecording) {
  const std::string rec = out_ + "station.mpeg";
  std::string why;
  ASSERT_TRUE(kiv::test::RecordKivOne(100, rec, &why)) << why;
  IDsFileProcessor* scan = Create<IDsFileProcessor>(L"Kivcore.DsFileProcessor", IID_IDsFileProcessor);
  ASSERT_NE(scan, nullptr);
  const std::string cutl = out_ + "station.cutl";
  // A list left by an earlier run would end the wait below at once and pass old breaks off as new
  // ones.
  DeleteFileA(cutl.c_str());
  ICutList* list = NewList({});
  ASSERT_TRUE(SUCCEEDED(scan->DoAdDetection(Bstr(rec.c_str()), list, 1)));
  // Detection goes on after DoAdDetection has returned, and the list file next to the recording is
  // the sign that it is done. The wait ends after four minutes; the unsigned difference stays
  // right when the tick counter wraps.
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 240000 && !Exists(cutl)) Sleep(100);
  scan->Release();
  ASSERT_TRUE(Exists(cutl));
  ASSERT_EQ(list->LoadFromFile(Bstr(cutl.c_str())), S_OK);
  LONG count = 0;
  ASSERT_EQ(list->get_Count(&count), S_OK);
  // Must stop the test on any other count, as items[0] and items[1] are read below.
  ASSERT_EQ(count, 2) << "two breaks";
  std::vector<std::pair<LONG, LONG>> items;
  for (LONG i = 0; i < count; ++i) {
    INT64 a = 0, b = 0;
    ASSERT_EQ(list->GetItem(i, &a, &b), S_OK);
    items.push_back({LONG(a), LONG(b)});
  }
  list->Release();
  // 20.48 s is frame 512 at 25 fps. The tolerance of one second allows the scan to be off by 25
  // frames.
  EXPECT_NEAR(items[0].first / 25.0, 20.48, 1.0);
  EXPECT_NEAR(items[1].first / 25.0, 80.48, 1.0);
  // Frame 1374 is the last before 55 s, so 125 frames go. The range lies between the two breaks
  // but is appended after them, which leaves the list unsorted on purpose for the cut.
  items.push_back({1250, 1374});  // 50 s to 55 s
  CutAndList("station.mpeg", "station_cut.mpg", items);
}

// Opens a preview after a failed attempt, moves it around by frame, plays it, replaces it with
// another file and closes it.
TEST_F(MpegCutterTest, PreviewsAFileInTheClientsWindow) {
  HWND window = CreateWindowExA(0, "STATIC", "Cut preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400, 340,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  // The interface takes the window as a LONG. Window handles carry only 32 significant bits, so
  // nothing is lost in a 64-bit process.
  const LONG owner = static_cast<LONG>(reinterpret_cast<LONG_PTR>(window));
  EXPECT_TRUE(FAILED(cutter_->EnablePreview(Bstr((out_ + "missing.mpg").c_str()), owner)));
  LONG v = 0;
  EXPECT_EQ(cutter_->get_FramesCount(&v), S_OK);
  EXPECT_EQ(v, 0) << "a failed preview leaves none";

  ASSERT_EQ(cutter_->EnablePreview(Bstr((out_ + "vcd_src.mpg").c_str()), owner), S_OK);
  INT64 t = 0;
  EXPECT_EQ(cutter_->get_TimePerFrame(&t), S_OK);
  // In units of 100 ns: 400000 are 40 ms, one frame at 25 fps.
  EXPECT_EQ(t, 400000);
  LONG w = 0, h = 0;
  EXPECT_EQ(cutter_->GetTrueFrameSize(&w, &h), S_OK);
  EXPECT_EQ(w, 352);
  EXPECT_EQ(h, 288);
  // Frame positions work also where the graph manager refuses the frame
  // format (Wine's): they go through media time.
  EXPECT_EQ(cutter_->get_FramesCount(&v), S_OK);
  EXPECT_EQ(v, 200);
  // Goes forwards, to the last of the 200 frames and then back to 0, so seeking is tried in both
  // directions and at both ends.
  for (LONG frame : {50L, 120L, 199L, 0L}) {
    EXPECT_EQ(cutter_->put_PositionF(frame), S_OK) << frame;
    EXPECT_EQ(cutter_->get_PositionF(&v), S_OK);
    EXPECT_EQ(v, frame);
  }
  EXPECT_EQ(cutter_->SetPreviewMute(0), S_OK);
  EXPECT_EQ(cutter_->SetPreviewMute(1), S_OK);
  EXPECT_EQ(cutter_->AdjustPreview(), S_OK);
  EXPECT_EQ(cutter_->PlayPreview(), S_OK);
  Sleep(300);
  EXPECT_EQ(cutter_->StopPreview(), S_OK);
  // A second preview replaces the first.
  ASSERT_EQ(cutter_->EnablePreview(Bstr((out_ + "svcd_src.mpg").c_str()), owner), S_OK);
  EXPECT_EQ(cutter_->GetTrueFrameSize(&w, &h), S_OK);
  // The first file was 352 wide, so 480 can only come from the second.
  EXPECT_EQ(w, 480);
  EXPECT_EQ(cutter_->DisablePreview(), S_OK);
  EXPECT_EQ(cutter_->get_PositionF(&v), S_OK);
  EXPECT_EQ(v, -1);
  // One DisablePreview ended everything: had the first preview survived beneath the second, this
  // call would have found it.
  EXPECT_EQ(cutter_->DisablePreview(), E_FAIL);
  DestroyWindow(window);
}

}  // namespace
