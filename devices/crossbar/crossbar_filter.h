// The card's crossbar: the switch in front of its video decoder and audio
// output, upstream of the video capture filter.
//   inputs  0 "0: Video Tuner In"     PhysConn_Video_Tuner      related 3
//           1 "1: Video Composite In" PhysConn_Video_Composite  related 4
//           2 "2: Video SVideo In"    PhysConn_Video_SVideo     related 4
//           3 "3: Audio Tuner In"     PhysConn_Audio_Tuner      related 0
//           4 "4: Audio Line In"      PhysConn_Audio_Line       related 1
//   outputs 0 "0: Video Decoder Out"  PhysConn_Video_VideoDecoder related 1
//           1 "1: Audio Decoder Out"  PhysConn_Audio_AudioDecoder related 0
// A video input routes only to the video output, an audio input only to the
// audio output; input -1 disconnects an output. The routes are the card's
// (CardState), so every crossbar object of one card sees the same routes.
#ifndef KIV_DEVICES_CROSSBAR_FILTER_H
#define KIV_DEVICES_CROSSBAR_FILTER_H

#include <windows.h>
#include <strmif.h>

#include "analog_pin.h"
#include "dshow/filter.h"

namespace card {

class CardState;

class CrossbarFilter : public CBaseFilter, public IAMCrossbar {
 public:
  CrossbarFilter(IUnknown* outer, CardState* card);
  ~CrossbarFilter() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  int GetPinCount() override { return kPins; }
  CBasePin* GetPin(int n) override;

  // IAMCrossbar. Indexes out of range: E_INVALIDARG; a null out pointer:
  // E_POINTER; a route between a video and an audio pin: E_FAIL (CanRoute
  // answers S_FALSE).
  STDMETHODIMP get_PinCounts(long* outputs, long* inputs) override;
  STDMETHODIMP CanRoute(long output, long input) override;
  STDMETHODIMP Route(long output, long input) override;
  STDMETHODIMP get_IsRoutedTo(long output, long* input) override;
  STDMETHODIMP get_CrossbarPinInfo(BOOL is_input, long index, long* related, long* type) override;

  AnalogPin* VideoTunerIn() { return pins_[0]; }
  AnalogPin* AudioTunerIn() { return pins_[3]; }
  AnalogPin* VideoDecoderOut() { return pins_[5]; }

  CardState* Card() const { return card_; }

 private:
  static constexpr int kPins = 7;
  CCritSec lock_;
  CardState* card_;
  AnalogPin* pins_[kPins];
};

}  // namespace card

#endif
