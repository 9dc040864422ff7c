// A recording as this system writes one: our video and audio encoders into
// our multiplexer (Plexcodec), in memory.
#ifndef KIV_DECODRA_TESTS_OWN_RECORDING_H
#define KIV_DECODRA_TESTS_OWN_RECORDING_H

#include <stdint.h>

#include <vector>

struct OwnRecording {
  std::vector<uint8_t> stream;                 // the program stream; empty on failure
  std::vector<std::vector<uint8_t>> pictures;  // what was encoded, I420 at the coded size
};

// type: PLEX_TYPE_*; 25 fps PAL pictures of width x height, a 440 Hz tone.
OwnRecording MakeOwnRecording(int32_t type, int width, int height, int frames);

#endif
