// The test card's "broadcast": the stations on the air and the card's other
// video sources. Each station sits on a fixed carrier frequency and sends its
// own picture (pattern, name, marker) and its own tone.
#ifndef KIV_DEVICES_STATIONS_H
#define KIV_DEVICES_STATIONS_H

#include <stdint.h>

namespace card {

enum class Pattern { kColourBars, kGradient, kChecker, kGrid };

struct Station {
  const char* name;      // drawn into the picture
  uint32_t carrier_hz;   // video carrier frequency
  uint8_t marker;        // drawn as a bit pattern, read back by tests
  Pattern pattern;
  uint32_t tone_hz;      // the station's sound
  bool has_ads;          // broadcasts the programme with advertisement breaks
};

// The stations on the air, in frequency order.
const Station* Stations();
int StationCount();

// The sources a picture can come from besides a station.
enum class Source { kTuner, kComposite, kSVideo };

// Markers of what is not a station: the external inputs and the
// advertisement block. Station markers are 1 ... StationCount().
constexpr uint8_t kMarkerComposite = 0xC1;
constexpr uint8_t kMarkerSVideo = 0xC2;
constexpr uint8_t kMarkerAdvert = 0xAD;

// The external inputs' pictures are described like stations (carrier 0).
const Station& CompositeSource();
const Station& SVideoSource();
// The tone of the card's line input (shared by composite and S-Video).
constexpr uint32_t kLineToneHz = 300;
// The tone of the advertisement block.
constexpr uint32_t kAdvertToneHz = 1200;

}  // namespace card

#endif
