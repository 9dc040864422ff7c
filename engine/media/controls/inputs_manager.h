// The card's inputs: the one or two crossbars upstream of the capture filter,
// their video and audio input pins, routing a video input together with its
// related audio input, and muting the card's sound by routing no audio input.
// One per capture graph; no lock (the client's thread).
#pragma once
#include <windows.h>
#include <dshow.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_object.h"

namespace kiv::engine {

// The connector name of a crossbar pin's physical type ("Tuner",
// "Composite", ... "Unknown connector").
const char* ConnectorName(LONG physical_type);

// One input pin of a crossbar. The name is the connector's.
class CrossbarPin : public EngineObject {
 public:
  CrossbarPin(LONG index, LONG physical_type, LONG related);
  LONG index;
  LONG physical_type;
  // The related pin the crossbar reports (-1 for none); on a two-crossbar
  // card the first crossbar's pins take that of the second's pin of the same
  // type.
  LONG related;
};

using CrossbarPins = std::vector<std::unique_ptr<CrossbarPin>>;

class InputsManager : public EngineObject {
 public:
  InputsManager() = default;
  ~InputsManager() override;

  // Finds the crossbars upstream of the capture filter and lists their
  // pins. Reports "Look for Crossbars..." and what it found; without any
  // crossbar the warning "There is not any crossbars found" and the
  // FindInterface failure.
  virtual HRESULT Init(ICaptureGraphBuilder2* builder, IBaseFilter* capture);
  // The visible inputs: the second crossbar's video inputs when there is one,
  // else the first's.
  LONG VideoInputCount() const;
  CrossbarPin* VideoInput(LONG index) const;
  // Routes the pin to the video decoder and its related audio input (none
  // while muted) to the audio decoder. E_POINTER for a null pin,
  // E_NOINTERFACE without crossbar; S_OK at once when it is routed already.
  virtual HRESULT RouteVideoInput(CrossbarPin* pin);
  // E_FAIL for an index outside the visible list.
  virtual HRESULT RouteVideoInputByIndex(LONG index);
  // The first crossbar's video input routed to the video decoder, or -1.
  virtual LONG GetCurrentVideoInputIndex();
  // Muting routes no audio input; unmuting routes the current video input's
  // related one. S_OK without touching a crossbar when nothing changes.
  virtual HRESULT SetMute(bool mute);
  bool mute() const { return mute_; }

 protected:
  virtual HRESULT CollectPins(IAMCrossbar* crossbar, CrossbarPins* video, CrossbarPins* audio);

 private:
  void ReleaseAll();
  HRESULT RouteOnTwo(CrossbarPin* pin);
  LONG RelatedOfCurrentOnTwo();

  IAMCrossbar* first_ = nullptr;
  IAMCrossbar* second_ = nullptr;
  CrossbarPins first_video_, first_audio_, second_video_, second_audio_;
  bool mute_ = true;
  LONG first_audio_out_ = -1;
  LONG second_audio_out_ = -1;
  LONG first_video_out_ = -1;
  LONG second_outs_ = 0, second_ins_ = 0, first_outs_ = 0, first_ins_ = 0;
};

}  // namespace kiv::engine
