// A separate audio file that the parser does not accept: a canonical WAV
// header or an AC-3 sync frame at the start of the file.
#include <string.h>

#include "analysis.h"
#include "file_bufstream.h"

namespace dw {

static uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
static uint32_t Le16(const uint8_t* p) { return p[0] | p[1] << 8; }

static int Examine(dvd_engine_context* ctx, const char* path, const uint8_t* h, AudioInfo* a) {
  auto refuse = [&](const char* fmt) {
    ctx->svc.err_printf(fmt, path);
    return 1;
  };
  if (h && memcmp(h, "RIFF", 4) == 0) {
    // The fixed positions of a canonical 44-byte header; no chunk is searched.
    const uint32_t rate = Le32(h + 24), bits = Le16(h + 34), channels = h[22];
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
  // A file shorter than the header is of no type we know.
  const uint8_t* head = in->get_write_ptr(in, 84);
  int result = Examine(ctx, path, head, a);
  close_bufstream(&in, 0);
  if (result) memset(a, 0, sizeof *a);
  return result;
}

}  // namespace dw
