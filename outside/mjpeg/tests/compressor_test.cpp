// The MJPEG driver as the system's "vidc.MJPG" handler (installed by setup)
// and the compressor filter over it: the driver's state and messages, a
// compressed picture (written out for the host's decode check), the
// filter's IAMVfwCompressDialogs, and the AVI preset that drives both.
#include <gtest/gtest.h>

#include <dshow.h>
#include <vfw.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "compressor_filter.h"
#include "engine/library/presets/avi_preset.h"
#include "mjpeg_driver.h"
#include "com_testing.h"
#include "module_loader.h"

namespace {

// The same code serves as handler to open and as format of the compressed frames.
constexpr DWORD kMjpg = mmioFOURCC('M', 'J', 'P', 'G');

// Registered during static initialisation, so it is in place before the tests run; gtest takes
// ownership of the object.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new kiv::test::MtaComEnvironment);

// A packed YUY2 header at two bytes a pixel: 320 by 240 gives a biSizeImage of 153600. Rows carry
// no padding here, and an even width makes each a multiple of four bytes.
BITMAPINFOHEADER Yuy2Header(int w, int h) {
  BITMAPINFOHEADER b = {};
  b.biSize = sizeof b;
  b.biWidth = w;
  b.biHeight = h;
  b.biPlanes = 1;
  b.biBitCount = 16;
  b.biCompression = mmioFOURCC('Y', 'U', 'Y', '2');
  b.biSizeImage = DWORD(w * h * 2);
  return b;
}

TEST(MjpegDriver, CompressesYuy2PicturesIntoJpegFrames) {
  HIC ic = ICOpen(ICTYPE_VIDEO, kMjpg, ICMODE_COMPRESS);
  ASSERT_NE(ic, nullptr) << "vidc.MJPG is not installed (scripts/setup.sh)";
  ICINFO info = {};
  ASSERT_EQ(ICGetInfo(ic, &info, sizeof info), LRESULT(sizeof info));
  EXPECT_EQ(info.fccHandler, kMjpg);

  BITMAPINFOHEADER in = Yuy2Header(320, 240), out = {};
  // With a null output format the query asks about the input alone.
  EXPECT_EQ(ICCompressQuery(ic, &in, nullptr), ICERR_OK);
  BITMAPINFOHEADER rgb = in;
  rgb.biCompression = BI_RGB;
  rgb.biBitCount = 24;
  EXPECT_EQ(ICCompressQuery(ic, &rgb, nullptr), ICERR_BADFORMAT) << "YUY2 only";
  ASSERT_EQ(ICCompressGetFormat(ic, &in, &out), ICERR_OK);
  EXPECT_EQ(out.biCompression, kMjpg);
  ASSERT_EQ(ICCompressBegin(ic, &in, &out), ICERR_OK);
  // The frame buffer takes its size from the format call, before compression replaces biSizeImage
  // with the real length.
  std::vector<BYTE> picture(in.biSizeImage), frame(out.biSizeImage);
  // Odd bytes are chroma, held at the neutral 128; even bytes are a luma ramp repeated on each
  // row, from 16 at pixel 0 to 319 * 200 / 320 + 16 = 215 at pixel 319.
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = BYTE((i % 2) ? 128 : (i / 2) % 320 * 200 / 320 + 16);
  DWORD flags = 0, ckid = 0;
  ASSERT_EQ(ICCompress(ic, ICCOMPRESS_KEYFRAME, &out, frame.data(), &in, picture.data(), &ckid, &flags, 0, 0, 0,
                       nullptr, nullptr),
            DWORD(ICERR_OK));
  EXPECT_EQ(flags, DWORD(AVIIF_KEYFRAME));
  // biSizeImage now holds the length of this frame, which the end marker check and the file write
  // below depend on.
  ASSERT_GT(out.biSizeImage, 100u);
  // A JPEG image opens with the marker FF D8 and closes with FF D9.
  EXPECT_EQ(frame[0], 0xFF);
  EXPECT_EQ(frame[1], 0xD8);
  EXPECT_EQ(frame[out.biSizeImage - 1], 0xD9);
  ICCompressEnd(ic);
  ICClose(ic);
  // For the host's check: ffmpeg decodes the frame at its size.
  const char* dir = getenv("KIV_TEST_OUT");
  ASSERT_NE(dir, nullptr);
  // Turns a host directory such as /tmp/out into Z:\tmp\out\frame.jpg, the form the Windows file
  // calls take.
  std::string path = std::string("Z:") + dir + "\\frame.jpg";
  for (char& c : path)
    if (c == '/') c = '\\';
  // The result is ignored because the directory may already exist; a path that cannot be used
  // shows up at fopen.
  CreateDirectoryA((std::string("Z:") + dir).c_str(), nullptr);
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(frame.data(), 1, out.biSizeImage, f);
  fclose(f);
}

TEST(MjpegDriver, StateIsSharedByItsInstancesAndChecked) {
  // Two instances are needed: what is set through one is read through the other, which shows that
  // the state is not kept per instance.
  HIC a = ICOpen(ICTYPE_VIDEO, kMjpg, ICMODE_QUERY), b = ICOpen(ICTYPE_VIDEO, kMjpg, ICMODE_QUERY);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(ICGetStateSize(a), LRESULT(sizeof(MjpegState)));
  EXPECT_TRUE(ICQueryConfigure(a)) << "the driver has a dialog";
  MjpegState s = {kMjpegStateTag, 40};
  EXPECT_EQ(ICSetState(a, &s, sizeof s), LRESULT(sizeof s));
  MjpegState read = {};
  EXPECT_EQ(ICGetState(b, &read, sizeof read), LRESULT(sizeof read));
  EXPECT_EQ(read.quality, 40u);
  // Each row breaks one rule only. The qualities lie just outside 1 to 100, and the short record
  // has a good tag and quality, so its size alone must cause the refusal.
  const struct {
    const char* label;
    MjpegState state;
    LPARAM size;
  } bad[] = {{"quality 0", {kMjpegStateTag, 0}, 8}, {"quality 101", {kMjpegStateTag, 101}, 8},
             {"other tag", {0x12345678, 50}, 8}, {"short record", {kMjpegStateTag, 50}, 4}};
  for (const auto& c : bad) {
    EXPECT_EQ(ICSetState(a, &c.state, c.size), LRESULT(ICERR_BADPARAM)) << c.label;
    // Read through the other instance, so that a refused state that was stored all the same would
    // show.
    ICGetState(b, &read, sizeof read);
    EXPECT_EQ(read.quality, 40u) << c.label << " changed nothing";
  }
  // Leaves quality 75 behind, because the state is shared across the process and would carry over
  // into later users.
  s.quality = 75;
  ICSetState(a, &s, sizeof s);
  ICClose(a);
  ICClose(b);
}

TEST(MjpegCompressorFilter, AnswersTheCompressDialogsAndTheAviPreset) {
  FilterModule module("Mjpgcomp.ax");
  ASSERT_TRUE(module.loaded());
  IAMVfwCompressDialogs* dialogs = nullptr;
  ASSERT_EQ(module.Create(CLSID_KivMjpegCompressor, IID_IAMVfwCompressDialogs, reinterpret_cast<void**>(&dialogs)),
            S_OK);
  int size = 0;
  // A null buffer asks for the size only; the second GetState call passes the buffer's size in.
  ASSERT_EQ(dialogs->GetState(nullptr, &size), S_OK);
  EXPECT_EQ(size, int(sizeof(MjpegState)));
  MjpegState s = {kMjpegStateTag, 55};
  EXPECT_EQ(dialogs->SetState(&s, sizeof s), S_OK);
  MjpegState bad = {kMjpegStateTag, 0};
  // The driver's refusal must arrive as a COM error, and the read that follows must still give 55.
  EXPECT_EQ(dialogs->SetState(&bad, sizeof bad), E_INVALIDARG);
  MjpegState read = {};
  size = sizeof read;
  ASSERT_EQ(dialogs->GetState(&read, &size), S_OK);
  EXPECT_EQ(read.quality, 55u);
  EXPECT_EQ(dialogs->ShowDialog(VfwCompressDialog_QueryConfig, nullptr), S_OK);
  EXPECT_EQ(dialogs->ShowDialog(VfwCompressDialog_QueryAbout, nullptr), S_FALSE);
  ICINFO info = {};
  info.dwSize = sizeof info;
  // The driver's answer comes back unchanged as the HRESULT, so success here is the number of
  // bytes filled in, not S_OK.
  EXPECT_EQ(dialogs->SendDriverMessage(ICM_GETINFO, LONG(LONG_PTR(&info)), sizeof info), HRESULT(sizeof info));
  EXPECT_EQ(info.fccHandler, kMjpg);
  dialogs->Release();

  // The AVI preset finds the registered filter by its name and keeps the
  // driver's state: a state it applies is the one the driver then holds.
  std::unique_ptr<kiv::Preset> preset(kiv::CreatePreset(kiv::kPresetTypeAvi, 1));
  ASSERT_NE(preset, nullptr);
  auto* avi = static_cast<kiv::AviPreset*>(preset.get());
  // The size is checked before any encoder is created, so the preset must already have reached the
  // compressor while it was being made.
  ASSERT_EQ(avi->codec_state().size(), sizeof(MjpegState)) << "the compressor was not found by its name";
  IBaseFilter* filter = nullptr;
  ASSERT_EQ(avi->CreateEncoder(&filter), S_OK);
  ASSERT_EQ(avi->ReadFromEncoder(filter), S_OK);
  MjpegState held;
  memcpy(&held, avi->codec_state().data(), sizeof held);
  // The 55 was set through an interface released above, so the new filter can only have it from
  // the shared driver state.
  EXPECT_EQ(held.quality, 55u);
  EXPECT_EQ(avi->Apply(filter, AnalogVideo_PAL_B), S_OK);
  filter->Release();
  // Puts the shared quality back to 75 through a driver instance of its own, as the filter is
  // already released.
  s.quality = 75;
  HIC ic = ICOpen(ICTYPE_VIDEO, kMjpg, ICMODE_QUERY);
  ICSetState(ic, &s, sizeof s);
  ICClose(ic);
}

}  // namespace
