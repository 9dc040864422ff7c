// Shared setup of the Vidpress tests: the module loaded from the program
// folder, a filter made through its class object, a graph with a raw-frame
// source connected to the filter's input.
#ifndef KIV_FILTERS_VIDEO_TESTS_VIDPRESS_FIXTURE_H
#define KIV_FILTERS_VIDEO_TESTS_VIDPRESS_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "dshow/sdk.h"
#include "encoder_config.h"
#include "module_loader.h"
#include "test_filters.h"
#include "video_settings.h"

inline ULONG RefCount(IUnknown* u) {
  u->AddRef();
  return u->Release();
}

// Pictures with a moving pattern, so that the stream has real content.
long FillRgb24(int index, BYTE* data, long size, int width, int height);
long FillYuy2(int index, BYTE* data, long size, int width, int height);

class VidpressTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A raw-frame source of frames pictures of the subtype and size.
  TestPushSource* MakeSource(const GUID& subtype, int width, int height, REFERENCE_TIME frame_time, int frames,
                             bool live = false);
  // Adds the source and the filter to the graph and connects them.
  HRESULT ConnectInput(TestPushSource* source);
  // A File Writer into path, connected to the filter's output.
  HRESULT ConnectFileWriter(const std::string& path);
  // Releases the graph (and the File Writer) and makes a new one.
  void NewGraph();
  // Runs the graph until the stream is complete; false after ms.
  bool RunToCompletion(DWORD ms = 20000);

  FilterModule module{"Vidpress.ax"};
  IBaseFilter* filter = nullptr;
  IBcVideoEncoderSettings* settings = nullptr;
  IBcVideoEncoderParams* params = nullptr;
  IGraphBuilder* graph = nullptr;
  IMediaControl* control = nullptr;
  IMediaEventEx* events = nullptr;
  IBaseFilter* writer = nullptr;
  TestPushSource* source = nullptr;
};

IPin* PinOf(IBaseFilter* f, int n);
// Where the tests write their streams (Windows path) and the same folder as
// the host sees it (for the decoder check that runs after the tests).
std::string OutputFolder();

#endif
