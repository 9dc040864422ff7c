// The psychoacoustic model: per subband, the signal-to-mask ratio in dB.
//
// PsychoModel works on the spectrum of the frame's input (a Hann-windowed
// FFT of 1024 samples for Layer II, 512 for Layer I, centred on the frame's
// subband samples): local peaks that stand 7 dB above their neighbours are
// tonal maskers, the rest of the energy is noise; each group of lines about
// a third of a Bark wide gathers its maskers, lowered by the masking index
// (14.5 + z dB below a tone, 5.5 dB below noise), and spreads them over the
// Bark scale. The threshold of a line is the larger of that spread mask and
// the threshold in quiet; a subband's ratio is its strongest line (or its
// scalefactor's level, if higher) over its lowest threshold. All in single
// precision with the tables built once per model.
//
// SignalToMaskFromEnergy is the model switched off: the ratio is the band's
// level above a fixed floor, so bits follow the signal energy alone.
#ifndef KIV_AUDIOENC_PSYMODEL_H
#define KIV_AUDIOENC_PSYMODEL_H

#include <vector>

#include "audio_fft.h"

namespace kiv::audio {

class PsychoModel {
 public:
  // fft_size 1024 (Layer II) or 512 (Layer I); bit_rate_per_channel in bit/s
  // (from 96 kbit/s per channel the threshold in quiet is taken 12 dB lower).
  PsychoModel(int sample_rate, int fft_size, int bit_rate_per_channel);
  int fft_size() const { return fft_.size(); }
  // x: fft_size samples scaled to [-1, 1). peak_scalefactor: the largest
  // scalefactor value of each band. smr[32] in dB.
  void SignalToMask(const float* x, const float peak_scalefactor[32], float smr[32]);

 private:
  PowerSpectrum fft_;
  int lines_;                       // fft_size / 2 lines from 1 up
  std::vector<int> part_of_;        // line -> group
  std::vector<int> part_first_, part_count_;
  std::vector<float> tone_gain_;    // masking index of a tone, as a power ratio
  std::vector<float> spread_;       // [to][from], normalised per target group
  std::vector<int> spread_first_, spread_end_;  // the groups of a row that reach it
  std::vector<float> quiet_;        // threshold in quiet per line, in power
  std::vector<float> power_, maskers_, mask_;
  std::vector<unsigned char> tonal_;
};

// samples: [subband][n], n samples per subband (36 Layer II, 12 Layer I).
void SignalToMaskFromEnergy(const float (*samples)[36], int n, const float peak_scalefactor[32], float smr[32]);

}  // namespace kiv::audio

#endif
