// Colorconv from its module file and as the registered filter: packed YUV
// pictures through a running graph into a sink that takes only RGB, the
// types it refuses, and intelligent connect putting it between a YUY2
// source and the system's video renderer.
#include <string.h>

#include <control.h>

#include "com_test_util.h"
#include "converter_filter.h"
#include "module_loader.h"
#include "test_filters.h"

namespace {

constexpr int kW = 64, kH = 32;
// 64 * 32 pixels at two bytes each are 4096 bytes.
constexpr long kBytes = kW * kH * 2;
constexpr REFERENCE_TIME kFrame = 400000;

// The top half red, the bottom half white (BT.601 studio range), in the
// byte order of the subtype.
TestPushSource::Fill FillFor(bool uyvy) {
  return [uyvy](int, BYTE* d, long n) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; x += 2) {
        // 81, 90, 240 is red and 235, 128, 128 is white. Rows 0 to 15 get the first, rows 16 to 31
        // the second, so a picture stored upside down would show.
        const BYTE luma = y < kH / 2 ? 81 : 235, u = y < kH / 2 ? 90 : 128, v = y < kH / 2 ? 240 : 128;
        BYTE* p = d + (y * kW + x) * 2;
        if (uyvy) p[0] = u, p[1] = luma, p[2] = v, p[3] = luma;
        else p[0] = luma, p[1] = u, p[2] = luma, p[3] = v;
      }
    // Reports one picture's bytes even if the allocator gave a larger buffer.
    return n < kBytes ? n : kBytes;
  };
}

bool IsRgb(const CMediaType& mt, const GUID& subtype) {
  return IsEqualGUID(*mt.Type(), MEDIATYPE_Video) && IsEqualGUID(*mt.Subtype(), subtype);
}

// Blue, green, red of the picture's pixel (x, y) in a bottom-up DIB.
const BYTE* PixelOf(const BYTE* bits, int bpp, int x, int y) {
  // Rows are padded to four bytes; at 64 pixels both formats fit exactly, with 192 bytes for RGB24
  // and 256 for RGB32.
  const int stride = (kW * bpp + 3) & ~3;
  // Picture row 3 lies in memory row 28, so at 4 bytes a pixel (5, 3) is at 28 * 256 + 20 = 7188.
  return bits + (kH - 1 - y) * stride + x * bpp;
}

// Samples one pixel well inside each half. The converter's fixed-point result for this red is 0,
// 0, 254 in blue, green, red order; the limits leave a little room for another renderer's
// rounding.
void ExpectRedOverWhite(const BYTE* bits, int bpp) {
  const BYTE* red = PixelOf(bits, bpp, 5, 3);
  EXPECT_LE(red[0], 2);
  EXPECT_LE(red[1], 2);
  EXPECT_GE(red[2], 252);
  const BYTE* white = PixelOf(bits, bpp, 60, kH - 2);
  for (int i = 0; i < 3; ++i) EXPECT_GE(white[i], 253) << "channel " << i;
}

class ColorconvTest : public ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    ASSERT_TRUE(module.loaded());
    ASSERT_EQ(module.Create(CLSID_KivColourConverter, IID_IBaseFilter, reinterpret_cast<void**>(&filter)), S_OK);
  }
  void TearDown() override {
    if (filter) filter->Release();
    ComTest::TearDown();
  }
  FilterModule module{"Colorconv.ax"};
  IBaseFilter* filter = nullptr;
};

TEST_F(ColorconvTest, ConvertsPackedYuvForAnRgbSink) {
  const struct Row {
    const char* label;
    bool uyvy;
    const GUID* rgb;
    int bpp;
  } rows[] = {{"YUY2 to RGB32", false, &MEDIASUBTYPE_RGB32, 4},
              {"YUY2 to RGB24", false, &MEDIASUBTYPE_RGB24, 3},
              {"UYVY to RGB32", true, &MEDIASUBTYPE_RGB32, 4}};
  // Each row gets its own graph and converter, so no connection or format carries over from the
  // row before.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    Graph graph;
    ASSERT_EQ(graph.Create(), S_OK);
    IBaseFilter* conv = nullptr;
    ASSERT_EQ(module.Create(CLSID_KivColourConverter, IID_IBaseFilter, reinterpret_cast<void**>(&conv)), S_OK);
    auto* source = new TestPushSource(MakeVideoType(r.uyvy ? MEDIASUBTYPE_UYVY : MEDIASUBTYPE_YUY2, kW, kH, 16, kFrame),
                                      4, kBytes, kFrame, FillFor(r.uyvy));
    // Held by the test so that the object outlives the graph; the same goes for the sink, whose
    // samples are read after the run.
    source->AddRef();
    const GUID rgb = *r.rgb;
    // Accepts a single RGB subtype, so the connection can't settle on another. The GUID is
    // captured by value.
    auto* sink = new TestSink([rgb](const CMediaType& mt) { return IsRgb(mt, rgb); });
    sink->AddRef();
    ASSERT_EQ(graph.Add(source, L"source"), S_OK);
    ASSERT_EQ(graph.Add(conv, L"converter"), S_OK);
    ASSERT_EQ(graph.Add(sink, L"sink"), S_OK);
    IPin* pins[4] = {PinOf(source, 0), PinOf(conv, 0), PinOf(conv, 1), PinOf(sink, 0)};
    // The input is connected first because the converter derives its output type from it.
    EXPECT_EQ(graph.Connect(pins[0], pins[1]), S_OK);
    // RGB24 is taken when asked for; RGB32 is what the converter offers.
    CMediaType asked = MakeVideoType(rgb, kW, kH, r.bpp * 8, kFrame);
    // Null leaves the choice to the pins, which works for RGB32; RGB24 is not enumerated and has
    // to be named.
    EXPECT_EQ(graph.Connect(pins[2], pins[3], r.bpp == 3 ? &asked : nullptr), S_OK);
    AM_MEDIA_TYPE mt = {};
    ASSERT_EQ(pins[3]->ConnectionMediaType(&mt), S_OK);
    const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
    EXPECT_EQ(vih->bmiHeader.biWidth, kW);
    EXPECT_EQ(vih->bmiHeader.biHeight, kH) << "a bottom-up DIB";
    EXPECT_EQ(vih->AvgTimePerFrame, kFrame);
    FreeMediaType(mt);
    for (IPin* p : pins) p->Release();
    ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
    ASSERT_TRUE(sink->WaitEndOfStream(5000));
    graph.control->Stop();
    const auto s = sink->samples();
    ASSERT_EQ(s.size(), 4u);
    // 192 * 32 = 6144 bytes for RGB24 and 256 * 32 = 8192 for RGB32.
    ASSERT_EQ(s.back().data.size(), size_t(((kW * r.bpp + 3) & ~3) * kH));
    // The fourth sample starts after three durations, at 1200000.
    EXPECT_EQ(s.back().start, 3 * kFrame) << "times pass through";
    ExpectRedOverWhite(s.back().data.data(), r.bpp);
    // The graph goes before the test's references to its filters. A new one is built in its place
    // because the destructor runs again at the end of the loop body.
    graph.~Graph();
    new (&graph) Graph();
    sink->Release();
    source->Release();
    conv->Release();
  }
}

TEST_F(ColorconvTest, RefusesWhatItCannotConvert) {
  IPin* in = PinOf(filter, 0);
  // Each row breaks one condition: another YUV layout, RGB as input, a width of 65, a width above
  // 4096, and a type that isn't video.
  const struct Row {
    const char* label;
    CMediaType mt;
  } rows[] = {{"YV12", MakeVideoType(MEDIASUBTYPE_YV12, kW, kH, 12, kFrame)},
              {"RGB32 in", MakeVideoType(MEDIASUBTYPE_RGB32, kW, kH, 32, kFrame)},
              {"odd width", MakeVideoType(MEDIASUBTYPE_YUY2, kW + 1, kH, 16, kFrame)},
              {"too wide", MakeVideoType(MEDIASUBTYPE_YUY2, 8192, kH, 16, kFrame)},
              {"audio", MakePcmType(48000, 2)}};
  for (const Row& r : rows) EXPECT_NE(in->QueryAccept(&r.mt), S_OK) << r.label;
  const CMediaType yuy2 = MakeVideoType(MEDIASUBTYPE_YUY2, kW, kH, 16, kFrame);
  EXPECT_EQ(in->QueryAccept(&yuy2), S_OK);
  IPin* out = PinOf(filter, 1);
  IEnumMediaTypes* types = nullptr;
  ASSERT_EQ(out->EnumMediaTypes(&types), S_OK);
  AM_MEDIA_TYPE* mt = nullptr;
  EXPECT_NE(types->Next(1, &mt, nullptr), S_OK) << "no output type while the input is unconnected";
  types->Release();
  out->Release();
  in->Release();
}

// What the capture graph's preview needs: rendering a YUY2 pin reaches the
// system's video renderer, which draws only RGB, through the registered
// converter; the renderer's current picture is the source's.
TEST_F(ColorconvTest, RenderingYuy2ReachesTheVideoRendererThroughIt) {
  Graph graph;
  ASSERT_EQ(graph.Create(), S_OK);
  auto* source = new TestPushSource(MakeVideoType(MEDIASUBTYPE_YUY2, kW, kH, 16, kFrame), 50, kBytes, kFrame,
                                    FillFor(false));
  source->AddRef();
  ASSERT_EQ(graph.Add(source, L"source"), S_OK);
  IPin* out = PinOf(source, 0);
  // Render looks for filters among those registered on the system, so this test needs the
  // converter registered, not just its module file at hand.
  ASSERT_EQ(graph.builder->Render(out), S_OK);
  IPin* peer = nullptr;
  ASSERT_EQ(out->ConnectedTo(&peer), S_OK);
  PIN_INFO info = {};
  ASSERT_EQ(peer->QueryPinInfo(&info), S_OK);
  CLSID clsid = {};
  info.pFilter->GetClassID(&clsid);
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_KivColourConverter)) << "the converter follows the source";
  // QueryPinInfo adds a reference to the filter it returns, which the caller must release.
  info.pFilter->Release();
  peer->Release();
  out->Release();

  IBasicVideo* video = nullptr;
  ASSERT_EQ(graph.builder->QueryInterface(IID_IBasicVideo, reinterpret_cast<void**>(&video)), S_OK);
  // Pausing lets the renderer receive and hold a first picture. The change may finish later, so
  // GetState waits up to five seconds for it.
  ASSERT_TRUE(SUCCEEDED(graph.control->Pause()));
  OAFilterState state = 0;
  graph.control->GetState(5000, &state);
  EXPECT_EQ(state, State_Paused);
  // Room for the header and the picture at 32 bits.
  long size = long(sizeof(BITMAPINFOHEADER) + kW * kH * 4);
  // 40 bytes of header and 8192 of pixels, held as long values so that the header read through the
  // cast below is aligned.
  std::vector<long> image(size / 4);
  ASSERT_EQ(video->GetCurrentImage(&size, image.data()), S_OK);
  const auto* bih = reinterpret_cast<const BITMAPINFOHEADER*>(image.data());
  EXPECT_EQ(bih->biWidth, kW);
  EXPECT_EQ(bih->biHeight, kH);
  // Asserted, not just expected, because the pixel check below steps four bytes a pixel.
  ASSERT_EQ(bih->biBitCount, 32);
  // The pixels follow the header, whose own biSize gives its length.
  ExpectRedOverWhite(reinterpret_cast<const BYTE*>(bih) + bih->biSize, 4);
  graph.control->Stop();
  video->Release();
  graph.~Graph();
  new (&graph) Graph();
  source->Release();
}

}  // namespace
