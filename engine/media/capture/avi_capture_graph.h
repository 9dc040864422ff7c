// AviCaptureGraph: the capture graph the recorder makes. It supplies the
// output that CaptureGraph leaves open, chosen by the preset's compression
// type: MPEG through the system encoder (Muxpress, from its module beside
// the host program), which encodes, multiplexes and writes "<name>.mpeg"
// itself; AVI through the preset's video compressor ("AVI Codec"), the AVI
// Mux and the File Writer into "<name>.avi". Before every recording run the
// encoder gets the preset's settings, the segment parameters and the
// sharpness rule. Without a preset the graph has no output filters.
#ifndef KIV_ENGINE_MEDIA_CAPTURE_AVI_CAPTURE_GRAPH_H
#define KIV_ENGINE_MEDIA_CAPTURE_AVI_CAPTURE_GRAPH_H

#include "capture_graph.h"

namespace kiv {

class AviCaptureGraph : public CaptureGraph {
 public:
  AviCaptureGraph() = default;
  ~AviCaptureGraph() override;

  // A CLSID of the filter-module table comes from its module file in the
  // host program's folder; every other one through COM.
  HRESULT CreateFilter(REFCLSID clsid, IBaseFilter** filter, const char* module_path, HMODULE* module) override;
  // Preset settings; for MPEG the segment size (parameter 33), segmenting
  // (32) and new-file events (64); then the sharpness rule. The first
  // refusal ends it and is returned. S_OK at once without an encoder.
  HRESULT BeforeRun() override;
  HRESULT ReleaseGraph() override;
  // Bytes written: the encoder's status (MPEG) or the AVI Mux's position.
  // E_POINTER, E_UNEXPECTED without a preset.
  HRESULT GetBytePosition(LONGLONG* position) override;
  IBaseFilter* GetEncoderFilter() override { return encoder_filter_; }
  IBaseFilter* GetMultiplexerFilter() override;
  IBaseFilter* GetSinkFilter() override;
  // The path with ".avi" or ".mpeg" for its extension.
  HRESULT SetSinkFileName(const std::string& path) override;
  HRESULT CreateSink() override;

  bool IsAviOutput();

 private:
  void ApplySharpnessRule();
  // The first free output pin of from straight to the first free input of to.

  IBaseFilter* encoder_filter_ = nullptr;
  IBaseFilter* avi_mux_ = nullptr;
};

}  // namespace kiv

#endif
