// Builds small program streams byte by byte for the reader tests.
#ifndef KIV_AUTHORING_PS_BUILDER_H
#define KIV_AUTHORING_PS_BUILDER_H

#include <stdint.h>

#include <vector>

namespace dwtest {

struct PsBuilder {
  std::vector<uint8_t> bytes;
  void Code(uint32_t code) {
    for (int s = 24; s >= 0; s -= 8) bytes.push_back(uint8_t(code >> s));
  }
  void Pack2() {  // MPEG-2 pack header, no stuffing
    Code(0x1BA);
    for (uint8_t b : {0x44, 0x00, 0x04, 0x00, 0x04, 0x01, 0x01, 0x89, 0xC3, 0xF8}) bytes.push_back(b);
  }
  void Pack1() {  // MPEG-1 pack header
    Code(0x1BA);
    for (uint8_t b : {0x21, 0x00, 0x01, 0x00, 0x01, 0x80, 0x00, 0x01}) bytes.push_back(b);
  }
  // MPEG-2 PES packet with a five-byte PTS; prefix goes before the payload
  // (private stream 1 sub-stream header).
  void Pes2(uint32_t id, const std::vector<uint8_t>& payload, const std::vector<uint8_t>& prefix = {}) {
    Code(id);
    size_t len = 3 + 5 + prefix.size() + payload.size();
    bytes.push_back(uint8_t(len >> 8));
    bytes.push_back(uint8_t(len));
    for (uint8_t b : {0x81, 0x80, 0x05, 0x21, 0x00, 0x01, 0x00, 0x01}) bytes.push_back(b);
    bytes.insert(bytes.end(), prefix.begin(), prefix.end());
    bytes.insert(bytes.end(), payload.begin(), payload.end());
  }
  // MPEG-1 packet: stuffing, then a buffer-size field, then one time stamp.
  void Pes1(uint32_t id, const std::vector<uint8_t>& payload, int stuffing = 0) {
    Code(id);
    size_t len = stuffing + 2 + 5 + payload.size();
    bytes.push_back(uint8_t(len >> 8));
    bytes.push_back(uint8_t(len));
    for (int i = 0; i < stuffing; ++i) bytes.push_back(0xFF);
    for (uint8_t b : {0x40, 0x20, 0x21, 0x00, 0x01, 0x00, 0x01}) bytes.push_back(b);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
  }
  void Raw(const std::vector<uint8_t>& v) { bytes.insert(bytes.end(), v.begin(), v.end()); }
};

}  // namespace dwtest

#endif
