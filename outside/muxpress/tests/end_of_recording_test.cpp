// The end of a recording as the engine lives through it: the system encoder
// loaded from its module file, fed by push sources (pictures and sound) on
// their own streaming threads, stopped by a recorder thread while they still
// deliver, the graph released and the module freed, and then the process
// ends. Run in a child
// process (this program again), because what has to work is the process
// ending: a recording that is complete but leaves the program unable to
// exit is the fault this guards against. A hang shows as the test's time
// running out under ctest's --timeout.
#define _USE_MATH_DEFINES  // M_PI for the test material
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "codectest.h"
#include "dshow/sdk.h"
#include "encoder_config.h"
#include "module_loader.h"
#include "recording_fixture.h"
#include "test_filters.h"

namespace {

const char kChildVariable[] = "KIV_MUXPRESS_END_CHILD";

// The sources could go on far longer than the recording, which is stopped
// after kRecorded samples of each.
constexpr int kWidth = 352, kHeight = 288, kPictures = 5000;
constexpr REFERENCE_TIME kFrameTime = 400000;
constexpr int kRate = 48000, kChannels = 2, kSamplesPerBuffer = 1920, kBuffers = 5000;
constexpr int kRecorded = 50;  // 2 s

IPin* PinOf(IBaseFilter* f, int n) {
  IEnumPins* e = nullptr;
  if (FAILED(f->EnumPins(&e))) return nullptr;
  IPin* pin = nullptr;
  for (int k = 0; k <= n; ++k) {
    if (pin) pin->Release();
    pin = nullptr;
    if (e->Next(1, &pin, nullptr) != S_OK) break;
  }
  e->Release();
  return pin;
}

HRESULT Connect(IGraphBuilder* graph, IBaseFilter* from, IBaseFilter* to, int to_pin) {
  IPin* out = PinOf(from, 0);
  IPin* in = PinOf(to, to_pin);
  HRESULT hr = out && in ? graph->ConnectDirect(out, in, nullptr) : E_FAIL;
  if (out) out->Release();
  if (in) in->Release();
  return hr;
}

// The child's whole recording, on a thread of its own as the engine's
// recorder runs it.
void Record(const char* out) {
  {
    FilterModule module("Muxpress.ax");
    ASSERT_TRUE(module.loaded());
    IBaseFilter* mux = nullptr;
    ASSERT_EQ(module.Create(CLSID_BcMpegSystemEncoder, IID_IBaseFilter, reinterpret_cast<void**>(&mux)), S_OK);
    IGraphBuilder* graph = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&graph)),
              S_OK);
    auto* video = new TestPushSource(
        MakeVideoType(MEDIASUBTYPE_YUY2, kWidth, kHeight, 16, kFrameTime), kPictures, kWidth * kHeight * 2,
        kFrameTime, [](int i, BYTE* d, long n) {
          kiv::muxpress::test::FillYuy2(d, kWidth, kHeight, i, 25.0, 1.0);
          return n;
        });
    auto* audio = new TestPushSource(
        MakePcmType(kRate, kChannels), kBuffers, kSamplesPerBuffer * kChannels * 2,
        REFERENCE_TIME(kSamplesPerBuffer) * 10000000 / kRate, [](int i, BYTE* d, long n) {
          kiv::muxpress::test::FillPcm(reinterpret_cast<int16_t*>(d), kSamplesPerBuffer, kChannels,
                                       int64_t(i) * kSamplesPerBuffer, kRate, 1.0);
          return n;
        });
    video->AddRef();
    audio->AddRef();
    ASSERT_EQ(graph->AddFilter(mux, L"Muxpress"), S_OK);
    ASSERT_EQ(graph->AddFilter(video, L"pictures"), S_OK);
    ASSERT_EQ(graph->AddFilter(audio, L"sound"), S_OK);
    ASSERT_EQ(Connect(graph, video, mux, 0), S_OK);
    ASSERT_EQ(Connect(graph, audio, mux, 1), S_OK);

    IBcSystemEncoderSettings* system = nullptr;
    IFileSinkFilter* sink = nullptr;
    ASSERT_EQ(mux->QueryInterface(IID_IBcSystemEncoderSettings, reinterpret_cast<void**>(&system)), S_OK);
    ASSERT_EQ(mux->QueryInterface(IID_IFileSinkFilter, reinterpret_cast<void**>(&sink)), S_OK);
    EXPECT_EQ(system->SetMpegType(2), S_OK);
    EXPECT_EQ(system->ApplyDefaults(2), S_OK);
    std::wstring name(out, out + strlen(out));
    ASSERT_EQ(sink->SetFileName(name.c_str(), nullptr), S_OK);
    sink->Release();
    system->Release();

    IMediaControl* control = nullptr;
    ASSERT_EQ(graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)), S_OK);
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    // Stopped while the sources still deliver, as the engine stops a
    // recording whose time is up: the encoders' last frames are then made
    // on this thread, in the stop.
    video->WaitDelivered(kRecorded, INFINITE);
    audio->WaitDelivered(kRecorded, INFINITE);
    EXPECT_EQ(video->last_result(), S_OK);
    EXPECT_EQ(audio->last_result(), S_OK);
    control->Stop();
    control->Release();
    graph->Release();
    mux->Release();
    video->Release();
    audio->Release();
    EXPECT_EQ(module.CanUnloadNow(), S_OK) << "an object of the module is still alive";
  }  // the module is freed here, as the engine frees it with its graph
}

DWORD WINAPI RecorderThread(void* out) {
  const bool com = SUCCEEDED(CoInitialize(nullptr));
  Record(static_cast<const char*>(out));
  if (com) CoUninitialize();
  return 0;
}

// The process ends when the test program returns from main.
TEST(MuxpressEndOfRecordingChild, RecordsToTheEndAndReleasesEverything) {
  const char* out = getenv(kChildVariable);
  if (!out) GTEST_SKIP() << "run by MuxpressEndOfRecording in a child process";
  HANDLE thread = CreateThread(nullptr, 0, RecorderThread, const_cast<char*>(out), 0, nullptr);
  ASSERT_NE(thread, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

TEST(MuxpressEndOfRecording, TheProcessEndsAfterItsRecordingEnded) {
  const char* dir = getenv("KIV_TEST_OUT");
  ASSERT_NE(dir, nullptr) << "KIV_TEST_OUT is not set";
  std::string folder = std::string("Z:") + dir;
  for (char& c : folder)
    if (c == '/') c = '\\';
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string file = folder + "\\end_of_recording.mpeg";
  DeleteFileA(file.c_str());

  const DWORD exit_code =
      kiv::test::RunThisProgramAsChild("MuxpressEndOfRecordingChild.*", kChildVariable, file.c_str());
  EXPECT_EQ(exit_code, 0u) << "the child's recording failed or it did not end cleanly";

  // Complete: the pack stream runs to the program end code.
  const std::vector<uint8_t> data = kiv::test::ReadFile(file);
  ASSERT_GT(data.size(), 100000u) << file;
  const uint8_t pack[4] = {0, 0, 1, 0xba}, end[4] = {0, 0, 1, 0xb9};
  EXPECT_EQ(memcmp(data.data(), pack, 4), 0) << "the file starts with a pack header";
  EXPECT_EQ(memcmp(data.data() + data.size() - 4, end, 4), 0) << "the file ends with the program end code";
}

}  // namespace
