// Walks a multiplexed stream pack by pack for the tests.
#ifndef KIV_PLEXCODEC_TESTS_PACK_WALK_H
#define KIV_PLEXCODEC_TESTS_PACK_WALK_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace kiv::test {

struct PackInfo {
  size_t offset = 0;
  bool valid = false;       // starts with a pack header
  bool nav = false;         // system header, PCI and DSI at their DVD offsets
  uint8_t stream_id = 0;    // of the first packet after the headers
  uint8_t sub_id = 0;
  bool video_gop_start = false;  // a video payload that starts with a sequence or GOP header
  uint32_t vobu_ea = 0, nav_lbn = 0;
  int64_t scr = 0;          // 27 MHz
  bool has_pts = false;
  int64_t pts = 0, dts = 0;  // 90 kHz (dts = pts without a DTS)
};

std::vector<PackInfo> WalkPacks(const std::vector<uint8_t>& data, size_t pack_size);

}  // namespace kiv::test

#endif
