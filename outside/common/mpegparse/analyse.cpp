/*
 * Identifies a media source from its first 64 KB, then rewinds and reads it from the start to fill
 * a MediaReport. Program and system streams go through PsDemux, whose packets StreamAnalyser sorts
 * by stream id into the video scanner, the audio framers or the LPCM fields; elementary streams
 * are fed to the scanner or a framer directly. A WAV is finished after the probe, since its header
 * holds all that is reported. The framers and scanner keep state between calls, so pieces must
 * arrive in stream order.
 */
#include "analyse.h"

#include <string.h>

#include <memory>
#include <vector>

#include "audio_framer.h"
#include "ps_demux.h"

namespace kiv::mpeg {

namespace {

// The top byte is widened to unsigned first, as shifting a value of 128 or more by 24 would not
// fit a signed int.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Two consecutive matching MPEG audio headers at p (or one that ends the data).
bool LooksLikeMpegAudio(const uint8_t* p, size_t n) {
  MpegAudioHeader a, b;
  if (!ParseMpegAudioHeader(p, n, &a)) return false;
  // With no room for a second header, the frame must end exactly at the end of the data: a
  // 417-byte frame is accepted alone in 417 bytes but not in 300.
  if (a.frame_bytes >= n) return a.frame_bytes == n;
  return ParseMpegAudioHeader(p + a.frame_bytes, n - a.frame_bytes, &b) && b.layer == a.layer &&
         b.sampling_frequency == a.sampling_frequency;
}

bool LooksLikeAc3(const uint8_t* p, size_t n) {
  Ac3Header a, b;
  if (!ParseAc3Header(p, n, &a)) return false;
  if (a.frame_bytes >= n) return a.frame_bytes == n;
  return ParseAc3Header(p + a.frame_bytes, n - a.frame_bytes, &b);
}

void CountFrames(AudioFramer* f, const uint8_t* p, size_t n, uint64_t* frames) {
  // Feed stops after each completed frame, so one piece may need several calls; a frame cut off at
  // the end stays in the framer and is counted when a later piece completes it.
  while (n > 0) {
    size_t k = f->Feed(p, n);
    p += k;
    n -= k;
    if (f->frame()) ++*frames;
  }
}

struct StreamAnalyser {
  MediaReport* r;
  VideoScanner video;
  AudioFramer mpa{AudioFramer::Kind::kMpeg};
  AudioFramer ac3{AudioFramer::Kind::kAc3};
  bool lpcm_seen = false;

  void Packet(const PesPacket& p) {
    if (p.stream_id >= 0xe0) {
      const uint32_t n = p.stream_id - 0xe0;
      // Each video stream is counted once, but only the first one met is scanned and described;
      // mixing two streams in one scanner would garble both.
      if (!(r->video_streams & (1u << n))) {
        r->video_streams |= 1u << n;
        ++r->video_count;
        if (r->video_count == 1) r->video_stream_id = p.stream_id;
      }
      if (p.stream_id == r->video_stream_id) video.Feed(p.data, p.size);
    } else if (p.stream_id >= 0xc0) {
      r->mpeg_audio_streams |= 1u << (p.stream_id - 0xc0);
      if (!r->mpeg_audio_stream_id) r->mpeg_audio_stream_id = p.stream_id;
      if (p.stream_id == r->mpeg_audio_stream_id) {
        const uint64_t before = r->mpeg_audio_frames;
        CountFrames(&mpa, p.data, p.size, &r->mpeg_audio_frames);
        // Taken once, after the first packet that completes a frame. It is the last header parsed
        // in that packet, which shares layer, version and sampling rate with the first frame
        // through the framer's lock.
        if (before == 0 && r->mpeg_audio_frames > 0) r->mpeg_audio = mpa.mpeg();
      }
    } else if (p.stream_id == 0xbd) {
      const uint8_t s = p.sub_id;
      if (s >= 0x20 && s <= 0x3f) {
        r->subpicture_streams |= 1u << (s - 0x20);
      } else if (s >= 0x80 && s <= 0x87) {
        const bool first = r->ac3_streams == 0;
        r->ac3_streams |= 1u << (s - 0x80);
        if ((first || (r->ac3_streams & ((1u << (s - 0x80)) - 1)) == 0) && p.size > 4) {
          const uint64_t before = r->ac3_frames;
          CountFrames(&ac3, p.data + 4, p.size - 4, &r->ac3_frames);
          if (before == 0 && r->ac3_frames > 0) r->ac3 = ac3.ac3();
        }
      } else if (s >= 0xa0 && s <= 0xa7) {
        r->lpcm_streams |= 1u << (s - 0xa0);
        LpcmHeader h;
        // Four bytes (sub-stream id, frame count and access unit pointer) precede the three header
        // bytes, hence the minimum of 7 and the sample data starting at offset 7.
        if (!lpcm_seen && p.size >= 7 && ParseLpcmHeader(p.data + 4, p.size - 4, &h)) {
          r->lpcm = h;
          lpcm_seen = true;
        }
        if (p.size > 7) r->lpcm_bytes += p.size - 7;
      }
    }
  }
};

}  // namespace

bool ParseWaveHeader(const uint8_t* p, size_t n, WaveFormat* out) {
  if (n < 12 || memcmp(p, "RIFF", 4) != 0 || memcmp(p + 8, "WAVE", 4) != 0) return false;
  WaveFormat w;
  bool fmt = false;
  size_t i = 12;
  // Walks the chunks until "data"; a "fmt " chunk that comes after it is not seen, and the file is
  // then refused.
  while (i + 8 <= n) {
    const uint32_t size = Le32(p + i + 4);
    if (memcmp(p + i, "fmt ", 4) == 0 && size >= 16 && i + 8 + 16 <= n) {
      w.format_tag = Le16(p + i + 8);
      w.channels = Le16(p + i + 10);
      w.sample_rate = Le32(p + i + 12);
      w.block_align = Le16(p + i + 20);
      w.bits = Le16(p + i + 22);
      fmt = true;
    } else if (memcmp(p + i, "data", 4) == 0) {
      w.data_offset = i + 8;
      // The declared size is taken as it stands and may exceed n, because p usually holds just the
      // beginning of the file.
      w.data_bytes = size;
      break;
    }
    if (size > n) return false;
    // Chunks are padded to an even length: a size of 17 advances by 8 + 17 + 1 = 26 bytes.
    i += 8 + size + (size & 1);
  }
  // Format tag 1 is plain PCM and 0xfffe the extensible format. data_offset is at least 20 when
  // found, so 0 means no data chunk.
  if (!fmt || w.data_offset == 0 || w.channels == 0 || w.sample_rate == 0 || w.bits == 0 ||
      (w.format_tag != 1 && w.format_tag != 0xfffe))
    return false;
  *out = w;
  return true;
}

bool AnalyseMedia(ByteSource* src, MediaReport* out) {
  MediaReport r;
  std::vector<uint8_t> probe(4096);
  size_t got = 0;
  // A source may return short reads, so the probe goes on until 64 KB or the end, growing from
  // 4096 to 16384 to 65536 bytes.
  while (got < 65536) {
    if (got == probe.size()) probe.resize(probe.size() * 4);
    size_t k = src->Read(probe.data() + got, probe.size() - got);
    if (k == 0) break;
    got += k;
  }
  probe.resize(got);
  if (got == 0) return false;

  // Leading zero bytes are stuffing in every MPEG stream kind.
  size_t start = 0;
  while (start < got && probe[start] == 0) ++start;
  // Steps back onto the two zeros that belong to the start code: with five leading zeros and then
  // 01 ba, start goes from 5 to 3, where 00 00 01 ba begins.
  start = start >= 2 ? start - 2 : 0;
  auto code_at = [&](size_t i) {
    return i + 3 < got && probe[i] == 0 && probe[i + 1] == 0 && probe[i + 2] == 1 ? int(probe[i + 3]) : -1;
  };

  // The exact signatures are tried before the audio checks, and the search for a start code
  // further in comes last because it is the loosest test.
  if (ParseWaveHeader(probe.data(), got, &r.wave)) {
    r.kind = FileKind::kWave;
  } else if (code_at(start) == 0xba) {
    r.kind = (probe[start + 4] & 0xc0) == 0x40 ? FileKind::kProgramStream : FileKind::kSystemStream;
  } else if (code_at(start) == 0xb3) {
    r.kind = FileKind::kVideoElementary;
  } else if (LooksLikeMpegAudio(probe.data(), got)) {
    r.kind = FileKind::kMpegAudioElementary;
  } else if (LooksLikeAc3(probe.data(), got)) {
    r.kind = FileKind::kAc3Elementary;
  } else {
    // Tolerate a little garbage before the first pack or sequence header.
    for (size_t i = 0; i + 4 < got && r.kind == FileKind::kUnknown; ++i) {
      int c = code_at(i);
      if (c == 0xba && i + 4 < got)
        r.kind = (probe[i + 4] & 0xc0) == 0x40 ? FileKind::kProgramStream : FileKind::kSystemStream;
      else if (c == 0xb3)
        r.kind = FileKind::kVideoElementary;
    }
  }
  if (r.kind == FileKind::kUnknown) return false;

  if (r.kind == FileKind::kWave) {
    *out = r;
    return true;
  }

  // The probe consumed the beginning of the source, so one that cannot rewind can only be reported
  // when it is a WAV.
  if (!src->Rewind()) return false;

  auto analyser = std::make_unique<StreamAnalyser>();
  analyser->r = &r;
  if (r.kind == FileKind::kSystemStream || r.kind == FileKind::kProgramStream) {
    r.container = r.kind == FileKind::kSystemStream ? 1 : 2;
    PsDemux demux(src);
    PesPacket p;
    while (demux.Next(&p)) analyser->Packet(p);
    r.damage = demux.damage();
  } else {
    std::vector<uint8_t> chunk(65536);
    for (;;) {
      size_t k = src->Read(chunk.data(), chunk.size());
      if (k == 0) break;
      if (r.kind == FileKind::kVideoElementary) {
        analyser->video.Feed(chunk.data(), k);
      } else if (r.kind == FileKind::kMpegAudioElementary) {
        const uint64_t before = r.mpeg_audio_frames;
        CountFrames(&analyser->mpa, chunk.data(), k, &r.mpeg_audio_frames);
        if (before == 0 && r.mpeg_audio_frames > 0) r.mpeg_audio = analyser->mpa.mpeg();
      } else {
        const uint64_t before = r.ac3_frames;
        CountFrames(&analyser->ac3, chunk.data(), k, &r.ac3_frames);
        if (before == 0 && r.ac3_frames > 0) r.ac3 = analyser->ac3.ac3();
      }
    }
    if (r.kind == FileKind::kVideoElementary) r.video_count = 1;
    if (r.kind == FileKind::kMpegAudioElementary) r.mpeg_audio_streams = 1;
    if (r.kind == FileKind::kAc3Elementary) r.ac3_streams = 1;
    // For elementary audio this is a number of skipped bytes, whereas the demuxer counts events;
    // for elementary video it stays 0, as neither framer was fed.
    r.damage = analyser->mpa.skipped() + analyser->ac3.skipped();
  }
  analyser->video.Finish();
  r.video = analyser->video.description();
  // Without a sequence header there is nothing to describe, so the packets seen under video ids
  // are not reported as video.
  if (!r.has_video()) {
    r.video_count = 0;
    r.video_streams = 0;
  }
  if (!r.has_video() && !r.has_audio()) return false;
  *out = r;
  return true;
}

}  // namespace kiv::mpeg
