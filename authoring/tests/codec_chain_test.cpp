// The outside libraries as the library calls them through the codec table:
// the audio encoder writes into a FIFO, the multiplexer reads both FIFOs and
// writes DVD packs into the index pass-through over a file writer, with the
// access points in an index side file.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include "audcodec_api.h"
#include "codec_libs.h"
#include "fifo_bufstream.h"
#include "file_bufstream.h"
#include "plexcodec_api.h"
#include "synth_stream.h"
#include "test_util.h"

using namespace dw;

namespace {

template <typename Fn>
Fn At(const AnyFn* slots, int ordinal) {
  return reinterpret_cast<Fn>(slots[ordinal]);
}

void StreamSettings(uint8_t out[80], uint32_t type) {
  memset(out, 0, 80);
  memcpy(out + 14, &type, 4);  // unaligned 32-bit stream type
}

TEST(CodecChain, EncoderAndMultiplexerRunThroughTheLibrarysStreams) {
  ASSERT_TRUE(LoadCodecLibrary(kAudcodec));
  ASSERT_TRUE(LoadCodecLibrary(kPlexcodec));
  const CodecTable& t = Codecs();
  dwtest::ScratchDir dir;
  auto* ctx = dwtest::NewContextWithSettings(DVD_AUTHOR_DVD, dir.folder().c_str());
  ResourceCallback cb = ctx->svc.resource;

  // Output: pass-through over the VOB writer, access points into vts.rlb.
  bufstream_t* index = open_file_bufstream(dir.Path("vts.rlb").c_str(), 0x10000, nullptr);
  bufstream_t* wrapper = new_bufstream_write_with_index(nullptr, index, nullptr);
  bufstream_t* vob = open_file_bufstream(dir.Path("vts.vob").c_str(), 0x10000, nullptr);
  ASSERT_TRUE(index && wrapper && vob);
  set_bufstream_index_target(wrapper, vob);

  PlexSettings ps;
  At<PX_Defaults>(t.plexcodec, PLEXCODEC_DEFAULTS)(&ps, PLEX_TYPE_DVD);
  ps.last_item = 1;
  void* mux = At<PX_Create>(t.plexcodec, PLEXCODEC_CREATE)(cb, &ps);
  ASSERT_NE(mux, nullptr);
  uint8_t options[PLEX_OPTIONS_SIZE] = {};
  options[2] = 3;  // video and audio
  ASSERT_EQ(At<PX_Start>(t.plexcodec, PLEXCODEC_START)(mux, options, wrapper), 0);

  Fifo* video = open_pipe_bufstream(kFifoCapacity, kFifoChunk);
  Fifo* audio = open_pipe_bufstream(kFifoCapacity, kFifoChunk);
  uint8_t vs[80], as[80];
  StreamSettings(vs, PLEX_STREAM_VIDEO);
  StreamSettings(as, PLEX_STREAM_AUDIO);
  ASSERT_EQ(At<PX_AddStream>(t.plexcodec, PLEXCODEC_ADD_STREAM)(mux, vs, &video->read_side), 0);
  ASSERT_EQ(At<PX_AddStream>(t.plexcodec, PLEXCODEC_ADD_STREAM)(mux, as, &audio->read_side), 0);

  AudioEncoderSettings aset;
  At<audcodec_defaults_fn>(t.audcodec, 2)(&aset, 4);
  aset.mode = 0;
  AudEncoder* enc = At<audcodec_create_fn>(t.audcodec, 3)(cb, &aset, 0, 0, 48000);
  ASSERT_NE(enc, nullptr);
  ASSERT_EQ(At<audcodec_start_fn>(t.audcodec, 4)(enc, &audio->write_side), 0);

  kiv::test::VideoParams vp;
  vp.gops = 4;
  vp.gop_length = 12;
  const kiv::test::Bytes es = kiv::test::MakeVideoEs(vp);
  const size_t pictures = 48;
  std::vector<int16_t> tone(1920 * 2);  // 40 ms of 48 kHz stereo per picture
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t(8000 * sin(i * 0.05));
  bufstream_t* va = &video->write_side;
  for (size_t v = 0, p = 0; v < es.size(); v += 3000) {
    uint32_t n = (uint32_t)std::min<size_t>(3000, es.size() - v);
    ASSERT_EQ(va->write_bytes(va, es.data() + v, n), n) << "the multiplexer keeps the FIFO from filling";
    va->aux_info(va, 0, AUX_END_OF_FRAME, nullptr, 0);
    for (; p < pictures && p * es.size() < (v + n) * pictures; ++p)
      ASSERT_EQ(At<audcodec_put_fn>(t.audcodec, 5)(enc, tone.data(), (int32_t)(tone.size() * 2)), 0);
  }
  EXPECT_EQ(At<audcodec_finish_fn>(t.audcodec, 6)(enc, 0), 0);
  At<audcodec_free_fn>(t.audcodec, 1)(enc);
  EXPECT_EQ(At<PX_Finish>(t.plexcodec, PLEXCODEC_FINISH)(mux, 0), 0);
  At<PX_Free>(t.plexcodec, PLEXCODEC_FREE)(mux);
  close_pipe_bufstream(video);
  close_pipe_bufstream(audio);

  uint32_t records = 0;
  wrapper->aux_info(wrapper, 0, AUX_RECORD_COUNT, &records, 4);
  close_bufstream(&wrapper, 0);
  EXPECT_EQ(close_file_bufstream(&vob, 0), 0);
  EXPECT_EQ(close_file_bufstream(&index, 0), 0);

  std::vector<uint8_t> packs = dwtest::ReadFile(dir.Path("vts.vob"));
  std::vector<uint8_t> side = dwtest::ReadFile(dir.Path("vts.rlb"));
  ASSERT_GT(packs.size(), 0u);
  EXPECT_EQ(packs.size() % 2048, 0u);
  for (size_t at = 0; at < packs.size(); at += 2048) {
    ASSERT_EQ(memcmp(packs.data() + at, "\x00\x00\x01\xBA", 4), 0) << "pack " << at / 2048;
  }
  ASSERT_GT(records, 0u);
  EXPECT_EQ(side.size(), 16u * records);
  uint32_t previous = 0;
  for (uint32_t r = 0; r < records; ++r) {
    uint32_t sector;
    memcpy(&sector, side.data() + 16 * r, 4);
    EXPECT_GE(sector, previous);
    EXPECT_LT(sector, packs.size() / 2048);
    previous = sector;
  }
  dwtest::DestroyContext(ctx);
}

}  // namespace
