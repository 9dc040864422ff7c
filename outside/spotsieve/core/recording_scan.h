// Runs the advertisement detector over an MPEG program stream file without
// DirectShow (portable): the shared demultiplexer and decoders feed it every
// picture and the decoded sound, as the scan graph does. Used by the tests
// and by the bench.
#ifndef KIV_SPOTSIEVE_RECORDING_SCAN_H
#define KIV_SPOTSIEVE_RECORDING_SCAN_H

#include <string>
#include <vector>

#include "ad_detector.h"

namespace kiv::spots {

struct ScanResult {
  bool ok = false;
  std::string error;
  int64_t pictures = 0;
  double frame_rate = 0;
  std::vector<Block> blocks;
};

// with_audio false leaves the sound out (the detector then has none).
ScanResult ScanRecording(const std::string& path, const DetectorOptions& options, bool with_audio = true,
                         const std::vector<Block>* first_pass = nullptr);

}  // namespace kiv::spots

#endif
