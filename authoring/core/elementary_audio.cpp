// A separate audio file that the parser does not accept: a canonical WAV
// header or an AC-3 sync frame at the start of the file.
#include <string.h>

#include "analysis.h"
#include "file_bufstream.h"

namespace dw {

static uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
static uint32_t Le16(const uint8_t* p) { return p[0] | p[1] << 8; }

// Bytes looked at for the chunks before a WAV file's samples.
constexpr uint32_t kWaveHeadBytes = 4096;

bool ReadWaveLayout(const uint8_t* h, uint32_t n, WaveLayout* out) {
  *out = WaveLayout();
  if (!h || n < 44 || memcmp(h, "RIFF", 4) != 0) return false;
  out->channels = h[22];
  out->sample_rate = Le32(h + 24);
  out->bits = Le16(h + 34);
  if (memcmp(h + 8, "WAVE", 4) != 0) return true;
  for (uint64_t at = 12; at + 8 <= n;) {
    const uint8_t* c = h + at;
    const uint32_t size = Le32(c + 4);
    if (memcmp(c, "fmt ", 4) == 0 && size >= 16 && at + 24 <= n) {
      out->channels = c[10];
      out->sample_rate = Le32(c + 12);
      out->bits = Le16(c + 22);
    } else if (memcmp(c, "data", 4) == 0) {
      out->data_offset = static_cast<uint32_t>(at + 8);
      out->data_bytes = size ? size : 0xFFFFFFFFu;  // 0: a writer that could not go back
      break;
    }
    at += 8 + uint64_t{size} + (size & 1);
  }
  return true;
}

static int Examine(dvd_engine_context* ctx, const char* path, const uint8_t* h, uint32_t n, AudioInfo* a) {
  auto refuse = [&](const char* fmt) {
    ctx->svc.err_printf(fmt, path);
    return 1;
  };
  WaveLayout w;
  if (ReadWaveLayout(h, n, &w)) {
    const uint32_t rate = w.sample_rate, bits = w.bits, channels = w.channels;
    if (rate != 44100 && rate != 48000 && rate != 96000) return refuse("Only 41.1, 48 and 96kHz PCM audio is supported");
    if (bits != 16) return refuse("Only 16-bit PCM audio is supported");
    // A channel count of 0 would make every block empty; more than eight has
    // no linear PCM disc format.
    if (channels < 1 || channels > 8) return refuse("Unsupported channel count in file %s");
    a->format = kAudioLpcm;
    a->bits = 16;
    a->sample_rate = rate;
    a->channels = (uint8_t)channels;
    a->frame_bytes = a->max_frame_bytes = (rate == 96000 ? 320u : 160u) * channels;
    a->frame_duration = rate == 44100 ? 27000000.0 * 80 / 44100 : 45000.0;
    return 0;
  }
  if (h && h[0] == 0x0B && h[1] == 0x77) {
    if (Ac3Record(ctx, h[4] >> 6, (h[4] >> 1) & 0x1F, h[6] >> 5, path, a)) return 1;
    a->bits = 16;
    return 0;
  }
  return refuse("File %s in an unknown file type");
}

int AnalyseElementaryAudio(dvd_engine_context* ctx, const char* path, AudioInfo* a) {
  memset(a, 0, sizeof *a);
  bufstream_t* in = open_file_bufstream_read(path, 0x8000, nullptr);
  if (!in) {
    ctx->svc.err_printf("Unable to open file %s", path);
    return 1;
  }
  // The largest window the file fills, for the WAV chunks; a file shorter
  // than the header is of no type we know.
  uint32_t n = kWaveHeadBytes;
  const uint8_t* head = nullptr;
  while (!(head = in->get_write_ptr(in, n)) && n > 84) n = n / 2 > 84 ? n / 2 : 84;
  int result = Examine(ctx, path, head, head ? n : 0, a);
  close_bufstream(&in, 0);
  if (result) memset(a, 0, sizeof *a);
  return result;
}

}  // namespace dw
