// The card's picture controls (IAMVideoProcAmp) and analog video decoder
// (IAMAnalogVideoDecoder): brightness, contrast, hue and saturation on a
// 0-100 scale, the TV standard with its process-wide default, and the
// horizontal lock the frequency scan uses to see a picture. One per capture
// graph; no lock (the client's thread).
#pragma once
#include <windows.h>
#include <dshow.h>

#include "engine/core/engine_object.h"

namespace kiv {
class ChannelEntry;
}

namespace kiv::engine {

// The picture properties kept on the 0-100 scale (VideoProcAmp_Brightness
// ... VideoProcAmp_Saturation); higher properties pass through unkept.
constexpr LONG kPictureProperties = 4;

// A property's range on the 0-100 scale: 0, 100, 1 and the device default
// scaled, when the device knows the property; all 0 otherwise.
struct PictureRange {
  LONG min = 0;
  LONG max = 0;
  LONG step = 0;
  LONG def = 0;
  double scale = 1.0;  // device units per scale unit
};

// The scale: a scale value v is the device value min + (max - min) * v / 100
// and back. A range with max <= min is unknown.
LONG ScaleToDevice(LONG v, LONG min, LONG max);
LONG DeviceToScale(LONG d, LONG min, LONG max);

// Process-wide: the ranges last read from a card (new channels take their
// picture values from the defaults) and the TV standard used without decoder.
const PictureRange& ProcessPictureRange(LONG property);
LONG DefaultTvStandard();
void SetDefaultTvStandard(LONG standard);

class ProcAmpManager : public EngineObject {
 public:
  ProcAmpManager() = default;
  ~ProcAmpManager() override;

  // Queries the filter for both interfaces; the second query's failure when
  // it has neither, else SetInterfaces.
  virtual HRESULT Init(IBaseFilter* capture);
  // Holds these (either may be null) and reads the four ranges. S_OK.
  virtual HRESULT SetInterfaces(IAMVideoProcAmp* procamp, IAMAnalogVideoDecoder* decoder);
  // Without proc amp or for an unknown range, leaves the record as it is.
  void ReadRange(LONG property, PictureRange* range);

  // E_FAIL without proc amp. The kept value for the four picture properties;
  // S_OK and value untouched for the others.
  virtual HRESULT GetProperty(LONG property, LONG* value);
  // E_FAIL without proc amp; the range call's failure; E_FAIL for an unknown
  // range; else the device's answer. The four picture properties keep the
  // value whatever the device said.
  virtual HRESULT SetProperty(LONG property, LONG value);
  // Sets the device default; the kept value becomes it, scaled.
  virtual HRESULT SetPropertyDefault(LONG property);

  // The kept standard, else the decoder's; the process-wide default without
  // decoder.
  LONG GetTvStandard();
  // 0 re-applies the kept standard. S_OK without decoder.
  virtual HRESULT SetTvStandard(LONG standard);
  virtual LONG GetAvailableTvStandards();
  bool IsHorizontallyLocked();

  // Sets the channel's picture values (and re-applies the kept standard).
  // E_POINTER for null, else S_OK whatever the device answered.
  HRESULT ApplyChannelPicture(ChannelEntry* channel);
  // Copies the kept picture values and the decoder's standard into the
  // channel. E_POINTER for null; the decoder's answer.
  HRESULT CaptureChannelPicture(ChannelEntry* channel);

  // "ProcAmpManager" / "DefaultTvStandard", only with a decoder.
  HRESULT LoadSettings(ConfigFile* config) override;
  HRESULT SaveSettings(ConfigFile* config) override;

 private:
  IAMVideoProcAmp* procamp_ = nullptr;
  IAMAnalogVideoDecoder* decoder_ = nullptr;
  LONG values_[kPictureProperties] = {50, 50, 50, 50};
  LONG standard_ = 0;
};

}  // namespace kiv::engine
