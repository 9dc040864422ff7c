// A playback graph for the tests: the asynchronous reader, the splitter and
// the two decoders, made from their module files without registration, in
// the system's filter graph manager, with recording sinks after the decoders.
#ifndef KIV_DECODRA_TESTS_PLAYBACK_GRAPH_H
#define KIV_DECODRA_TESTS_PLAYBACK_GRAPH_H

#include <windows.h>
#include <strmif.h>
#include <control.h>

#include <string>
#include <vector>

#include "test_filters.h"

// The folder of the streams that make_streams.cmake made (a Windows path).
std::wstring StreamFolder();
std::vector<uint8_t> ReadAll(const std::wstring& path);
void WriteAll(const std::wstring& path, const std::vector<uint8_t>& bytes);

// PSNR (dB) of a YUY2 picture against a 4:2:0 reference of the same size;
// chroma is compared on the even rows.
double PsnrYuy2(const uint8_t* yuy2, const uint8_t* ref420, int width, int height);

class PlaybackGraph {
 public:
  PlaybackGraph();
  ~PlaybackGraph();
  // Builds reader -> splitter -> decoders -> sinks for the file. live sets
  // the reader's and the splitter's live mode. S_OK or the first failure.
  HRESULT Build(const std::wstring& path, bool video, bool audio, bool live = false);
  HRESULT Run();
  HRESULT Pause();
  HRESULT Stop();

  IPin* Pin(IBaseFilter* f, PIN_DIRECTION dir, int index);  // with a reference, or null
  IMediaSeeking* VideoSeeking();                             // the video decoder output's, with a reference

  IGraphBuilder* graph = nullptr;
  IMediaControl* control = nullptr;
  IBaseFilter *reader = nullptr, *splitter = nullptr, *vdec = nullptr, *adec = nullptr;
  TestSink *vsink = nullptr, *asink = nullptr;

 private:
  IBaseFilter* Create(HMODULE module, REFCLSID clsid);
  HRESULT Connect(IBaseFilter* from, int out_index, IBaseFilter* to);
  HMODULE audfetch_ = nullptr, splitpress_ = nullptr, decodra_ = nullptr;
};

#endif
