// The library's exported entries (see include/parsewell_api.h). Nothing
// throws across them: allocation failures become error results.
#include <new>
#include <string.h>

#include "audio_session.h"
#include "mpegparse/analyse.h"
#include "parsewell_api.h"
#include "read_ahead_source.h"
#include "report.h"

using kiv::mpeg::FileKind;
using kiv::mpeg::MediaReport;
using kiv::parsewell::AudioSession;

namespace {

// Needs a variable named b in the calling function and does nothing when that callback is null.
// The do/while makes it one statement, so it can follow an if without braces.
#define PW_REPORT(fn, ...) \
  do {                     \
    if (b->fn) b->fn(__VA_ARGS__); \
  } while (0)

bool Analyse(ParsewellBlock* b, MediaReport* r) {
  if (!b->path || !b->path[0]) {
    PW_REPORT(err_printf, "No input file name given");
    return false;
  }
  kiv::parsewell::ReadAheadFileSource src;
  if (!src.Open(b->path)) {
    PW_REPORT(err_printf, "Unable to open file %s", b->path);
    return false;
  }
  if (!kiv::mpeg::AnalyseMedia(&src, r)) {
    PW_REPORT(err_printf, "File %s is not a recognised MPEG, AC-3 or WAV file", b->path);
    return false;
  }
  // Must come before the warning below, which prints the damage count from the block and not from
  // r.
  kiv::parsewell::FillReport(*r, b);
  if (r->damage > 0)
    PW_REPORT(wrn_printf, "File %s is damaged: %d resynchronisations while reading it", b->path, b->damage);
  return true;
}

AudioSession* Session(ParsewellBlock* b) { return static_cast<AudioSession*>(b->state); }

// The block owns its session. Deleting null does nothing and state is cleared, so closing twice or
// without a session is harmless.
void CloseSession(ParsewellBlock* b) {
  delete Session(b);
  b->state = nullptr;
}

}  // namespace

extern "C" {

// Wipes the whole block, callbacks and state included. Callers set their callbacks afterwards and
// must close an open session first, or its pointer is lost.
int32_t pw_init(ParsewellBlock* b) {
  if (!b) return -1;
  // The caller's memory may be uninitialised: nothing in it is trusted.
  memset(b, 0, sizeof(*b));
  b->mode = 0;
  b->audio_factor = 8;
  return 0;
}

int32_t pw_analyse(ParsewellBlock* b) {
  if (!b) return -1;
  try {
    MediaReport r;
    return Analyse(b, &r) ? 0 : 1;
  } catch (const std::bad_alloc&) {
    PW_REPORT(err_printf, "Out of memory while analysing %s", b->path ? b->path : "");
    return 1;
  }
}

// A result of 0 doesn't promise a session: in mode 1, or without decodable audio, state stays
// null, has_audio stays 0 and the read entries return -1.
int32_t pw_open(ParsewellBlock* b) {
  if (!b) return -1;
  try {
    // The old session goes first, so a failed open never leaves the previous file's audio behind.
    if (b->state) CloseSession(b);
    MediaReport r;
    if (!Analyse(b, &r)) return 1;
    // For decoding, "has audio" means audio this library can deliver as PCM.
    b->has_audio = 0;
    if (b->mode == 1) {
      // Validity check only: the file must be MPEG (not WAV, not bare AC-3).
      if (r.kind == FileKind::kWave || r.kind == FileKind::kAc3Elementary) {
        PW_REPORT(err_printf, "File %s is not an MPEG file", b->path);
        return 1;
      }
      return 0;
    }
    AudioSession::Params p;
    bool decodable = false;
    // The order sets the preference: MPEG audio, then linear PCM, then WAV. MPEG audio that fails
    // the version or layer test falls through, so a file's linear PCM can still be used.
    if (r.has_mpeg_audio() && r.mpeg_audio.version_id == 3 && r.mpeg_audio.layer <= 2) {
      const int id = kiv::parsewell::NthMpegAudioStream(r, b->selected_audio);
      if (id < 0) {
        PW_REPORT(err_printf, "File %s has no audio stream %d", b->path, b->selected_audio);
        return 1;
      }
      p.source = AudioSession::Source::kMpegAudio;
      p.stream_id = id;
      decodable = true;
    } else if (r.has_lpcm() && r.lpcm.quantization == 0) {
      p.source = AudioSession::Source::kLpcm;
      // Takes the lowest stream present: with lpcm_streams 0x04 the loop stops at k = 2 and
      // selects 0xa2.
      for (int k = 0; k < 8; ++k)
        if (r.lpcm_streams & (1u << k)) { p.lpcm_sub_id = 0xa0 + k; break; }
      p.source_channels = r.lpcm.channels_minus_1 + 1;
      decodable = true;
    } else if (r.kind == FileKind::kWave && r.wave.bits == 16 && r.wave.format_tag == 1) {
      p.source = AudioSession::Source::kWave;
      p.source_channels = r.wave.channels;
      p.wave_data_offset = r.wave.data_offset;
      p.wave_data_bytes = r.wave.data_bytes;
      decodable = true;
    }
    if (!decodable) return 0;  // video only (or audio we cannot decode): no audio
    p.program_stream = r.container != 0;
    // Any request below 2, including the 0 left by pw_init, gives mono. The value used is written
    // back to the block once the session is open.
    p.channels = b->audio_channels >= 2 ? 2 : 1;
    auto* s = new AudioSession;
    // The session isn't in b->state yet, so on failure it has to be deleted here.
    if (!s->Open(b->path, p)) {
      delete s;
      PW_REPORT(err_printf, "Unable to open file %s", b->path);
      return 1;
    }
    b->state = s;
    b->audio_channels = int32_t(p.channels);
    // Bytes per delivered sample frame: 2 for mono, 4 for stereo. pw_audio_read_range pads with
    // this and audio_channels, so both must stay as set here while the session is open.
    b->audio_byte_factor = int32_t(2 * p.channels);
    b->has_audio = 1;
    return 0;
  } catch (const std::bad_alloc&) {
    PW_REPORT(err_printf, "Out of memory while opening %s", b->path ? b->path : "");
    return 1;
  }
}

int32_t pw_close(ParsewellBlock* b) {
  if (!b) return -1;
  CloseSession(b);
  return 0;
}

// n counts the streams present and isn't a stream id: with bits 0 and 2 set, 0 and 1 are accepted.
// Without known MPEG streams only 0 passes. An open session keeps its stream; the choice is read
// by the next pw_open.
int32_t pw_select_audio(ParsewellBlock* b, int32_t n) {
  if (!b || n < 0 || n >= 32) return 1;
  if (b->has_mpeg_audio && b->mpeg_audio_streams) {
    int count = 0;
    for (int k = 0; k < 32; ++k) count += (b->mpeg_audio_streams >> k) & 1;
    if (n >= count) return 1;
  } else if (n != 0) {
    return 1;
  }
  b->selected_audio = n;
  return 0;
}

// start and count are in sample frames, and a count of 0 only moves the position. The result is
// the number of real frames: if 1000 of 1920 stereo frames are left, it returns 1000 and clears
// 920 * 4 = 3680 bytes from sample 2000 on.
int32_t pw_audio_read_range(ParsewellBlock* b, int16_t* buffer, int32_t start, int32_t count) {
  if (!b || start < 0 || count < 0 || (count > 0 && !buffer)) return -1;
  AudioSession* s = Session(b);
  if (!s) return -1;
  try {
    if (!s->Seek(start)) return -1;
    if (count == 0) return 0;
    const int32_t got = s->Read(buffer, count);
    if (got < 0) return -1;
    // The cutter asks for whole video frames of audio: pad the end with
    // silence so that the last frame keeps its length.
    if (got < count) memset(buffer + size_t(got) * b->audio_channels, 0, size_t(count - got) * b->audio_byte_factor);
    return got;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

// Goes on where the last read or seek ended. A short result isn't padded, so the buffer is valid
// only up to the returned count; 0 means the end.
int32_t pw_audio_decode(ParsewellBlock* b, int16_t* buffer, int32_t count) {
  if (!b || count < 0 || !buffer) return -1;
  AudioSession* s = Session(b);
  if (!s) return -1;
  try {
    return s->Read(buffer, count);
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

}  // extern "C"
