// Recordings of the test card's KIV ONE for the scan's tests: its
// advertisement block runs from 20.48 s to 35.48 s of every minute.
#pragma once
#include <string>

#include "station_recording.h"

namespace kiv::test {

constexpr uint32_t kKivOneHz = 175250000;

// seconds of KIV ONE into path (MPEG-2 program stream, PAL).
inline bool RecordKivOne(double seconds, const std::string& path, std::string* why) {
  return kiv::muxpress::test::RecordStation(kKivOneHz, seconds, path, why);
}

}  // namespace kiv::test
