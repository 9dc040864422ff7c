/*
 * Records a capture in one of two forms chosen by the preset: an encoder followed by the AVI mux,
 * or one system encoder that multiplexes and writes by itself. CreateSink adds the filters,
 * BeforeRun gives them their settings just before each run, and ReleaseGraph drops them. Both
 * forms share encoder_filter_, while avi_mux_ is filled only for AVI, so the preset must be in
 * place before CreateSink and keep its type while the filters exist.
 */
#include "avi_capture_graph.h"

#include <uuids.h>

#include "avimux_ids.h"
#include "dshow_utils.h"
#include "encoder_config.h"
#include "engine/library/presets/mpeg_preset.h"
#include "filter_factory.h"
#include "path_utils.h"

namespace kiv {

namespace {

// The largest segment the system encoder takes, in MiB.
constexpr LONGLONG kMaxSegmentMiB = 4000;
// The sharpness the 525-line standards are recorded with.
constexpr long kSharpness525 = -5;

}  // namespace

AviCaptureGraph::~AviCaptureGraph() {
  // Called here while virtual calls still reach this class's overrides; in a base destructor they
  // no longer would.
  ShutDown();
  ReleaseRef(encoder_filter_);
  ReleaseRef(avi_mux_);
}

bool AviCaptureGraph::IsAviOutput() { return preset() && preset()->GetCompressionType() == kPresetTypeAvi; }

HRESULT AviCaptureGraph::CreateFilter(REFCLSID clsid, IBaseFilter** filter, const char* module_path, HMODULE* module) {
  // Declared outside the branch because module_path may point into it until the base call returns.
  std::string path;
  if (!module_path) {
    path = FilterModulePath(clsid);
    if (!path.empty()) module_path = path.c_str();
  }
  return GraphBase::CreateFilter(clsid, filter, module_path, module);
}

IBaseFilter* AviCaptureGraph::GetMultiplexerFilter() {
  if (!preset()) return nullptr;
  return IsAviOutput() ? avi_mux_ : encoder_filter_;
}

IBaseFilter* AviCaptureGraph::GetSinkFilter() {
  if (!preset()) return nullptr;
  return IsAviOutput() ? avi_mux_ : encoder_filter_;
}

HRESULT AviCaptureGraph::SetSinkFileName(const std::string& path) {
  std::string name = path;
  // The extension follows the preset, whatever the caller gave, so the name matches the format
  // written.
  if (preset()) name = ReplaceExtension(path, IsAviOutput() ? ".avi" : ".mpeg");
  return CaptureGraph::SetSinkFileName(name);
}

HRESULT AviCaptureGraph::CreateSink() {
  if (!preset()) return S_OK;
  if (IsAviOutput()) {
    // Checked before any filter is created, so this refusal leaves nothing to undo.
    if (file_name().empty()) return E_INVALIDARG;
    // Only the customisable preset serves AVI.
    auto* avi = dynamic_cast<MpegPreset*>(preset());
    if (!avi) return E_UNEXPECTED;
    HRESULT hr = avi->CreateEncoder(&encoder_filter_);
    if (FAILED(hr)) return hr;
    if (FAILED(hr = graph_builder()->AddFilter(encoder_filter_, L"AVI Codec"))) {
      ReleaseRef(encoder_filter_);
      return hr;
    }
    // The AVI mux writes its own file: its header and index are written in
    // place when it stops.
    if (FAILED(hr = AddFilter(CLSID_KivAviMux, &avi_mux_, nullptr))) {
      ReleaseRef(encoder_filter_);
      return hr;
    }
    return SetSinkFileName(file_name());
  }
  HRESULT hr = AddFilter(CLSID_BcMpegSystemEncoder, &encoder_filter_, nullptr);
  if (SUCCEEDED(hr)) hr = preset()->Apply(encoder_filter_, GetTvStandard());
  SetSinkFileName(file_name());
  return hr;
}

HRESULT AviCaptureGraph::BeforeRun() {
  if (!encoder_filter_) return S_OK;
  HRESULT hr = CaptureGraph::BeforeRun();
  if (SUCCEEDED(hr) && preset()) {
    // Applied again although CreateSink may have done so, so that the TV standard in force at this
    // run counts.
    hr = preset()->Apply(encoder_filter_, GetTvStandard());
    if (SUCCEEDED(hr) && !IsAviOutput()) {
      IBcSystemEncoderParams* params = nullptr;
      hr = encoder_filter_->QueryInterface(IID_IBcSystemEncoderParams, reinterpret_cast<void**>(&params));
      if (SUCCEEDED(hr)) {
        // The quotient as an unsigned 32-bit count, then at most 4000.
        const DWORD quotient = DWORD(segment_size / 1048576);
        // 734003200 bytes give 700; 5 GiB give 5120, cut to 4000. Less than 1 MiB gives 0, and
        // segmenting is then not switched on below.
        const DWORD size_mib = quotient > DWORD(kMaxSegmentMiB) ? DWORD(kMaxSegmentMiB) : quotient;
        // The first refusal ends the step: a later call must not hide it.
        hr = params->SetParam(BC_SYS_SEGMENT_MIB, LONG(size_mib));
        if (SUCCEEDED(hr) && size_mib != 0) hr = params->SetParam(BC_SYS_SEGMENTS_ON, 1);
        if (SUCCEEDED(hr) && segment_flag != 0) hr = params->SetParam(BC_SYS_NEW_FILE_EVENT, 1);
        params->Release();
      }
    }
  }
  // Runs even when a step above failed, and its own outcome does not change the result.
  ApplySharpnessRule();
  return hr;
}

void AviCaptureGraph::ApplySharpnessRule() {
  // Until the picture-control manager exists the card's own controls are
  // asked directly.
  IBaseFilter* capture = video_capture_filter();
  IAMVideoProcAmp* procamp = nullptr;
  if (!capture || FAILED(capture->QueryInterface(IID_IAMVideoProcAmp, reinterpret_cast<void**>(&procamp)))) return;
  long value = 0, flags = 0;
  if (SUCCEEDED(procamp->Get(VideoProcAmp_Sharpness, &value, &flags))) {
    // On a 525-line standard every other value is replaced by -5. On the rest only a value of
    // exactly -5 is reset to 0, so a setting such as 3 survives.
    if (Is525LineStandard(GetTvStandard())) {
      if (value != kSharpness525) procamp->Set(VideoProcAmp_Sharpness, kSharpness525, VideoProcAmp_Flags_Manual);
    } else if (value == kSharpness525) {
      procamp->Set(VideoProcAmp_Sharpness, 0, VideoProcAmp_Flags_Manual);
    }
  }
  procamp->Release();
}

HRESULT AviCaptureGraph::ReleaseGraph() {
  // This class's own references go first, then the base class takes the graph apart.
  ReleaseRef(encoder_filter_);
  ReleaseRef(avi_mux_);
  return CaptureGraph::ReleaseGraph();
}

HRESULT AviCaptureGraph::GetBytePosition(LONGLONG* position) {
  if (!position) return E_POINTER;
  if (!preset()) return E_UNEXPECTED;
  if (IsAviOutput()) return GraphBase::GetBytePosition(position);
  // S_OK without an encoder leaves *position as it was, so the caller must set it beforehand.
  if (!encoder_filter_) return S_OK;
  IBcSystemEncoderParams* params = nullptr;
  HRESULT hr = encoder_filter_->QueryInterface(IID_IBcSystemEncoderParams, reinterpret_cast<void**>(&params));
  if (FAILED(hr)) return hr;
  BcSystemEncoderStatus status = {};
  // The parameter call carries only a LONG pointer, so the structure states its own size before it
  // is passed.
  status.size = sizeof status;
  hr = params->GetParam(BC_SYS_STATUS, reinterpret_cast<LONG*>(&status));
  params->Release();
  if (SUCCEEDED(hr)) *position = status.bytes;
  return hr;
}

}  // namespace kiv
