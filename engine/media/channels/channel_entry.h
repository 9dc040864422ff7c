// ChannelEntry: one channel as channel lists and task files store it (section "channel%03d"
// of its index). Value and type say what to tune: a cable (0) or antenna (1)
// channel number, a tuner frequency in Hz (2), a video input position (3), or
// nothing (4). The picture values are on the 0-100 scale; the TV standard is
// one AnalogVideoStandard bit. The EngineObject's name is the caption.
#ifndef KIV_ENGINE_MEDIA_CHANNELS_CHANNEL_ENTRY_H
#define KIV_ENGINE_MEDIA_CHANNELS_CHANNEL_ENTRY_H

#include <stdint.h>

#include <string>

#include "engine_object.h"

namespace kiv {

enum ChannelType : int32_t {
  kChannelCable = 0,
  kChannelAntenna = 1,
  kChannelFrequency = 2,
  kChannelInput = 3,
  kChannelNone = 4,
};

// Picture value of a channel nobody adjusted yet (the middle of the scale).
constexpr int32_t kChannelPictureDefault = 50;

class ChannelEntry : public EngineObject {
 public:
  // Index -1, value 0, type antenna, id 0, picture values in the middle, no
  // TV standard, no category.
  ChannelEntry();

  // Copies every field but parent and listener; the copy's index is the
  // other's.
  void Assign(ChannelEntry& other);

  // The caption, or "Channel <value> (<type letter>)" without one.
  std::string GetName() override;
  // Nothing for a negative index. Reads the section of the index (defaults:
  // Value 1, Type 4, picture values and standard 0, Id 0 -> a new id,
  // Caption and Category empty). S_OK.
  HRESULT LoadSettings(ConfigFile* config) override;
  // Nothing for a negative index. Writes Value, Type, Brightness, Contrast,
  // Hue, Saturation, avStandart, Id, Caption (GetName), Category. S_OK.
  HRESULT SaveSettings(ConfigFile* config) override;

  // "channel%03d" of the index.
  static std::string SectionName(int32_t index);

  int32_t index = -1;
  int32_t value = 0;
  int32_t type = kChannelAntenna;
  int32_t brightness = kChannelPictureDefault;
  int32_t contrast = kChannelPictureDefault;
  int32_t hue = kChannelPictureDefault;
  int32_t saturation = kChannelPictureDefault;
  int32_t standard = 0;
  uint32_t id = 0;
  std::string category;
};

}  // namespace kiv

#endif
