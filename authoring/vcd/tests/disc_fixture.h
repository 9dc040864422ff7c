// Small discs for the control-file tests, made in code.
#ifndef KIV_AUTHORING_VCD_TESTS_DISC_FIXTURE_H
#define KIV_AUTHORING_VCD_TESTS_DISC_FIXTURE_H

#include <stdint.h>

#include <vector>

#include "disc_model.h"

namespace vcd_test {

inline uint32_t be16(const std::vector<uint8_t>& b, size_t at) { return b.at(at) << 8 | b.at(at + 1); }
inline uint32_t be32(const std::vector<uint8_t>& b, size_t at) { return be16(b, at) << 16 | be16(b, at + 2); }

// Sector number of a 3-byte BCD MSF address.
inline uint32_t msf_sector(const std::vector<uint8_t>& b, size_t at) {
  auto dec = [](uint8_t v) { return (v >> 4) * 10 + (v & 15); };
  return dec(b.at(at)) * 4500 + dec(b.at(at + 1)) * 75 + dec(b.at(at + 2));
}

// A track of `pictures` PAL pictures, one access point every 12 pictures
// (one sector each), one cell per chapter start picture.
inline vcd::Track make_track(uint32_t pictures, std::vector<uint32_t> chapter_pictures = {0}) {
  vcd::Track t;
  t.pictures = pictures;
  for (uint32_t p = 0; p < pictures; p += 12) t.index.push_back({p / 12 * 10, p, 0, p});
  t.sectors = static_cast<uint32_t>(t.index.size()) * 10;
  for (uint32_t c : chapter_pictures) t.cells.push_back({c, c / 12 * 10});
  return t;
}

inline vcd::Button video_button(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  vcd::Button b;
  b.area = {x0, y0, x1, y1};
  return b;
}

// One still menu with `buttons` video buttons, each its own track.
inline vcd::Disc still_menu_disc(vcd::DiscKind kind, int buttons) {
  vcd::Disc d;
  d.kind = kind;
  vcd::Menu m;
  for (int i = 0; i < buttons; i++) {
    m.buttons.push_back(video_button(10 + 100 * i, 20, 90 + 100 * i, 60));
    d.tracks.push_back(make_track(250));
  }
  d.menus.push_back(m);
  vcd::SegmentItem s;
  s.sectors = 40;
  d.segments.push_back(s);
  return d;
}

}  // namespace vcd_test

#endif
