/*
 * Turns an MPEG program stream into a DvdItem that the disc tests can use. One pass over the file
 * collects navigation pack sectors and picture counts; a second writes times and end addresses
 * into those packs in place, and only then does the navigation fix-up run over the same file. Both
 * passes address the stream in 2048-byte sectors, and entry k of nav_sectors, vobu_pictures and
 * durations belongs to the same VOBU.
 */
#include "mpeg_item_fixture.h"

#include <stdlib.h>

#include "navpack_fixup.h"
#include "test_support.h"

namespace dvdtest {

using namespace imgtest;

ScannedVob scan_vob(const std::string& path) {
  ScannedVob out;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return out;
  uint8_t p[2048];
  uint32_t run = 0xFFFFFFFFu;  // the last video bytes, across packets
  for (uint32_t s = 0; fread(p, 1, sizeof p, f) == sizeof p; ++s) {
    out.sectors = s + 1;
    if (p[0] || p[1] || p[2] != 1 || p[3] != 0xBA) continue;
    if (p[14] == 0 && p[15] == 0 && p[16] == 1 && p[17] == 0xBB && p[38] == 0 && p[39] == 0 && p[40] == 1 &&
        p[41] == 0xBF) {
      out.nav_sectors.push_back(s);
      out.vobu_pictures.push_back(0);
    }
    // The low three bits of byte 13 give the number of stuffing bytes after the 14-byte pack
    // header.
    uint32_t at = 14 + (p[13] & 7);
    while (at + 6 <= 2048 && p[at] == 0 && p[at + 1] == 0 && p[at + 2] == 1) {
      uint32_t id = p[at + 3], len = be16(p + at + 4);
      uint32_t end = at + 6 + len;
      if (end > 2048) break;
      if (id == 0xE0 && !out.nav_sectors.empty()) {
        for (uint32_t k = at + 9 + p[at + 8]; k < end; ++k) {
          // Shifting byte by byte through one register finds a picture start code (00 00 01 00)
          // even when it is split over two packets.
          run = run << 8 | p[k];
          if (run == 0x00000100u) ++out.vobu_pictures.back();
        }
      }
      if (id == 0xBD && p[at + 9 + p[at + 8]] == 0x20) out.subpicture_packs.push_back(s);
      at = end;
    }
  }
  fclose(f);
  return out;
}

bool make_dvd_item(const std::string& tv, double seconds, const std::string& path, DvdItem& item) {
  const bool pal = tv == "pal";
  std::string size = pal ? "720x576" : "720x480", rate = pal ? "25" : "30000/1001";
  std::string cmd = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=" + size + ":rate=" + rate +
                    " -f lavfi -i sine=frequency=440:sample_rate=48000 -t " + std::to_string(seconds) +
                    " -target " + tv + "-dvd -aspect 4:3 -c:a mp2 -b:a 224k '" + path + "' 2>/dev/null";
  if (system(cmd.c_str()) != 0) return false;
  return index_dvd_item(path, pal, item);
}

bool index_dvd_item(const std::string& path, bool pal, DvdItem& item) {
  ScannedVob v = scan_vob(path);
  if (v.nav_sectors.empty()) return false;
  item = DvdItem{};
  item.vob = path;
  item.video.height = pal ? 576 : 480;
  // Ticks of one picture at 27 MHz: 27000000 / 25 = 1080000, and 27000000 * 1001 / 30000 = 900900.
  // tick90 below is the same span at 90 kHz, 300 times smaller.
  item.video.frame_ticks = pal ? 1080000 : 900900;
  item.video.frame_rate_code = pal ? 3 : 4;
  item.audio.format = 2;
  const uint32_t tick90 = pal ? 3600 : 3003;
  std::vector<uint32_t> durations;
  uint32_t picture = 0;
  for (size_t k = 0; k < v.nav_sectors.size(); ++k) {
    item.points.push_back({v.nav_sectors[k], picture, 0, 0});
    durations.push_back(v.vobu_pictures[k] * tick90);
    picture += v.vobu_pictures[k];
  }
  item.pictures = picture;
  // What the multiplexer writes into each navigation pack: the VOBU's start
  // and end presentation times and its end address.
  FILE* f = fopen(path.c_str(), "r+b");
  if (!f) return false;
  uint32_t start = 0;
  for (size_t k = 0; k < v.nav_sectors.size(); ++k) {
    uint8_t pack[2048];
    uint8_t* p = pack;
    long long at = static_cast<long long>(v.nav_sectors[k]) * 2048;
    if (fseeko(f, at, SEEK_SET) != 0 || fread(pack, 1, 2048, f) != 2048) break;
    uint32_t end = start + durations[k];
    uint32_t next = k + 1 < v.nav_sectors.size() ? v.nav_sectors[k + 1] : v.sectors;
    // Fields are stored most significant byte first. The end address counts from the pack itself:
    // with packs at sectors 0 and 10 the first one gets 9.
    for (int b = 0; b < 4; ++b) {
      p[0x39 + b] = static_cast<uint8_t>(start >> (24 - 8 * b));
      p[0x3D + b] = static_cast<uint8_t>(end >> (24 - 8 * b));
      p[0x40F + b] = static_cast<uint8_t>((next - v.nav_sectors[k] - 1) >> (24 - 8 * b));
    }
    start = end;
    if (fseeko(f, at, SEEK_SET) != 0 || fwrite(pack, 1, 2048, f) != 2048) break;
  }
  fclose(f);
  NavPackIndex index;
  index.sectors = v.nav_sectors.data();
  index.durations = durations.data();
  index.count = static_cast<uint32_t>(v.nav_sectors.size());
  NavPackSegment seg;
  seg.count = index.count;
  // start has advanced past each VOBU handled above, so it now holds the end time of the last one.
  seg.mark = start;
  seg.path = path;
  return fix_navigation_packs(index, seg) == index.count;
}

}  // namespace dvdtest
