// FileProcessor: the base of the engine's file cutters. It offers the
// operation set ProcessorControl: the four listener reports, passed on
// unchanged (sender included) to the processor's own listener, the cut
// operations (E_NOTIMPL here), and the frame-by-frame preview of a file in a
// window of the client's, over one playback graph whose listener is the
// processor itself.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "engine/library/cutlist/cut_range_list.h"
#include "engine_listener.h"
#include "engine_object.h"

namespace kiv {

class PlaybackGraph;

class ProcessorControl : public EngineListener {
 public:
  virtual HRESULT CutOut(const std::string& source, const std::string& destination, const std::string& list_path) = 0;
  virtual HRESULT CutOut2(const std::string& source, const std::string& destination,
                          engine::CutRangeList* list) = 0;
  virtual HRESULT EnablePreview(const std::string& file, HWND owner) = 0;
  virtual HRESULT DisablePreview() = 0;
  virtual HRESULT SetPositionF(LONG frame) = 0;
  virtual LONG GetPositionF() = 0;
  virtual LONG GetFramesCount() = 0;
  virtual LONGLONG GetTimePerFrame() = 0;
  virtual HRESULT GetTrueFrameSize(LONG* width, LONG* height) = 0;
  virtual void AdjustPreview() = 0;
  virtual HRESULT PlayPreview() = 0;
  virtual HRESULT StopPreview() = 0;
  virtual HRESULT SetPreviewMute(LONG flag) = 0;
  virtual HRESULT CheckFileValid(const std::string& path) = 0;
  virtual ~ProcessorControl() = default;
};

class FileProcessor : public ProcessorControl, public EngineObject {
 public:
  FileProcessor();
  ~FileProcessor() override;

  HRESULT LoadSettings(ConfigFile*) override { return E_NOTIMPL; }
  HRESULT SaveSettings(ConfigFile*) override { return E_NOTIMPL; }

  // Relays: the own listener's answer, 0 without one.
  HRESULT OnState(LONG state, EngineObject* sender) override;
  HRESULT OnDsEvent(LONG code, LONG param1, LONG param2, EngineObject* sender) override;
  HRESULT OnMessage(LONG kind, const char* text, EngineObject* sender) override;
  HRESULT OnProgress(LONG begin, LONG end, LONG pos, EngineObject* sender) override;

  // Loads the list and cuts with it; E_FAIL (with an error) when the file
  // cannot be read, E_INVALIDARG (with an error) when it names no frames.
  HRESULT CutOut(const std::string& source, const std::string& destination, const std::string& list_path) override;
  HRESULT CutOut2(const std::string&, const std::string&, engine::CutRangeList*) override { return E_NOTIMPL; }

  // A new paused, muted preview of the file in the owner window, replacing
  // any earlier one. On failure the failing step's result, with the graph
  // deleted again.
  HRESULT EnablePreview(const std::string& file, HWND owner) override;
  // Hides and deletes the preview; E_FAIL without one.
  HRESULT DisablePreview() override;
  // The preview graph's answers; E_FAIL (-1, 0, 0 for the getters) without one.
  HRESULT SetPositionF(LONG frame) override;
  LONG GetPositionF() override;
  LONG GetFramesCount() override;
  LONGLONG GetTimePerFrame() override;
  HRESULT GetTrueFrameSize(LONG* width, LONG* height) override;
  void AdjustPreview() override;
  HRESULT PlayPreview() override;
  HRESULT StopPreview() override;
  HRESULT SetPreviewMute(LONG flag) override;
  HRESULT CheckFileValid(const std::string&) override { return E_NOTIMPL; }

  PlaybackGraph* preview() const { return preview_.get(); }
  const std::string& preview_file() const { return preview_file_; }

 private:
  std::unique_ptr<PlaybackGraph> preview_;
  std::string preview_file_;
};

}  // namespace kiv
