#include "stations.h"

namespace card {
namespace {

// name, carrier, marker, pattern, tone, ads. The carriers are video carriers
// of the common channel plans (see channel_plan.cpp), or close to one, so
// that both tuning by channel number and tuning by frequency find them.
const Station kStations[] = {
    {"KIV CLASSIC", 67250000, 1, Pattern::kGrid, 500, false},        // US 4
    {"KIV ONE", 175250000, 2, Pattern::kColourBars, 440, true},     // E5, US 7
    {"KIV TWO", 203250000, 3, Pattern::kGradient, 660, false},      // E9
    {"TEST CARD", 471250000, 4, Pattern::kColourBars, 1000, false}, // E21, US 14
    // Sent 187.5 kHz above its channel's carrier: channel tuning finds it
    // detuned until AutoTune has fine-tuned the channel.
    {"KIV SPORT", 511437500, 5, Pattern::kChecker, 550, false},     // E26 + 187.5 kHz
    {"KIV NEWS", 623250000, 6, Pattern::kGrid, 880, false},         // E40
};

const Station kComposite = {"COMPOSITE", 0, kMarkerComposite, Pattern::kChecker, kLineToneHz, false};
const Station kSVideo = {"S-VIDEO", 0, kMarkerSVideo, Pattern::kGradient, kLineToneHz, false};

}  // namespace

const Station* Stations() { return kStations; }
int StationCount() { return static_cast<int>(sizeof kStations / sizeof kStations[0]); }
const Station& CompositeSource() { return kComposite; }
const Station& SVideoSource() { return kSVideo; }

}  // namespace card
