// A compact psychoacoustic model on the subband samples of one frame:
// per subband, the signal-to-mask ratio in dB from the band's level, the
// masking spread over neighbouring bands on the Bark scale and the absolute
// threshold of hearing. With the model off the ratio is the band's level
// above a fixed floor, so bits follow the signal energy alone.
#ifndef KIV_AUDIOENC_PSYMODEL_H
#define KIV_AUDIOENC_PSYMODEL_H

namespace kiv::audio {

// samples: [subband][n] with n samples per subband (36 Layer II, 12 Layer I).
// peak_scalefactor: the largest scalefactor value of each band.
void SignalToMask(const double (*samples)[36], int n, const double peak_scalefactor[32], int sample_rate,
                  bool model, double smr[32]);

}  // namespace kiv::audio

#endif
