/*
 * Turns the audio of a file into 16-bit PCM, one block at a time. Read empties pcm_ and calls
 * Refill for more; Refill takes bytes from NextPayload, which reads the bare file or picks packets
 * out of a program stream. in_ and in_len_ mark input not yet used and carry over between blocks,
 * so NextPayload may be called only when in_len_ is 0. position_ counts delivered sample frames,
 * and Seek reaches a later one by reading and discarding, an earlier one by starting over. Open
 * must have succeeded before anything is read.
 */
#include "audio_session.h"

#include <string.h>

namespace kiv::parsewell {

// The limits protect the fixed buffers: pcm_ has room for two channels, and eight source channels
// make a 16-byte frame, the most that raw and carry_ are sized for.
bool AudioSession::Open(const char* path, const Params& p) {
  p_ = p;
  if (p_.channels < 1) p_.channels = 1;
  if (p_.channels > 2) p_.channels = 2;
  if (p_.source_channels < 1) p_.source_channels = 1;
  if (p_.source_channels > 8) p_.source_channels = 8;
  if (!file_.Open(path)) return false;
  if (p_.program_stream) demux_ = std::make_unique<mpeg::PsDemux>(&file_);
  return Rewind();
}

bool AudioSession::Rewind() {
  const bool ok = demux_ ? demux_->Rewind() : file_.Rewind();
  framer_.Reset();
  decoder_.Reset();
  in_ = nullptr;
  in_len_ = 0;
  pcm_frames_ = pcm_pos_ = 0;
  position_ = 0;
  // A failed rewind looks like the end of the audio, so Read stops before touching the file.
  end_ = !ok;
  carry_len_ = 0;
  if (ok && p_.source == Source::kWave) {
    // Skip the header.
    uint64_t skip = p_.wave_data_offset;
    while (skip > 0) {
      size_t k = file_.Read(chunk_, skip < sizeof(chunk_) ? size_t(skip) : sizeof(chunk_));
      // The file ends inside its header. Rewind still returns true, and Read then delivers
      // nothing.
      if (k == 0) { end_ = true; break; }
      skip -= k;
    }
    wave_left_ = p_.wave_data_bytes;
  }
  return ok;
}

bool AudioSession::NextPayload(const uint8_t** p, size_t* n) {
  if (!demux_) {
    size_t want = sizeof(chunk_);
    if (p_.source == Source::kWave) {
      // Stops at the end of the sample data, so that whatever follows it in the file isn't played
      // as sound.
      if (wave_left_ == 0) return false;
      if (wave_left_ < want) want = size_t(wave_left_);
    }
    size_t k = file_.Read(chunk_, want);
    if (k == 0) return false;
    if (p_.source == Source::kWave) wave_left_ -= k;
    *p = chunk_;
    *n = k;
    return true;
  }
  mpeg::PesPacket pkt;
  while (demux_->Next(&pkt)) {
    if (p_.source == Source::kMpegAudio) {
      if (pkt.stream_id != p_.stream_id) continue;
      *p = pkt.data;
      *n = pkt.size;
      return true;
    }
    // The first seven bytes of the payload aren't samples. A packet with nothing behind them is
    // passed over, so a returned length is never 0 here.
    if (pkt.stream_id == 0xbd && pkt.sub_id == p_.lpcm_sub_id && pkt.size > 7) {
      *p = pkt.data + 7;
      *n = pkt.size - 7;
      return true;
    }
  }
  return false;
}

bool AudioSession::Refill() {
  pcm_frames_ = pcm_pos_ = 0;
  if (p_.source == Source::kMpegAudio) {
    for (;;) {
      if (in_len_ == 0 && !NextPayload(&in_, &in_len_)) return false;
      // The framer may stop in the middle of the input once a frame is complete; the rest waits in
      // in_ for the next Refill.
      size_t k = framer_.Feed(in_, in_len_);
      in_ += k;
      in_len_ -= k;
      if (!framer_.frame()) continue;
      int16_t tmp[1152 * 2];
      auto r = decoder_.DecodeFrame(framer_.frame(), framer_.frame_size(), tmp);
      if (r == audio::MpaDecoder::kUnsupported) {
        failed_ = true;
        return false;
      }
      const uint32_t ch = decoder_.channels();
      for (uint32_t i = 0; i < decoder_.samples(); ++i) {
        const int16_t l = tmp[i * ch], rr = ch > 1 ? tmp[i * ch + 1] : l;
        // The sum is formed as int, so two samples of 30000 give 60000 and then 30000 without
        // overflow.
        if (p_.channels == 1) pcm_[i] = ch > 1 ? int16_t((l + rr) / 2) : l;
        else { pcm_[2 * i] = l; pcm_[2 * i + 1] = rr; }
      }
      pcm_frames_ = decoder_.samples();
      return true;
    }
  }
  // Linear PCM (big-endian in program streams) or WAV (little-endian).
  const uint32_t sch = p_.source_channels;
  const uint32_t frame_bytes = 2 * sch;
  uint8_t raw[1152 * 2 * 8 + 2];
  const uint32_t max_frames = sizeof(raw) / frame_bytes < 1152 ? uint32_t(sizeof(raw) / frame_bytes) : 1152;
  size_t have = 0;
  memcpy(raw, carry_, carry_len_);
  have = carry_len_;
  carry_len_ = 0;
  while (have < size_t(max_frames) * frame_bytes) {
    // Leaves the loop instead of returning, so that a short last block is still delivered.
    if (in_len_ == 0 && !NextPayload(&in_, &in_len_)) break;
    size_t k = size_t(max_frames) * frame_bytes - have;
    if (k > in_len_) k = in_len_;
    memcpy(raw + have, in_, k);
    have += k;
    in_ += k;
    in_len_ -= k;
  }
  const uint32_t frames = uint32_t(have / frame_bytes);
  const size_t rest = have - size_t(frames) * frame_bytes;
  // A packet may end inside a sample frame: carry the part to the next block.
  memcpy(carry_, raw + have - rest, rest);
  carry_len_ = rest;
  const bool big_endian = p_.source == Source::kLpcm;
  for (uint32_t i = 0; i < frames; ++i) {
    int16_t s[2];
    // Takes the first two source channels and ignores further ones; a mono source fills both. The
    // bytes 12 34 (hex) become 0x1234 when big-endian and 0x3412 when little-endian.
    for (uint32_t c = 0; c < 2; ++c) {
      const uint32_t sc = c < sch ? c : 0;
      const uint8_t* q = raw + i * frame_bytes + sc * 2;
      s[c] = int16_t(big_endian ? (q[0] << 8 | q[1]) : (q[1] << 8 | q[0]));
    }
    if (p_.channels == 1) pcm_[i] = sch > 1 ? int16_t((s[0] + s[1]) / 2) : s[0];
    else { pcm_[2 * i] = s[0]; pcm_[2 * i + 1] = s[1]; }
  }
  pcm_frames_ = frames;
  return frames > 0;
}

// A null out discards the frames but still moves position_, which Seek relies on. Frames decoded
// before a failure are returned first; -1 comes with the next call.
int32_t AudioSession::Read(int16_t* out, int32_t frames) {
  int32_t done = 0;
  while (done < frames) {
    if (pcm_pos_ == pcm_frames_) {
      if (end_ || !Refill()) {
        end_ = true;
        break;
      }
    }
    uint32_t k = pcm_frames_ - pcm_pos_;
    if (k > uint32_t(frames - done)) k = uint32_t(frames - done);
    if (out) memcpy(out + size_t(done) * p_.channels, pcm_ + size_t(pcm_pos_) * p_.channels, k * p_.channels * 2);
    pcm_pos_ += k;
    done += int32_t(k);
    position_ += k;
  }
  if (failed_ && done == 0) return -1;
  return done;
}

// Steps are cut to 1048576 frames because Read takes an int32_t. Seeking past the end succeeds and
// leaves the position at the end; only undecodable audio or a failed rewind gives false.
bool AudioSession::Seek(int64_t pos) {
  if (pos < position_ && !Rewind()) return false;
  while (position_ < pos) {
    int64_t step = pos - position_;
    if (step > 1 << 20) step = 1 << 20;
    if (Read(nullptr, int32_t(step)) <= 0) return !failed_;
  }
  return true;
}

}  // namespace kiv::parsewell
