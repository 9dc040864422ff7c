/*
 * Turns a cut described by a list file into a call of the virtual CutOut2, where a derived cutter
 * does the work, and drives the one graph behind the preview calls. EnablePreview has to succeed
 * first; before it, and after DisablePreview, those calls answer with fixed fallback values. The
 * graph's reports come back through the On methods, since the processor is its listener, and go on
 * to whatever listener() returns at that moment.
 */
#include "file_processor.h"

#include <new>

#include "playback_graph.h"

namespace kiv {

FileProcessor::FileProcessor() = default;

FileProcessor::~FileProcessor() {
  // The graph reports to this object, so it is detached first; a report raised during its teardown
  // would otherwise reach a processor that is being destroyed.
  if (preview_) preview_->SetListener(nullptr);
  preview_.reset();
}

HRESULT FileProcessor::OnState(LONG state, EngineObject* sender) {
  return listener() ? listener()->OnState(state, sender) : 0;
}

HRESULT FileProcessor::OnDsEvent(LONG code, LONG param1, LONG param2, EngineObject* sender) {
  return listener() ? listener()->OnDsEvent(code, param1, param2, sender) : 0;
}

HRESULT FileProcessor::OnMessage(LONG kind, const char* text, EngineObject* sender) {
  return listener() ? listener()->OnMessage(kind, text, sender) : 0;
}

HRESULT FileProcessor::OnProgress(LONG begin, LONG end, LONG pos, EngineObject* sender) {
  return listener() ? listener()->OnProgress(begin, end, pos, sender) : 0;
}

HRESULT FileProcessor::CutOut(const std::string& source, const std::string& destination,
                              const std::string& list_path) {
  std::unique_ptr<engine::CutRangeList> list(new (std::nothrow) engine::CutRangeList());
  if (!list) return E_FAIL;
  if (FAILED(list->LoadFromFile(list_path))) {
    Error(E_FAIL, "Cannot read the cut list " + list_path);
    return E_FAIL;
  }
  if (list->IsEmpty()) {
    Error(E_INVALIDARG, "The cut list " + list_path + " names no frames");
    return E_INVALIDARG;
  }
  // The list is owned here and dies on return, so an override of CutOut2 must not keep the
  // pointer.
  return CutOut2(source, destination, list.get());
}

HRESULT FileProcessor::EnablePreview(const std::string& file, HWND owner) {
  // The earlier preview goes before the new file is tried, so a failed call leaves no preview at
  // all.
  if (preview_) preview_->SetListener(nullptr);
  preview_.reset();
  preview_.reset(NewPlayerGraph());
  if (!preview_) return E_FAIL;
  // Set before the file is opened, so that reports raised by the opening already reach the client.
  preview_->SetListener(this);
  HRESULT hr = preview_->OpenFileName(file, 1);
  if (SUCCEEDED(hr)) {
    preview_file_ = file;
    preview_->Pause();
    preview_->SetBreakAudio(1);
    hr = preview_->SetParentHwnd(owner);
    if (SUCCEEDED(hr)) hr = preview_->SetVideoWindowVisible(-1);
  }
  if (FAILED(hr)) {
    preview_->SetListener(nullptr);
    preview_.reset();
    preview_file_.clear();
  }
  return hr;
}

HRESULT FileProcessor::DisablePreview() {
  if (!preview_) return E_FAIL;
  // Only the result of hiding the window is returned; the graph is deleted whatever it says.
  const HRESULT hr = preview_->SetVideoWindowVisible(0);
  preview_->SetListener(nullptr);
  preview_.reset();
  preview_file_.clear();
  return hr;
}

HRESULT FileProcessor::SetPositionF(LONG frame) { return preview_ ? preview_->SetPositionFrames(frame) : E_FAIL; }
LONG FileProcessor::GetPositionF() { return preview_ ? preview_->GetPositionFrames() : -1; }
LONG FileProcessor::GetFramesCount() { return preview_ ? preview_->GetFramesCount() : 0; }
LONGLONG FileProcessor::GetTimePerFrame() { return preview_ ? preview_->GetTimePerFrame() : 0; }
HRESULT FileProcessor::GetTrueFrameSize(LONG* width, LONG* height) {
  return preview_ ? preview_->GetTrueWindowSize(width, height) : E_FAIL;
}
void FileProcessor::AdjustPreview() {
  if (preview_) preview_->HandleParentSizeChanged();
}
HRESULT FileProcessor::PlayPreview() { return preview_ ? preview_->Continue() : E_FAIL; }
HRESULT FileProcessor::StopPreview() { return preview_ ? preview_->Pause() : E_FAIL; }
HRESULT FileProcessor::SetPreviewMute(LONG flag) { return preview_ ? preview_->SetBreakAudio(flag) : E_FAIL; }

}  // namespace kiv
