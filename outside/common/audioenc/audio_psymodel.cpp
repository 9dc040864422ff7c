#include "audio_psymodel.h"

#include <algorithm>
#include <cmath>

namespace kiv::audio {
namespace {

double Bark(double hz) { return 13.0 * std::atan(0.00076 * hz) + 3.5 * std::atan((hz / 7500.0) * (hz / 7500.0)); }

// Threshold in quiet, dB relative to a full-scale sine (taken as 96 dB SPL).
double QuietThreshold(double hz) {
  double k = std::max(hz, 20.0) / 1000.0;
  double spl = 3.64 * std::pow(k, -0.8) - 6.5 * std::exp(-0.6 * (k - 3.3) * (k - 3.3)) + 1e-3 * k * k * k * k;
  return spl - 96.0 - 3.0;
}

// Spreading of masking between bands dz Bark apart (masker below: dz > 0).
double Spread(double dz) {
  double s = 15.81 + 7.5 * (dz + 0.474) - 17.5 * std::sqrt(1.0 + (dz + 0.474) * (dz + 0.474));
  return s;
}

constexpr double kMaskOffsetDb = 16.0;

}  // namespace

void SignalToMask(const double (*samples)[36], int n, const double peak_scalefactor[32], int sample_rate, bool model,
                  double smr[32]) {
  double level[32], energy[32], bark[32], quiet[32];
  const double band_hz = sample_rate / 64.0;
  for (int sb = 0; sb < 32; ++sb) {
    double e = 0;
    for (int i = 0; i < n; ++i) e += samples[sb][i] * samples[sb][i];
    e /= n;
    energy[sb] = e;
    double peak_db = 20.0 * std::log10(peak_scalefactor[sb] + 1e-12) - 10.0;
    level[sb] = std::max(10.0 * std::log10(e + 1e-20), peak_db);
    bark[sb] = Bark((sb + 0.5) * band_hz);
    quiet[sb] = 1e9;
    for (int k = 0; k <= 8; ++k) quiet[sb] = std::min(quiet[sb], QuietThreshold((sb + k / 8.0) * band_hz));
  }
  for (int sb = 0; sb < 32; ++sb) {
    if (!model) {
      smr[sb] = level[sb] + 90.0;
      continue;
    }
    double mask = 0;
    for (int j = 0; j < 32; ++j) mask += energy[j] * std::pow(10.0, Spread(bark[sb] - bark[j]) / 10.0);
    double mask_db = 10.0 * std::log10(mask + 1e-20) - kMaskOffsetDb;
    smr[sb] = level[sb] - std::max(mask_db, quiet[sb]);
  }
}

}  // namespace kiv::audio
