// Lincodec through its ordinals: frame cutting, byte order, time stamps,
// the format announcement, and the rates and layouts it refuses.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "lincodec_api.h"
#include "test_streams.h"

#ifdef _WIN32
#include <windows.h>
#else
extern "C" {
// Declared by hand because the library is linked directly here. Each signature must match its LC_
// type, since Load assigns the functions to those pointers without a cast.
void lin_free(void*);
void lin_defaults(LinSettings*, int32_t);
void* lin_create(ResourceCallback, const LinSettings*, int32_t, int32_t, int32_t);
int32_t lin_start(void*, bufstream_t*);
int32_t lin_put(void*, const void*, int32_t);
int32_t lin_finish(void*, int32_t);
}
#endif

namespace kiv::test {
namespace {

struct Api {
  LC_Free free = nullptr;
  LC_Defaults defaults = nullptr;
  LC_Create create = nullptr;
  LC_Start start = nullptr;
  LC_Put put = nullptr;
  LC_Finish finish = nullptr;
  // On Windows each function is looked up by its ordinal, so a changed export number shows up here
  // as a null pointer or a wrong function. False if the library or one of the six is absent. The
  // module is never released, which keeps the pointers valid.
  bool Load() {
#ifdef _WIN32
    HMODULE m = LoadLibraryA("Lincodec.dll");
    if (!m) return false;
    auto get = [m](int n) { return reinterpret_cast<void*>(GetProcAddress(m, MAKEINTRESOURCEA(n))); };
    free = reinterpret_cast<LC_Free>(get(LINCODEC_FREE));
    defaults = reinterpret_cast<LC_Defaults>(get(LINCODEC_DEFAULTS));
    create = reinterpret_cast<LC_Create>(get(LINCODEC_CREATE));
    start = reinterpret_cast<LC_Start>(get(LINCODEC_START));
    put = reinterpret_cast<LC_Put>(get(LINCODEC_PUT));
    finish = reinterpret_cast<LC_Finish>(get(LINCODEC_FINISH));
#else
    free = lin_free; defaults = lin_defaults; create = lin_create; start = lin_start; put = lin_put; finish = lin_finish;
#endif
    return free && defaults && create && start && put && finish;
  }
};

// What reached the reading side of a pipe: bytes, and the aux calls in order.
struct Captured {
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> ids;
  std::vector<int64_t> stamps;
  std::vector<uint32_t> format;
};

// Capture receives no user pointer, so the running case publishes its Captured here before start.
Captured* g_cap = nullptr;
// Records each id in call order, and the payload only where id and size both fit. A time stamp is
// the 8 bytes at offset 8 of a 16-byte record, and the format is three 32-bit words. Returns 0 for
// ids it does not know too.
int32_t Capture(bufstream_t*, uint32_t, uint32_t id, void* info, uint32_t size) {
  g_cap->ids.push_back(id);
  if (id == AUX_TIMESTAMP && size == 16) {
    int64_t t;
    memcpy(&t, static_cast<uint8_t*>(info) + 8, 8);
    g_cap->stamps.push_back(t);
  }
  if (id == LIN_AUX_FORMAT && size == 12) {
    const uint32_t* w = static_cast<const uint32_t*>(info);
    g_cap->format.assign(w, w + 3);
  }
  return 0;
}

TEST(LincodecTest, PacksFramesWithStamps) {
  Api api;
  ASSERT_TRUE(api.Load());
  // With flag 0 the bytes of each sample are expected swapped, with flag 1 unchanged.
  struct Case { int32_t rate, channels, flag; } cases[] = {{48000, 2, 0}, {48000, 1, 1}, {96000, 2, 0}, {48000, 6, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate * 10 + c.channels);
    LinSettings s;
    api.defaults(&s, 4);
    s.channels_minus_1 = c.channels - 1;
    void* lin = api.create(nullptr, &s, c.flag, 0, c.rate);
    ASSERT_NE(nullptr, lin);
    TestPipe pipe;
    Captured cap;
    g_cap = &cap;
    // Installed before start, so that an announcement made during start is recorded as well.
    pipe.reader()->aux_info = Capture;
    ASSERT_EQ(0, api.start(lin, pipe.writer()));
    // 2.5 frames of a ramp, handed over in odd pieces.
    const uint32_t frame = uint32_t(c.rate / 600 * c.channels * 2);
    // A frame lasts 1/600 s: 48000 Hz stereo gives 80 samples * 2 channels * 2 bytes = 320 bytes,
    // so the input is 800 bytes.
    std::vector<uint8_t> pcm(frame * 5 / 2);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = uint8_t(i * 7 + 1);
    // 333 is odd, so pieces end in the middle of a sample and do not line up with frames: 800
    // bytes go in as 333, 333 and 134.
    for (size_t i = 0; i < pcm.size(); i += 333)
      ASSERT_EQ(0, api.put(lin, pcm.data() + i, int32_t(std::min<size_t>(333, pcm.size() - i))));
    ASSERT_EQ(0, api.finish(lin, 0));
    api.free(lin);

    ASSERT_EQ((std::vector<uint32_t>{uint32_t(c.rate), uint32_t(c.channels), 16}), cap.format);
    ASSERT_FALSE(cap.ids.empty());
    EXPECT_EQ(uint32_t(LIN_AUX_FORMAT), cap.ids[0]);
    ASSERT_EQ(3u, cap.stamps.size());  // the half frame is completed with silence
    // Stamps advance by 45000 for each 1/600 s frame, whatever the rate or layout, which amounts
    // to a 27 MHz clock.
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(int64_t(k) * 45000, cap.stamps[k]);
    std::vector<uint8_t> out(pipe.unread());
    ASSERT_EQ(3u * frame, out.size());
    pipe.reader()->write_bytes(pipe.reader(), out.data(), uint32_t(out.size()));
    for (size_t i = 0; i < pcm.size(); ++i) {
      // i ^ 1 selects the other byte of the 16-bit sample: out[0] must be pcm[1] and out[1] must
      // be pcm[0].
      const uint8_t expect = c.flag ? pcm[i] : pcm[i ^ 1];  // little-endian input comes out big-endian
      ASSERT_EQ(expect, out[i]) << i;
    }
    for (size_t i = pcm.size(); i < out.size(); ++i) ASSERT_EQ(0, out[i]);
  }
}

TEST(LincodecTest, RefusesWhatDiscsCannotCarry) {
  Api api;
  ASSERT_TRUE(api.Load());
  // 96000 Hz is refused here with six channels although the test above accepts it with two, so
  // rate and layout are judged together.
  struct Case { int32_t rate, channels; } cases[] = {{44100, 2}, {32000, 1}, {96000, 6}, {48000, 9}, {48000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate * 10 + c.channels);
    LinSettings s;
    api.defaults(&s, 4);
    s.channels_minus_1 = c.channels - 1;
    EXPECT_EQ(nullptr, api.create(nullptr, &s, 0, 0, c.rate));
  }
  EXPECT_EQ(nullptr, api.create(nullptr, nullptr, 0, 0, 48000));
  LinSettings s;
  api.defaults(&s, 4);
  void* lin = api.create(nullptr, &s, 0, 0, 48000);
  ASSERT_NE(nullptr, lin);
  uint8_t pcm[4] = {};
  EXPECT_EQ(-1, api.put(lin, pcm, 4));  // not started
  EXPECT_EQ(-1, api.start(lin, nullptr));
  TestPipe pipe;
  ASSERT_EQ(0, api.start(lin, pipe.writer()));
  EXPECT_EQ(-1, api.put(lin, nullptr, 4));
  EXPECT_EQ(-1, api.put(lin, pcm, -1));
  // Four bytes are less than a frame even in mono (160 bytes), so they are held back and the abort
  // below leaves the pipe empty.
  EXPECT_EQ(0, api.put(lin, pcm, 4));
  EXPECT_EQ(0, api.finish(lin, 1));  // aborting writes nothing more
  EXPECT_EQ(0u, pipe.unread());
  // Finishing ends the started state, so a later put is refused just as one before start is.
  EXPECT_EQ(-1, api.put(lin, pcm, 4));
  api.free(lin);
  EXPECT_EQ(-1, api.put(nullptr, pcm, 4));
}

}  // namespace
}  // namespace kiv::test
