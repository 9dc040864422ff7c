// Vidcodec.dll as the filters and the authoring library bind it: by ordinal.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "codectest.h"
#include "vidcodec_api.h"
#include "video_fixture.h"

namespace kiv::test {
namespace {

// Counts the release callbacks, which are given only the record and so have to report through a
// global.
int g_released = 0;
void Release(VideoFrameRecord*) { ++g_released; }

// MAKEINTRESOURCEA turns the number into a lookup by ordinal. Nothing checks that F matches the
// export, so a wrong pairing of type and number shows only when it is called.
template <typename F>
F Ordinal(HMODULE m, int n) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, MAKEINTRESOURCEA(n))));
}

TEST(VidcodecDll, ExportsTheOrdinalsAndEncodes) {
  HMODULE m = LoadLibraryA("Vidcodec.dll");
  ASSERT_NE(m, nullptr);
  for (int n : {1, 2, 3, 4, 5, 6, 7, 12, 13, 14}) EXPECT_NE(GetProcAddress(m, MAKEINTRESOURCEA(n)), nullptr) << n;
  // The gaps are part of the contract too: a new export must not land on one of these numbers
  // unnoticed.
  for (int n : {8, 9, 10, 11, 15}) EXPECT_EQ(GetProcAddress(m, MAKEINTRESOURCEA(n)), nullptr) << n;
  auto free_fn = Ordinal<vidcodec_free_fn>(m, 1);
  auto defaults = Ordinal<vidcodec_defaults_fn>(m, 2);
  auto performance = Ordinal<vidcodec_performance_fn>(m, 3);
  auto create = Ordinal<vidcodec_create_fn>(m, 4);
  auto start = Ordinal<vidcodec_start_fn>(m, 5);
  auto finish = Ordinal<vidcodec_finish_fn>(m, 6);
  auto put_picture = Ordinal<vidcodec_put_picture_fn>(m, 7);
  auto put_frame = Ordinal<vidcodec_put_frame_fn>(m, 12);
  auto check = Ordinal<vidcodec_check_settings_fn>(m, 13);
  auto cont = Ordinal<vidcodec_check_continuation_fn>(m, 14);

  // The authoring library's black picture: DVD defaults, R565 rows of 1440 bytes.
  VideoEncoderSettings s;
  defaults(&s, 4, 1);
  performance(&s, 0, 17, 0);
  EXPECT_EQ(check(nullptr, &s), 0);
  EXPECT_EQ(cont(&s), 0);
  VidEncoder* enc = create(nullptr, &s, 0, -1, 0, 0);
  ASSERT_NE(enc, nullptr);
  MemorySink sink;
  ASSERT_EQ(start(enc, sink.stream(), 0, nullptr), 0);
  // Two bytes a pixel make 720 pixels 1440 bytes, and a zero R565 value is black.
  std::vector<uint8_t> black(1440 * 576, 0);
  EXPECT_EQ(put_picture(enc, black.data(), 1440, 720, 576, VID_FOURCC('R', '5', '6', '5'), 0), 0);
  // And a frame record as the video filter hands it.
  Yuv420 f = MakeMovingFrame(720, 576, 1);
  PackedFrame p = Pack(f, VID_FOURCC('Y', 'U', 'Y', '2'), nullptr);
  VideoFrameRecord rec{p.top_line, p.line_step, 720, 576, VID_FOURCC('Y', 'U', 'Y', '2'), 0, nullptr, &Release};
  EXPECT_EQ(put_frame(enc, &rec), 0);
  // Checked before finish, so put_frame must have released the record by the time it returns.
  EXPECT_EQ(g_released, 1);
  EXPECT_EQ(finish(enc, 0), 0);
  free_fn(enc);
  ASSERT_GT(sink.bytes.size(), 8u);
  // The sequence header code has to open the stream and the sequence end code has to close it.
  const uint8_t seq[4] = {0, 0, 1, 0xB3}, end[4] = {0, 0, 1, 0xB7};
  EXPECT_EQ(std::memcmp(sink.bytes.data(), seq, 4), 0);
  EXPECT_EQ(std::memcmp(sink.bytes.data() + sink.bytes.size() - 4, end, 4), 0);
  // One mark for each picture, whichever of the two entries took it.
  EXPECT_EQ(sink.CountAux(AUX_END_OF_FRAME), 2u);
  // Bad settings through the ordinals: an error, no instance, no crash.
  s.frame_rate_code = 0;
  EXPECT_NE(check(nullptr, &s), 0);
  EXPECT_EQ(create(nullptr, &s, 0, 0, 0, 0), nullptr);
  FreeLibrary(m);
}

}  // namespace
}  // namespace kiv::test
