#include "mpa_decoder.h"

#include <math.h>
#include <string.h>

#include "layer2_tables.h"
#include "mpegparse/bitreader.h"

namespace kiv::audio {

using mpeg::BitReader;
using mpeg::MpegAudioHeader;

namespace {

struct ScaleFactors {
  float v[64];
  ScaleFactors() {
    // Three steps halve the factor: index 0 gives 2.0, 3 gives 1.0 and 6 gives 0.5.
    for (int i = 0; i < 63; ++i) v[i] = float(2.0 * pow(2.0, -i / 3.0));
    v[63] = 0;  // reserved index
  }
};
const float* Sf() {
  static const ScaleFactors s;
  return s.v;
}

// Requantised value of codeword v of a class with `levels` steps.
inline float Dequant(uint32_t v, uint32_t levels) {
  // The values lie evenly about zero: with 3 levels, codewords 0, 1 and 2 give -2/3, 0 and 2/3.
  // The signed casts are needed because the lower half is negative.
  return float(int32_t(2 * v) - int32_t(levels) + 1) / float(levels);
}

}  // namespace

void MpaDecoder::Reset() {
  synth_[0].Reset();
  synth_[1].Reset();
}

MpaDecoder::Result MpaDecoder::DecodeFrame(const uint8_t* frame, size_t size, int16_t* pcm) {
  MpegAudioHeader h;
  if (!mpeg::ParseMpegAudioHeader(frame, size, &h)) return kDamaged;
  if (h.layer == 3 || h.version_id != 3) return kUnsupported;
  samples_ = h.samples;
  channels_ = h.channels();
  sample_rate_ = h.sample_rate;
  if (size < h.frame_bytes) {
    memset(pcm, 0, sizeof(int16_t) * samples_ * channels_);
    return kDamaged;
  }
  size_t off = 4 + (h.protection ? 2 : 0);  // the CRC is not checked
  // The layer decoders store only bands that have bits allocated; without this the others would
  // repeat the previous frame.
  memset(sb_, 0, sizeof(sb_));
  bool ok = h.layer == 1 ? DecodeLayer1(h, frame + off, h.frame_bytes - off)
                         : DecodeLayer2(h, frame + off, h.frame_bytes - off);
  // A decoder can fail after storing some samples. Output still runs on the zeroed bands, so the
  // overlap held in synth_ plays out and the frame keeps its length.
  if (!ok) memset(sb_, 0, sizeof(sb_));
  Output(pcm);
  return ok ? kOk : kDamaged;
}

void MpaDecoder::Output(int16_t* pcm) {
  const int blocks = int(samples_ / 32);
  float out[32];
  for (uint32_t ch = 0; ch < channels_; ++ch) {
    for (int t = 0; t < blocks; ++t) {
      synth_[ch].Run(sb_[ch][t], out);
      for (int j = 0; j < 32; ++j) {
        float s = out[j] * 32768.0f;
        int v = int(lrintf(s));
        // A sample of 1.0 scales to 32768, one more than int16_t holds.
        if (v > 32767) v = 32767;
        if (v < -32768) v = -32768;
        pcm[(t * 32 + j) * channels_ + ch] = int16_t(v);
      }
    }
  }
}

bool MpaDecoder::DecodeLayer1(const MpegAudioHeader& h, const uint8_t* p, size_t n) {
  BitReader br(p, n);
  const int nch = int(channels_);
  // In joint stereo, mode_extension 0 to 3 puts the bound at subband 4, 8, 12 or 16; in other
  // modes no subband is shared.
  const int bound = h.mode == 1 ? 4 * int(h.mode_extension + 1) : 32;
  uint32_t alloc[2][32] = {};
  uint32_t scf[2][32] = {};
  for (int sb = 0; sb < 32; ++sb) {
    for (int ch = 0; ch < nch; ++ch) {
      if (sb < bound || ch == 0) alloc[ch][sb] = br.Get(4);
      else alloc[ch][sb] = alloc[0][sb];
      if (alloc[ch][sb] == 15) return false;
    }
  }
  for (int sb = 0; sb < 32; ++sb)
    for (int ch = 0; ch < nch; ++ch)
      if (alloc[ch][sb]) scf[ch][sb] = br.Get(6);
  const float* sf = Sf();
  for (int s = 0; s < 12; ++s) {
    for (int sb = 0; sb < 32; ++sb) {
      // Above the joint-stereo bound one sample serves both channels, each
      // with its own scale factor.
      const int chans = sb < bound ? nch : 1;
      for (int ch = 0; ch < chans; ++ch) {
        if (!alloc[ch][sb]) continue;
        // An allocation of 1 means 2-bit codewords with 3 levels, 2 means 3 bits with 7 levels,
        // and so on.
        const uint32_t nb = alloc[ch][sb] + 1;
        const float d = Dequant(br.Get(int(nb)), (1u << nb) - 1);
        sb_[ch][s][sb] = d * sf[scf[ch][sb]];
        if (sb >= bound && nch == 2) sb_[1][s][sb] = d * sf[scf[1][sb]];
      }
    }
  }
  for (int ch = 0; ch < nch; ++ch)
    for (int sb = 0; sb < 32; ++sb)
      if (alloc[ch][sb] && scf[ch][sb] == 63) return false;
  return !br.overrun;
}

bool MpaDecoder::DecodeLayer2(const MpegAudioHeader& h, const uint8_t* p, size_t n) {
  BitReader br(p, n);
  const int nch = int(channels_);
  const AllocTable& t = SelectAllocTable(h.sample_rate, h.bitrate / 1000 / channels_);
  const int sblimit = t.sblimit;
  // The bound can exceed sblimit, for example 16 against 8 subbands; then every coded subband has
  // separate samples.
  const int bound = h.mode == 1 ? 4 * int(h.mode_extension + 1) : sblimit;
  int cls[2][32];
  for (int ch = 0; ch < 2; ++ch)
    for (int sb = 0; sb < 32; ++sb) cls[ch][sb] = -1;
  for (int sb = 0; sb < sblimit; ++sb) {
    const int nbal = t.nbal[sb];
    const int8_t* row = t.rows[t.row_of[sb]];
    if (sb < bound) {
      for (int ch = 0; ch < nch; ++ch) {
        uint32_t a = br.Get(nbal);
        cls[ch][sb] = a ? row[a] : -1;
      }
    } else {
      uint32_t a = br.Get(nbal);
      cls[0][sb] = cls[1][sb] = a ? row[a] : -1;
    }
  }
  uint32_t scfsi[2][32] = {};
  // The selectors of all subbands precede the first scale factor, so they need their own pass.
  for (int sb = 0; sb < sblimit; ++sb)
    for (int ch = 0; ch < nch; ++ch)
      if (cls[ch][sb] >= 0) scfsi[ch][sb] = br.Get(2);
  uint32_t scf[2][32][3] = {};
  for (int sb = 0; sb < sblimit; ++sb) {
    for (int ch = 0; ch < nch; ++ch) {
      if (cls[ch][sb] < 0) continue;
      uint32_t* s = scf[ch][sb];
      // The selector says which of the frame's three parts share a scale factor; all three entries
      // are filled in each case, so the sample loop needs no special cases.
      switch (scfsi[ch][sb]) {
        case 0: s[0] = br.Get(6); s[1] = br.Get(6); s[2] = br.Get(6); break;
        case 1: s[0] = s[1] = br.Get(6); s[2] = br.Get(6); break;
        case 2: s[0] = s[1] = s[2] = br.Get(6); break;
        default: s[0] = br.Get(6); s[1] = s[2] = br.Get(6); break;
      }
      if (s[0] == 63 || s[1] == 63 || s[2] == 63) return false;
    }
  }
  const float* sf = Sf();
  for (int gr = 0; gr < 12; ++gr) {
    // The 12 groups of three samples fill 36 time slots; groups 0-3, 4-7 and 8-11 use scale
    // factors 0, 1 and 2.
    const int part = gr / 4;
    for (int sb = 0; sb < sblimit; ++sb) {
      const int chans = sb < bound ? nch : 1;
      for (int ch = 0; ch < chans; ++ch) {
        const int c = cls[ch][sb];
        if (c < 0) continue;
        const QuantClass& q = kQuantClasses[c];
        uint32_t v[3];
        if (q.grouped) {
          // The codeword holds three digits in base q.levels, first sample lowest: with 3 levels,
          // 17 gives 2, 2, 1. Five bits can also hold 27 to 31, which leave 3 in v[2] and are
          // rejected.
          uint32_t code = br.Get(q.bits);
          v[0] = code % q.levels; code /= q.levels;
          v[1] = code % q.levels; code /= q.levels;
          v[2] = code;
          if (v[2] >= q.levels) return false;
        } else {
          v[0] = br.Get(q.bits);
          v[1] = br.Get(q.bits);
          v[2] = br.Get(q.bits);
        }
        for (int k = 0; k < 3; ++k) {
          const float d = Dequant(v[k], q.levels);
          sb_[ch][gr * 3 + k][sb] = d * sf[scf[ch][sb][part]];
          if (sb >= bound && nch == 2) sb_[1][gr * 3 + k][sb] = d * sf[scf[1][sb][part]];
        }
      }
    }
  }
  return !br.overrun;
}

}  // namespace kiv::audio
