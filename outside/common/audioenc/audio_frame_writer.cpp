#include "audio_frame_writer.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bitwriter.h"
#include "audio_psymodel.h"
#include "audio_tables.h"
#include "mpeg_tables.h"

namespace kiv::audio {
namespace {

int Channels(const FrameFormat& f) { return f.mode == 3 ? 1 : 2; }

struct ScaleTable {
  float value[63];  // 2^(1 - i/3), falling with i
  float inverse[63];
  ScaleTable() {
    for (int i = 0; i < 63; ++i) {
      value[i] = static_cast<float>(ScaleFactor(i));
      inverse[i] = static_cast<float>(1.0 / ScaleFactor(i));
    }
  }
};
const ScaleTable& Scales() {
  static const ScaleTable t;
  return t;
}

// Largest scalefactor index whose value still covers the peak. The steps
// are thirds of an octave: the float's exponent and where its mantissa lies
// against 2^(1/3) and 2^(2/3) give the index to within one, and the table
// settles it.
int ScaleIndex(float peak) {
  const float* v = Scales().value;
  if (!(peak > 0)) return 62;
  if (peak >= v[0]) return 0;
  uint32_t bits;
  std::memcpy(&bits, &peak, sizeof bits);
  const int e = static_cast<int>((bits >> 23) & 0xff) - 127;
  const uint32_t mantissa = bits & 0x7fffff;  // m = 1 + mantissa / 2^23
  const int thirds = mantissa == 0 ? 0 : mantissa <= 0x214518 ? 1 : mantissa <= 0x4b2ff5 ? 2 : 3;  // 2^(1/3), 2^(2/3)
  int i = std::clamp(3 - 3 * e - thirds, 0, 62);
  while (i < 62 && v[i + 1] >= peak) ++i;
  while (i > 0 && v[i] < peak) --i;
  return i;
}

int Quantize(float x, int levels) {
  // Truncation rounds as floor here: what it gets wrong below zero the
  // clamp sends to 0 all the same.
  const int c = static_cast<int>((x * levels + (levels - 1)) * 0.5f + 0.5f);
  return std::clamp(c, 0, levels - 1);
}

// Quantize for the three samples of a granule at once: the same operations
// in each lane (the fourth lane is not used), truncation as above.
void Quantize3(const float* x, float scale, int levels, int v[3]) {
  const __m128 in = _mm_mul_ps(_mm_setr_ps(x[0], x[1], x[2], 0.0f), _mm_set1_ps(scale));
  const __m128 l = _mm_set1_ps(static_cast<float>(levels)), l1 = _mm_set1_ps(static_cast<float>(levels - 1));
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 c = _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(in, l), l1), half), half);
  int32_t q[4];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(q), _mm_cvttps_epi32(c));
  for (int k = 0; k < 3; ++k) v[k] = std::clamp(static_cast<int>(q[k]), 0, levels - 1);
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
  float smr;
  float level;   // dB of the unit's signal power scale (its scalefactors squared)
};

// Once every unit's mask-to-noise ratio reaches this margin (a little
// below zero: the model's masks are cautious) the bits left lower the
// loudest noise first, which serves the signal-to-noise ratio.
constexpr float kMaskedMarginDb = -2.0f;

// Bits in two rounds, each from a heap (no unit is looked at again unless
// it changed). First the unit with the lowest mask-to-noise ratio,
// snr(u) - smr, gets its next step, until every ratio reaches the margin;
// then the unit whose noise, level - snr(u), is loudest. A unit whose next
// step (cost(u) bits) costs more than what is left is dropped, as the bits
// left only fall. Ties go to the lower unit.
// At most two channels of 32 subbands.
constexpr int kMaxUnits = 64;

template <class Cost, class Snr>
void AllocateBits(Unit* units, int count, int avail, Cost cost, Snr snr) {
  struct Entry {
    float key;
    int unit;
  };
  auto later = [](const Entry& a, const Entry& b) { return a.key > b.key || (a.key == b.key && a.unit > b.unit); };
  Entry heap[64];
  int size = 0;
  bool masked = false;
  auto key = [&](const Unit& u) { return masked ? snr(u) - u.level : snr(u) - u.smr; };
  for (int i = 0; i < count; ++i)
    if (units[i].max_alloc > 0) heap[size++] = {key(units[i]), i};
  std::make_heap(heap, heap + size, later);
  while (size) {
    if (!masked && heap[0].key >= kMaskedMarginDb) {
      masked = true;
      for (int i = 0; i < size; ++i) heap[i].key = key(units[heap[i].unit]);
      std::make_heap(heap, heap + size, later);
    }
    std::pop_heap(heap, heap + size, later);
    Unit& u = units[heap[--size].unit];
    const int c = cost(u);
    if (c > avail) continue;
    ++u.alloc;
    avail -= c;
    if (u.alloc < u.max_alloc) {
      heap[size++] = {key(u), static_cast<int>(&u - units)};
      std::push_heap(heap, heap + size, later);
    }
  }
}

float LevelDb(float sf) { return 20.0f * std::log10(sf + 1e-9f); }
float LevelDb(float sf0, float sf1) { return 10.0f * std::log10(sf0 * sf0 + sf1 * sf1 + 1e-18f); }

// The signal-to-mask ratios of one frame: from the model, or from the
// band energies when it is off.
void FrameSignalToMask(const FrameFormat& f, const SubbandFrame& in, PsychoModel* const model[2], int n, int nch,
                       const float peak_sf[2][32], float smr[2][32]) {
  for (int ch = 0; ch < nch; ++ch) {
    if (f.psy_model) model[ch]->SignalToMask(in.model_input[ch], peak_sf[ch], smr[ch]);
    else SignalToMaskFromEnergy(in.s[ch], n, peak_sf[ch], smr[ch]);
  }
}

void WriteLayer2(const FrameFormat& f, bool padding, const SubbandFrame& in, PsychoModel* const model[2],
                 std::vector<uint8_t>& out) {
  const int nch = Channels(f);
  const int bitrate = static_cast<int>(mpeg::AudioBitRate(mpeg::kLayerII, f.bitrate_index));
  const AllocTable& t = Layer2Table(f.sample_rate, bitrate, nch);
  const int sblimit = t.sblimit;
  const int bound = f.mode == 1 ? std::min(16, sblimit) : sblimit;
  const int frame_bytes = FrameBytes(f, padding);

  // Joint subbands carry the mean of the two channels.
  static thread_local float joint[32][36];
  auto src = [&](int ch, int sb) -> const float* { return sb >= bound && nch == 2 ? joint[sb] : in.s[ch][sb]; };
  for (int sb = bound; sb < sblimit && nch == 2; ++sb)
    for (int i = 0; i < 36; ++i) joint[sb][i] = 0.5f * (in.s[0][sb][i] + in.s[1][sb][i]);

  int sfi[2][32][3], scfsi[2][32], nsf[2][32];
  float peak_sf[2][32];
  for (int ch = 0; ch < nch; ++ch)
    for (int sb = 0; sb < 32; ++sb) {
      if (sb >= sblimit) {
        peak_sf[ch][sb] = 0;
        continue;
      }
      const float* x = src(ch, sb);
      int idx[3];
      for (int p = 0; p < 3; ++p) {
        float peak = 0;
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
      peak_sf[ch][sb] = Scales().value[std::min({e[0], e[1], e[2]})];
    }

  float smr[2][32];
  FrameSignalToMask(f, in, model, 36, nch, peak_sf, smr);

  // On the stack: no object with a destructor in thread storage, whose
  // tear-down at a streaming thread's exit inside a filter module kept a
  // recording's program from ending.
  Unit units[kMaxUnits];
  int unit_count = 0;
  int alloc_bits = 0;
  for (int sb = 0; sb < sblimit; ++sb) {
    const int max_alloc = (1 << t.nbal[sb]) - 1;
    if (sb < bound || nch == 1) {
      for (int ch = 0; ch < nch; ++ch) units[unit_count++] = Unit{sb, ch, 0, max_alloc, smr[ch][sb], LevelDb(peak_sf[ch][sb])};
      alloc_bits += t.nbal[sb] * nch;
    } else {
      units[unit_count++] = Unit{sb, -1, 0, max_alloc, std::max(smr[0][sb], smr[1][sb]), LevelDb(peak_sf[0][sb], peak_sf[1][sb])};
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
  const int avail = frame_bytes * 8 - 32 - (f.crc ? 16 : 0) - alloc_bits;
  AllocateBits(
      units, unit_count, avail,
      [&](const Unit& u) {
        return sample_bits(u.sb, u.alloc + 1) - sample_bits(u.sb, u.alloc) + (u.alloc == 0 ? side_bits(u) : 0);
      },
      [&](const Unit& u) { return u.alloc == 0 ? 0.0f : static_cast<float>(kLayer2Classes[t.classes[u.sb][u.alloc]].snr_db); });
  int alloc[2][32] = {};
  for (int i = 0; i < unit_count; ++i) {
    const Unit& u = units[i];
    if (u.ch >= 0) alloc[u.ch][u.sb] = u.alloc;
    else alloc[0][u.sb] = alloc[1][u.sb] = u.alloc;
  }

  kiv::BitWriter bw;
  bw.MutableBytes().reserve(static_cast<size_t>(frame_bytes));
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
  const float* const inverse = Scales().inverse;
  for (int gr = 0; gr < 12; ++gr) {
    const int part = gr / 4;
    for (int sb = 0; sb < sblimit; ++sb)
      for (int ch = 0; ch < (sb < bound ? nch : 1); ++ch) {
        if (!alloc[ch][sb]) continue;
        const QuantClass& q = kLayer2Classes[t.classes[sb][alloc[ch][sb]]];
        const float* x = src(ch, sb);
        const float scale = inverse[sfi[ch][sb][part]];
        int v[3];
        Quantize3(x + 3 * gr, scale, q.levels, v);
        if (q.grouped) {
          bw.Put(static_cast<uint32_t>(v[0] + q.levels * (v[1] + q.levels * v[2])), q.bits);
        } else {
          for (int k = 0; k < 3; ++k) bw.Put(static_cast<uint32_t>(v[k]), q.bits);
        }
      }
  }
  FinishFrame(bw, f, frame_bytes, protected_bits, out);
}

void WriteLayer1(const FrameFormat& f, bool padding, const SubbandFrame& in, PsychoModel* const model[2],
                 std::vector<uint8_t>& out) {
  const int nch = Channels(f);
  const int bound = f.mode == 1 ? 16 : 32;
  const int frame_bytes = FrameBytes(f, padding);
  static thread_local float joint[32][36];
  auto src = [&](int ch, int sb) -> const float* { return sb >= bound && nch == 2 ? joint[sb] : in.s[ch][sb]; };
  for (int sb = bound; sb < 32 && nch == 2; ++sb)
    for (int i = 0; i < 12; ++i) joint[sb][i] = 0.5f * (in.s[0][sb][i] + in.s[1][sb][i]);
  int sfi[2][32];
  float peak_sf[2][32];
  for (int ch = 0; ch < nch; ++ch)
    for (int sb = 0; sb < 32; ++sb) {
      float peak = 0;
      for (int i = 0; i < 12; ++i) peak = std::max(peak, std::fabs(src(ch, sb)[i]));
      sfi[ch][sb] = ScaleIndex(peak);
      peak_sf[ch][sb] = Scales().value[sfi[ch][sb]];
    }
  float smr[2][32];
  FrameSignalToMask(f, in, model, 12, nch, peak_sf, smr);
  // On the stack: no object with a destructor in thread storage, whose
  // tear-down at a streaming thread's exit inside a filter module kept a
  // recording's program from ending.
  Unit units[kMaxUnits];
  int unit_count = 0;
  for (int sb = 0; sb < 32; ++sb) {
    if (sb < bound || nch == 1) {
      for (int ch = 0; ch < nch; ++ch) units[unit_count++] = Unit{sb, ch, 0, 14, smr[ch][sb], LevelDb(peak_sf[ch][sb])};
    } else {
      units[unit_count++] = Unit{sb, -1, 0, 14, std::max(smr[0][sb], smr[1][sb]), LevelDb(peak_sf[0][sb], peak_sf[1][sb])};
    }
  }
  const int avail = frame_bytes * 8 - 32 - (f.crc ? 16 : 0) - 4 * unit_count;
  AllocateBits(
      units, unit_count, avail, [](const Unit& u) { return u.alloc == 0 ? 24 + 6 * (u.ch >= 0 ? 1 : 2) : 12; },
      [](const Unit& u) { return static_cast<float>(Layer1Snr(u.alloc)); });
  int alloc[2][32] = {};
  for (int i = 0; i < unit_count; ++i) {
    const Unit& u = units[i];
    if (u.ch >= 0) alloc[u.ch][u.sb] = u.alloc;
    else alloc[0][u.sb] = alloc[1][u.sb] = u.alloc;
  }
  kiv::BitWriter bw;
  bw.MutableBytes().reserve(static_cast<size_t>(frame_bytes));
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
        bw.Put(static_cast<uint32_t>(Quantize(src(ch, sb)[s] * Scales().inverse[sfi[ch][sb]], levels)), a + 1);
      }
  FinishFrame(bw, f, frame_bytes, protected_bits, out);
}

}  // namespace

int FrameBytes(const FrameFormat& f, bool padding) {
  const int br = static_cast<int>(mpeg::AudioBitRate(f.layer, f.bitrate_index));
  if (f.layer == 1) return (12 * br / f.sample_rate + (padding ? 1 : 0)) * 4;
  return 144 * br / f.sample_rate + (padding ? 1 : 0);
}

void WriteFrame(const FrameFormat& f, bool padding, const SubbandFrame& in, PsychoModel* const model[2],
                std::vector<uint8_t>& out) {
  if (f.layer == 1) WriteLayer1(f, padding, in, model, out);
  else WriteLayer2(f, padding, in, model, out);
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
