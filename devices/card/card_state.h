// The card's hardware: what its tuner, crossbar and video decoder are set to.
// Every filter of one card works on the same state, as the filters of a
// real card drive the same chips; the capture filters read it for each frame
// and each audio buffer. All members are safe to call from any thread.
#ifndef KIV_DEVICES_CARD_STATE_H
#define KIV_DEVICES_CARD_STATE_H

#include <windows.h>

#include "dshow/lock.h"
#include "picture_controls.h"
#include "sound.h"
#include "stations.h"

namespace card {

// The crossbar's pins (see crossbar_filter.h for their types).
enum CrossbarInput : long {
  kInVideoTuner = 0,
  kInVideoComposite = 1,
  kInVideoSVideo = 2,
  kInAudioTuner = 3,
  kInAudioLine = 4,
  kCrossbarInputs = 5,
};
enum CrossbarOutput : long { kOutVideoDecoder = 0, kOutAudioDecoder = 1, kCrossbarOutputs = 2 };

class CardState {
 public:
  // The two cards a machine may hold: 0 the usual one, 1 the second model.
  static CardState& Get(int card);
  int Index() const { return index_; }

  uint32_t TunedHz();
  void Tune(uint32_t hz);

  // Crossbar routes: the input feeding each output, -1 for none.
  long Route(long output);
  void SetRoute(long output, long input);

  PictureControls Controls();
  void SetControls(const PictureControls& c);

  // The video decoder's TV standard (an AnalogVideoStandard bit).
  long TvStandard();
  void SetTvStandard(long standard);
  // 525-line standards: NTSC M, NTSC M J, NTSC 4.43, PAL M.
  bool Is525Lines();

  // What the video decoder shows now, and what the card's audio output
  // (looped into the sound card's line input) carries.
  Source VideoSource();
  AudioInput AudioSource();
  // Horizontal lock of the video decoder: always on an external input, on
  // the tuner only where a station is caught.
  bool HorizontalLock();

 private:
  explicit CardState(int index);
  int index_;
  CCritSec lock_;
  uint32_t tuned_hz_;
  long routes_[kCrossbarOutputs];
  PictureControls controls_;
  long standard_;
};

constexpr long kStandard525Mask = 0x207;  // NTSC M, M J, 4.43, PAL M

}  // namespace card

#endif
