// Fuzz target: arbitrary settings blocks, frames and PCM through the codec
// entries. Whatever the bytes, the calls answer with a result code.
#include <cstdint>
#include <cstring>
#include <vector>

#include "audcodec_api.h"
#include "codectest.h"
#include "vidcodec_api.h"

namespace {

void QuietPrint(const char*, ...) {}
void* Quiet(const char* name) {
  if (std::strcmp(name, "err_printf") == 0) return reinterpret_cast<void*>(&QuietPrint);
  return nullptr;
}

void Video(const uint8_t* data, size_t size) {
  VideoEncoderSettings s;
  // Start from real defaults so that many inputs get past the check.
  vidcodec_defaults(&s, data[0] % 6, data[0] & 0x80 ? 1 : 0);
  uint8_t* block = reinterpret_cast<uint8_t*>(&s);
  for (size_t i = 1; i + 2 < size && i < 64; i += 3) block[(data[i] | (data[i + 1] << 8)) % sizeof s] = data[i + 2];
  s.source_width = (s.source_width & 0x3f) + (data[size - 1] & 1);
  s.source_height = s.source_height & 0x3f;
  if (vidcodec_check_settings(&Quiet, &s) != 0) {
    for (int i = 0; i < 1000 && vidcodec_check_continuation(&s) != 0; ++i) {
    }
  }
  VidEncoder* enc = vidcodec_create(&Quiet, &s, 0, 0, 0, 0);
  if (!enc) return;
  // A constant rate the stream header can carry (up to about 430 Gbit/s)
  // is stuffed into every picture: at 1 Gbit/s and more that is megabytes
  // a picture, which runs the fuzzer out of memory rather than finding
  // anything. The settings above are still checked and the encoder made.
  if (s.rate_mode == 1 && !(s.bit_rate < 1e9)) {
    vidcodec_free(enc);
    return;
  }
  kiv::test::MemorySink sink;
  if (vidcodec_start(enc, sink.stream(), 0, nullptr) == 0) {
    static const uint32_t kFourCCs[] = {VID_FOURCC('B', 'G', 'R', '3'), VID_FOURCC('B', 'G', 'R', '4'),
                                        VID_FOURCC('Y', 'U', 'Y', '2'), VID_FOURCC('Y', 'V', '1', '2'),
                                        VID_FOURCC('U', 'Y', 'V', 'Y'), VID_FOURCC('I', '4', '2', '0'),
                                        VID_FOURCC('V', 'U', 'Y', 'A'), VID_FOURCC('R', '5', '6', '5'), 0};
    const int w = s.source_width, h = s.source_height;
    // Room for every FourCC at a line step of 4 bytes a pixel (planar: 1.5 planes).
    std::vector<uint8_t> picture(static_cast<size_t>(w > 0 ? w : 1) * (h > 0 ? h : 1) * 6 + 16);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = data[i % size];
    for (int f = 0; f < 2; ++f) {
      uint32_t fourcc = kFourCCs[(data[f % size] >> 2) % 9];
      vidcodec_put_picture(enc, picture.data(), w * 4, w, h, fourcc, data[(f + 1) % size]);
    }
    vidcodec_finish(enc, data[size / 2] & 1);
  }
  vidcodec_free(enc);
}

void Audio(const uint8_t* data, size_t size) {
  AudioEncoderSettings s;
  audcodec_defaults(&s, data[0] % 6);
  uint8_t* block = reinterpret_cast<uint8_t*>(&s);
  for (size_t i = 1; i + 1 < size && i < 32; i += 2) block[data[i] % sizeof s] = data[i + 1] % 20;
  static const int kRates[] = {32000, 44100, 48000, 22050, 0, -1};
  const int rate = kRates[data[size - 1] % 6];
  audcodec_check(&Quiet, &s, data[0] % 6, rate, 0, 0);
  AudEncoder* enc = audcodec_create(&Quiet, &s, 0, 0, rate);
  if (!enc) return;
  kiv::test::MemorySink sink;
  if (audcodec_start(enc, sink.stream()) == 0) {
    std::vector<int16_t> pcm(2400);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(data[i % size] << 8 | data[(i * 7) % size]);
    audcodec_put(enc, pcm.data(), static_cast<int32_t>((data[size / 3] * 37) % (pcm.size() * 2)));
    audcodec_finish(enc, data[size / 2] & 1);
  }
  audcodec_free(enc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  if (data[size - 2] & 1) Video(data, size);
  else Audio(data, size);
  return 0;
}
