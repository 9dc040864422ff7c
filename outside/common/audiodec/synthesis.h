// The 32-band polyphase synthesis filter bank.
//
// Stand-in note: the prototype low-pass is our own design (a windowed
// root-raised-cosine of 511 taps, power complementary between neighbouring
// bands), not the standard's tabulated window. Output therefore differs from
// a reference decoder by a small reconstruction error (about 35 dB below the
// signal on broadband material); it is not bit-exact.
#ifndef KIV_AUDIODEC_SYNTHESIS_H
#define KIV_AUDIODEC_SYNTHESIS_H

namespace kiv::audio {

class Synthesis {
 public:
  Synthesis();
  // Takes 32 subband samples and writes 32 output samples (nominal range
  // -1..1).
  void Run(const float in[32], float out[32]);
  void Reset();

 private:
  float acc_[512 + 32];
};

}  // namespace kiv::audio

#endif
