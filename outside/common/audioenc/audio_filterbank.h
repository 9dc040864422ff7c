// Polyphase analysis filter bank: every 32 new PCM samples give one sample
// of each of the 32 subbands. The windowed 512-tap product is folded into 32
// values and matrixed with a fast 32-point DCT (single precision).
#ifndef KIV_AUDIOENC_FILTERBANK_H
#define KIV_AUDIOENC_FILTERBANK_H

namespace kiv::audio {

// Samples of history the filter bank reads before the first new sample.
constexpr int kFilterHistory = 480;

// x: slots * 32 new samples in time order, scaled to [-1, 1), with the
// kFilterHistory older samples readable before x[0] (zeros at the start).
// out[sb][t]: subband sb at slot t (t < slots <= 36).
void AnalyzeSubbands(const float* x, int slots, float (*out)[36]);

// The 32-point matrixing alone: out[k] = sum over m of z[m] cos((2k + 1) m pi / 64).
void Dct32(const float z[32], float out[32]);

}  // namespace kiv::audio

#endif
