// The audio feeders (MPEG audio and AC-3 copied; linear PCM and silence
// through the outside encoders, MPEG audio decoded first for a linear PCM
// disc) and the subpicture feeder.
#include <math.h>
#include <string.h>

#include "feeders.h"

namespace dw {
namespace {

struct FrameCopier {
  dvd_engine_context* ctx;
  MpegReader* in;
  bufstream_t* out;
  const char* what;
  uint32_t bytes = 0;
  bool failed = false;

  bool copy(uint8_t* dst, uint32_t n) {
    uint8_t local[4096];
    uint8_t* p = dst ? dst : local;
    for (uint32_t done = 0; done < n;) {
      uint32_t piece = n - done > sizeof local ? sizeof local : n - done;
      uint8_t* at = dst ? p + done : p;
      if (mpeg_reader_read(in, at, piece) != piece) return false;
      if (out->write_bytes(out, at, piece) != piece) {
        ctx->svc.err_printf("Unable to write %d bytes to the %s bufstream", static_cast<int>(piece), what);
        failed = true;
        return false;
      }
      done += piece;
      bytes += piece;
    }
    return true;
  }
};

struct TimeRecord {
  uint32_t bytes, zero;
  int64_t time;
};

// Copies up to a sync word (first byte b0, second byte's high bits match),
// then `more` header bytes into header[2..]. Returns the bytes skipped, or -1.
int sync(FrameCopier& c, uint8_t b0, uint8_t mask1, uint8_t want1, uint8_t* header, uint32_t more) {
  if (!c.copy(header, 2)) return -1;
  int skipped = 0;
  while (!(header[0] == b0 && (header[1] & mask1) == want1)) {
    header[0] = header[1];
    if (!c.copy(header + 1, 1)) return -1;
    ++skipped;
  }
  if (!c.copy(header + 2, more)) return -1;
  return skipped;
}

int feed_frame(dvd_engine_context* ctx, MpegReader* reader, bufstream_t* out, AudioInfo* audio, bool ac3) {
  FrameCopier c{ctx, reader, out, ac3 ? "ac3 audio" : "audio"};
  uint8_t header[6];
  int skipped = ac3 ? sync(c, 0x0B, 0xFF, 0x77, header, 4) : sync(c, 0xFF, 0xF0, 0xF0, header, 2);
  if (skipped < 0) return 1;
  uint32_t size;
  if (ac3)
    size = (audio->sample_rate == 44100 && (header[4] & 1)) ? audio->max_frame_bytes : audio->frame_bytes;
  else
    size = (header[2] & 2) ? audio->max_frame_bytes : audio->frame_bytes;
  const uint32_t head = ac3 ? 6 : 4;
  if (size < head || !c.copy(nullptr, size - head)) return 1;
  TimeRecord r{size + static_cast<uint32_t>(skipped), 0,
               static_cast<int64_t>(ceil(static_cast<double>(audio->frames_fed) * audio->frame_duration))};
  out->aux_info(out, 0, AUX_AUDIO_FRAME, &r, sizeof r);
  audio->frames_fed += 1;
  return 0;
}

// One block of linear PCM as the encoders take it (16-bit little-endian):
// zeros for silence, else frame_bytes read from the reader, a program
// stream's big-endian samples swapped. False at the end of the input.
constexpr uint32_t kPcmBlockBytes = 4608;
bool pcm_block(MpegReader* reader, const AudioInfo* audio, uint8_t* block) {
  const uint32_t n = audio->frame_bytes;
  if (n == 0 || n > kPcmBlockBytes) return false;
  if (audio->silent) {
    memset(block, 0, n);
    return true;
  }
  if (!reader || mpeg_reader_read(reader, block, n) != n) return false;
  if (audio->container != 0)
    for (uint32_t k = 0; k + 1 < n; k += 2) {
      uint8_t t = block[k];
      block[k] = block[k + 1];
      block[k + 1] = t;
    }
  return true;
}

}  // namespace

int feed_mpeg_audio_frame(dvd_engine_context* ctx, MpegReader* reader, bufstream_t* out, AudioInfo* audio,
                          const PcmEncoder* encoder) {
  if (audio->format == kAudioLpcm || audio->silent) {
    if (!encoder || !encoder->put) {
      ctx->svc.err_printf("Linear PCM or silent audio needs the audio encoder");
      return 1;
    }
    uint8_t block[kPcmBlockBytes];
    if (!pcm_block(reader, audio, block)) return 1;
    if (encoder->put(encoder->instance, block, static_cast<int32_t>(audio->frame_bytes)) != 0) return 1;
    audio->frames_fed += 1;
    return 0;
  }
  return feed_frame(ctx, reader, out, audio, false);
}

int feed_pcm_block(dvd_engine_context*, MpegReader* reader, AudioInfo* audio, const PcmEncoder& encoder,
                   DecodedAudio* decoded) {
  if (!encoder.put) return 1;
  if (audio->format == kAudioLpcm || audio->silent) {
    uint8_t block[kPcmBlockBytes];
    if (!pcm_block(reader, audio, block)) return 1;
    if (encoder.put(encoder.instance, block, static_cast<int32_t>(audio->frame_bytes)) != 0) return 1;
    audio->frames_fed += 1;
    return 0;
  }
  if (!decoded || decoded->decoded >= decoded->length) return 1;
  if (decoded->channels < 1 || decoded->channels > 2) return 1;  // MPEG-1 audio has at most two
  int16_t samples[kDecodeFrames * 2];
  const int32_t channels = decoded->channels;
  const int32_t frames = decoded_audio_read(decoded, samples);
  if (frames < 1) return 1;
  // Blocks are always whole: the decoder's last call may come up short.
  if (frames < kDecodeFrames) memset(samples + frames * channels, 0, (kDecodeFrames - frames) * channels * 2);
  if (encoder.put(encoder.instance, samples, kDecodeFrames * channels * 2) != 0) return 1;
  audio->frames_fed += 1;
  return 0;
}

int feed_ac3_frame(dvd_engine_context* ctx, MpegReader* reader, bufstream_t* out, AudioInfo* audio) {
  return feed_frame(ctx, reader, out, audio, true);
}

int feed_subpicture(dvd_engine_context* ctx, bufstream_t* out, const uint8_t* unit, uint32_t size, bool* fed,
                    int64_t frame_ticks) {
  if (*fed) return 1;
  *fed = true;
  if (out->write_bytes(out, unit, size) != size) {
    ctx->svc.err_printf("Unable to write %d bytes to the subpic audio bufstream", static_cast<int>(size));
    return 1;
  }
  TimeRecord r{size, 0, frame_ticks};
  out->aux_info(out, 0, AUX_SUBPICTURE_UNIT, &r, sizeof r);
  out->aux_info(out, 0, AUX_END_OF_STREAM, nullptr, 0);
  return 0;
}

}  // namespace dw
