#include "card_state.h"

#include <dshow.h>

#include "reception.h"

namespace card {

CardState::CardState(int index) : index_(index), tuned_hz_(Stations()[1].carrier_hz), controls_(), standard_(AnalogVideo_PAL_B) {
  routes_[kOutVideoDecoder] = kInVideoTuner;
  routes_[kOutAudioDecoder] = kInAudioTuner;
}

CardState& CardState::Get(int card) {
  static CardState cards[2] = {CardState(0), CardState(1)};
  return cards[card == 1 ? 1 : 0];
}

uint32_t CardState::TunedHz() {
  CAutoLock g(&lock_);
  return tuned_hz_;
}

void CardState::Tune(uint32_t hz) {
  CAutoLock g(&lock_);
  tuned_hz_ = hz;
}

long CardState::Route(long output) {
  CAutoLock g(&lock_);
  return output >= 0 && output < kCrossbarOutputs ? routes_[output] : -1;
}

void CardState::SetRoute(long output, long input) {
  CAutoLock g(&lock_);
  if (output >= 0 && output < kCrossbarOutputs) routes_[output] = input;
}

PictureControls CardState::Controls() {
  CAutoLock g(&lock_);
  return controls_;
}

void CardState::SetControls(const PictureControls& c) {
  CAutoLock g(&lock_);
  controls_ = c;
}

long CardState::TvStandard() {
  CAutoLock g(&lock_);
  return standard_;
}

void CardState::SetTvStandard(long standard) {
  CAutoLock g(&lock_);
  standard_ = standard;
}

bool CardState::Is525Lines() { return (TvStandard() & kStandard525Mask) != 0; }

Source CardState::VideoSource() {
  switch (Route(kOutVideoDecoder)) {
    case kInVideoComposite: return Source::kComposite;
    case kInVideoSVideo: return Source::kSVideo;
    default: return Source::kTuner;
  }
}

AudioInput CardState::AudioSource() {
  switch (Route(kOutAudioDecoder)) {
    case kInAudioTuner: return AudioInput::kTuner;
    case kInAudioLine: return AudioInput::kLine;
    default: return AudioInput::kNone;
  }
}

bool CardState::HorizontalLock() {
  if (Route(kOutVideoDecoder) == -1) return false;
  if (VideoSource() != Source::kTuner) return true;
  return Receive(TunedHz()).horizontal_lock;
}

}  // namespace card
