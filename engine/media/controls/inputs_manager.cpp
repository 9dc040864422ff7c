/*
 * Finds up to two chained crossbars in front of the capture filter and switches video inputs
 * together with their sound. Init must run first: it fills the pin lists and output numbers that
 * the routing, query and mute methods read. With one crossbar a route is set directly; with two,
 * the second is the outer one, and a pin type common to both tells which output of the second
 * leads to which input of the first. The mute flag is shared by routing and SetMute, and muting
 * means routing input -1 to the audio output.
 */
#include "inputs_manager.h"

#include "engine/core/localized_text.h"
#include "engine/core/messages.h"

namespace kiv::engine {

namespace {

constexpr LONG kFirstAudioType = 0x1000;  // PhysConn_Audio_Tuner

struct ConnectorNameRow {
  LONG type;
  const char* name;
};

// Video and audio pins of the same connector share a name, so the name alone doesn't tell the two
// apart; use the type for that.
constexpr ConnectorNameRow kConnectorNames[] = {
    {PhysConn_Video_Tuner, "Tuner"},          {PhysConn_Audio_Tuner, "Tuner"},
    {PhysConn_Video_Composite, "Composite"},  {PhysConn_Video_SVideo, "SVideo"},
    {PhysConn_Video_RGB, "RGB"},              {PhysConn_Video_YRYBY, "YRYBY"},
    {PhysConn_Video_SerialDigital, "SerialDigital"}, {PhysConn_Video_ParallelDigital, "ParallelDigital"},
    {PhysConn_Video_SCSI, "SCSI"},            {PhysConn_Audio_SCSI, "SCSI"},
    {PhysConn_Video_AUX, "AUX"},              {PhysConn_Audio_AUX, "AUX"},
    {PhysConn_Video_1394, "1394"},            {PhysConn_Audio_1394, "1394"},
    {PhysConn_Video_USB, "USB"},              {PhysConn_Audio_USB, "USB"},
    {PhysConn_Video_VideoDecoder, "VideoDecoder"}, {PhysConn_Video_VideoEncoder, "VideoEncoder"},
    {PhysConn_Video_SCART, "SCART"},          {PhysConn_Video_Black, "Black"},
    {PhysConn_Audio_Line, "Line"},            {PhysConn_Audio_Mic, "Mic"},
    {PhysConn_Audio_AESDigital, "AESDigital"}, {PhysConn_Audio_SPDIFDigital, "SPDIFDigital"},
    {PhysConn_Audio_AudioDecoder, "AudioDecoder"},
};

// The last output pin of this physical type, or -1.
LONG OutputOfType(IAMCrossbar* crossbar, LONG outs, LONG type) {
  // The loop runs on after a match, so with outputs 1 and 3 of the type the answer is 3. Pins
  // whose info can't be read are passed over.
  LONG found = -1;
  for (LONG i = 0; i < outs; ++i) {
    LONG related = 0, t = 0;
    if (SUCCEEDED(crossbar->get_CrossbarPinInfo(FALSE, i, &related, &t)) && t == type) found = i;
  }
  return found;
}

// The pin stays owned by the list, so the pointer is good only until the list is cleared.
CrossbarPin* FirstOfType(const CrossbarPins& pins, LONG type) {
  for (const auto& p : pins) {
    if (p->physical_type == type) return p.get();
  }
  return nullptr;
}

}  // namespace

const char* ConnectorName(LONG physical_type) {
  for (const ConnectorNameRow& row : kConnectorNames) {
    if (row.type == physical_type) return row.name;
  }
  return "Unknown connector";
}

CrossbarPin::CrossbarPin(LONG index, LONG physical_type, LONG related)
    : index(index), physical_type(physical_type), related(related) {
  SetName(ConnectorName(physical_type));
}

InputsManager::~InputsManager() { ReleaseAll(); }

// Brings the object back to having no crossbar, so Init can run again on another graph. Pins
// handed out by VideoInput die here. The mute flag is kept and applies to later routes.
void InputsManager::ReleaseAll() {
  if (first_) first_->Release();
  if (second_) second_->Release();
  first_ = second_ = nullptr;
  first_video_.clear();
  first_audio_.clear();
  second_video_.clear();
  second_audio_.clear();
  second_outs_ = second_ins_ = first_outs_ = first_ins_ = 0;
}

HRESULT InputsManager::CollectPins(IAMCrossbar* crossbar, CrossbarPins* video, CrossbarPins* audio) {
  LONG outs = 0, ins = 0;
  HRESULT hr = crossbar->get_PinCounts(&outs, &ins);
  if (FAILED(hr)) return hr;
  for (LONG i = 0; i < ins; ++i) {
    LONG related = -1, type = 0;
    // An unreadable pin is skipped, and audio pins go to their own list, so a place in a list is
    // not the crossbar's pin number. With inputs 0 Composite, 1 audio Line and 2 SVideo, the video
    // list holds pins 0 and 2, and its place 1 means pin 2.
    if (FAILED(crossbar->get_CrossbarPinInfo(TRUE, i, &related, &type))) continue;
    auto pin = std::make_unique<CrossbarPin>(i, type, related);
    (type < kFirstAudioType ? video : audio)->push_back(std::move(pin));
  }
  return hr;
}

HRESULT InputsManager::Init(ICaptureGraphBuilder2* builder, IBaseFilter* capture) {
  // Done before the argument check, so a failed Init also leaves no old crossbar or pins in use.
  ReleaseAll();
  Info(LocalizedText(msg::kLookForCrossbars));
  if (!builder || !capture) return E_POINTER;
  HRESULT found = builder->FindInterface(&LOOK_UPSTREAM_ONLY, nullptr, capture, IID_IAMCrossbar,
                                         reinterpret_cast<void**>(&first_));
  if (FAILED(found)) {
    first_ = nullptr;
    Warning(LocalizedText(msg::kNoCrossbars));
    return found;
  }
  Info(LocalizedText(msg::kCrossbarFound));
  first_->get_PinCounts(&first_outs_, &first_ins_);
  first_audio_out_ = OutputOfType(first_, first_outs_, PhysConn_Audio_AudioDecoder);
  first_video_out_ = OutputOfType(first_, first_outs_, PhysConn_Video_VideoDecoder);
  CollectPins(first_, &first_video_, &first_audio_);

  IBaseFilter* filter = nullptr;
  // The second search starts from the first crossbar's own filter, because starting from the
  // capture filter would find the first one again. From here on failures return found, the success
  // of the first search: a card with one crossbar is a normal case.
  if (FAILED(first_->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter)))) return found;
  HRESULT hr = builder->FindInterface(&LOOK_UPSTREAM_ONLY, nullptr, filter, IID_IAMCrossbar,
                                      reinterpret_cast<void**>(&second_));
  filter->Release();
  if (FAILED(hr)) {
    second_ = nullptr;
    return found;
  }
  Info(LocalizedText(msg::kSecondCrossbarFound));
  second_->get_PinCounts(&second_outs_, &second_ins_);
  second_audio_out_ = OutputOfType(second_, second_outs_, PhysConn_Audio_AudioDecoder);
  CollectPins(second_, &second_video_, &second_audio_);
  for (auto& pin : first_video_) {
    // After this, related in the first crossbar's pins is a pin number on the second, so it must
    // not be routed on the first.
    if (CrossbarPin* match = FirstOfType(second_video_, pin->physical_type)) pin->related = match->related;
  }
  return found;
}

LONG InputsManager::VideoInputCount() const {
  return static_cast<LONG>((second_ ? second_video_ : first_video_).size());
}

CrossbarPin* InputsManager::VideoInput(LONG index) const {
  // Must pick the same list as VideoInputCount, so that indexes below that count are valid.
  // RouteOnTwo also relies on it, as it takes the pin's index for one of the second crossbar.
  const CrossbarPins& list = second_ ? second_video_ : first_video_;
  if (index < 0 || index >= static_cast<LONG>(list.size())) return nullptr;
  return list[index].get();
}

HRESULT InputsManager::RouteVideoInput(CrossbarPin* pin) {
  if (!pin) return E_POINTER;
  if (!first_) return E_NOINTERFACE;
  if (second_) return RouteOnTwo(pin);
  LONG routed = -1;
  // The audio route is left alone too in this case; SetMute changes the sound without a video
  // switch.
  if (SUCCEEDED(first_->get_IsRoutedTo(first_video_out_, &routed)) && routed == pin->index) return S_OK;
  HRESULT hr = first_->Route(first_video_out_, pin->index);
  if (FAILED(hr)) {
    WarningHr(hr, LocalizedText(msg::kVideoInputSwitchFailed));
    return hr;
  }
  return first_->Route(first_audio_out_, mute_ ? -1 : pin->related);
}

// Sets the sound on the second crossbar, then looks for the output that already carries the pin
// and points the first crossbar at the matching input. If pin 2 is on output 1 of type SVideo, and
// the first crossbar's SVideo input is pin 4, the first routes its video output to 4. The second
// crossbar's own video routes are not changed.
HRESULT InputsManager::RouteOnTwo(CrossbarPin* pin) {
  LONG related = -1, type = 0;
  // A failed query may have left something in related, so it is set back to -1, as it is while
  // muted.
  if (mute_ || FAILED(second_->get_CrossbarPinInfo(TRUE, pin->index, &related, &type))) related = -1;
  HRESULT hr = second_->Route(second_audio_out_, related);
  LONG out = -1;
  for (LONG i = 0; i < second_outs_ && out < 0; ++i) {
    LONG routed = -1;
    if (SUCCEEDED(second_->get_IsRoutedTo(i, &routed)) && routed == pin->index) out = i;
  }
  if (out < 0) return hr;
  LONG unused = 0, out_type = 0;
  hr = second_->get_CrossbarPinInfo(FALSE, out, &unused, &out_type);
  if (FAILED(hr)) return hr;
  CrossbarPin* input = FirstOfType(first_video_, out_type);
  if (!input) return hr;
  return first_->Route(first_video_out_, input->index);
}

HRESULT InputsManager::RouteVideoInputByIndex(LONG index) {
  CrossbarPin* pin = VideoInput(index);
  if (!pin) return E_FAIL;
  return RouteVideoInput(pin);
}

LONG InputsManager::GetCurrentVideoInputIndex() {
  IAMCrossbar* asked = second_ ? second_ : first_;
  if (!asked) return -1;
  LONG routed = -1;
  if (FAILED(asked->get_IsRoutedTo(first_video_out_, &routed))) return -1;
  // The crossbar answers with its pin number, which is turned into a place in the list: with pins
  // 0 and 2 listed, 2 gives 1.
  for (size_t i = 0; i < first_video_.size(); ++i) {
    if (first_video_[i]->index == routed) return static_cast<LONG>(i);
  }
  return -1;
}

// Follows the picture backwards from the decoder: first crossbar's input, its type, the second's
// output of that type, the input routed there, and that input's related audio pin. If these are
// input 4, SVideo, output 1, input 2 and related pin 5, the answer is 5. Both crossbars must be
// present; a failed step gives -1, no sound.
LONG InputsManager::RelatedOfCurrentOnTwo() {
  LONG input = -1, related = -1, type = 0;
  if (FAILED(first_->get_IsRoutedTo(first_video_out_, &input)) ||
      FAILED(first_->get_CrossbarPinInfo(TRUE, input, &related, &type)))
    return -1;
  LONG out = OutputOfType(second_, second_outs_, type);
  LONG second_input = -1;
  if (out < 0 || FAILED(second_->get_IsRoutedTo(out, &second_input))) return -1;
  related = -1;
  if (FAILED(second_->get_CrossbarPinInfo(TRUE, second_input, &related, &type))) return -1;
  return related;
}

HRESULT InputsManager::SetMute(bool mute) {
  if (mute == mute_) return S_OK;
  // Stored before the crossbar is looked for, so a mute set without one still counts at the next
  // route.
  mute_ = mute;
  if (!first_) return S_OK;
  if (second_) return second_->Route(second_audio_out_, mute ? -1 : RelatedOfCurrentOnTwo());
  LONG related = -1;
  if (!mute) {
    LONG current = GetCurrentVideoInputIndex();
    // When no current input is found, related stays -1 and the sound stays off although mute_ is
    // now false.
    if (current >= 0) related = first_video_[current]->related;
  }
  return first_->Route(first_audio_out_, related);
}

}  // namespace kiv::engine
