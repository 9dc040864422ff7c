// Power spectrum of a block of real samples for the psychoacoustic model:
// a radix-2 complex FFT of half the size over the packed real input, in
// single precision, with the window, twiddles and bit reversal as tables.
#ifndef KIV_AUDIOENC_FFT_H
#define KIV_AUDIOENC_FFT_H

#include <vector>

namespace kiv::audio {

class PowerSpectrum {
 public:
  // size: a power of two from 16 to 4096.
  explicit PowerSpectrum(int size);
  int size() const { return n_; }
  // x: size samples. power[k], k = 0..size/2: |X(k)|^2 of the Hann-windowed
  // block (a full-scale sine on a bin gives (size / 4)^2 there).
  void Compute(const float* x, float* power);

 private:
  int n_;
  std::vector<float> window_;
  std::vector<float> cos_, sin_;  // twiddles e^(-2 pi i k / n) for k < n/2
  // Twiddles of each butterfly stage of the n/2-point transform, stage len
  // at [len/2, len): e^(-2 pi i k / len) for k < len/2.
  std::vector<float> stage_re_, stage_im_;
  std::vector<int> reverse_;      // bit reversal over n/2 points
  std::vector<float> re_, im_;
};

}  // namespace kiv::audio

#endif
