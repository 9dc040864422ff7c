// Avimux from its module file: its inputs (one always free), the types it
// takes, a file written from a video and a sound source with the counts in
// its header and one index entry per chunk, the position it reports, and
// the failures of a run without a usable file.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "avi_mux_filter.h"
#include "com_test_util.h"
#include "kiv_temp_folder.h"
#include "module_loader.h"
#include "test_filters.h"

namespace {

constexpr int kW = 32, kH = 16;
constexpr REFERENCE_TIME kFrame = 400000;
constexpr int kFrames = 25;
constexpr long kPicture = kW * kH * 3;
constexpr long kSound = 44100 / 5 * 4;  // a fifth of a second of 16-bit stereo
constexpr REFERENCE_TIME kSoundTime = 2000000;

// Next hands out an added reference with each pin, so the pins are released while they are counted
// and the enumerator after them.
int PinCount(IBaseFilter* f) {
  IEnumPins* pins = nullptr;
  f->EnumPins(&pins);
  int n = 0;
  IPin* p = nullptr;
  while (pins->Next(1, &p, nullptr) == S_OK) {
    ++n;
    p->Release();
  }
  pins->Release();
  return n;
}

// Reads four bytes as they lie in memory. RIFF numbers are little-endian, as is the host, and
// memcpy spares the offset from having to be aligned. The caller must make sure that at + 4 does
// not pass the end of b.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  memcpy(&v, &b[at], 4);
  return v;
}

// Returns an empty vector when the file can't be opened or the read comes up short, so a caller's
// check on the size covers both failures.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> b;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return b;
  fseek(f, 0, SEEK_END);
  b.resize(size_t(ftell(f)));
  fseek(f, 0, SEEK_SET);
  if (fread(b.data(), 1, b.size(), f) != b.size()) b.clear();
  fclose(f);
  return b;
}

class AvimuxTest : public ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    ASSERT_TRUE(module.loaded());
    ASSERT_EQ(module.Create(CLSID_KivAviMux, IID_IBaseFilter, reinterpret_cast<void**>(&mux)), S_OK);
    ASSERT_EQ(mux->QueryInterface(IID_IFileSinkFilter, reinterpret_cast<void**>(&sink)), S_OK);
    ASSERT_EQ(graph.Create(), S_OK);
    ASSERT_EQ(graph.Add(mux, KIV_AVI_MUX_NAME), S_OK);
  }
  // The order matters: the graph is stopped and destroyed before the test gives up its own
  // references to the filters in it. Since graph is a member, its destructor runs once more with
  // the fixture, so a new Graph is built in the same storage for it to work on.
  void TearDown() override {
    if (graph.control) graph.control->Stop();
    graph.~Graph();
    new (&graph) Graph();
    for (TestPushSource* s : sources) s->Release();
    if (sink) sink->Release();
    if (mux) mux->Release();
    ComTest::TearDown();
  }
  TestPushSource* AddSource(const CMediaType& mt, int count, long size, REFERENCE_TIME duration) {
    // Every byte of a sample holds the sample's index, cut to eight bits, and the full buffer
    // length is reported as data.
    auto* s = new TestPushSource(mt, count, size, duration, [](int i, BYTE* d, long n) {
      memset(d, i & 0xFF, size_t(n));
      return n;
    });
    // The test's own reference, given back in TearDown, keeps the source alive whatever the graph
    // does with it.
    s->AddRef();
    sources.push_back(s);
    EXPECT_EQ(graph.Add(s, nullptr), S_OK);
    return s;
  }
  // Connects the source to the mux's free input.
  HRESULT ConnectToMux(TestPushSource* s) {
    IPin* out = PinOf(s, 0);
    // The free input is the last pin. The pins are counted again on each call because a connection
    // adds one: the first source goes to pin 0, the second to pin 1.
    IPin* in = PinOf(mux, PinCount(mux) - 1);
    const HRESULT hr = graph.Connect(out, in);
    out->Release();
    in->Release();
    return hr;
  }
  FilterModule module{"Avimux.ax"};
  Graph graph;
  IBaseFilter* mux = nullptr;
  IFileSinkFilter* sink = nullptr;
  std::vector<TestPushSource*> sources;
  kiv::test::TempFolder tmp{"kiv-avimux-"};
};

TEST_F(AvimuxTest, TakesVideoAndSoundAndKeepsOneInputFree) {
  EXPECT_EQ(PinCount(mux), 1);
  IPin* in = PinOf(mux, 0);
  const struct Row {
    const char* label;
    CMediaType mt;
    bool taken;
  } rows[] = {{"YUY2", MakeVideoType(MEDIASUBTYPE_YUY2, kW, kH, 16, kFrame), true},
              {"RGB24", MakeVideoType(MEDIASUBTYPE_RGB24, kW, kH, 24, kFrame), true},
              {"PCM", MakePcmType(44100, 2), true},
              {"no picture", MakeVideoType(MEDIASUBTYPE_YUY2, 0, kH, 16, kFrame), false},
              {"a stream", CMediaType(&MEDIATYPE_Stream), false}};
  for (const Row& r : rows) EXPECT_EQ(in->QueryAccept(&r.mt) == S_OK, r.taken) << r.label;
  in->Release();
  ASSERT_EQ(ConnectToMux(AddSource(MakeVideoType(MEDIASUBTYPE_RGB24, kW, kH, 24, kFrame), 1, kPicture, kFrame)),
            S_OK);
  EXPECT_EQ(PinCount(mux), 2) << "a new free input";
  ASSERT_EQ(ConnectToMux(AddSource(MakePcmType(44100, 2), 1, kSound, kSoundTime)), S_OK);
  EXPECT_EQ(PinCount(mux), 3);
}

TEST_F(AvimuxTest, WritesTheStreamsWithTheirCountsAndIndex) {
  TestPushSource* video = AddSource(MakeVideoType(MEDIASUBTYPE_RGB24, kW, kH, 24, kFrame), kFrames, kPicture, kFrame);
  TestPushSource* audio = AddSource(MakePcmType(44100, 2), 5, kSound, kSoundTime);
  ASSERT_EQ(ConnectToMux(video), S_OK);
  ASSERT_EQ(ConnectToMux(audio), S_OK);
  const std::string file = tmp.File("film.avi");
  // Widens the path one byte at a time, which is correct for ASCII characters.
  const std::wstring wide(file.begin(), file.end());
  ASSERT_EQ(sink->SetFileName(wide.c_str(), nullptr), S_OK);
  LPOLESTR current = nullptr;
  ASSERT_EQ(sink->GetCurFile(&current, nullptr), S_OK);
  EXPECT_EQ(std::wstring(current), wide);
  // GetCurFile allocates the name with the COM task allocator and leaves the caller to free it.
  CoTaskMemFree(current);

  // Run may return S_FALSE while filters are still changing state, so success is tested rather
  // than S_OK.
  ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
  long code = 0;
  EXPECT_EQ(graph.events->WaitForCompletion(5000, &code), S_OK);
  EXPECT_EQ(code, EC_COMPLETE) << "after both inputs ended";
  IMediaSeeking* seeking = nullptr;
  // Asked of the mux itself, not of the graph, so the positions below are the mux's own.
  ASSERT_EQ(mux->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking)), S_OK);
  LONGLONG at = 0;
  EXPECT_EQ(seeking->GetCurrentPosition(&at), S_OK);
  // 25 frames of 400000 units of 100 ns make 10000000, one second; the five sound samples of
  // 2000000 cover the same second.
  EXPECT_EQ(at, kFrames * kFrame) << "the video time written";
  EXPECT_EQ(seeking->SetTimeFormat(&TIME_FORMAT_FRAME), E_INVALIDARG);
  ASSERT_EQ(seeking->SetTimeFormat(&TIME_FORMAT_BYTE), S_OK);
  EXPECT_EQ(seeking->GetCurrentPosition(&at), S_OK);
  // The payload alone is 25 * 1536 + 5 * 35280 = 214800 bytes. The position must exceed it because
  // headers are written too.
  EXPECT_GT(at, kFrames * kPicture + 5 * kSound);
  seeking->Release();
  ASSERT_EQ(graph.control->Stop(), S_OK);

  const auto b = ReadFile(file);
  ASSERT_GT(b.size(), 200u);
  EXPECT_EQ(memcmp(&b[0], "RIFF", 4), 0);
  // The size field leaves out the four-byte id and itself, hence the 8.
  EXPECT_EQ(U32At(b, 4), b.size() - 8) << "RIFF's size";
  EXPECT_EQ(memcmp(&b[8], "AVI LIST", 8), 0);
  EXPECT_EQ(memcmp(&b[20], "hdrlavih", 8), 0);
  // The main header's fields start at byte 32, after the avih id and its size. 400000 units of 100
  // ns are 40000 microseconds.
  EXPECT_EQ(U32At(b, 32), uint32_t(kFrame / 10)) << "microseconds a frame";
  EXPECT_EQ(U32At(b, 48), uint32_t(kFrames)) << "total frames";
  EXPECT_EQ(U32At(b, 56), 2u) << "streams";
  EXPECT_EQ(U32At(b, 64), uint32_t(kW));
  EXPECT_EQ(U32At(b, 68), uint32_t(kH));
  // The index closes the file: an 8-byte chunk header and 16 bytes for each of 30 entries, so its
  // id stands 488 bytes before the end.
  ASSERT_EQ(memcmp(&b[b.size() - 8 - 16 * (kFrames + 5)], "idx1", 4), 0) << "one index entry per chunk";
}

TEST_F(AvimuxTest, ARunWithoutAUsableFileFails) {
  ASSERT_EQ(ConnectToMux(AddSource(MakeVideoType(MEDIASUBTYPE_RGB24, kW, kH, 24, kFrame), 2, kPicture, kFrame)),
            S_OK);
  // An input is connected first, so that the missing name is what makes Pause fail.
  EXPECT_EQ(mux->Pause(), HRESULT_FROM_WIN32(ERROR_INVALID_NAME)) << "no file name";
  const std::string bad = tmp.File("missing\\film.avi");
  const std::wstring wide(bad.begin(), bad.end());
  ASSERT_EQ(sink->SetFileName(wide.c_str(), nullptr), S_OK);
  EXPECT_EQ(mux->Pause(), HRESULT_FROM_WIN32(ERROR_OPEN_FAILED)) << "a folder that is not there";
  EXPECT_EQ(sink->SetFileName(nullptr, nullptr), E_POINTER);
  mux->Stop();
}

}  // namespace
