// Program chains: the DVD-Video PGC structure (PGC_GI, PGC_CMDTI, PGC_PGMAP,
// C_PBIT, C_POSIT) of the first-play, intro, menu and title chains, and the
// BCD playing-time arithmetic.
#ifndef KIV_AUTHORING_PGC_H
#define KIV_AUTHORING_PGC_H

#include <stdint.h>

#include <array>
#include <vector>

#include "bufstream.h"
#include "disc_services.h"
#include "dvd_media.h"

using DvdCommand = std::array<uint8_t, 8>;

struct DvdCell {
  uint8_t command = 0;   // cell command number, 0 none
  uint8_t still = 0;     // 255: infinite
  uint32_t pictures = 0;
  uint32_t first_sector = 0;     // first VOBU start, relative to the domain's VOB set
  uint32_t last_vobu_start = 0;
  uint32_t last_sector = 0;      // last VOBU end
};

struct DvdPgcEntry {
  uint16_t number = 0;  // 0: first-play PGC; else the PGC number in its domain (also the VOB id)
  bool audio = false;   // the PGC has audio stream 0
  bool subpicture = false;
  std::array<uint8_t, 64> palette{};  // 16 x {0, Y, Cr, Cb}
  std::vector<DvdCell> cells;
  uint32_t pictures = 0;  // first-play PGC: the pictures whose time it reports
  uint16_t next = 0, previous = 0;
  std::vector<DvdCommand> pre, post, cell_commands;
  DvdVideoInfo video;
  DvdAudioInfo audio_info;
  uint32_t first_sector = 0, last_sector = 0;
};

// Playing time of a picture count as DVD-Video BCD (hours, minutes, seconds,
// frames with the frame-rate flag in the top two bits: 01 25 fps, 11 30 fps).
std::array<uint8_t, 4> dvd_playing_time(const DvdVideoInfo& video, uint32_t pictures, bool pal);
// total += t field by field with carries (frames at 25 or 30, seconds and
// minutes at 60); the total keeps the frame-rate flag.
void dvd_add_playing_time(std::array<uint8_t, 4>& total, const std::array<uint8_t, 4>& t, bool pal);
// Ticks of a picture count with the pulldown rule.
uint64_t dvd_picture_ticks(const DvdVideoInfo& video, uint32_t pictures);

// The PGC's bytes in the order of the standard.
std::vector<uint8_t> build_pgc(const DvdPgcEntry& entry, bool pal);

// Writes the PGC part by part; 0, or 1 after the "PGCI:Unable to write ..."
// message of the part that did not fit.
int write_pgc(const DiscServices& services, bufstream_t* out, const DvdPgcEntry& entry, bool pal);

#endif
