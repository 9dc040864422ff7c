/*
 * Builds whole MPEG streams in memory, one header at a time, and gives tests a way to put them on
 * disk. Each header is packed in its own BitWriter, then copied to the stream behind a start code.
 * MakeProgramStream takes the elementary streams as plain bytes and wraps them without parsing
 * them, so its packets may begin in the middle of a picture or an audio frame.
 */
#include "synth_stream.h"

#include <stdio.h>
#include <stdlib.h>
#ifdef _WIN32
#include <process.h>
#define KIV_GETPID _getpid
#else
#include <unistd.h>
#define KIV_GETPID getpid
#endif

#include "mpeg_tables.h"

namespace kiv::test {

namespace {

void StartCode(Bytes* b, uint8_t code) {
  b->push_back(0); b->push_back(0); b->push_back(1); b->push_back(code);
}
void Append(Bytes* b, const Bytes& x) { b->insert(b->end(), x.begin(), x.end()); }

}  // namespace

Bytes MakeVideoEs(const VideoParams& v) {
  Bytes out;
  {
    StartCode(&out, 0xb3);
    BitWriter w;
    // With the default 720 x 576, aspect 2 and rate code 3, this line gives the bytes 2d 02 40 23.
    w.Put(v.width & 0xfff, 12); w.Put(v.height & 0xfff, 12); w.Put(v.aspect, 4); w.Put(v.frame_rate_code, 4);
    // Only the low 18 bits of the bit rate and the low 10 of the buffer size fit here; the
    // sequence extension below carries the rest. MPEG-1 streams have no extension, so larger
    // values are cut.
    w.Put(v.bit_rate_value & 0x3ffff, 18); w.Put(1, 1); w.Put(v.vbv & 0x3ff, 10); w.Put(0, 1); w.Put(0, 1); w.Put(0, 1);
    w.Align();
    Append(&out, w.out);
  }
  if (v.mpeg2) {
    StartCode(&out, 0xb5);
    BitWriter w;
    w.Put(1, 4); w.Put(v.profile_level, 8); w.Put(v.progressive_sequence, 1); w.Put(1, 2); w.Put(0, 2); w.Put(0, 2);
    w.Put(v.bit_rate_value >> 18, 12); w.Put(1, 1); w.Put(v.vbv >> 10, 8); w.Put(0, 1); w.Put(0, 2); w.Put(0, 5);
    w.Align();
    Append(&out, w.out);
    if (v.display_extension) {
      StartCode(&out, 0xb5);
      BitWriter d;
      d.Put(2, 4); d.Put(1, 3); d.Put(1, 1); d.Put(5, 8); d.Put(5, 8); d.Put(5, 8);
      d.Put(v.width, 14); d.Put(1, 1); d.Put(v.height, 14); d.Align();
      Append(&out, d.out);
    }
  }
  for (int g = 0; g < v.gops; ++g) {
    StartCode(&out, 0xb8);
    BitWriter w;
    // The 27 bits written need Align, since BitWriter moves only full bytes to out and the last
    // three bits would be lost.
    w.Put(0, 25); w.Put(1, 1); w.Put(0, 1); w.Align();
    Append(&out, w.out);
    // Coded order I P B B P B B ...: temporal references 0, 3, 1, 2, 6, 4, 5...
    for (int i = 0; i < v.gop_length; ++i) {
      // A P picture is coded ahead of the two B pictures shown before it, so its number is two
      // above its place: i = 1 gives 3, then the B pictures at i = 2 and 3 give 1 and 2.
      int type, tref;
      if (i == 0) { type = 1; tref = 0; }
      else if ((i - 1) % 3 == 0) { type = 2; tref = i + 2 < v.gop_length ? i + 2 : i; }
      else { type = 3; tref = i - 1; }
      if (type == 2 && tref == i) type = 2;
      StartCode(&out, 0x00);
      BitWriter p;
      p.Put(uint32_t(tref), 10); p.Put(uint32_t(type), 3); p.Put(0xffff, 16);
      if (type >= 2) { p.Put(0, 1); p.Put(7, 3); }
      if (type == 3) { p.Put(0, 1); p.Put(7, 3); }
      p.Put(0, 1); p.Align();
      Append(&out, p.out);
      if (v.mpeg2) {
        StartCode(&out, 0xb5);
        BitWriter e;
        e.Put(8, 4); e.Put(0xffff, 16); e.Put(0, 2); e.Put(3, 2); e.Put(v.top_field_first, 1); e.Put(1, 1);
        // The repeat flag goes by coded place, not display order: it is set where i is odd.
        e.Put(0, 1); e.Put(0, 1); e.Put(0, 1); e.Put(0, 1); e.Put(v.repeat_first_field && (i & 1), 1); e.Put(1, 1);
        e.Put(v.progressive_sequence, 1); e.Put(0, 1); e.Align();
        Append(&out, e.out);
      }
      // A token slice so that picture data exists.
      StartCode(&out, 0x01);
      out.push_back(0x10); out.push_back(0x00);
    }
  }
  StartCode(&out, 0xb7);
  return out;
}

Bytes MakeSilentLayer2Frame(uint32_t bitrate_index, uint32_t sampling_frequency, uint32_t mode) {
  // The defaults mean 192 kbit/s at 48 kHz, so 144 * 192000 / 48000 = 576 bytes. The division
  // drops any fraction, which suits the padding bit of 0 written below.
  const uint32_t bytes = 144 * kiv::mpeg::AudioBitRate(kiv::mpeg::kLayerII, int(bitrate_index)) /
                         kiv::mpeg::kAudioSampleRates[kiv::mpeg::kAudioMpeg1][sampling_frequency];
  BitWriter w;
  w.Put(0xfff, 12); w.Put(1, 1); w.Put(2, 2); w.Put(1, 1);  // MPEG-1, Layer II, no CRC
  w.Put(bitrate_index, 4); w.Put(sampling_frequency, 2); w.Put(0, 1); w.Put(0, 1);
  w.Put(mode, 2); w.Put(0, 2); w.Put(0, 1); w.Put(1, 1); w.Put(0, 2);
  // The header is exactly 32 bits, so out is complete without Align.
  Bytes f = w.out;
  f.resize(bytes, 0);  // all allocations zero: silence
  return f;
}

Bytes MakeProgramStream(const Bytes& video, const Bytes& audio, uint8_t audio_id) {
  Bytes out;
  size_t vi = 0, ai = 0;
  uint64_t scr = 0;
  auto pack = [&]() {
    StartCode(&out, 0xba);
    const uint64_t base = scr;
    BitWriter w;
    w.Put(1, 2); w.Put(uint32_t(base >> 30) & 7, 3); w.Put(1, 1); w.Put(uint32_t(base >> 15) & 0x7fff, 15); w.Put(1, 1);
    w.Put(uint32_t(base) & 0x7fff, 15); w.Put(1, 1); w.Put(0, 9); w.Put(1, 1);
    w.Put(25200, 22); w.Put(3, 2); w.Put(0x1f, 5); w.Put(0, 3);
    Append(&out, w.out);
    // 300 ticks of the 90 kHz clock at 25200 * 50 bytes/s leave time for 4200 bytes, more than the
    // 2023 of the largest pack.
    scr += 300;
  };
  auto pes = [&](uint8_t id, const Bytes& src, size_t* pos) {
    // The loop below calls this only while bytes remain, so n is at least 1 and the subtraction
    // cannot wrap.
    size_t n = src.size() - *pos < 2000 ? src.size() - *pos : 2000;
    StartCode(&out, id);
    // The length counts the three header bytes after it plus the payload: 2003, or 07 d3, for a
    // full packet.
    const size_t len = 3 + n;
    out.push_back(uint8_t(len >> 8)); out.push_back(uint8_t(len));
    out.push_back(0x80); out.push_back(0x00); out.push_back(0x00);
    out.insert(out.end(), src.begin() + long(*pos), src.begin() + long(*pos + n));
    *pos += n;
  };
  while (vi < video.size() || ai < audio.size()) {
    if (vi < video.size()) { pack(); pes(0xe0, video, &vi); }
    if (ai < audio.size()) { pack(); pes(audio_id, audio, &ai); }
  }
  StartCode(&out, 0xb9);
  return out;
}

bool WriteFile(const std::string& path, const Bytes& data) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = data.empty() || fwrite(data.data(), 1, data.size(), f) == data.size();
  // fclose comes first so that the file is closed even after a short write, and its own failure
  // counts because buffered data may be written only then.
  return fclose(f) == 0 && ok;
}

// The process id keeps test runs going on at the same time apart; within one process the same name
// gives the same path.
std::string TempPath(const std::string& name) {
#ifdef _WIN32
  const char* dir = getenv("TEMP");
  std::string base = dir ? dir : ".";
  return base + "\\kiv_" + std::to_string(KIV_GETPID()) + "_" + name;
#else
  const char* dir = getenv("TMPDIR");
  std::string base = dir ? dir : "/tmp";
  return base + "/kiv_" + std::to_string(KIV_GETPID()) + "_" + name;
#endif
}

}  // namespace kiv::test
