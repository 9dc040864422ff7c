// Polyphase analysis filter bank: 32 new PCM samples in, one sample of each
// of the 32 subbands out.
#ifndef KIV_AUDIOENC_FILTERBANK_H
#define KIV_AUDIOENC_FILTERBANK_H

namespace kiv::audio {

class AnalysisFilterBank {
 public:
  AnalysisFilterBank();
  // in: 32 samples in time order, scaled to [-1, 1). out: 32 subband samples.
  void Process(const double in[32], double out[32]);

 private:
  double x_[512];  // newest sample at x_[0]
};

}  // namespace kiv::audio

#endif
