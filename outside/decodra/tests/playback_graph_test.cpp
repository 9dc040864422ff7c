// Plays ffmpeg-made program streams through reader -> splitter -> decoders
// in the system's graph manager and compares what comes out with ffmpeg's
// own decode of the same files.
#include <gtest/gtest.h>

#include <qedit.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "mpegparse/ps_demux.h"
#include "outside_filters.h"
#include "own_recording.h"
#include "playback_graph.h"
#include "plexcodec_api.h"
#include "stream_index.h"

namespace {

// One test stream. The name is both the base of its files (.mpg, .yuv, .pcm) and the suffix of the
// test's name, so it has to stay a valid test identifier.
struct Stream {
  const char* name;
  int width, height;
  int channels;
};
const Stream kStreams[] = {{"mpeg1", 176, 144, 2}, {"mpeg2", 352, 288, 2}};
// In units of 100 ns, so one picture lasts 40 ms. Expected stamps and seek targets are multiples
// of it.
constexpr REFERENCE_TIME kFrame = 400000;  // 25 fps

// Joins folder, name and extension; the extension brings its own dot.
std::wstring PathOf(const char* name, const wchar_t* ext) {
  std::wstring p = StreamFolder() + L"\\";
  for (const char* c = name; *c; ++c) p += static_cast<wchar_t>(*c);
  return p + ext;
}

class PlaybackTest : public ::testing::TestWithParam<Stream> {};

// Runs picture and sound together, then checks count, size, stamps and content of what the sinks
// recorded. The reference must hold more than ten frames, which also catches a missing file, since
// ReadAll returns an empty vector for one.
TEST_P(PlaybackTest, PlaysToTheEndAndMatchesTheReferenceDecode) {
  const Stream& s = GetParam();
  std::vector<uint8_t> ref = ReadAll(PathOf(s.name, L".yuv"));
  const size_t frame_bytes = size_t(s.width) * s.height * 3 / 2;
  ASSERT_GT(ref.size(), frame_bytes * 10);
  PlaybackGraph g;
  ASSERT_EQ(g.Build(PathOf(s.name, L".mpg"), true, true), S_OK);
  ASSERT_EQ(SUCCEEDED(g.Run()), true);
  ASSERT_TRUE(g.vsink->WaitEndOfStream(20000));
  // Both sinks are waited for, as sound and picture reach their ends separately.
  ASSERT_TRUE(g.asink->WaitEndOfStream(20000));
  g.Stop();

  auto frames = g.vsink->samples();
  // The exact count also keeps the reference offsets in the loop below inside the file.
  ASSERT_EQ(frames.size(), ref.size() / frame_bytes);
  double worst = 99;
  for (size_t i = 0; i < frames.size(); ++i) {
    ASSERT_EQ(frames[i].data.size(), size_t(s.width) * s.height * 2) << "frame " << i;
    worst = std::min(worst, PsnrYuy2(frames[i].data.data(), ref.data() + i * frame_bytes, s.width, s.height));
    // The tolerance is 0.1 ms. One tick of the 90 kHz stream clock is about 111 units, so rounding
    // to ticks passes while a picture out of place, 400000 units off, fails.
    EXPECT_NEAR(double(frames[i].start), double(i * kFrame), 1000.0) << "frame " << i;
  }
  EXPECT_GT(worst, 45.0);

  // The sound: the same length as ffmpeg's and close to it sample by sample.
  std::vector<uint8_t> pcm_ref = ReadAll(PathOf(s.name, L".pcm"));
  // The sink's buffers are strung together as 16-bit samples with the channels interleaved, the
  // layout in which the reference is compared.
  std::vector<int16_t> ours;
  for (const auto& a : g.asink->samples()) {
    const int16_t* p = reinterpret_cast<const int16_t*>(a.data.data());
    ours.insert(ours.end(), p, p + a.data.size() / 2);
  }
  const int16_t* r = reinterpret_cast<const int16_t*>(pcm_ref.data());
  size_t rn = pcm_ref.size() / 2;
  ASSERT_GT(rn, 0u);
  // The lengths may differ by one MPEG audio frame of 1152 samples per channel, 2304 values for
  // stereo.
  EXPECT_NEAR(double(ours.size()), double(rn), 1152.0 * s.channels);
  double sig = 0, err = 0;
  for (size_t i = 0; i < std::min(rn, ours.size()); ++i) {
    sig += double(r[i]) * r[i];
    err += std::pow(double(r[i]) - ours[i], 2);
  }
  // A signal-to-noise ratio: 40 dB lets the error energy be a ten-thousandth of the signal's,
  // about 1% in amplitude. The floor of 1.0 keeps a perfect match from dividing by zero.
  EXPECT_GT(10 * std::log10(sig / std::max(err, 1.0)), 40.0);
}

// One graph serves all the cases, so each seek after the first starts from a graph that has
// already played to its end and been stopped, and the last case has to go backwards from picture
// 41 to picture 5.
TEST_P(PlaybackTest, SeekingGivesTheFrameAtThatTime) {
  const Stream& s = GetParam();
  std::vector<uint8_t> ref = ReadAll(PathOf(s.name, L".yuv"));
  const size_t frame_bytes = size_t(s.width) * s.height * 3 / 2;
  PlaybackGraph g;
  ASSERT_EQ(g.Build(PathOf(s.name, L".mpg"), true, false), S_OK);
  IMediaSeeking* seek = g.VideoSeeking();
  ASSERT_NE(seek, nullptr);
  LONGLONG duration = 0;
  ASSERT_EQ(seek->GetDuration(&duration), S_OK);
  // Two seconds, give or take two pictures.
  EXPECT_NEAR(double(duration), 2e7, 2.0 * kFrame);

  // The position is in the units of the case's format, while frame is always the picture number
  // expected on screen. In the second case 17.5 pictures is 7000000 units, which lies inside
  // picture 17 (6800000 to 7200000).
  struct Case {
    const char* label;
    const GUID* format;
    LONGLONG position;
    size_t frame;
  } cases[] = {
      {"media time, on a frame", &TIME_FORMAT_MEDIA_TIME, 30 * kFrame, 30},
      {"media time, inside a frame", &TIME_FORMAT_MEDIA_TIME, 17 * kFrame + kFrame / 2, 17},
      {"frame number", &TIME_FORMAT_FRAME, 41, 41},
      {"back to a frame before", &TIME_FORMAT_FRAME, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The format has to be set before the position, because it decides whether 41 means a picture
    // number or 41 units of 100 ns.
    ASSERT_EQ(seek->SetTimeFormat(c.format), S_OK);
    LONGLONG pos = c.position;
    ASSERT_EQ(seek->SetPositions(&pos, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    LONGLONG cur = -1;
    ASSERT_EQ(seek->GetCurrentPosition(&cur), S_OK);
    EXPECT_EQ(cur, c.position);
    // The sink keeps the samples of earlier runs, so this count marks where the run of this case
    // begins.
    size_t before = g.vsink->samples().size();
    ASSERT_TRUE(SUCCEEDED(g.Run()));
    ASSERT_TRUE(g.vsink->WaitEndOfStream(20000));
    g.Stop();
    auto frames = g.vsink->samples();
    ASSERT_GT(frames.size(), before);
    const auto& first = frames[before];
    // The first frame shown is the one on screen at the target time.
    EXPECT_LE(first.start, 0);
    EXPECT_GT(first.stop, 0);
    EXPECT_GT(PsnrYuy2(first.data.data(), ref.data() + c.frame * frame_bytes, s.width, s.height), 45.0);
    // Everything from the target to the end has to come, with no pictures from before it left in
    // and none dropped at the tail.
    EXPECT_EQ(frames.size() - before, ref.size() / frame_bytes - c.frame);
    ASSERT_EQ(seek->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME), S_OK);
  }
  seek->Release();
}

// At twice the rate every picture still comes, stamped at half the times.
TEST_P(PlaybackTest, ARateOfTwoHalvesTheStamps) {
  // The whole count is worked out from the reference file, so a decoder that skipped pictures to
  // keep up with the rate would fail.
  const Stream& s = GetParam();
  const size_t total = ReadAll(PathOf(s.name, L".yuv")).size() / (size_t(s.width) * s.height * 3 / 2);
  PlaybackGraph g;
  ASSERT_EQ(g.Build(PathOf(s.name, L".mpg"), true, false), S_OK);
  IMediaSeeking* seek = g.VideoSeeking();
  ASSERT_NE(seek, nullptr);
  // The refused rate must not stick: the next calls set 2.0 and read it back.
  EXPECT_EQ(seek->SetRate(-1.0), E_INVALIDARG) << "no reverse play";
  ASSERT_EQ(seek->SetRate(2.0), S_OK);
  double rate = 0;
  EXPECT_EQ(seek->GetRate(&rate), S_OK);
  EXPECT_EQ(rate, 2.0);
  LONGLONG pos = 0;
  ASSERT_EQ(seek->SetPositions(&pos, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
  seek->Release();
  ASSERT_TRUE(SUCCEEDED(g.Run()));
  ASSERT_TRUE(g.vsink->WaitEndOfStream(20000));
  g.Stop();
  auto frames = g.vsink->samples();
  ASSERT_EQ(frames.size(), total);
  for (size_t i = 0; i < frames.size(); ++i) {
    // Picture 10, for example, is due at 2000000 instead of 4000000, and each picture lasts 200000
    // instead of 400000.
    EXPECT_NEAR(double(frames[i].start), double(i * kFrame / 2), 1000.0) << "frame " << i;
    EXPECT_NEAR(double(frames[i].stop - frames[i].start), double(kFrame / 2), 1000.0) << "frame " << i;
  }
}

// A renderer that takes no more samples (Receive answers S_FALSE) stops the
// stream's data but still gets its end of stream, so the graph completes.
TEST(RefusedDelivery, StillEndsTheStream) {
  PlaybackGraph g;
  ASSERT_EQ(g.Build(PathOf("mpeg1", L".mpg"), true, false), S_OK);
  // Set before Run so that the very first delivery is already refused.
  g.vsink->receive_result = S_FALSE;
  ASSERT_TRUE(SUCCEEDED(g.Run()));
  EXPECT_TRUE(g.vsink->WaitEndOfStream(10000));
  g.Stop();
  // The refused frame and what the decoder still held at the end, not the
  // rest of the file.
  EXPECT_LT(g.vsink->samples().size(), 5u);
}

// Waits until the sink holds at least n samples; false after ms.
bool WaitSamples(TestSink* sink, size_t n, DWORD ms) {
  for (DWORD waited = 0; waited < ms; waited += 20) {
    if (sink->samples().size() >= n) return true;
    Sleep(20);
  }
  return sink->samples().size() >= n;
}

// Writes half of a stream, plays it in live mode, then appends the rest while the graph is
// running. Reaching the current end of the file must only make the filters wait, and the new data
// must play on without a restart.
TEST(LivePlayback, AGrowingFilePlaysToItsCurrentEndWithoutEndOfStream) {
  std::vector<uint8_t> whole = ReadAll(PathOf("mpeg1", L".mpg"));
  ASSERT_GT(whole.size(), 40000u);
  const size_t frames_total = ReadAll(PathOf("mpeg1", L".yuv")).size() / (176 * 144 * 3 / 2);
  wchar_t dir[MAX_PATH], path[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  GetTempFileNameW(dir, L"kpl", 0, path);
  // The writer keeps this handle open for the whole test, so the sharing flags are what let the
  // reader open the same file beside it.
  HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  auto append = [&](size_t from, size_t to) {
    DWORD n = 0;
    WriteFile(file, whole.data() + from, static_cast<DWORD>(to - from), &n, nullptr);
    FlushFileBuffers(file);
  };
  // The odd offset makes the cut fall inside a pack, so the reader side meets an unfinished one
  // and has to carry on with it once the rest arrives.
  const size_t half = whole.size() / 2 + 333;  // inside a pack
  append(0, half);
  {
    // The inner block destroys the graph, and with it the reader, before the file is closed and
    // deleted.
    PlaybackGraph g;
    ASSERT_EQ(g.Build(path, true, true, true), S_OK);
    ASSERT_TRUE(SUCCEEDED(g.Run()));
    ASSERT_TRUE(WaitSamples(g.vsink, 5, 10000));
    EXPECT_FALSE(g.vsink->WaitEndOfStream(1500)) << "the end of a growing file is not the end of the stream";
    size_t first_part = g.vsink->samples().size();
    // Shows that playback really was waiting on missing data, and had not somehow reached the full
    // picture count before the second half was written.
    EXPECT_LT(first_part, frames_total);
    append(half, whole.size());
    // Everything written plays; the last reference picture waits for the
    // next one, which the writer has not written yet.
    EXPECT_TRUE(WaitSamples(g.vsink, frames_total - 2, 10000));
    EXPECT_EQ(g.vsink->end_of_streams(), 0);
    EXPECT_EQ(g.asink->end_of_streams(), 0);
    EXPECT_TRUE(SUCCEEDED(g.Stop())) << "stopping ends the wait for more data";
  }
  CloseHandle(file);
  DeleteFileW(path);
}

// A recording's video index as the recorder writes it: one entry per
// sequence header, at the packet that holds it, stamped with the time of the
// I picture that follows. A packet's stamp belongs to the first picture that
// starts in it, which need not be that I picture, so the time is counted
// instead: the pictures of the groups before it plus the I picture's
// temporal reference, at 25 fps from the first picture's stamp.
std::vector<uint8_t> VideoIndexOf(const std::vector<uint8_t>& ps) {
  kiv::mpeg::MemorySource src(ps.data(), ps.size());
  kiv::mpeg::PsDemux demux(&src);
  kiv::mpeg::PesPacket pkt;
  std::vector<uint8_t> es;
  // Appended in rising order of position, which the binary search below depends on. The first
  // entry is at position 0.
  std::vector<std::pair<size_t, uint64_t>> starts;  // elementary-stream position -> packet offset
  int64_t first_pts = -1;
  while (demux.Next(&pkt)) {
    // Only the first video stream counts; sound and other packets are left out of the elementary
    // stream.
    if (pkt.stream_id != 0xE0) continue;
    if (first_pts < 0 && pkt.has_pts) first_pts = pkt.pts;
    starts.push_back({es.size(), pkt.offset});
    es.insert(es.end(), pkt.data, pkt.data + pkt.size);
  }
  std::vector<uint8_t> out(kiv::index::kHeaderSize);
  kiv::index::WriteHeader(out.data(), 'V');
  size_t pictures = 0;
  bool want_i = false;
  uint64_t at = 0;
  // Stops five bytes early because a picture start code is read together with the two bytes after
  // it.
  for (size_t i = 0; i + 5 < es.size(); ++i) {
    if (es[i] != 0 || es[i + 1] != 0 || es[i + 2] != 1) continue;
    if (es[i + 3] == 0xB3) {
      // Finds the packet holding byte i: the search gives the first packet that starts after i,
      // and the one before it is the answer. With packets at 0, 2000 and 4000, a header at 2000
      // finds 4000 and steps back to 2000. The largest offset in the key makes a packet starting
      // exactly at i count as not after it.
      auto p = std::upper_bound(starts.begin(), starts.end(), std::make_pair(i, ~uint64_t(0)));
      at = (p - 1)->second;
      want_i = true;
    } else if (es[i + 3] == 0x00) {
      // Only the first picture after a sequence header gets an entry; the flag is cleared so that
      // the rest of the group is merely counted.
      if (want_i) {
        // The temporal reference is ten bits: all eight of the first byte and the top two of the
        // next. Bytes 0x00 0x80 give 2.
        int tref = es[i + 4] << 2 | es[i + 5] >> 6;
        uint8_t rec[kiv::index::kRecordSize];
        // One picture is 3600 ticks of the 90 kHz clock. With 12 pictures before the group and a
        // temporal reference of 2, the entry is 14 * 3600 = 50400 ticks after the first stamp.
        kiv::index::WriteRecord(rec, {at, first_pts + int64_t(pictures + tref) * 3600});
        out.insert(out.end(), rec, rec + sizeof rec);
        want_i = false;
      }
      ++pictures;
    }
  }
  return out;
}

// Seeks with a right index, a file that is no index, and an index with one false time. The first
// two must land exactly on the target; the third must land late, which proves that the index was
// used.
TEST(IndexedPlayback, SeeksThroughTheRecordingsIndex) {
  std::vector<uint8_t> ps = ReadAll(PathOf("mpeg1", L".mpg"));
  std::vector<uint8_t> ref = ReadAll(PathOf("mpeg1", L".yuv"));
  const size_t frame_bytes = 176 * 144 * 3 / 2;
  std::vector<uint8_t> good = VideoIndexOf(ps);
  std::vector<kiv::index::Entry> entries;
  ASSERT_TRUE(kiv::index::ParseIndex(good.data(), good.size(), 'V', &entries));
  ASSERT_EQ(entries.size(), 5u) << "one group every 12 pictures";
  // The group that starts at picture 36 claimed to start at 30: a seek to
  // 33 then starts reading after the target picture, which shows that the
  // index, not the stamp search, chose the place.
  std::vector<uint8_t> moved = good;
  // Record 3 is the group at picture 36. Its offset stays true and only its time is changed, to 30
  // * 3600 = 108000 ticks after the first entry.
  kiv::index::WriteRecord(moved.data() + kiv::index::kHeaderSize + 3 * kiv::index::kRecordSize,
                          {entries[3].offset, entries[0].pts + 30 * 3600});
  const std::vector<uint8_t> not_an_index = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'n', 'd', 'e', 'x'};
  struct Case {
    const char* label;
    const std::vector<uint8_t>* index;
    size_t target;  // picture number
    bool exact;     // the first frame is the target's
  } cases[] = {
      {"inside a group", &good, 33, true},
      {"on the I picture", &good, 24, true},
      {"just after the I picture", &good, 26, true},
      {"a file that is not an index: the stamp search", &not_an_index, 33, true},
      {"the index names where reading starts", &moved, 33, false},
  };
  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  std::wstring vpath = std::wstring(dir) + L"kiv_index_test.vdx", apath = std::wstring(dir) + L"kiv_index_test.adx";
  char va[MAX_PATH], aa[MAX_PATH];
  // The splitter takes the index names as narrow strings passed through an integer parameter, so
  // the wide paths are converted first.
  WideCharToMultiByte(CP_ACP, 0, vpath.c_str(), -1, va, MAX_PATH, nullptr, nullptr);
  WideCharToMultiByte(CP_ACP, 0, apath.c_str(), -1, aa, MAX_PATH, nullptr, nullptr);
  // An audio index of zero bytes: the seeks have to work from the video index alone.
  WriteAll(apath, {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The same path is rewritten for every case, and each case builds a new graph, so no index is
    // carried over from the one before.
    WriteAll(vpath, *c.index);
    const size_t target = c.target;
    PlaybackGraph g;
    ASSERT_EQ(g.Build(PathOf("mpeg1", L".mpg"), true, false), S_OK);
    IBcSplitterParams* sp = nullptr;
    ASSERT_EQ(g.splitter->QueryInterface(IID_IBcSplitterParams, reinterpret_cast<void**>(&sp)), S_OK);
    EXPECT_EQ(sp->SetParam(BC_SPLITTER_AUDIO_INDEX, reinterpret_cast<LONG_PTR>(aa)), S_OK);
    EXPECT_EQ(sp->SetParam(BC_SPLITTER_VIDEO_INDEX, reinterpret_cast<LONG_PTR>(va)), S_OK);
    sp->Release();
    IMediaSeeking* seek = g.VideoSeeking();
    ASSERT_NE(seek, nullptr);
    LONGLONG pos = LONGLONG(target) * kFrame;
    ASSERT_EQ(seek->SetPositions(&pos, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    seek->Release();
    ASSERT_TRUE(SUCCEEDED(g.Run()));
    ASSERT_TRUE(g.vsink->WaitEndOfStream(20000));
    g.Stop();
    auto frames = g.vsink->samples();
    ASSERT_FALSE(frames.empty());
    if (c.exact) {
      // The targets are whole pictures, so the first stamp is exactly 0 here, not merely a span
      // around it.
      EXPECT_EQ(frames[0].start, 0);
      EXPECT_GT(PsnrYuy2(frames[0].data.data(), ref.data() + target * frame_bytes, 176, 144), 45.0);
      EXPECT_EQ(frames.size(), ref.size() / frame_bytes - target);
    } else {
      // Reading began after the target, so the first picture is at least one picture late and
      // fewer remain than an exact seek would give.
      EXPECT_GE(frames[0].start, kFrame);
      EXPECT_LT(frames.size(), ref.size() / frame_bytes - target);
    }
  }
  DeleteFileW(vpath.c_str());
  DeleteFileW(apath.c_str());
}

// {C1F400A0-3F08-11D3-9F0B-006008039E37}: the system's Sample Grabber.
const CLSID kSampleGrabber = {0xC1F400A0, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};
// {C1F400A4-3F08-11D3-9F0B-006008039E37}: the system's Null Renderer.
const CLSID kNullRenderer = {0xC1F400A4, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};

// Keeps a copy of every sample the grabber passes on.
class GrabberFrames : public ISampleGrabberCB {
 public:
  // Answers for the callback interface and IUnknown only, and clears the output pointer for
  // anything else, as COM requires.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ISampleGrabberCB)) {
      *ppv = static_cast<ISampleGrabberCB*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are fixed because the object lives on the test's stack: a Release must never delete
  // it.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  // Called on the streaming thread, hence the lock shared with frames(). The bytes are copied
  // because the buffer goes back to its allocator for reuse after delivery. Only the actual data
  // length is taken, as the buffer may be larger.
  STDMETHODIMP SampleCB(double, IMediaSample* sample) override {
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)) || !data) return S_OK;
    std::lock_guard<std::mutex> guard(mutex_);
    frames_.emplace_back(data, data + sample->GetActualDataLength());
    return S_OK;
  }
  // The interface demands it, but the tests choose SampleCB with the 0 passed to SetCallback.
  STDMETHODIMP BufferCB(double, BYTE*, long) override { return S_OK; }
  // Returns a copy made under the lock, so the caller can walk it freely.
  std::vector<std::vector<uint8_t>> frames() {
    std::lock_guard<std::mutex> guard(mutex_);
    return frames_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::vector<uint8_t>> frames_;
};

// Returns the filter with a reference for the caller, besides the one the graph takes. On failure
// nothing is left behind and the result is null.
IBaseFilter* AddSystemFilter(IGraphBuilder* graph, REFCLSID clsid, const wchar_t* name) {
  IBaseFilter* f = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, reinterpret_cast<void**>(&f))))
    return nullptr;
  if (FAILED(graph->AddFilter(f, name))) {
    f->Release();
    return nullptr;
  }
  return f;
}

// The frame grabber's chain: video decoder -> Sample Grabber -> Null
// Renderer, the grabber asking for YUY2. Every frame that reaches the
// grabber matches ffmpeg's decode.
TEST_P(PlaybackTest, TheSystemsSampleGrabberGetsTheDecodedFrames) {
  const Stream& s = GetParam();
  std::vector<uint8_t> ref = ReadAll(PathOf(s.name, L".yuv"));
  const size_t frame_bytes = size_t(s.width) * s.height * 3 / 2;
  PlaybackGraph g;
  ASSERT_EQ(g.Build(PathOf(s.name, L".mpg"), true, false), S_OK);
  IPin* in = g.Pin(g.vsink, PINDIR_INPUT, 0);
  IPin* out = nullptr;
  // The decoder's output pin is fetched from its peer before the link is cut, since the sink no
  // longer knows it afterwards.
  ASSERT_EQ(in->ConnectedTo(&out), S_OK);
  ASSERT_EQ(g.graph->Disconnect(out), S_OK);
  // Disconnect breaks one side only, so it is called for both pins.
  ASSERT_EQ(g.graph->Disconnect(in), S_OK);
  in->Release();
  IBaseFilter* grabber_filter = AddSystemFilter(g.graph, kSampleGrabber, L"Sample Grabber");
  IBaseFilter* renderer = AddSystemFilter(g.graph, kNullRenderer, L"Null Renderer");
  ASSERT_NE(grabber_filter, nullptr);
  ASSERT_NE(renderer, nullptr);
  ISampleGrabber* grabber = nullptr;
  ASSERT_EQ(grabber_filter->QueryInterface(IID_ISampleGrabber, reinterpret_cast<void**>(&grabber)), S_OK);
  // The fields left at zero act as wildcards, so only the major type and subtype are demanded.
  AM_MEDIA_TYPE want{};
  want.majortype = MEDIATYPE_Video;
  want.subtype = MEDIASUBTYPE_YUY2;
  GrabberFrames frames;
  EXPECT_EQ(grabber->SetMediaType(&want), S_OK);
  // Mode 0 selects SampleCB; 1 would select BufferCB, which keeps nothing here.
  EXPECT_EQ(grabber->SetCallback(&frames, 0), S_OK);
  IPin* gin = g.Pin(grabber_filter, PINDIR_INPUT, 0);
  IPin* gout = g.Pin(grabber_filter, PINDIR_OUTPUT, 0);
  IPin* rin = g.Pin(renderer, PINDIR_INPUT, 0);
  // Direct connections let no converter slip in between, so the YUY2 has to come from the decoder
  // itself.
  EXPECT_EQ(g.graph->ConnectDirect(out, gin, nullptr), S_OK);
  EXPECT_EQ(g.graph->ConnectDirect(gout, rin, nullptr), S_OK);
  for (IPin* p : {out, gin, gout, rin}) p->Release();
  // No clock: the renderer takes each frame as it comes.
  IMediaFilter* timing = nullptr;
  ASSERT_EQ(g.graph->QueryInterface(IID_IMediaFilter, reinterpret_cast<void**>(&timing)), S_OK);
  EXPECT_EQ(timing->SetSyncSource(nullptr), S_OK);
  timing->Release();
  IMediaEvent* events = nullptr;
  ASSERT_EQ(g.graph->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&events)), S_OK);
  ASSERT_TRUE(SUCCEEDED(g.Run()));
  long code = 0;
  EXPECT_EQ(events->WaitForCompletion(20000, &code), S_OK);
  // Completion must be the normal end; an abort by error would also end the wait, but with another
  // code.
  EXPECT_EQ(code, EC_COMPLETE);
  g.Stop();
  events->Release();
  grabber->Release();
  grabber_filter->Release();
  renderer->Release();

  auto got = frames.frames();
  ASSERT_EQ(got.size(), ref.size() / frame_bytes);
  double worst = 99;
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i].size(), size_t(s.width) * s.height * 2) << "frame " << i;
    worst = std::min(worst, PsnrYuy2(got[i].data(), ref.data() + i * frame_bytes, s.width, s.height));
  }
  EXPECT_GT(worst, 45.0);
}


// The frame grabber's own build: the grabber asks for RGB24 and the chain
// is rendered by the capture graph builder. The pictures match ffmpeg's
// decode converted to RGB (the two conversions round and filter chroma
// differently, hence the lower bound).
TEST(FrameGrabberChain, TheGrabberGetsBottomUpRgb24) {
  const int w = 352, h = 288;
  std::vector<uint8_t> ref = ReadAll(PathOf("mpeg2", L".bgr"));
  ASSERT_GE(ref.size(), size_t(w) * h * 3 * 10);
  PlaybackGraph g;
  ASSERT_EQ(g.Build(PathOf("mpeg2", L".mpg"), true, false), S_OK);
  IPin* in = g.Pin(g.vsink, PINDIR_INPUT, 0);
  IPin* out = nullptr;
  ASSERT_EQ(in->ConnectedTo(&out), S_OK);
  ASSERT_EQ(g.graph->Disconnect(out), S_OK);
  ASSERT_EQ(g.graph->Disconnect(in), S_OK);
  // Unlike in the test above, this pin is not needed again: the builder finds the decoder's output
  // by itself.
  out->Release();
  in->Release();
  IBaseFilter* grabber_filter = AddSystemFilter(g.graph, kSampleGrabber, L"Sample Grabber");
  IBaseFilter* renderer = AddSystemFilter(g.graph, kNullRenderer, L"Null Renderer");
  ASSERT_NE(grabber_filter, nullptr);
  ASSERT_NE(renderer, nullptr);
  ISampleGrabber* grabber = nullptr;
  ASSERT_EQ(grabber_filter->QueryInterface(IID_ISampleGrabber, reinterpret_cast<void**>(&grabber)), S_OK);
  AM_MEDIA_TYPE want{};
  want.majortype = MEDIATYPE_Video;
  want.subtype = MEDIASUBTYPE_RGB24;
  GrabberFrames frames;
  EXPECT_EQ(grabber->SetMediaType(&want), S_OK);
  EXPECT_EQ(grabber->SetCallback(&frames, 0), S_OK);
  ICaptureGraphBuilder2* builder = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                             reinterpret_cast<void**>(&builder)),
            S_OK);
  builder->SetFiltergraph(g.graph);
  // The null category and type put no limit on which output of the decoder is used. The grabber is
  // passed as the filter in the middle and the renderer as the end of the chain.
  EXPECT_EQ(builder->RenderStream(nullptr, nullptr, g.vdec, grabber_filter, renderer), S_OK);
  builder->Release();
  AM_MEDIA_TYPE mt{};
  ASSERT_EQ(grabber->GetConnectedMediaType(&mt), S_OK);
  EXPECT_TRUE(IsEqualGUID(mt.subtype, MEDIASUBTYPE_RGB24));
  // The format block may only be read as a VIDEOINFOHEADER once the format type says it is one.
  ASSERT_TRUE(IsEqualGUID(mt.formattype, FORMAT_VideoInfo));
  auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt.pbFormat);
  EXPECT_EQ(vih->bmiHeader.biCompression, DWORD(BI_RGB));
  EXPECT_EQ(vih->bmiHeader.biBitCount, 24);
  // In an RGB bitmap header a positive height means that the bottom row comes first; a top-down
  // picture would have -288.
  EXPECT_EQ(vih->bmiHeader.biHeight, h) << "bottom up";
  // GetConnectedMediaType allocates the format block for the caller, who has to free it.
  CoTaskMemFree(mt.pbFormat);
  IMediaFilter* timing = nullptr;
  ASSERT_EQ(g.graph->QueryInterface(IID_IMediaFilter, reinterpret_cast<void**>(&timing)), S_OK);
  EXPECT_EQ(timing->SetSyncSource(nullptr), S_OK);
  timing->Release();
  IMediaEvent* events = nullptr;
  ASSERT_EQ(g.graph->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&events)), S_OK);
  ASSERT_TRUE(SUCCEEDED(g.Run()));
  long code = 0;
  EXPECT_EQ(events->WaitForCompletion(20000, &code), S_OK);
  g.Stop();
  events->Release();
  grabber->Release();
  grabber_filter->Release();
  renderer->Release();

  auto got = frames.frames();
  // A row is 352 * 3 = 1056 bytes, already a multiple of 4, so there is no padding and a frame is
  // 304128 bytes.
  const size_t frame_bytes = size_t(w) * h * 3;
  ASSERT_EQ(got.size(), ref.size() / frame_bytes);
  double worst = 99;
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i].size(), frame_bytes) << "frame " << i;
    double se = 0;
    // Compared byte for byte without turning the picture over, so the reference has to be stored
    // bottom up and in the same blue-green-red order.
    for (size_t k = 0; k < frame_bytes; ++k) se += std::pow(double(got[i][k]) - ref[i * frame_bytes + k], 2);
    worst = std::min(worst, se == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 * double(frame_bytes) / se));
  }
  // 30 dB is a mean squared error of about 65, or 8 levels of 255.
  EXPECT_GT(worst, 30.0);
}

// Replaces both sinks with null renderers and drives the graph through the manager's own
// interfaces, as a player would: duration, seek, run, wait for completion.
TEST(RendererPlayback, RunsToCompletionAndSeeksThroughTheGraph) {
  PlaybackGraph g;
  ASSERT_EQ(g.Build(PathOf("mpeg2", L".mpg"), true, true), S_OK);
  // The sinks make way for the system's renderers.
  for (TestSink* sink : {g.vsink, g.asink}) {
    IPin* in = g.Pin(sink, PINDIR_INPUT, 0);
    IPin* out = nullptr;
    in->ConnectedTo(&out);
    ASSERT_EQ(g.graph->Disconnect(out), S_OK);
    ASSERT_EQ(g.graph->Disconnect(in), S_OK);
    IBaseFilter* renderer = nullptr;
    ASSERT_EQ(CoCreateInstance(kNullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               reinterpret_cast<void**>(&renderer)),
              S_OK);
    // The graph manager makes up a name when none is given, so adding the same kind of filter
    // twice causes no clash.
    ASSERT_EQ(g.graph->AddFilter(renderer, nullptr), S_OK);
    IPin* rin = g.Pin(renderer, PINDIR_INPUT, 0);
    EXPECT_EQ(g.graph->ConnectDirect(out, rin, nullptr), S_OK) << "reconnected while stopped";
    rin->Release();
    renderer->Release();
    out->Release();
    in->Release();
  }
  IMediaEvent* events = nullptr;
  IMediaSeeking* seeking = nullptr;
  ASSERT_EQ(g.graph->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&events)), S_OK);
  ASSERT_EQ(g.graph->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking)), S_OK);
  LONGLONG duration = 0;
  EXPECT_EQ(seeking->GetDuration(&duration), S_OK);
  EXPECT_NEAR(double(duration), 2e7, 2.0 * kFrame);
  // Start near the end so the run is short, as the playback graph seeks.
  LONGLONG pos = 15 * 1000000;
  EXPECT_EQ(seeking->SetPositions(&pos, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
  ASSERT_TRUE(SUCCEEDED(g.Run()));
  long code = 0;
  EXPECT_EQ(events->WaitForCompletion(15000, &code), S_OK);
  // The graph manager reports completion only after all its renderers have had their end of
  // stream, so this covers picture and sound.
  EXPECT_EQ(code, EC_COMPLETE);
  g.Stop();
  seeking->Release();
  events->Release();
}

// Recordings as this system writes them play too: every picture in order,
// at its time, close to what was encoded (the encoder's loss only), and the
// sound.
TEST(OwnRecordingPlayback, PlaysWhatOurEncodersAndMultiplexerWrote) {
  struct Case {
    const char* label;
    int32_t type;
    int width, height;
  } cases[] = {{"dvd", PLEX_TYPE_DVD, 720, 576}, {"vcd", PLEX_TYPE_VCD, 352, 288}};
  // About one second at 25 pictures a second.
  const int kFrames = 26;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    OwnRecording rec = MakeOwnRecording(c.type, c.width, c.height, kFrames);
    ASSERT_FALSE(rec.stream.empty());
    wchar_t dir[MAX_PATH], path[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    GetTempFileNameW(dir, L"kor", 0, path);
    WriteAll(path, rec.stream);
    {
      // The block lets the graph go before the recording is deleted.
      PlaybackGraph g;
      ASSERT_EQ(g.Build(path, true, true), S_OK);
      ASSERT_TRUE(SUCCEEDED(g.Run()));
      EXPECT_TRUE(g.vsink->WaitEndOfStream(20000)) << g.vsink->samples().size() << " frames";
      EXPECT_TRUE(g.asink->WaitEndOfStream(20000)) << g.asink->samples().size() << " sound samples";
      g.Stop();
      auto frames = g.vsink->samples();
      // No picture may be missing, not even the last ones, which the decoder gives out only when
      // the stream ends. The match also keeps the index into the encoded pictures in range.
      ASSERT_EQ(frames.size(), size_t(kFrames));
      double worst = 99;
      for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_EQ(frames[i].data.size(), size_t(c.width) * c.height * 2) << "frame " << i;
        EXPECT_NEAR(double(frames[i].start), double(i * kFrame), 1000.0) << "frame " << i;
        worst = std::min(worst, PsnrYuy2(frames[i].data.data(), rec.pictures[i].data(), c.width, c.height));
      }
      EXPECT_GT(worst, 30.0);
      size_t pcm = 0;
      for (const auto& a : g.asink->samples()) pcm += a.data.size();
      // Sound for all but four pictures is enough. At 4 bytes per stereo sample that is 22 * 4 *
      // 48000 / 25 = 168960 bytes for DVD and 155232 at 44100 Hz for VCD.
      EXPECT_GT(pcm, size_t(kFrames - 4) * 4 * (c.type == PLEX_TYPE_VCD ? 44100 : 48000) / 25);
    }
    DeleteFileW(path);
  }
}

// Damage made to a good stream; each case must still play to its end.
struct Damage {
  const char* label;
  // Changes the bytes in place, and may change their number.
  void (*apply)(std::vector<uint8_t>* bytes);
};

void FlipBitsInSlices(std::vector<uint8_t>* b) {
  // Every 997th byte past the first 4 KiB gets a bit flipped, which hits
  // slices, headers and packet lengths alike.
  for (size_t i = 4096; i < b->size(); i += 997) (*b)[i] ^= 0x10;
}
// Puts 100 bytes of noise before some of the pack start codes, those whose position is a multiple
// of 3. The first pack is left alone, so the file still begins like a program stream. The fixed
// seed makes every run damage the file in the same way.
void GarbageBetweenPacks(std::vector<uint8_t>* b) {
  std::vector<uint8_t> out;
  uint32_t seed = 12345;
  for (size_t i = 0; i < b->size(); ++i) {
    if (i > 0 && i + 3 < b->size() && (*b)[i] == 0 && (*b)[i + 1] == 0 && (*b)[i + 2] == 1 && (*b)[i + 3] == 0xBA &&
        (i % 3) == 0) {
      for (int k = 0; k < 100; ++k) {
        seed = seed * 1103515245 + 12345;
        // The low bit makes every byte odd, so the noise holds no zeros.
        out.push_back(uint8_t(seed >> 16) | 1);  // never a start-code prefix
      }
    }
    out.push_back((*b)[i]);
  }
  b->swap(out);
}
void TruncatedPacks(std::vector<uint8_t>* b) {
  // Cut 700 bytes out of the middle of every fifth pack.
  std::vector<uint8_t> out;
  int packs = 0;
  for (size_t i = 0; i < b->size(); ++i) {
    // The counter stands after the start-code tests, so it moves only on a real pack header. The
    // last test keeps the copy and the jump inside the buffer.
    if (i + 3 < b->size() && (*b)[i] == 0 && (*b)[i + 1] == 0 && (*b)[i + 2] == 1 && (*b)[i + 3] == 0xBA &&
        ++packs % 5 == 0 && i + 1500 < b->size()) {
      out.insert(out.end(), b->begin() + i, b->begin() + i + 600);
      // Keeps bytes 0 to 599 of the stretch and goes on at 1300, so 700 are lost. The 1 is taken
      // off because the loop adds it again.
      i += 1300 - 1;
      continue;
    }
    out.push_back((*b)[i]);
  }
  b->swap(out);
}
// Keeps two thirds plus 17 bytes, an end that pays no heed to packet limits: 30000 bytes become
// 20017.
void CutShort(std::vector<uint8_t>* b) { b->resize(b->size() * 2 / 3 + 17); }

class DamagedPlayback : public ::testing::TestWithParam<Damage> {};

// Damages the stream, plays it from a temporary file, and asks for three things: both ends of
// stream arrive, more than a third of the pictures come out, and some sound does. Picture content
// is not compared, since damage may show in it.
TEST_P(DamagedPlayback, KeepsPlayingToTheEnd) {
  std::vector<uint8_t> bytes = ReadAll(PathOf("mpeg2", L".mpg"));
  const size_t frames_total = ReadAll(PathOf("mpeg2", L".yuv")).size() / (352 * 288 * 3 / 2);
  ASSERT_GT(bytes.size(), 10000u);
  GetParam().apply(&bytes);
  wchar_t dir[MAX_PATH], path[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  GetTempFileNameW(dir, L"kpd", 0, path);
  WriteAll(path, bytes);
  {
    PlaybackGraph g;
    ASSERT_EQ(g.Build(path, true, true), S_OK);
    ASSERT_TRUE(SUCCEEDED(g.Run()));
    EXPECT_TRUE(g.vsink->WaitEndOfStream(20000));
    EXPECT_TRUE(g.asink->WaitEndOfStream(20000));
    g.Stop();
    // Most pictures still come out, each of the full size.
    auto frames = g.vsink->samples();
    EXPECT_GT(frames.size(), frames_total / 3);
    // A damaged header must not change the picture size on its way to the sink: every frame stays
    // 352 * 288 * 2 = 202752 bytes.
    for (const auto& f : frames) ASSERT_EQ(f.data.size(), 352u * 288 * 2);
    EXPECT_GT(g.asink->samples().size(), 0u);
  }
  DeleteFileW(path);
}

// The label becomes part of the test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, DamagedPlayback,
                         ::testing::Values(Damage{"bit_errors", FlipBitsInSlices},
                                           Damage{"garbage_between_packs", GarbageBetweenPacks},
                                           Damage{"truncated_packs", TruncatedPacks}, Damage{"cut_short", CutShort}),
                         [](const auto& info) { return std::string(info.param.label); });

INSTANTIATE_TEST_SUITE_P(Streams, PlaybackTest, ::testing::ValuesIn(kStreams),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
