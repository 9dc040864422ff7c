// Spotsieve in the advertisement scan's graph, built as the engine builds
// it (asynchronous reader -> splitter -> video decoder giving YUY2 ->
// detector -> Null Renderer, splitter -> audio decoder -> detector -> Null
// Renderer, no clock), over recordings of the test card's stations made by
// the system encoder with its index files: KIV ONE's block (20.48 s to
// 35.48 s) is marked within one second before EC_COMPLETE, KIV TWO gets no
// mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com_testing.h"
#include "module_loader.h"
#include "outside_filters.h"
#include "station_recording.h"

static const CLSID kNullRendererClsid = {0xC1F400A4, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};

namespace {


// GetTempPathA ends the directory with a backslash, so the stem can be appended directly.
std::string TempName(const char* stem) {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  return std::string(dir) + stem;
}

using kiv::muxpress::test::RecordStation;

// Owns one COM reference and releases it at the end of the scope. Do not copy one: both copies
// would release the same reference.
template <class T>
struct Ref {
  T* p = nullptr;
  ~Ref() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
  // For calls that return an interface through a pointer. Use it only while p is null, since an
  // interface already held would be overwritten without a Release.
  void** Out() { return reinterpret_cast<void**>(&p); }
};

class ScanGraph : public kiv::test::MtaComTest {
 protected:

  // Builds and runs the scan of path; the marks, and whether all came
  // before EC_COMPLETE.
  void Scan(const std::string& path, std::vector<std::pair<LONG, LONG>>* marks, bool* before_complete) {
    // Declared first and so destroyed last: the filters and the builder below give up their
    // references before the graph does.
    Ref<IGraphBuilder> graph;
    Ref<ICaptureGraphBuilder2> builder;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, graph.Out()), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                               builder.Out()),
              S_OK);
    ASSERT_EQ(builder->SetFiltergraph(graph.p), S_OK);
    Ref<IBaseFilter> detector, null_audio, null_video, reader, splitter, vdec, adec;
    // One detector instance serves both branches: the video and the audio chain are each rendered
    // through it further down, so it sees pictures and sound of the same recording.
    ASSERT_EQ(spotsieve.Create(CLSID_BcAdDetector, IID_IBaseFilter, detector.Out()), S_OK);
    ASSERT_EQ(graph->AddFilter(detector.p, nullptr), S_OK);
    for (auto* r : {&null_audio, &null_video}) {
      ASSERT_EQ(CoCreateInstance(kNullRendererClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, r->Out()), S_OK);
      ASSERT_EQ(graph->AddFilter(r->p, nullptr), S_OK);
    }
    ASSERT_EQ(audfetch.Create(CLSID_BcAsyncReader, IID_IBaseFilter, reader.Out()), S_OK);
    ASSERT_EQ(splitpress.Create(CLSID_BcMpegSplitter, IID_IBaseFilter, splitter.Out()), S_OK);
    ASSERT_EQ(decodra.Create(CLSID_BcMpegVideoDecoder, IID_IBaseFilter, vdec.Out()), S_OK);
    ASSERT_EQ(decodra.Create(CLSID_BcMpegAudioDecoder, IID_IBaseFilter, adec.Out()), S_OK);
    for (IBaseFilter* f : {reader.p, splitter.p, vdec.p, adec.p}) ASSERT_EQ(graph->AddFilter(f, nullptr), S_OK);
    Ref<IFileSourceFilter> source;
    ASSERT_EQ(reader->QueryInterface(IID_IFileSourceFilter, source.Out()), S_OK);
    // Widens character by character, which holds for plain ASCII paths.
    const std::wstring wide(path.begin(), path.end());
    ASSERT_EQ(source->Load(wide.c_str(), nullptr), S_OK);
    // The recording's index files, handed over as the playback graph does.
    Ref<IBcSplitterParams> sp;
    ASSERT_EQ(splitter->QueryInterface(IID_IBcSplitterParams, sp.Out()), S_OK);
    // Cuts the five characters of ".mpeg", so path must end in exactly that: kivone.mpeg gives
    // kivone.adx and kivone.vdx.
    const std::string adx = path.substr(0, path.size() - 5) + ".adx", vdx = path.substr(0, path.size() - 5) + ".vdx";
    EXPECT_EQ(sp->SetParam(BC_SPLITTER_AUDIO_INDEX, reinterpret_cast<LONG_PTR>(adx.c_str())), S_OK);
    EXPECT_EQ(sp->SetParam(BC_SPLITTER_VIDEO_INDEX, reinterpret_cast<LONG_PTR>(vdx.c_str())), S_OK);
    ASSERT_EQ(builder->RenderStream(nullptr, nullptr, reader.p, nullptr, splitter.p), S_OK);
    ASSERT_EQ(builder->RenderStream(nullptr, &MEDIATYPE_Video, splitter.p, nullptr, vdec.p), S_OK);
    Ref<IBcVideoDecoderFormats> formats;
    ASSERT_EQ(vdec->QueryInterface(IID_IBcVideoDecoderFormats, formats.Out()), S_OK);
    DWORD fourcc = 0;
    // Leaves YUY2 as the only enabled output format. It has to happen before the decoder's output
    // is connected below, because the connection is where the format is agreed.
    for (LONG i = 0; formats->GetFormat(i, &fourcc) == S_OK; ++i)
      formats->EnableFormat(fourcc, fourcc == MAKEFOURCC('Y', 'U', 'Y', '2') ? 1 : 0);
    ASSERT_EQ(builder->RenderStream(nullptr, &MEDIATYPE_Video, vdec.p, detector.p, null_video.p), S_OK);
    ASSERT_EQ(builder->RenderStream(nullptr, &MEDIATYPE_Audio, splitter.p, nullptr, adec.p), S_OK);
    ASSERT_EQ(builder->RenderStream(nullptr, &MEDIATYPE_Audio, adec.p, detector.p, null_audio.p), S_OK);
    Ref<IMediaFilter> mf;
    ASSERT_EQ(graph->QueryInterface(IID_IMediaFilter, mf.Out()), S_OK);
    // Without a clock the renderers do not wait for the time stamps, so the 40 s recording runs as
    // fast as it can be decoded.
    mf->SetSyncSource(nullptr);
    Ref<IMediaControl> control;
    Ref<IMediaEvent> events;
    ASSERT_EQ(graph->QueryInterface(IID_IMediaControl, control.Out()), S_OK);
    ASSERT_EQ(graph->QueryInterface(IID_IMediaEvent, events.Out()), S_OK);
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    bool complete = false;
    *before_complete = true;
    const DWORD start = GetTickCount();
    // The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 it
    // gives 512 ms.
    while (!complete && GetTickCount() - start < 60000) {
      long code;
      LONG_PTR p1, p2;
      // On a timeout there is no event, so code and its parameters must be neither read nor freed.
      if (events->GetEvent(&code, &p1, &p2, 100) != S_OK) continue;
      if (code == BC_EC_ADVERTISEMENT) marks->push_back({LONG(p1), LONG(p2)});
      complete = code == EC_COMPLETE;
      events->FreeEventParams(code, p1, p2);
    }
    EXPECT_TRUE(complete) << "the scan did not complete";
    control->Stop();
    long code;
    LONG_PTR p1, p2;
    // The loop above stops at EC_COMPLETE, so an advertisement event still in the queue came after
    // it. The zero timeout ends the drain as soon as the queue is empty.
    while (events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
      if (code == BC_EC_ADVERTISEMENT) *before_complete = false;
      events->FreeEventParams(code, p1, p2);
    }
  }

  // Members of the fixture outlive the locals of Scan, so every filter reference is released
  // before its module object goes.
  FilterModule spotsieve{"Spotsieve.ax"}, audfetch{"Audfetch.ax"}, splitpress{"Splitpress.ax"}, decodra{"Decodra.ax"};
};

TEST_F(ScanGraph, MarksKivOnesBlockAndNothingOnKivTwo) {
  const struct {
    const char* label;
    uint32_t hz;
    size_t marks;
  } rows[] = {{"kivone", 175250000, 1}, {"kivtwo", 203250000, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    const std::string path = TempName(r.label) + ".mpeg";
    std::string why;
    ASSERT_TRUE(RecordStation(r.hz, 40, path, &why)) << why;
    std::vector<std::pair<LONG, LONG>> marks;
    bool before_complete = false;
    // A failed ASSERT inside Scan returns from Scan only and the test goes on. With
    // before_complete starting as false and marks empty, an early return still fails for KIV ONE.
    Scan(path, &marks, &before_complete);
    ASSERT_EQ(marks.size(), r.marks);
    if (r.marks) {
      // At 25 pictures a second the block covers frames 512 to 886. The second number is the last
      // frame inside the block, hence the + 1: 887 / 25 = 35.48.
      EXPECT_NEAR(marks[0].first / 25.0, 20.48, 1.0) << marks[0].first;
      EXPECT_NEAR((marks[0].second + 1) / 25.0, 35.48, 1.0) << marks[0].second;
      EXPECT_TRUE(before_complete);
    }
    for (const char* ext : {".mpeg", ".vdx", ".adx"}) DeleteFileA((path.substr(0, path.size() - 5) + ext).c_str());
  }
}

}  // namespace
