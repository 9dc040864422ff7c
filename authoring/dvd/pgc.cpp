/*
 * Lays out a program chain as bytes and computes the playing times stored in it. parts_of alone
 * decides sizes and offsets; build_pgc fills the bytes by them, and write_pgc asks for them again
 * to send the same bytes piece by piece. Times run from picture counts through 27 MHz ticks to BCD
 * hours, minutes, seconds and frames.
 */
#include "pgc.h"

#include <string.h>

#include "disc_streams.h"

namespace {

void be16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
void be32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
uint8_t bcd(uint32_t v) { return static_cast<uint8_t>(((v / 10) % 10) << 4 | v % 10); }
uint32_t from_bcd(uint8_t b) { return (b >> 4) * 10 + (b & 15); }

constexpr uint32_t kGiSize = 236;
constexpr uint32_t kSecondTicks = 27000000;

struct PgcParts {
  uint32_t commands = 0;  // pre + post + cell
  uint32_t cmdti = 0, pgmap = 0, pbit = 0, posit = 0;  // sizes
  uint32_t cmdti_at = 0, pgmap_at = 0, pbit_at = 0, posit_at = 0;
  uint32_t total = 0;
};

// Absent parts have size and offset 0. Two commands and three cells put the commands at 236 (24
// bytes), the program map at 260 (4), the cell playback table at 264 (72) and the cell positions
// at 336 (12), 348 bytes in total.
PgcParts parts_of(const DvdPgcEntry& e) {
  PgcParts p;
  p.commands = static_cast<uint32_t>(e.pre.size() + e.post.size() + e.cell_commands.size());
  // The first play chain, number 0, carries no cells even if its entry lists some.
  uint32_t cells = e.number == 0 ? 0 : static_cast<uint32_t>(e.cells.size());
  p.cmdti = p.commands ? 8 + 8 * p.commands : 0;
  // Rounded up to an even size, so the tables after the map stay on even offsets.
  p.pgmap = cells ? (cells + 1) & ~1u : 0;
  p.pbit = 24 * cells;
  p.posit = 4 * cells;
  uint32_t at = kGiSize;
  p.cmdti_at = p.cmdti ? at : 0;
  at += p.cmdti;
  p.pgmap_at = cells ? at : 0;
  at += p.pgmap;
  p.pbit_at = cells ? at : 0;
  at += p.pbit;
  p.posit_at = cells ? at : 0;
  at += p.posit;
  p.total = at;
  return p;
}

}  // namespace

uint64_t dvd_picture_ticks(const DvdVideoInfo& video, uint32_t pictures) {
  uint64_t t = video.frame_ticks;
  if (video.pulldown == 1 || video.pulldown == 2) {
    // Under pulldown two pictures last five fields, and a field is half of t. An odd last picture
    // lasts two fields in mode 1 and three in mode 2: with t = 900900, three pictures take 3153150
    // or 3603600 ticks.
    uint64_t ticks = uint64_t{pictures / 2} * 5 * (t / 2);
    if (pictures & 1) ticks += video.pulldown == 1 ? t : t + t / 2;
    return ticks;
  }
  return uint64_t{pictures} * t;
}

std::array<uint8_t, 4> dvd_playing_time(const DvdVideoInfo& video, uint32_t pictures, bool pal) {
  uint64_t ticks = dvd_picture_ticks(video, pictures);
  uint64_t s = ticks / kSecondTicks;
  // The divisor is one frame in 27 MHz ticks, at 25 or 30000/1001 frames per second. For PAL, 1010
  // pictures of 1080000 ticks are 40 seconds and 10 frames, stored as 00 00 40 50.
  uint32_t frames = static_cast<uint32_t>((ticks % kSecondTicks) / (pal ? 1080000 : 900900));
  std::array<uint8_t, 4> out;
  out[0] = static_cast<uint8_t>(((s / 36000) % 10) << 4 | (s / 3600) % 10);
  out[1] = bcd(static_cast<uint32_t>((s / 60) % 60));
  out[2] = bcd(static_cast<uint32_t>(s % 60));
  // The frame number needs only the low six bits; the top two hold the frame rate.
  out[3] = static_cast<uint8_t>(bcd(frames) | (pal ? 0x40 : 0xC0));
  return out;
}

void dvd_add_playing_time(std::array<uint8_t, 4>& total, const std::array<uint8_t, 4>& t, bool pal) {
  uint32_t rate = pal ? 25 : 30;
  // The mask strips the rate bits before decoding. All sums are formed before total is
  // overwritten, since it is both input and result. In PAL, 59 s 20 frames plus 10 frames gives 1
  // min 0 s 5 frames.
  uint32_t f = from_bcd(total[3] & 0x3F) + from_bcd(t[3] & 0x3F);
  uint32_t s = from_bcd(total[2]) + from_bcd(t[2]) + f / rate;
  uint32_t m = from_bcd(total[1]) + from_bcd(t[1]) + s / 60;
  uint32_t h = from_bcd(total[0]) + from_bcd(t[0]) + m / 60;
  total[0] = bcd(h);
  total[1] = bcd(m % 60);
  total[2] = bcd(s % 60);
  total[3] = static_cast<uint8_t>(bcd(f % rate) | (pal ? 0x40 : 0xC0));
}

std::vector<uint8_t> build_pgc(const DvdPgcEntry& e, bool pal) {
  PgcParts p = parts_of(e);
  std::vector<uint8_t> out(p.total, 0);
  uint8_t* gi = out.data();
  const bool first_play = e.number == 0;
  uint32_t cells = first_play ? 0 : static_cast<uint32_t>(e.cells.size());
  // Each cell is its own program, so both counts are equal; they are single bytes and hold at most
  // 255.
  gi[2] = static_cast<uint8_t>(cells);
  gi[3] = static_cast<uint8_t>(cells);
  // Starts with the rate bits set, so a chain without cells still has a well-formed zero time.
  std::array<uint8_t, 4> time{0, 0, 0, static_cast<uint8_t>(pal ? 0x40 : 0xC0)};
  if (first_play) {
    time = dvd_playing_time(e.video, e.pictures, pal);
  } else {
    // Adds the cells' rounded times, so the total agrees with the times stored per cell below.
    for (const DvdCell& c : e.cells) dvd_add_playing_time(time, dvd_playing_time(e.video, c.pictures, pal), pal);
  }
  memcpy(gi + 4, time.data(), 4);
  be32(gi + 8, 0x00000001);
  if (e.audio && !first_play) be16(gi + 12, 0x8000);
  if (e.subpicture && !first_play) be32(gi + 28, 0x80000000u);
  be16(gi + 156, e.next & 0xEFFF);
  be16(gi + 158, e.previous & 0xEFFF);
  if (!first_play) memcpy(gi + 164, e.palette.data(), 64);
  be16(gi + 228, p.cmdti_at);
  be16(gi + 230, p.pgmap_at);
  be16(gi + 232, p.pbit_at);
  be16(gi + 234, p.posit_at);
  if (p.cmdti) {
    uint8_t* c = out.data() + p.cmdti_at;
    be16(c, static_cast<uint32_t>(e.pre.size()));
    be16(c + 2, static_cast<uint32_t>(e.post.size()));
    be16(c + 4, static_cast<uint32_t>(e.cell_commands.size()));
    // The end address is inclusive: two commands give 8 + 16 - 1 = 23.
    be16(c + 6, 8 + 8 * p.commands - 1);
    uint8_t* at = c + 8;
    // The order must match the three counts above and the offsets in write_pgc.
    for (const auto* list : {&e.pre, &e.post, &e.cell_commands})
      for (const DvdCommand& cmd : *list) {
        memcpy(at, cmd.data(), 8);
        at += 8;
      }
  }
  for (uint32_t k = 0; k < cells; ++k) {
    const DvdCell& cell = e.cells[k];
    out[p.pgmap_at + k] = static_cast<uint8_t>(k + 1);
    uint8_t* b = out.data() + p.pbit_at + 24 * k;
    b[0] = k == 0 ? 0x03 : 0x09;
    b[2] = cell.still;
    b[3] = cell.command;
    std::array<uint8_t, 4> ct = dvd_playing_time(e.video, cell.pictures, pal);
    memcpy(b + 4, ct.data(), 4);
    be32(b + 8, cell.first_sector);
    be32(b + 16, cell.last_vobu_start);
    be32(b + 20, cell.last_sector);
    uint8_t* q = out.data() + p.posit_at + 4 * k;
    // c_adt numbers VOBs by list position from 1, so a chain's number has to equal its position
    // for the two tables to name the same cell.
    be16(q, e.number);
    q[3] = static_cast<uint8_t>(k + 1);
  }
  return out;
}

int write_pgc(const DiscServices& services, bufstream_t* out, const DvdPgcEntry& e, bool pal) {
  std::vector<uint8_t> bytes = build_pgc(e, pal);
  PgcParts p = parts_of(e);
  struct Part {
    uint32_t at, size;
    const char* name;
  };
  uint32_t c = p.cmdti_at;
  uint32_t pre = 8 * static_cast<uint32_t>(e.pre.size()), post = 8 * static_cast<uint32_t>(e.post.size());
  uint32_t cell = 8 * static_cast<uint32_t>(e.cell_commands.size());
  // The output is sequential, so the parts must stay in layout order and without gaps. Splitting
  // them lets a failure name the part; what was written before it stays in the stream.
  const Part parts[] = {
      {0, kGiSize, "PGC_GI"},
      {c, p.cmdti ? 8u : 0u, "PGC_CMDTI"},
      {c + 8, p.cmdti ? pre : 0u, "pre commands"},
      {c + 8 + pre, p.cmdti ? post : 0u, "post commands"},
      {c + 8 + pre + post, p.cmdti ? cell : 0u, "c commands"},
      {p.pgmap_at, p.pgmap, "PGC_PGMAP"},
      {p.pbit_at, p.pbit, "C_PBIT"},
      {p.posit_at, p.posit, "C_POSIT"},
  };
  for (const Part& part : parts) {
    // Without commands the offsets of the command parts mean nothing, but their sizes are 0 and
    // they are skipped here.
    if (part.size == 0) continue;
    if (!put_bytes(out, bytes.data() + part.at, part.size)) {
      services.err("PGCI:Unable to write the %s to the output bufstream", part.name);
      return 1;
    }
  }
  return 0;
}
