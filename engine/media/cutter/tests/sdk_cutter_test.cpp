// The cutter over entries of the test's own in place of the four libraries:
// what Open copies into the libraries' blocks (marker values), which frames
// and which audio the walk hands on, progress and cancel, and the failures
// that must leave no output behind.
#include <windows.h>
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <fstream>
#include <string>
#include <vector>

#include "cutter_libraries.h"
#include "engine_listener.h"
#include "sdk_cutter.h"

namespace {

// What the fake libraries saw.
struct Calls {
  // PwOpen copies this block over the cutter's, so a test describes its source by setting fields
  // here before it opens or cuts.
  ParsewellBlock source;  // what Parsewell 2 reports
  int32_t open_result = 0;
  uint32_t attach_result = 0;
  // No frame has the number -1, so by default every put succeeds.
  int32_t fail_put_at = -1;     // Rateshift 25 fails at this frame
  int32_t audio_available = 1 << 30;  // sample frames Parsewell 6 has
  std::vector<int32_t> frames;  // Rateshift 25
  std::vector<std::pair<int32_t, int32_t>> reads;  // Parsewell 6 start, count
  std::vector<int32_t> put_bytes;                  // Audcodec 5
  // -1 means that the entry was not called; the argument tests use this to show that no library
  // was touched.
  int32_t defaults_type = -1, defaults_mode = -1, audio_type = -1, mux_type = -1;
  uint32_t options = 0;
  std::vector<uint32_t> stream_kinds;
  bool created_output = false;
  int closed = 0;
} g;

int32_t PwInit(ParsewellBlock*) { return 0; }
// Plays a successful read of the file header by copying the prepared source over the whole block.
// The caller's path and mode are saved first and put back, because the copy would wipe them out.
int32_t PwOpen(ParsewellBlock* b) {
  const char* path = b->path;
  const int32_t mode = b->mode;
  memcpy(b, &g.source, sizeof *b);
  b->path = path;
  b->mode = mode;
  return g.open_result;
}
int32_t PwClose(ParsewellBlock*) {
  ++g.closed;
  return 0;
}
int32_t PwSelect(ParsewellBlock*, int32_t n) { return n == 0 ? 0 : 1; }
int32_t PwRead(ParsewellBlock*, int16_t* buffer, int32_t start, int32_t count) {
  g.reads.push_back({start, count});
  int32_t n = count;
  // Reads short at the end of the audio, as a real source may: with 400250 sample frames
  // available, 1601 wanted from 400000 give 250, and a start past the end gives 0.
  if (start + n > g.audio_available) n = g.audio_available > start ? g.audio_available - start : 0;
  // Two 16-bit values for each sample frame, one for each channel; what lies beyond n is left for
  // the cutter to fill.
  for (int32_t i = 0; i < n * 2; ++i) buffer[i] = 0x1234;
  return n;
}
void RsDefaults(VideoEncoderSettings* s, int32_t type, int32_t mode) {
  // Filled with 0xEE rather than zeros, so that a field the cutter forgets to set cannot pass
  // where 0 is expected.
  memset(s, 0xEE, sizeof *s);
  g.defaults_type = type;
  g.defaults_mode = mode;
}
int32_t RsComplete(VideoEncoderSettings*, int32_t, int32_t, int32_t) { return 0; }
int g_instance;
void* RsCreate(ResourceCallback cb, const VideoEncoderSettings*, int32_t, int32_t, int32_t, int32_t) {
  // Succeeds only if the cutter hands over a callback that knows "malloc". The address is just a
  // non-null handle that none of the fakes looks into.
  return cb && cb("malloc") ? &g_instance : nullptr;
}
bufstream_t* g_video_out = nullptr;
int32_t RsOutput(void*, bufstream_t* bs, int32_t, int32_t) {
  g_video_out = bs;
  return 0;
}
uint32_t RsInput(void*, const ParsewellBlock*) { return g.attach_result; }
int32_t RsPut(void*, int32_t n, int32_t, int32_t) {
  // Returns before recording, so the failing frame is missing from g.frames. The 4 is positive on
  // purpose: read as an HRESULT it would be a success.
  if (n == g.fail_put_at) return 4;
  g.frames.push_back(n);
  return 0;
}
int32_t RsFinish(void*, int32_t) { return 0; }
int32_t RsDetach(void*) { return 0; }
void RsFree(void*) {}
void AcDefaults(AudioEncoderSettings* s, int32_t type) {
  memset(s, 0xEE, sizeof *s);
  g.audio_type = type;
}
int32_t AcCheck(ResourceCallback, const AudioEncoderSettings*, int32_t, int32_t, int32_t, int32_t) { return 0; }
int g_encoder;
AudEncoder* AcCreate(ResourceCallback, const AudioEncoderSettings*, int32_t, int32_t, int32_t) {
  return reinterpret_cast<AudEncoder*>(&g_encoder);
}
int32_t AcStart(AudEncoder*, bufstream_t*) { return 0; }
int32_t AcPut(AudEncoder*, const void*, int32_t bytes) {
  g.put_bytes.push_back(bytes);
  return 0;
}
int32_t AcFinish(AudEncoder*, int32_t) { return 0; }
void AcFree(AudEncoder*) {}
void PxDefaults(PlexSettings* s, int32_t type) {
  s->mpeg_type = type;
  g.mux_type = type;
}
int g_mux;
void* PxCreate(ResourceCallback, const PlexSettings*) { return &g_mux; }
// Writes real bytes through the cutter's output stream, so a file does come into being. Only then
// does the missing file in the failure tests prove that the cutter deleted it.
int32_t PxStart(void*, const void* options, bufstream_t* out) {
  memcpy(&g.options, options, 4);
  static const uint8_t kPack[4] = {0, 0, 1, 0xba};
  g.created_output = out->write_bytes(out, kPack, 4) == 4;
  return 0;
}
int32_t PxAdd(void*, const void* settings, bufstream_t*) {
  uint32_t kind;
  // Offset 14 is not a multiple of four, so the value is copied out instead of read through a
  // pointer.
  memcpy(&kind, static_cast<const uint8_t*>(settings) + 14, 4);
  g.stream_kinds.push_back(kind);
  return 0;
}
int32_t PxFinish(void*, int32_t) { return 0; }
void PxFree(void*) {}

// Puts a fake behind each entry the cutter calls. What the calls record lives in g, so resetting g
// is enough to start a new case.
kiv::CutterLibraries Fakes() {
  kiv::CutterLibraries l;
  l.pw_init = PwInit;
  l.pw_open = PwOpen;
  l.pw_close = PwClose;
  l.pw_select_audio = PwSelect;
  l.pw_read_range = PwRead;
  l.rs_defaults = RsDefaults;
  l.rs_complete = RsComplete;
  l.rs_create = RsCreate;
  l.rs_output_attach = RsOutput;
  l.rs_input_attach = RsInput;
  l.rs_video_put = RsPut;
  l.rs_finish = RsFinish;
  l.rs_detach = RsDetach;
  l.rs_free = RsFree;
  l.ac_defaults = AcDefaults;
  l.ac_check = AcCheck;
  l.ac_create = AcCreate;
  l.ac_start = AcStart;
  l.ac_put = AcPut;
  l.ac_finish = AcFinish;
  l.ac_free = AcFree;
  l.px_defaults = PxDefaults;
  l.px_create = PxCreate;
  l.px_start = PxStart;
  l.px_add_stream = PxAdd;
  l.px_finish = PxFinish;
  l.px_free = PxFree;
  return l;
}

// For progress a, b and c are begin, end and position. For a message a is its kind, b and c are 0
// and text holds the words.
struct Report {
  char kind;  // 'p' progress, 'm' message
  LONG a, b, c;
  std::string text;
};

class Listener : public kiv::EngineListener {
 public:
  HRESULT OnState(LONG, kiv::EngineObject*) override { return S_OK; }
  HRESULT OnDsEvent(LONG, LONG, LONG, kiv::EngineObject*) override { return S_OK; }
  HRESULT OnMessage(LONG kind, const char* text, kiv::EngineObject*) override {
    reports.push_back({'m', kind, 0, 0, text});
    return S_OK;
  }
  HRESULT OnProgress(LONG begin, LONG end, LONG pos, kiv::EngineObject*) override {
    reports.push_back({'p', begin, end, pos, ""});
    // The report is stored before the cancel is returned, so the position that caused it remains
    // in the list.
    if (pos == cancel_at) return E_ABORT;
    return S_OK;
  }
  std::vector<LONG> Positions() const {
    std::vector<LONG> v;
    for (const Report& r : reports)
      if (r.kind == 'p') v.push_back(r.c);
    return v;
  }
  bool Said(const std::string& text) const { return Kind(text) != kNone; }
  // The kind of the first message holding text; kNone when there is none.
  static constexpr LONG kNone = 0x7fff;
  // kNone is positive, so a message that was not found cannot be taken for an error by the FAILED
  // check.
  LONG Kind(const std::string& text) const {
    for (const Report& r : reports)
      if (r.kind == 'm' && r.text.find(text) != std::string::npos) return r.a;
    return kNone;
  }
  std::vector<Report> reports;
  // Matches no reported position, since those start at 0; a test sets a real one to cancel there.
  LONG cancel_at = -100;
};

bool Exists(const std::string& p) { return GetFileAttributesA(p.c_str()) != INVALID_FILE_ATTRIBUTES; }

class SdkCutterTest : public ::testing::Test {
 protected:
  // Describes a DVD source of 250 frames at 25 fps with 48 kHz audio. Table tests call it again
  // for each case: the recorded calls and reports start afresh, while cutter_ remains the same
  // object and is thereby tested for reuse.
  void SetUp() override {
    g = Calls();
    ParsewellBlock& s = g.source;
    s.frame_count = 250;
    s.width = 720;
    s.height = 576;
    s.mpeg2 = 1;
    s.bit_rate = 6e6;
    s.frame_rate = 25.0;
    s.display_frame_rate = 25.0;
    s.has_audio = 1;
    s.audio_rate = 48000;
    s.audio_factor = 8;
    s.audio_byte_factor = 4;
    s.mpeg_type = PW_TYPE_DVD;
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    // The process id keeps the files of two runs at the same time apart.
    const std::string stem = std::string(dir) + "kiv_sdkcut_" + std::to_string(GetCurrentProcessId());
    source_ = stem + "_in.mpg";
    dest_ = stem + "_out.mpg";
    // The fakes do not read the file, but it must exist, and its text lets a later test see
    // whether it was overwritten.
    std::ofstream(source_, std::ios::binary) << "source bytes";
    listener_.reports.clear();
    listener_.cancel_at = -100;
    cutter_.UseLibraries(Fakes());
    cutter_.SetListener(&listener_);
  }
  void TearDown() override {
    cutter_.SetListener(nullptr);
    DeleteFileA(source_.c_str());
    DeleteFileA(dest_.c_str());
  }
  // The list lives only for the call, which is enough because the cut is finished when CutOut2
  // returns.
  HRESULT Cut(std::initializer_list<std::pair<int64_t, int64_t>> items) {
    kiv::engine::CutRangeList list;
    for (const auto& i : items) list.Append(i.first, i.second);
    return cutter_.CutOut2(source_, dest_, &list);
  }

  std::string source_, dest_;
  Listener listener_;
  kiv::SdkCutter cutter_;
};

// Offsets such as 869 are not aligned for an int32_t, so the bytes are copied instead of read in
// place.
int32_t At(const void* block, size_t offset) {
  int32_t v;
  memcpy(&v, static_cast<const uint8_t*>(block) + offset, 4);
  return v;
}
double AtDouble(const void* block, size_t offset) {
  double v;
  memcpy(&v, static_cast<const uint8_t*>(block) + offset, 8);
  return v;
}
void Mark(void* block, size_t offset, int32_t v) { memcpy(static_cast<uint8_t*>(block) + offset, &v, 4); }

TEST_F(SdkCutterTest, OpenCopiesTheSourceValuesIntoTheLibrariesBlocks) {
  ParsewellBlock& s = g.source;
  // Pairs of byte offsets: where a value stands in the source block and where it must arrive in
  // the encoder's settings. One source value, at 0x1F8, has to arrive in three places.
  const struct {
    size_t from, to;
  } video[] = {{0x2C, 869}, {0x30, 873}, {0x16C, 12}, {0x168, 16}, {0x178, 52}, {0x180, 84}, {0x18C, 112},
               {0x20C, 508}, {0x1F4, 440}, {0x1EC, 436}, {0x1F8, 444}, {0x1F8, 448}, {0x1F8, 452}};
  const struct {
    size_t from, to;
  } audio[] = {{0x9C, 0}, {0x98, 4}, {0xCC4, 12}, {0xCE0, 16}, {0xCD0, 20}};
  // Adding the offset gives each field a value of its own, 0x52F8 for 0x1F8, so a copy taken from
  // the wrong field shows up. The offsets 0x2C and 0x30 keep SetUp's values, the first being the
  // width 720.
  int32_t marker = 0x5100;
  for (const auto& c : video)
    if (c.from != 0x2C && c.from != 0x30) Mark(&s, c.from, marker + int32_t(c.from));
  for (const auto& c : audio) Mark(&s, c.from, marker + int32_t(c.from));
  // The named fields are set after the marking, so these values win wherever a marker touched the
  // same bytes.
  s.bit_rate = 1234567.0;
  // The two rates differ so that the check for 25.0 at offset 56 can tell which one was copied:
  // the display rate.
  s.frame_rate = 24.5;
  s.display_frame_rate = 25.0;
  // This value marks a variable bit rate and leads to the 1 at offset 544 and the 0 at offset 88
  // checked below.
  s.vbv_delay = 0xFFFF;
  s.mpeg_type = PW_TYPE_MPEG2;  // with MPEG-2 video it stays MPEG-2
  s.audio_protection = 0;
  ASSERT_EQ(cutter_.Open(source_, dest_), S_OK);
  const VideoEncoderSettings& v = cutter_.video_settings();
  for (const auto& c : video) EXPECT_EQ(At(&v, c.to), At(&s, c.from)) << c.to;
  EXPECT_EQ(At(&v, 869), 720);
  EXPECT_EQ(AtDouble(&v, 56), 25.0);
  EXPECT_EQ(AtDouble(&v, 64), 1234567.0);
  EXPECT_EQ(At(&v, 544), 1);  // variable bit rate
  EXPECT_EQ(At(&v, 88), 0);
  const AudioEncoderSettings& a = cutter_.audio_settings();
  for (const auto& c : audio) EXPECT_EQ(At(&a, c.to), At(&s, c.from)) << c.to;
  EXPECT_EQ(At(&a, 24), 0);  // the source's protection bit for MPEG-2
  EXPECT_EQ(g.defaults_type, PW_TYPE_MPEG2);
  EXPECT_EQ(g.defaults_mode, 1);
  // The two stream kinds combined, 0x10000 for video and 0x20000 for audio; the video stream must
  // be added first.
  EXPECT_EQ(g.options, 0x30000u);
  EXPECT_EQ(g.stream_kinds, (std::vector<uint32_t>{0x10000, 0x20000}));
  EXPECT_EQ(cutter_.Close(), S_OK);
}

// The first case is the odd one: an MPEG-2 type whose video is MPEG-1 is handled as VCD
// throughout, in the cutter's type, the multiplexer and the audio protection.
TEST_F(SdkCutterTest, TypeAndVideoModeFollowTheSource) {
  const struct {
    int32_t type, mpeg2, height;
    double fps;
    int32_t vbv_delay;
    int32_t want_type, want_mode, want_protection, want_rate_mode;
  } cases[] = {
      {PW_TYPE_MPEG2, 0, 576, 25.0, 100, PW_TYPE_VCD, 1, 7, 1},  // MPEG-1 video in an MPEG-2 type
      {PW_TYPE_DVD, 1, 576, 25.0, 100, PW_TYPE_DVD, 1, 1, 1},
      {PW_TYPE_DVD, 1, 480, 29.97, 100, PW_TYPE_DVD, 0, 1, 1},
      {PW_TYPE_SVCD, 1, 480, 29.97, 0xFFFF, PW_TYPE_SVCD, 0, 1, 0},
      {PW_TYPE_VCD, 0, 240, 25.0, 100, PW_TYPE_VCD, 1, 7, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    g.source.mpeg_type = c.type;
    g.source.mpeg2 = c.mpeg2;
    g.source.height = c.height;
    g.source.frame_rate = c.fps;
    g.source.vbv_delay = c.vbv_delay;
    g.source.audio_protection = 7;
    ASSERT_EQ(cutter_.Open(source_, dest_), S_OK);
    EXPECT_EQ(cutter_.mpeg_type(), c.want_type) << c.type;
    // The mode goes with the frame rate in these cases: 25 fps wants 1 and 29.97 wants 0, and the
    // 240-line case at 25 fps still wants 1.
    EXPECT_EQ(cutter_.video_mode(), c.want_mode) << c.height;
    EXPECT_EQ(g.mux_type, c.want_type);
    // The source says 7 in each case. The VCD type passes it on, whereas DVD and SVCD get 1.
    EXPECT_EQ(At(&cutter_.audio_settings(), 24), c.want_protection) << c.type;
    EXPECT_EQ(At(&cutter_.video_settings(), 88), c.want_rate_mode);
    cutter_.Close();
  }
}

TEST_F(SdkCutterTest, TheWalkHandsOnExactlyTheFramesOutsideTheItems) {
  const struct {
    const char* name;
    std::vector<std::pair<int64_t, int64_t>> items;
    std::vector<std::pair<int32_t, int32_t>> dropped;  // inclusive spans
  } cases[] = {
      {"first hundred", {{0, 99}}, {{0, 99}}},
      {"reversed pair", {{10, 5}}, {{10, 10}}},
      {"adjacent", {{10, 20}, {21, 30}}, {{10, 30}}},
      {"unsorted", {{200, 210}, {10, 20}}, {{10, 20}, {200, 210}}},
      {"overlapping", {{10, 30}, {25, 40}}, {{10, 40}}},
  };
  for (const auto& c : cases) {
    SetUp();
    kiv::engine::CutRangeList list;
    for (const auto& i : c.items) list.Append(i.first, i.second);
    ASSERT_EQ(cutter_.CutOut2(source_, dest_, &list), S_OK) << c.name;
    std::vector<int32_t> want;
    // The expected frames are worked out from the dropped spans alone, independently of the
    // cutter's own plan.
    for (int32_t n = 0; n < 250; ++n) {
      bool drop = false;
      for (const auto& d : c.dropped) drop |= n >= d.first && n <= d.second;
      if (!drop) want.push_back(n);
    }
    EXPECT_EQ(g.frames, want) << c.name;
    // Each kept frame reads its own 1920 samples.
    ASSERT_EQ(g.reads.size(), want.size()) << c.name;
    for (size_t i = 0; i < want.size(); ++i) {
      // The audio is read at the frame's place in the source, not in the output: after a cut of 0
      // to 99 the first read starts at 100 * 1920 = 192000.
      EXPECT_EQ(g.reads[i].first, want[i] * 1920) << c.name;
      EXPECT_EQ(g.reads[i].second, 1920);
    }
    // Positions count source frames, dropped ones included, so the list is the same for each case:
    // the opening, the first report, each hundred and the closing at 250.
    EXPECT_EQ(listener_.Positions(), (std::vector<LONG>{0, 0, 100, 200, 250})) << c.name;
    EXPECT_TRUE(Exists(dest_));
    // Deletes the output, so that the next case cannot find this one's file and pass by it.
    TearDown();
  }
}

TEST_F(SdkCutterTest, AudioAtNtscRatesDoesNotDriftAndIsPaddedPastItsEnd) {
  g.source.frame_count = 300;
  g.source.frame_rate = 30000.0 / 1001;
  g.source.height = 480;
  // 400250 sample frames are fewer than the 480480 that 300 frames need, so the last reads come
  // back short or empty.
  g.audio_available = 1601 * 250;
  ASSERT_EQ(Cut({{0, 0}}), S_OK);
  int64_t total = 0;
  for (size_t i = 0; i < g.reads.size(); ++i) {
    // Frame 0 is cut, so read i belongs to source frame i + 1: the first starts at 1601, the
    // second at 3203. The 64-bit product matters, as 300 * 48000 * 1001 does not fit in 32 bits.
    EXPECT_EQ(g.reads[i].first, int64_t(i + 1) * 48000 * 1001 / 30000);
    // The encoder must get the full share at 4 bytes a sample frame even where the read fell
    // short; the difference is the padding.
    EXPECT_EQ(g.put_bytes[i], g.reads[i].second * 4);
    total += g.reads[i].second;
  }
  EXPECT_EQ(total, int64_t(300) * 48000 * 1001 / 30000 - 1601);  // frame 0 and its 1601 samples left out
}

TEST_F(SdkCutterTest, ASourceWithoutAudioGivesVideoOnly) {
  g.source.has_audio = 0;
  ASSERT_EQ(Cut({{5, 9}}), S_OK);
  // Only the video bit remains; with the audio bit set the multiplexer would be told of a stream
  // that is not added.
  EXPECT_EQ(g.options, 0x10000u);
  EXPECT_EQ(g.stream_kinds, std::vector<uint32_t>{0x10000});
  EXPECT_TRUE(g.reads.empty());
  EXPECT_TRUE(g.put_bytes.empty());
  EXPECT_EQ(g.frames.size(), 245u);
}

TEST_F(SdkCutterTest, ArgumentErrorsComeBeforeAnythingAndWithoutEvents) {
  EXPECT_EQ(cutter_.CutOut2(source_, dest_, nullptr), E_POINTER);
  kiv::engine::CutRangeList empty;
  EXPECT_EQ(cutter_.CutOut2(source_, dest_, &empty), E_INVALIDARG);
  EXPECT_TRUE(listener_.reports.empty());
  // Still at its initial value, so not even the encoder's defaults were asked for.
  EXPECT_EQ(g.defaults_type, -1);
  EXPECT_FALSE(Exists(dest_));
}

TEST_F(SdkCutterTest, ACutThatDoesNotCompleteFailsAndLeavesNoOutput) {
  struct Case {
    const char* name;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    // They reach the fakes through the global g and the listener through the argument.
    void (*arrange)(Listener&);
    HRESULT result;
    const char* message;
    // Tells whether the failure comes after the multiplexer has written its first bytes, in which
    // case a file exists and must be removed again.
    bool opened_output;
  };
  const Case cases[] = {
      {"cancel at frame 0", [](Listener& l) { l.cancel_at = 0; }, E_ABORT, "Conversion process interrupted by user", true},
      {"cancel at frame 200", [](Listener& l) { l.cancel_at = 200; }, E_ABORT, "Conversion process interrupted by user", true},
      {"video library failure", [](Listener&) { g.fail_put_at = 57; }, E_FAIL, "srWrapperVideoPut error", true},
      {"source the cutter cannot attach", [](Listener&) { g.attach_result = 0x103; }, E_FAIL,
       "srWrapperInputAttach failed with code [00000103]", true},
      {"unreadable source", [](Listener&) { g.open_result = 1; }, E_FAIL, "Cannot read", false},
      {"no frame rate", [](Listener&) { g.source.frame_rate = 0; }, E_FAIL, "no frame rate", false},
  };
  for (const Case& c : cases) {
    SetUp();
    // Has to follow SetUp, which would otherwise reset what the case arranged.
    c.arrange(listener_);
    EXPECT_EQ(Cut({{10, 20}}), c.result) << c.name;
    // A cancel is an information; everything else an error, also for a
    // library's small status codes (which would read as information or
    // warning kinds).
    const LONG kind = listener_.Kind(c.message);
    EXPECT_NE(kind, Listener::kNone) << c.name;
    if (c.result == E_ABORT) {
      EXPECT_EQ(kind, kiv::kMessageInfo) << c.name;
    } else {
      EXPECT_TRUE(FAILED(kind)) << c.name << " " << kind;
    }
    EXPECT_EQ(g.created_output, c.opened_output) << c.name;
    EXPECT_FALSE(Exists(dest_)) << c.name;
    // The cancel must take effect before the frame is encoded, not after it.
    if (std::string(c.name) == "cancel at frame 0") {
      EXPECT_TRUE(g.frames.empty());
    }
    // The progress is closed in every case.
    const Report* last = nullptr;
    for (const Report& r : listener_.reports)
      if (r.kind == 'p') last = &r;
    ASSERT_NE(last, nullptr) << c.name;
    // Position equal to end is what closes the progress; without it a client's progress display
    // would stay open after a failure.
    EXPECT_EQ(last->c, last->b) << c.name;
    TearDown();
  }
}

TEST_F(SdkCutterTest, TheSourceItselfIsNeverTheDestination) {
  // The same file under another spelling.
  std::string other = source_;
  // File names on Windows ignore case, so the capitals name the same file although the strings
  // differ.
  for (char& ch : other) ch = char(toupper(static_cast<unsigned char>(ch)));
  for (const std::string& dest : {source_, other}) {
    kiv::engine::CutRangeList list;
    list.Append(1, 2);
    EXPECT_EQ(cutter_.CutOut2(source_, dest, &list), E_FAIL);
    EXPECT_FALSE(g.created_output);
    std::ifstream in(source_, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Opening the source for writing would already have emptied it, so the text shows that the
    // check comes before the output is created.
    EXPECT_EQ(text, "source bytes");
  }
  EXPECT_TRUE(listener_.Said("source file itself"));
}

TEST_F(SdkCutterTest, ADestinationInAMissingFolderIsReported) {
  kiv::engine::CutRangeList list;
  list.Append(1, 2);
  // The folder is not created by anyone, so opening the output has to fail.
  EXPECT_EQ(cutter_.CutOut2(source_, source_ + "_missing\\out.mpg", &list), E_FAIL);
  bool error = false;
  for (const Report& r : listener_.reports) error |= r.kind == 'm' && r.a != kiv::kMessageInfo && r.a != kiv::kMessageWarning;
  EXPECT_TRUE(error);
}

TEST_F(SdkCutterTest, CutListFilesThatNameNothingFail) {
  const std::string cutl = source_ + ".cutl";
  const struct {
    const char* name;
    const char* text;  // null: no file
    HRESULT result;
  } cases[] = {{"missing", nullptr, E_FAIL}, {"garbage", "not a cut list\r\n", E_INVALIDARG}, {"empty", "", E_INVALIDARG}};
  for (const auto& c : cases) {
    // Makes sure that the "missing" case finds no file, neither from the case before nor from an
    // earlier run.
    DeleteFileA(cutl.c_str());
    if (c.text) std::ofstream(cutl, std::ios::binary) << c.text;
    listener_.reports.clear();
    EXPECT_EQ(cutter_.CutOut(source_, dest_, cutl), c.result) << c.name;
    // Just one report, whose kind is the returned code itself; no progress may have been opened
    // for a list that cannot be used.
    ASSERT_EQ(listener_.reports.size(), 1u) << c.name;
    EXPECT_EQ(listener_.reports[0].a, c.result) << c.name;
  }
  DeleteFileA(cutl.c_str());
  EXPECT_EQ(g.defaults_type, -1);
}

TEST_F(SdkCutterTest, ResourceCallbackAndMessages) {
  for (const char* name : {"malloc", "free", "err_printf", "prg_printf", "wrn_printf", "inf_printf"})
    EXPECT_NE(kiv::SdkCutter::ResourceCallback(name), nullptr) << name;
  // Unknown names give null, and names are compared with case: "MALLOC" is not "malloc".
  for (const char* name : {"yield", "overall_prg", "", "MALLOC"})
    EXPECT_EQ(kiv::SdkCutter::ResourceCallback(name), nullptr) << name;
  EXPECT_EQ(kiv::SdkCutter::ResourceCallback(nullptr), nullptr);
  // Messages go to the cutter whose cut started last.
  ASSERT_EQ(Cut({{0, 0}}), S_OK);
  listener_.reports.clear();
  reinterpret_cast<res_printf_t>(kiv::SdkCutter::ResourceCallback("err_printf"))("bad %d", 7);
  reinterpret_cast<res_printf_t>(kiv::SdkCutter::ResourceCallback("wrn_printf"))("careful %s", "now");
  reinterpret_cast<res_printf_t>(kiv::SdkCutter::ResourceCallback("inf_printf"))("note");
  ASSERT_EQ(listener_.reports.size(), 3u);
  EXPECT_EQ(listener_.reports[0].a, E_FAIL);
  // The arguments are formatted in and a line end is added, which the bare "bad %d" does not have.
  EXPECT_EQ(listener_.reports[0].text, "bad 7\n");
  EXPECT_EQ(listener_.reports[1].a, kiv::kMessageWarning);
  EXPECT_EQ(listener_.reports[1].text, "careful now\n");
  EXPECT_EQ(listener_.reports[2].a, kiv::kMessageInfo);
}

// The same answers as through the COM object: the getters give their empty values and the other
// preview calls fail, except AdjustPreview, which may be called and must not create a preview.
TEST_F(SdkCutterTest, PreviewGettersWithoutPreview) {
  EXPECT_EQ(cutter_.GetPositionF(), -1);
  EXPECT_EQ(cutter_.GetFramesCount(), 0);
  EXPECT_EQ(cutter_.GetTimePerFrame(), 0);
  LONG w = 5, h = 6;
  EXPECT_EQ(cutter_.GetTrueFrameSize(&w, &h), E_FAIL);
  EXPECT_EQ(cutter_.DisablePreview(), E_FAIL);
  EXPECT_EQ(cutter_.SetPositionF(3), E_FAIL);
  EXPECT_EQ(cutter_.PlayPreview(), E_FAIL);
  EXPECT_EQ(cutter_.StopPreview(), E_FAIL);
  EXPECT_EQ(cutter_.SetPreviewMute(1), E_FAIL);
  cutter_.AdjustPreview();
  EXPECT_EQ(cutter_.preview(), nullptr);
}

}  // namespace
