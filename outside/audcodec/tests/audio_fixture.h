// Test signals for the audio encoder tests.
#ifndef KIV_AUDIO_FIXTURE_H
#define KIV_AUDIO_FIXTURE_H

#include <cstdint>
#include <vector>

namespace kiv::test {

enum class Signal { kMusic, kSpeech };

// Interleaved 16-bit PCM, `seconds` long. Music: chords of harmonic tones
// with a beat and a little noise; speech: a voiced harmonic series with a
// moving pitch and formant-like envelope, broken by pauses and hiss.
std::vector<int16_t> MakeSignal(Signal kind, int sample_rate, int channels, double seconds);

// SNR in dB of decoded against source (both interleaved, same channel
// count), after finding the decoder's delay (0 to max_delay sample frames).
double AlignedSnr(const std::vector<int16_t>& source, const std::vector<int16_t>& decoded, int channels, int max_delay,
                  int* delay);

}  // namespace kiv::test

#endif
