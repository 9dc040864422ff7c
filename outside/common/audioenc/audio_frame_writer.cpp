#include "audio_frame_writer.h"

#include <algorithm>
#include <cmath>

#include "bitwriter.h"
#include "audio_psymodel.h"
#include "audio_tables.h"
#include "mpeg_tables.h"

namespace kiv::audio {
namespace {

int Channels(const FrameFormat& f) { return f.mode == 3 ? 1 : 2; }

// Largest scalefactor index whose value still covers the peak.
int ScaleIndex(double peak) {
  int i = 62;
  while (i > 0 && ScaleFactor(i) < peak) --i;
  return i;
}

int Quantize(double x, int levels) {
  int c = static_cast<int>(std::floor((x * levels + (levels - 1)) / 2.0 + 0.5));
  return std::clamp(c, 0, levels - 1);
}

void WriteHeader(kiv::BitWriter& bw, const FrameFormat& f, bool padding) {
  bw.Put(0xFFF, 12);
  bw.Put(1, 1);                      // MPEG-1
  bw.Put(f.layer == 1 ? 3 : 2, 2);   // layer
  bw.PutBit(!f.crc);                 // protection_bit: 0 = CRC follows
  bw.Put(static_cast<uint32_t>(f.bitrate_index), 4);
  bw.Put(static_cast<uint32_t>(mpeg::Mpeg1SampleRateCode(static_cast<uint32_t>(f.sample_rate))), 2);
  bw.PutBit(padding);
  bw.Put(0, 1);                      // private
  bw.Put(static_cast<uint32_t>(f.mode), 2);
  bw.Put(f.mode == 1 ? 3 : 0, 2);    // mode_extension: joint stereo from subband 16
  bw.PutBit(f.copyright);
  bw.PutBit(f.original);
  bw.Put(static_cast<uint32_t>(f.emphasis), 2);
  if (f.crc) bw.Put(0, 16);          // filled in when the frame is complete
}

void FinishFrame(kiv::BitWriter& bw, const FrameFormat& f, int frame_bytes, int protected_bits, std::vector<uint8_t>& out) {
  while (bw.BitCount() < static_cast<uint64_t>(frame_bytes) * 8) bw.Put(0, 1);
  std::vector<uint8_t>& b = bw.MutableBytes();
  b.resize(static_cast<size_t>(frame_bytes));
  if (f.crc) {
    uint16_t crc = FrameCrc(b.data(), protected_bits);
    b[4] = static_cast<uint8_t>(crc >> 8);
    b[5] = static_cast<uint8_t>(crc);
  }
  out.insert(out.end(), b.begin(), b.end());
}

// One allocation unit: a subband of one channel, or a joint subband shared
// by both channels.
struct Unit {
  int sb;
  int ch;        // -1: both channels (joint)
  int alloc = 0;
  int max_alloc;
  double smr;
};

void WriteLayer2(const FrameFormat& f, bool padding, const SubbandFrame& in, std::vector<uint8_t>& out) {
  const int nch = Channels(f);
  const int bitrate = static_cast<int>(mpeg::AudioBitRate(mpeg::kLayerII, f.bitrate_index));
  const AllocTable& t = Layer2Table(f.sample_rate, bitrate, nch);
  const int sblimit = t.sblimit;
  const int bound = f.mode == 1 ? std::min(16, sblimit) : sblimit;
  const int frame_bytes = FrameBytes(f, padding);

  // Joint subbands carry the mean of the two channels.
  static thread_local double joint[32][36];
  auto src = [&](int ch, int sb) -> const double* { return sb >= bound && nch == 2 ? joint[sb] : in.s[ch][sb]; };
  for (int sb = bound; sb < sblimit && nch == 2; ++sb)
    for (int i = 0; i < 36; ++i) joint[sb][i] = 0.5 * (in.s[0][sb][i] + in.s[1][sb][i]);

  int sfi[2][32][3], scfsi[2][32], nsf[2][32];
  double peak_sf[2][32];
  for (int ch = 0; ch < nch; ++ch)
    for (int sb = 0; sb < 32; ++sb) {
      if (sb >= sblimit) {
        peak_sf[ch][sb] = 0;
        continue;
      }
      const double* x = src(ch, sb);
      int idx[3];
      for (int p = 0; p < 3; ++p) {
        double peak = 0;
        for (int i = 0; i < 12; ++i) peak = std::max(peak, std::fabs(x[12 * p + i]));
        idx[p] = ScaleIndex(peak);
      }
      // Near-equal scalefactors are sent once (the larger value covers both).
      auto close = [](int a, int b) { return std::abs(a - b) <= 1; };
      int* e = sfi[ch][sb];
      if (close(idx[0], idx[1]) && close(idx[1], idx[2]) && close(idx[0], idx[2])) {
        scfsi[ch][sb] = 2;
        e[0] = e[1] = e[2] = std::min({idx[0], idx[1], idx[2]});
        nsf[ch][sb] = 1;
      } else if (close(idx[0], idx[1])) {
        scfsi[ch][sb] = 1;
        e[0] = e[1] = std::min(idx[0], idx[1]);
        e[2] = idx[2];
        nsf[ch][sb] = 2;
      } else if (close(idx[1], idx[2])) {
        scfsi[ch][sb] = 3;
        e[0] = idx[0];
        e[1] = e[2] = std::min(idx[1], idx[2]);
        nsf[ch][sb] = 2;
      } else {
        scfsi[ch][sb] = 0;
        e[0] = idx[0];
        e[1] = idx[1];
        e[2] = idx[2];
        nsf[ch][sb] = 3;
      }
      peak_sf[ch][sb] = ScaleFactor(std::min({e[0], e[1], e[2]}));
    }

  double smr[2][32];
  for (int ch = 0; ch < nch; ++ch) SignalToMask(in.s[ch], 36, peak_sf[ch], f.sample_rate, f.psy_model, smr[ch]);

  std::vector<Unit> units;
  int alloc_bits = 0;
  for (int sb = 0; sb < sblimit; ++sb) {
    const int max_alloc = (1 << t.nbal[sb]) - 1;
    if (sb < bound || nch == 1) {
      for (int ch = 0; ch < nch; ++ch) units.push_back({sb, ch, 0, max_alloc, smr[ch][sb]});
      alloc_bits += t.nbal[sb] * nch;
    } else {
      units.push_back({sb, -1, 0, max_alloc, std::max(smr[0][sb], smr[1][sb])});
      alloc_bits += t.nbal[sb];
    }
  }
  auto sample_bits = [&](int sb, int a) {
    if (a == 0) return 0;
    const QuantClass& q = kLayer2Classes[t.classes[sb][a]];
    return q.grouped ? 12 * q.bits : 36 * q.bits;
  };
  auto side_bits = [&](const Unit& u) {
    if (u.ch >= 0) return 2 + 6 * nsf[u.ch][u.sb];
    return 2 + 6 * nsf[0][u.sb] + 2 + 6 * nsf[1][u.sb];
  };
  auto snr = [&](int sb, int a) { return a == 0 ? 0.0 : kLayer2Classes[t.classes[sb][a]].snr_db; };
  int avail = frame_bytes * 8 - 32 - (f.crc ? 16 : 0) - alloc_bits;
  for (;;) {
    Unit* best = nullptr;
    double best_mnr = 1e30;
    int best_cost = 0;
    for (Unit& u : units) {
      if (u.alloc >= u.max_alloc) continue;
      int cost = sample_bits(u.sb, u.alloc + 1) - sample_bits(u.sb, u.alloc) + (u.alloc == 0 ? side_bits(u) : 0);
      if (cost > avail) continue;
      double mnr = snr(u.sb, u.alloc) - u.smr;
      if (mnr < best_mnr) {
        best_mnr = mnr;
        best = &u;
        best_cost = cost;
      }
    }
    if (!best) break;
    ++best->alloc;
    avail -= best_cost;
  }
  int alloc[2][32] = {};
  for (const Unit& u : units) {
    if (u.ch >= 0) alloc[u.ch][u.sb] = u.alloc;
    else alloc[0][u.sb] = alloc[1][u.sb] = u.alloc;
  }

  kiv::BitWriter bw;
  WriteHeader(bw, f, padding);
  const uint64_t protected_start = bw.BitCount();
  for (int sb = 0; sb < sblimit; ++sb) {
    if (sb < bound) {
      for (int ch = 0; ch < nch; ++ch) bw.Put(static_cast<uint32_t>(alloc[ch][sb]), t.nbal[sb]);
    } else {
      bw.Put(static_cast<uint32_t>(alloc[0][sb]), t.nbal[sb]);
    }
  }
  for (int sb = 0; sb < sblimit; ++sb)
    for (int ch = 0; ch < nch; ++ch)
      if (alloc[ch][sb]) bw.Put(static_cast<uint32_t>(scfsi[ch][sb]), 2);
  const int protected_bits = static_cast<int>(bw.BitCount() - protected_start);
  for (int sb = 0; sb < sblimit; ++sb)
    for (int ch = 0; ch < nch; ++ch) {
      if (!alloc[ch][sb]) continue;
      const int* e = sfi[ch][sb];
      switch (scfsi[ch][sb]) {
        case 0: bw.Put(e[0], 6); bw.Put(e[1], 6); bw.Put(e[2], 6); break;
        case 1: bw.Put(e[0], 6); bw.Put(e[2], 6); break;
        case 2: bw.Put(e[0], 6); break;
        default: bw.Put(e[0], 6); bw.Put(e[1], 6); break;
      }
    }
  for (int gr = 0; gr < 12; ++gr) {
    const int part = gr / 4;
    for (int sb = 0; sb < sblimit; ++sb)
      for (int ch = 0; ch < (sb < bound ? nch : 1); ++ch) {
        if (!alloc[ch][sb]) continue;
        const QuantClass& q = kLayer2Classes[t.classes[sb][alloc[ch][sb]]];
        const double* x = src(ch, sb);
        const double scale = 1.0 / ScaleFactor(sfi[ch][sb][part]);
        int v[3];
        for (int k = 0; k < 3; ++k) v[k] = Quantize(x[3 * gr + k] * scale, q.levels);
        if (q.grouped) {
          bw.Put(static_cast<uint32_t>(v[0] + q.levels * (v[1] + q.levels * v[2])), q.bits);
        } else {
          for (int k = 0; k < 3; ++k) bw.Put(static_cast<uint32_t>(v[k]), q.bits);
        }
      }
  }
  FinishFrame(bw, f, frame_bytes, protected_bits, out);
}

void WriteLayer1(const FrameFormat& f, bool padding, const SubbandFrame& in, std::vector<uint8_t>& out) {
  const int nch = Channels(f);
  const int bound = f.mode == 1 ? 16 : 32;
  const int frame_bytes = FrameBytes(f, padding);
  static thread_local double joint[32][36];
  auto src = [&](int ch, int sb) -> const double* { return sb >= bound && nch == 2 ? joint[sb] : in.s[ch][sb]; };
  for (int sb = bound; sb < 32 && nch == 2; ++sb)
    for (int i = 0; i < 12; ++i) joint[sb][i] = 0.5 * (in.s[0][sb][i] + in.s[1][sb][i]);
  int sfi[2][32];
  double peak_sf[2][32];
  for (int ch = 0; ch < nch; ++ch)
    for (int sb = 0; sb < 32; ++sb) {
      double peak = 0;
      for (int i = 0; i < 12; ++i) peak = std::max(peak, std::fabs(src(ch, sb)[i]));
      sfi[ch][sb] = ScaleIndex(peak);
      peak_sf[ch][sb] = ScaleFactor(sfi[ch][sb]);
    }
  double smr[2][32];
  for (int ch = 0; ch < nch; ++ch) SignalToMask(in.s[ch], 12, peak_sf[ch], f.sample_rate, f.psy_model, smr[ch]);
  std::vector<Unit> units;
  for (int sb = 0; sb < 32; ++sb) {
    if (sb < bound || nch == 1) {
      for (int ch = 0; ch < nch; ++ch) units.push_back({sb, ch, 0, 14, smr[ch][sb]});
    } else {
      units.push_back({sb, -1, 0, 14, std::max(smr[0][sb], smr[1][sb])});
    }
  }
  int avail = frame_bytes * 8 - 32 - (f.crc ? 16 : 0) - 4 * static_cast<int>(units.size());
  for (;;) {
    Unit* best = nullptr;
    double best_mnr = 1e30;
    int best_cost = 0;
    for (Unit& u : units) {
      if (u.alloc >= u.max_alloc) continue;
      int cost = u.alloc == 0 ? 24 + 6 * (u.ch >= 0 ? 1 : 2) : 12;
      if (cost > avail) continue;
      double mnr = Layer1Snr(u.alloc) - u.smr;
      if (mnr < best_mnr) {
        best_mnr = mnr;
        best = &u;
        best_cost = cost;
      }
    }
    if (!best) break;
    ++best->alloc;
    avail -= best_cost;
  }
  int alloc[2][32] = {};
  for (const Unit& u : units) {
    if (u.ch >= 0) alloc[u.ch][u.sb] = u.alloc;
    else alloc[0][u.sb] = alloc[1][u.sb] = u.alloc;
  }
  kiv::BitWriter bw;
  WriteHeader(bw, f, padding);
  const uint64_t protected_start = bw.BitCount();
  for (int sb = 0; sb < 32; ++sb)
    for (int ch = 0; ch < (sb < bound ? nch : 1); ++ch) bw.Put(static_cast<uint32_t>(alloc[ch][sb]), 4);
  const int protected_bits = static_cast<int>(bw.BitCount() - protected_start);
  for (int sb = 0; sb < 32; ++sb)
    for (int ch = 0; ch < nch; ++ch)
      if (alloc[ch][sb]) bw.Put(static_cast<uint32_t>(sfi[ch][sb]), 6);
  for (int s = 0; s < 12; ++s)
    for (int sb = 0; sb < 32; ++sb)
      for (int ch = 0; ch < (sb < bound ? nch : 1); ++ch) {
        int a = alloc[ch][sb];
        if (!a) continue;
        int levels = (1 << (a + 1)) - 1;
        bw.Put(static_cast<uint32_t>(Quantize(src(ch, sb)[s] / ScaleFactor(sfi[ch][sb]), levels)), a + 1);
      }
  FinishFrame(bw, f, frame_bytes, protected_bits, out);
}

}  // namespace

int FrameBytes(const FrameFormat& f, bool padding) {
  const int br = static_cast<int>(mpeg::AudioBitRate(f.layer, f.bitrate_index));
  if (f.layer == 1) return (12 * br / f.sample_rate + (padding ? 1 : 0)) * 4;
  return 144 * br / f.sample_rate + (padding ? 1 : 0);
}

void WriteFrame(const FrameFormat& f, bool padding, const SubbandFrame& in, std::vector<uint8_t>& out) {
  if (f.layer == 1) WriteLayer1(f, padding, in, out);
  else WriteLayer2(f, padding, in, out);
}

uint16_t FrameCrc(const uint8_t* frame, int protected_bits) {
  uint16_t crc = 0xffff;
  auto feed = [&](int bit) {
    bool b = (frame[bit >> 3] >> (7 - (bit & 7))) & 1;
    bool top = crc & 0x8000;
    crc = static_cast<uint16_t>(crc << 1);
    if (top != b) crc ^= 0x8005;
  };
  for (int i = 16; i < 32; ++i) feed(i);
  for (int i = 0; i < protected_bits; ++i) feed(48 + i);
  return crc;
}

}  // namespace kiv::audio
