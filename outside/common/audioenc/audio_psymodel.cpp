/*
 * Turns a block of input samples into one signal-to-mask ratio per subband, which the frame writer
 * uses to share out bits. The constructor does the work that depends only on sample rate and FFT
 * size, so each SignalToMask call just runs the FFT, finds maskers, spreads them over the groups
 * and compares signal with threshold. Powers stay on the FFT's own scale until the final
 * conversion to dB. The working buffers are members overwritten by each call, so one model must
 * not serve two calls at once. SignalToMaskFromEnergy keeps no state and needs no model.
 */
#include "audio_psymodel.h"

#include <algorithm>
#include <cmath>

namespace kiv::audio {
namespace {

double Bark(double hz) { return 13.0 * std::atan(0.00076 * hz) + 3.5 * std::atan((hz / 7500.0) * (hz / 7500.0)); }

// Threshold in quiet in dB SPL.
double QuietThreshold(double hz) {
  // The floor of 20 Hz keeps the negative power from growing without bound as hz nears 0.
  const double k = std::max(hz, 20.0) / 1000.0;
  return 3.64 * std::pow(k, -0.8) - 6.5 * std::exp(-0.6 * (k - 3.3) * (k - 3.3)) + 1e-3 * k * k * k * k;
}

// Spreading of masking in dB to a line dz Bark above the masker.
double Spread(double dz) {
  // The curve peaks at about 0 dB for dz = 0 and falls more slowly above the masker: dz = 1 gives
  // about -4.3 dB, dz = -1 about -7.9 dB.
  const double d = dz + 0.474;
  return 15.81 + 7.5 * d - 17.5 * std::sqrt(1.0 + d * d);
}

constexpr double kNoiseIndexDb = 5.5;
constexpr double kGroupBark = 1.0 / 3.0;
constexpr float kTonalStep = 5.0118723f;  // 7 dB
// A full-scale sine gives 96 dB on its line.
double LevelOffsetDb(int n) { return 96.0 - 20.0 * std::log10(n / 4.0); }

}  // namespace

PsychoModel::PsychoModel(int sample_rate, int fft_size, int bit_rate_per_channel)
    : fft_(fft_size), lines_(fft_size / 2) {
  const double line_hz = static_cast<double>(sample_rate) / fft_size;
  const double offset = LevelOffsetDb(fft_size);
  const double quiet_shift = bit_rate_per_channel >= 96000 ? -12.0 : 0.0;
  part_of_.assign(static_cast<size_t>(lines_ + 1), 0);
  quiet_.assign(static_cast<size_t>(lines_ + 1), 0.0f);
  std::vector<double> bark_of_part;
  double start_bark = -1;
  for (int k = 1; k <= lines_; ++k) {
    const double z = Bark(k * line_hz);
    // Where one line spans more than a third of a Bark, as the lowest do at 48 kHz with 1024
    // samples (46.9 Hz is about 0.46 Bark), a group holds a single line.
    if (part_first_.empty() || z - start_bark >= kGroupBark) {
      part_first_.push_back(k);
      part_count_.push_back(0);
      bark_of_part.push_back(z);  // the group's lowest line stands for it
      start_bark = z;
    }
    part_of_[static_cast<size_t>(k)] = static_cast<int>(part_first_.size()) - 1;
    ++part_count_.back();
    // Subtracting the offset brings the dB SPL value to the FFT's power scale, so it compares
    // directly with mask_. For 1024 samples the offset is about 47.8 dB.
    quiet_[static_cast<size_t>(k)] = static_cast<float>(std::pow(10.0, (QuietThreshold(k * line_hz) + quiet_shift - offset) / 10.0));
  }
  part_of_[0] = 0;
  quiet_[0] = quiet_[1];
  const int parts = static_cast<int>(part_first_.size());
  tone_gain_.resize(static_cast<size_t>(parts));
  spread_.assign(static_cast<size_t>(parts * parts), 0.0f);
  for (int p = 0; p < parts; ++p)
    tone_gain_[static_cast<size_t>(p)] = static_cast<float>(std::pow(10.0, -(14.5 + bark_of_part[static_cast<size_t>(p)]) / 10.0));
  for (int to = 0; to < parts; ++to) {
    double sum = 0;
    std::vector<double> row(static_cast<size_t>(parts));
    for (int from = 0; from < parts; ++from) {
      const double db = Spread(bark_of_part[static_cast<size_t>(to)] - bark_of_part[static_cast<size_t>(from)]);
      // Cutting to exact zero below -60 dB leaves one unbroken run of nonzero entries per row,
      // since groups ascend in Bark; the summing loop in SignalToMask visits only that run.
      row[static_cast<size_t>(from)] = db < -60 ? 0.0 : std::pow(10.0, db / 10.0);
      sum += row[static_cast<size_t>(from)];
    }
    // Normalised so that a flat spectrum is not raised by its own spreading;
    // the mask of a group is then shared out over its lines.
    const double scale = 1.0 / (sum * part_count_[static_cast<size_t>(to)]);
    int first = parts, end = 0;
    for (int from = 0; from < parts; ++from) {
      spread_[static_cast<size_t>(to * parts + from)] = static_cast<float>(row[static_cast<size_t>(from)] * scale);
      if (row[static_cast<size_t>(from)] > 0) {
        first = std::min(first, from);
        end = from + 1;
      }
    }
    spread_first_.push_back(first);
    spread_end_.push_back(std::max(first, end));
  }
  power_.resize(static_cast<size_t>(lines_ + 1));
  maskers_.resize(static_cast<size_t>(parts));
  mask_.resize(static_cast<size_t>(parts));
  tonal_.resize(static_cast<size_t>(lines_ + 1));
}

void PsychoModel::SignalToMask(const float* x, const float peak_scalefactor[32], float smr[32]) {
  float* p = power_.data();
  fft_.Compute(x, p);
  const int parts = static_cast<int>(part_first_.size());
  std::fill(tonal_.begin(), tonal_.end(), 0);
  std::fill(maskers_.begin(), maskers_.end(), 0.0f);
  // Tonal maskers: a local peak 7 dB above the lines around it, the wider
  // a neighbourhood the higher the line (for 1024 lines: 2, 2-3, 2-6, 2-12).
  const int scale = 1024 / fft_.size();
  static const float noise_gain = static_cast<float>(std::pow(10.0, -kNoiseIndexDb / 10.0));
  for (int k = 3; k < lines_ - 12 / scale - 1; ++k) {
    // Strict on the left only, so two equal neighbouring lines yield one peak.
    if (!(p[k] > p[k - 1] && p[k] >= p[k + 1])) continue;
    const int kk = k * scale;
    const int reach = kk < 63 ? 2 : kk < 127 ? 3 : kk < 255 ? 6 : 12;
    const int r = std::max(2, reach / scale);
    bool tone = true;
    // Starts at 2 because the adjacent lines count as part of the peak itself.
    for (int j = 2; j <= r && tone; ++j)
      if (p[k] < kTonalStep * p[k - j] || p[k] < kTonalStep * p[k + j]) tone = false;
    if (!tone) continue;
    // Marks the three lines so that the noise sum below does not count their energy again.
    tonal_[static_cast<size_t>(k - 1)] = tonal_[static_cast<size_t>(k)] = tonal_[static_cast<size_t>(k + 1)] = 1;
    const int g = part_of_[static_cast<size_t>(k)];
    maskers_[static_cast<size_t>(g)] += (p[k - 1] + p[k] + p[k + 1]) * tone_gain_[static_cast<size_t>(g)];
  }
  // Group by group (the lines of a group follow each other), each group's
  // sum in a register, the lines added in the same order.
  for (int g = 0; g < parts; ++g) {
    float sum = maskers_[static_cast<size_t>(g)];
    const int first = part_first_[static_cast<size_t>(g)], end = first + part_count_[static_cast<size_t>(g)];
    for (int k = first; k < end; ++k)
      if (!tonal_[static_cast<size_t>(k)]) sum += p[k] * noise_gain;
    maskers_[static_cast<size_t>(g)] = sum;
  }
  for (int to = 0; to < parts; ++to) {
    const float* row = spread_.data() + static_cast<size_t>(to * parts);
    float m = 0;
    for (int from = spread_first_[static_cast<size_t>(to)]; from < spread_end_[static_cast<size_t>(to)]; ++from)
      m += row[from] * maskers_[static_cast<size_t>(from)];
    mask_[static_cast<size_t>(to)] = m;
  }
  const double offset = LevelOffsetDb(fft_.size());
  const int per_band = lines_ / 32;
  for (int sb = 0; sb < 32; ++sb) {
    float peak = 0, low = 3.4e38f;
    for (int k = std::max(1, sb * per_band); k < (sb + 1) * per_band + (sb == 31 ? 1 : 0); ++k) {
      peak = std::max(peak, p[k]);
      const float thr = std::max(mask_[static_cast<size_t>(part_of_[static_cast<size_t>(k)])], quiet_[static_cast<size_t>(k)]);
      low = std::min(low, thr);
    }
    const double line_db = 10.0 * std::log10(peak + 1e-30) + offset;
    // A scalefactor of 1.0 gives about 80.3 dB here. The small constants keep the logarithms
    // finite for silent bands or a zero scalefactor.
    const double scf_db = 20.0 * std::log10(peak_scalefactor[sb] * 32768.0 + 1e-30) - 10.0;
    smr[sb] = static_cast<float>(std::max(line_db, scf_db) - (10.0 * std::log10(low + 1e-30) + offset));
  }
}

void SignalToMaskFromEnergy(const float (*samples)[36], int n, const float peak_scalefactor[32], float smr[32]) {
  for (int sb = 0; sb < 32; ++sb) {
    double e = 0;
    for (int i = 0; i < n; ++i) e += double(samples[sb][i]) * samples[sb][i];
    e /= n;
    // The peak term protects short bursts: one sample of 1.0 among 36 zeros out averages about
    // -15.6 dB, but a scalefactor of 1.0 lifts the level to -10 dB, giving a ratio of 80.
    const double peak_db = 20.0 * std::log10(peak_scalefactor[sb] + 1e-12) - 10.0;
    smr[sb] = static_cast<float>(std::max(10.0 * std::log10(e + 1e-20), peak_db) + 90.0);
  }
}

}  // namespace kiv::audio
