// Audcodec.dll as the audio filter, the cutter and the authoring library bind it: by ordinal.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "audcodec_api.h"
#include "audio_fixture.h"
#include "codectest.h"

namespace kiv::test {
namespace {

// MAKEINTRESOURCEA puts the number where the name pointer goes, which makes GetProcAddress look up
// an ordinal. F has to match the entry's real signature, because the cast checks nothing.
template <typename F>
F Ordinal(HMODULE m, int n) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, MAKEINTRESOURCEA(n))));
}

TEST(AudcodecDll, ExportsTheOrdinalsAndEncodes) {
  HMODULE m = LoadLibraryA("Audcodec.dll");
  ASSERT_NE(m, nullptr);
  for (int n : {1, 2, 3, 4, 5, 6, 11}) EXPECT_NE(GetProcAddress(m, MAKEINTRESOURCEA(n)), nullptr) << n;
  // The gaps are part of the binding too: an export that slipped into one of these numbers would
  // fail here.
  for (int n : {7, 8, 9, 10, 12}) EXPECT_EQ(GetProcAddress(m, MAKEINTRESOURCEA(n)), nullptr) << n;
  auto free_fn = Ordinal<audcodec_free_fn>(m, 1);
  auto defaults = Ordinal<audcodec_defaults_fn>(m, 2);
  auto create = Ordinal<audcodec_create_fn>(m, 3);
  auto start = Ordinal<audcodec_start_fn>(m, 4);
  auto put = Ordinal<audcodec_put_fn>(m, 5);
  auto finish = Ordinal<audcodec_finish_fn>(m, 6);
  auto check = Ordinal<audcodec_check_fn>(m, 11);

  // As the authoring library does for a mono linear PCM source on DVD.
  AudioEncoderSettings s;
  defaults(&s, 4);
  s.mode = 3;
  EXPECT_EQ(check(nullptr, &s, 4, 48000, 0, 0), 0);
  // Only the rate differs from the accepted call above, so the refusal comes from 44.1 kHz with
  // type 4.
  EXPECT_NE(check(nullptr, &s, 4, 44100, 0, 0), 0);
  AudEncoder* enc = create(nullptr, &s, 0, 0, 48000);
  ASSERT_NE(enc, nullptr);
  MemorySink sink;
  ASSERT_EQ(start(enc, sink.stream()), 0);
  std::vector<int16_t> pcm = MakeSignal(Signal::kMusic, 48000, 1, 0.2);
  EXPECT_EQ(put(enc, pcm.data(), static_cast<int32_t>(pcm.size() * 2)), 0);
  // A mono frame is 2 bytes, so 3 are refused. The finish below still succeeds, which shows that
  // the refused call did not end the stream.
  EXPECT_EQ(put(enc, pcm.data(), 3), AUD_ERR_ARGUMENT);
  EXPECT_EQ(finish(enc, 0), 0);
  free_fn(enc);
  // 0.2 s are 9600 samples; with 576 more they round up to 9 frames of 1152.
  const size_t frames = (pcm.size() + 576 + 1151) / 1152;
  EXPECT_EQ(sink.CountAux(AUX_TIMESTAMP), frames);
  // Each frame takes 144 * 192000 / 48000 = 576 bytes, so 9 frames make 5184.
  ASSERT_EQ(sink.bytes.size(), frames * 144 * 192000 / 48000);  // mono default: 192 kbit/s
  EXPECT_EQ(sink.bytes[0], 0xFF);
  EXPECT_EQ(sink.bytes[1] & 0xF0, 0xF0);
  FreeLibrary(m);
}

}  // namespace
}  // namespace kiv::test
