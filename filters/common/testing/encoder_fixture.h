// Shared setup of the encoder filter tests: the module loaded from the
// program folder, a filter made through its class object, a graph of the
// system with a raw source connected to the filter's input and a File Writer
// on its output.
#ifndef KIV_FILTERS_TESTING_ENCODER_FIXTURE_H
#define KIV_FILTERS_TESTING_ENCODER_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "com_testing.h"
#include "dshow/sdk.h"
#include "encoder_config.h"
#include "module_loader.h"
#include "test_filters.h"

using kiv::test::RefCount;

// Pictures with a moving pattern, so that the stream has real content.
long FillRgb24(int index, BYTE* data, long size, int width, int height);
long FillYuy2(int index, BYTE* data, long size, int width, int height);

class EncoderTest : public ::testing::Test {
 protected:
  EncoderTest(const char* module_file, const CLSID& clsid) : module(module_file), clsid_(clsid) {}
  void SetUp() override;
  void TearDown() override;

  // A raw-frame source of frames pictures of the subtype and size.
  TestPushSource* MakeSource(const GUID& subtype, int width, int height, REFERENCE_TIME frame_time, int frames,
                             bool live = false);
  // A PCM source of count samples of samples_per_buffer sample frames each,
  // a tone that moves in pitch.
  TestPushSource* MakePcmSource(int rate, int channels, int samples_per_buffer, int count, bool live = false);
  // Adds the source and the filter to the graph and connects them.
  HRESULT ConnectInput(TestPushSource* source);
  // A File Writer into path, connected to the filter's output.
  HRESULT ConnectFileWriter(const std::string& path);
  // Releases the graph (and the File Writer) and makes a new one.
  void NewGraph();
  // Runs the graph until the stream is complete; false after ms.
  bool RunToCompletion(DWORD ms = 20000);

  FilterModule module;
  IBaseFilter* filter = nullptr;
  IGraphBuilder* graph = nullptr;
  IMediaControl* control = nullptr;
  IMediaEventEx* events = nullptr;
  IBaseFilter* writer = nullptr;
  TestPushSource* source = nullptr;

 private:
  CLSID clsid_;
};

// An encoder filter's fixture with its two configuration interfaces held
// (Settings and Params, asked for as settings_iid and params_iid).
template <class Settings, class Params>
class ConfiguredEncoderTest : public EncoderTest {
 protected:
  ConfiguredEncoderTest(const char* module_file, const CLSID& clsid, const IID& settings_iid, const IID& params_iid)
      : EncoderTest(module_file, clsid), settings_iid_(settings_iid), params_iid_(params_iid) {}
  void SetUp() override {
    EncoderTest::SetUp();
    ASSERT_NE(filter, nullptr);
    ASSERT_EQ(filter->QueryInterface(settings_iid_, reinterpret_cast<void**>(&settings)), S_OK);
    ASSERT_EQ(filter->QueryInterface(params_iid_, reinterpret_cast<void**>(&params)), S_OK);
  }
  void TearDown() override {
    if (params) params->Release();
    if (settings) settings->Release();
    params = nullptr;
    settings = nullptr;
    EncoderTest::TearDown();
  }
  Settings* settings = nullptr;
  Params* params = nullptr;

 private:
  IID settings_iid_, params_iid_;
};

// Appends one line for the decoder check (check_streams.sh) to the output
// folder's list: file, codec, frames, width, height, rate (0 0 0 for audio
// streams, whose frames are counted as audio frames).
void ExpectStream(const std::string& file, const char* codec, int frames, int width, int height, const char* rate);

IPin* PinOf(IBaseFilter* f, int n);
// Where the tests write their streams (Windows path) and the same folder as
// the host sees it (for the decoder check that runs after the tests).
std::string OutputFolder();

#endif
