/*
 * Builds and runs the DirectShow graphs of the encoder tests and makes their synthetic pictures
 * and sound. SetUp creates the filter and a graph; a test then makes a source, connects it to the
 * input, connects a File Writer to the output and runs until completion. NewGraph swaps the graph
 * but keeps the filter, so one instance can go through several graphs. ExpectStream notes what a
 * written file should hold.
 */
#include "encoder_fixture.h"

#include <math.h>
#include <stdio.h>

#include <stdlib.h>

// Returns the pin at zero-based position n with a reference that the caller must release. Position
// 1 skips one pin and takes the second; a position past the end gives null, because Next then
// finds nothing.
IPin* PinOf(IBaseFilter* f, int n) {
  IEnumPins* e = nullptr;
  if (FAILED(f->EnumPins(&e))) return nullptr;
  IPin* pin = nullptr;
  e->Skip(static_cast<ULONG>(n));
  if (e->Next(1, &pin, nullptr) != S_OK) pin = nullptr;
  e->Release();
  return pin;
}

namespace {

// Connects pin from_pin of from straight to the first pin of to in graph.
HRESULT ConnectFirstInput(IGraphBuilder* graph, IBaseFilter* from, int from_pin, IBaseFilter* to) {
  IPin* out = PinOf(from, from_pin);
  IPin* in = PinOf(to, 0);
  HRESULT hr = out && in ? graph->ConnectDirect(out, in, nullptr) : E_FAIL;
  // These are only the references from PinOf; the filters go on owning their pins, so a connection
  // made above stays.
  if (out) out->Release();
  if (in) in->Release();
  return hr;
}

}  // namespace

// Turns the host path into a Windows path on drive Z: with a closing backslash, so a file name can
// be appended directly: /tmp becomes Z:\tmp\.
std::string OutputFolder() {
  const char* dir = getenv("KIV_TEST_OUT");
  std::string path = std::string("Z:") + (dir ? dir : "/tmp");
  for (char& c : path)
    if (c == '/') c = '\\';
  if (path.back() != '\\') path += '\\';
  // The result is ignored because the folder usually exists already.
  CreateDirectoryA(path.c_str(), nullptr);
  return path;
}

long FillRgb24(int index, BYTE* data, long size, int width, int height) {
  long need = static_cast<long>(width) * height * 3;
  // A buffer that is too small is left unwritten and reported as 0 bytes.
  if (size < need) return 0;
  for (int y = 0; y < height; ++y) {
    BYTE* line = data + static_cast<long>(y) * width * 3;
    for (int x = 0; x < width; ++x) {
      // A checkerboard of 16-pixel squares that moves left by 4 pixels per picture. At x = 0, y =
      // 0, picture 0 gives 0 and the dark value 30; picture 4 gives 16 / 16 = 1 and the bright
      // value 220. The pattern repeats after 8 pictures.
      int v = ((x + index * 4) / 16 + y / 16) & 1 ? 220 : 30;
      // RGB24 stores blue, green, red: the squares are in blue, with a horizontal ramp in green
      // and a vertical one in red.
      line[x * 3 + 0] = static_cast<BYTE>(v);
      line[x * 3 + 1] = static_cast<BYTE>((x * 255) / width);
      line[x * 3 + 2] = static_cast<BYTE>((y * 255) / height);
    }
  }
  return need;
}

long FillYuy2(int index, BYTE* data, long size, int width, int height) {
  long need = static_cast<long>(width) * height * 2;
  if (size < need) return 0;
  for (int y = 0; y < height; ++y) {
    BYTE* line = data + static_cast<long>(y) * width * 2;
    // Each step writes four bytes, Y U Y V, for two pixels that share their colour, so the width
    // must be even.
    for (int x = 0; x < width; x += 2) {
      int v = ((x + index * 4) / 16 + y / 16) & 1 ? 200 : 40;
      line[x * 2 + 0] = static_cast<BYTE>(v);
      line[x * 2 + 1] = static_cast<BYTE>(128 + (x * 64) / width);
      line[x * 2 + 2] = static_cast<BYTE>(v);
      line[x * 2 + 3] = static_cast<BYTE>(128 - (y * 64) / height);
    }
  }
  return need;
}

void EncoderTest::SetUp() {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
  ASSERT_TRUE(module.loaded());
  ASSERT_EQ(module.Create(clsid_, IID_IBaseFilter, reinterpret_cast<void**>(&filter)), S_OK);
  NewGraph();
}

// Stops the graph before letting it go, then clears the pointers before the assertions, so that a
// failure here leaves TearDown nothing stale to release. The source is not released: a test that
// wants another must release the old one itself.
void EncoderTest::NewGraph() {
  if (control) {
    control->Stop();
    control->Release();
  }
  if (events) events->Release();
  if (graph) graph->Release();
  if (writer) writer->Release();
  control = nullptr;
  events = nullptr;
  graph = nullptr;
  writer = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                             reinterpret_cast<void**>(&graph)),
            S_OK);
  ASSERT_EQ(graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)), S_OK);
  ASSERT_EQ(graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&events)), S_OK);
}

void EncoderTest::TearDown() {
  if (control) {
    control->Stop();
    control->Release();
  }
  if (events) events->Release();
  if (graph) graph->Release();
  if (writer) writer->Release();
  if (source) source->Release();
  // The filter goes last, after the graph and all else that may refer to it, so a count other than
  // 0 here shows a leaked reference.
  if (filter) { EXPECT_EQ(filter->Release(), 0u); }
  CoUninitialize();
}

TestPushSource* EncoderTest::MakeSource(const GUID& subtype, int width, int height, REFERENCE_TIME frame_time,
                                         int frames, bool live) {
  // Any subtype other than RGB24 is treated as 16-bit YUY2. A 352 x 288 picture then takes 352 *
  // 288 * 16 / 8 = 202752 bytes.
  int bits = IsEqualGUID(subtype, MEDIASUBTYPE_RGB24) ? 24 : 16;
  long size = static_cast<long>(width) * height * bits / 8;
  TestPushSource::Fill fill;
  if (bits == 24)
    fill = [width, height](int i, BYTE* d, long n) { return FillRgb24(i, d, n, width, height); };
  else
    fill = [width, height](int i, BYTE* d, long n) { return FillYuy2(i, d, n, width, height); };
  auto* s = new TestPushSource(MakeVideoType(subtype, width, height, bits, frame_time), frames, size, frame_time,
                               fill, live);
  // The caller receives this reference; TearDown releases it only if the test stores the pointer
  // in source.
  s->AddRef();
  return s;
}

HRESULT EncoderTest::ConnectInput(TestPushSource* s) {
  HRESULT hr = graph->AddFilter(s, L"source");
  if (FAILED(hr)) return hr;
  hr = graph->AddFilter(filter, L"encoder");
  if (FAILED(hr)) return hr;
  return ConnectFirstInput(graph, s, 0, filter);
}

HRESULT EncoderTest::ConnectFileWriter(const std::string& path) {
  HRESULT hr = CoCreateInstance(CLSID_FileWriter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                reinterpret_cast<void**>(&writer));
  if (FAILED(hr)) return hr;
  IFileSinkFilter* sink = nullptr;
  hr = writer->QueryInterface(IID_IFileSinkFilter, reinterpret_cast<void**>(&sink));
  if (FAILED(hr)) return hr;
  // Removes an earlier run's file, so that a test cannot pass on old output. That there may be
  // none is no error.
  DeleteFileA(path.c_str());
  wchar_t wide[MAX_PATH];
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
  hr = sink->SetFileName(wide, nullptr);
  sink->Release();
  if (FAILED(hr)) return hr;
  hr = graph->AddFilter(writer, L"File Writer");
  if (FAILED(hr)) return hr;
  // Pin 1 of the encoder is its output, after the input at position 0.
  return ConnectFirstInput(graph, filter, 1, writer);
}

bool EncoderTest::RunToCompletion(DWORD ms) {
  if (FAILED(control->Run())) return false;
  IMediaEvent* ev = events;
  LONG code = 0;
  HRESULT hr = ev->WaitForCompletion(static_cast<long>(ms), &code);
  control->Stop();
  // Both checks are needed: the wait fails on a timeout, but it succeeds with another code when
  // the graph ends by an error or a user abort.
  return hr == S_OK && code == EC_COMPLETE;
}

TestPushSource* EncoderTest::MakePcmSource(int rate, int channels, int samples_per_buffer, int count, bool live) {
  const long size = static_cast<long>(samples_per_buffer) * channels * 2;
  TestPushSource::Fill fill = [=](int index, BYTE* data, long n) {
    auto* pcm = reinterpret_cast<short*>(data);
    long frames = n / (channels * 2);
    for (long i = 0; i < frames; ++i) {
      // Time counts from the start of the stream, not of the buffer, so the tone runs on without a
      // jump from one buffer to the next.
      double t = static_cast<double>(index * samples_per_buffer + i) / rate;
      double tone = sin(2 * 3.14159265358979 * (440.0 + 200.0 * sin(t)) * t);
      // The first channel peaks at 8000, the others at half that, so the channels can be told
      // apart.
      for (int c = 0; c < channels; ++c) pcm[i * channels + c] = static_cast<short>(8000 * tone * (c ? 0.5 : 1));
    }
    return frames * channels * 2;
  };
  // In units of 100 ns: 1152 sample frames at 48000 Hz last 240000 units, or 24 ms.
  const REFERENCE_TIME duration = static_cast<REFERENCE_TIME>(samples_per_buffer) * 10000000 / rate;
  auto* s = new TestPushSource(MakePcmType(rate, channels), count, size, duration, fill, live);
  s->AddRef();
  return s;
}

void ExpectStream(const std::string& file, const char* codec, int frames, int width, int height, const char* rate) {
  std::string list = OutputFolder() + "expected_streams.txt";
  // Opened for appending, so tests add to one list; lines of earlier runs stay until the file is
  // removed.
  FILE* f = fopen(list.c_str(), "a");
  ASSERT_NE(f, nullptr);
  fprintf(f, "%s %s %d %d %d %s\n", file.c_str(), codec, frames, width, height, rate);
  fclose(f);
}
