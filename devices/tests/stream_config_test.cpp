// The formats of the card's pins through IAMStreamConfig.
#include <gtest/gtest.h>

#include "card_in_graph.h"

#include <functional>

#include <mmreg.h>

#include "card_guids.h"
#include "dshow/mediatype.h"
#include "pixel_format.h"

namespace {

using cardtest::Ref;

// Owns one media type and frees it with its format block at the end of the scope, also when an
// ASSERT leaves the test early. Use a new holder for each type received, since a second one
// written to mt would overwrite the first without freeing it. vih() and wfx() cast the format
// block unchecked, so call them after a successful call has filled mt.
struct TypeHolder {
  AM_MEDIA_TYPE* mt = nullptr;
  ~TypeHolder() { DeleteMediaType(mt); }
  VIDEOINFOHEADER* vih() const { return reinterpret_cast<VIDEOINFOHEADER*>(mt->pbFormat); }
  WAVEFORMATEX* wfx() const { return reinterpret_cast<WAVEFORMATEX*>(mt->pbFormat); }
};

class VideoStreamConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(card_.Open(card::kFirstCard.path), S_OK);
    // The sizes and the frame time offered follow the TV standard, so PAL is set before a test
    // looks at them.
    ASSERT_EQ(card_.decoder->put_TVFormat(AnalogVideo_PAL_B), S_OK);
    ASSERT_EQ(card_.g.builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, card_.capture.get(),
                                             IID_IAMStreamConfig, config_.Out()),
              S_OK);
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when config_ may still be empty. A null format
    // drops the test's choice and brings back the default.
    if (config_) config_->SetFormat(nullptr);
  }
  cardtest::CardInGraph card_;
  Ref<IAMStreamConfig> config_;
};

TEST_F(VideoStreamConfig, CapsOfferTheThreeSubtypesAtPalSizes) {
  int count = 0, size = 0;
  ASSERT_EQ(config_->GetNumberOfCapabilities(&count, &size), S_OK);
  EXPECT_EQ(size, static_cast<int>(sizeof(VIDEO_STREAM_CONFIG_CAPS)));
  ASSERT_GE(count, 3);
  bool seen[3] = {};
  // Both this flag and seen gather results over the whole loop, so the order in which the card
  // lists its formats does not matter.
  bool full_frame = false;
  for (int i = 0; i < count; ++i) {
    TypeHolder t;
    VIDEO_STREAM_CONFIG_CAPS caps{};
    ASSERT_EQ(config_->GetStreamCaps(i, &t.mt, reinterpret_cast<BYTE*>(&caps)), S_OK);
    EXPECT_TRUE(IsEqualGUID(t.mt->formattype, FORMAT_VideoInfo));
    // The unit is 100 ns: 400000 is 40 ms, or 25 frames a second.
    EXPECT_EQ(t.vih()->AvgTimePerFrame, 400000) << i;
    EXPECT_EQ(caps.MaxOutputSize.cy, 576);
    card::PixelFormat p;
    // A subtype GUID made from a FOURCC holds that code in Data1. The PixelFormat value then
    // indexes seen, so the test relies on the three formats being numbered 0 to 2.
    ASSERT_TRUE(card::PixelFormatFromFourCC(t.mt->subtype.Data1, &p)) << i;
    seen[static_cast<int>(p)] = true;
    const BITMAPINFOHEADER& b = t.vih()->bmiHeader;
    full_frame |= b.biWidth == 720 && b.biHeight == 576;
    EXPECT_EQ(b.biSizeImage, card::FrameBytes(card::FrameFormat{p, static_cast<int>(b.biWidth), static_cast<int>(b.biHeight)}));
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
  EXPECT_TRUE(full_frame);
  TypeHolder t;
  VIDEO_STREAM_CONFIG_CAPS caps{};
  // The index just past the end gives S_FALSE, which SUCCEEDED() would accept, so a caller that
  // enumerates must compare with S_OK. A negative index is an error instead.
  EXPECT_EQ(config_->GetStreamCaps(count, &t.mt, reinterpret_cast<BYTE*>(&caps)), S_FALSE);
  EXPECT_EQ(config_->GetStreamCaps(-1, &t.mt, reinterpret_cast<BYTE*>(&caps)), E_INVALIDARG);
}

TEST_F(VideoStreamConfig, NtscChangesTheSizesAndTheRate) {
  ASSERT_EQ(card_.decoder->put_TVFormat(AnalogVideo_NTSC_M), S_OK);
  TypeHolder t;
  ASSERT_EQ(config_->GetFormat(&t.mt), S_OK);
  // 30000/1001 frames a second is 333666.67 units of 100 ns a frame, rounded to 333667.
  EXPECT_EQ(t.vih()->AvgTimePerFrame, 333667);
  EXPECT_EQ(t.vih()->bmiHeader.biHeight, 480);
  ASSERT_EQ(card_.decoder->put_TVFormat(AnalogVideo_PAL_B), S_OK);
}

// Each case edits a copy of the default type, 720x576 at 25 frames, and states the answer
// expected. For example, a frame time of 200000 means 50 frames a second and is refused. YV12
// needs 12 bits a pixel, so a full frame takes 720 * 576 * 3 / 2 = 622080 bytes, and its chroma
// planes have half the height, which an odd height such as 287 does not divide into.
TEST_F(VideoStreamConfig, SetFormatChecksTheType) {
  struct Case {
    const char* label;
    std::function<void(AM_MEDIA_TYPE*, VIDEOINFOHEADER*)> change;
    HRESULT hr;
  } cases[] = {
      {"as offered", [](AM_MEDIA_TYPE*, VIDEOINFOHEADER*) {}, S_OK},
      {"352x288 at 25", [](AM_MEDIA_TYPE*, VIDEOINFOHEADER* v) { v->bmiHeader.biWidth = 352; v->bmiHeader.biHeight = 288; v->bmiHeader.biSizeImage = 352 * 288 * 2; }, S_OK},
      {"rate left to the card", [](AM_MEDIA_TYPE*, VIDEOINFOHEADER* v) { v->AvgTimePerFrame = 0; }, S_OK},
      {"odd width", [](AM_MEDIA_TYPE*, VIDEOINFOHEADER* v) { v->bmiHeader.biWidth = 351; v->bmiHeader.biSizeImage = 0; }, VFW_E_INVALIDMEDIATYPE},
      {"taller than the standard", [](AM_MEDIA_TYPE*, VIDEOINFOHEADER* v) { v->bmiHeader.biHeight = 578; v->bmiHeader.biSizeImage = 0; }, VFW_E_INVALIDMEDIATYPE},
      {"wider than the card", [](AM_MEDIA_TYPE*, VIDEOINFOHEADER* v) { v->bmiHeader.biWidth = 800; v->bmiHeader.biSizeImage = 0; }, VFW_E_INVALIDMEDIATYPE},
      {"faster than 30 frames", [](AM_MEDIA_TYPE*, VIDEOINFOHEADER* v) { v->AvgTimePerFrame = 200000; }, VFW_E_INVALIDMEDIATYPE},
      {"RGB24", [](AM_MEDIA_TYPE* m, VIDEOINFOHEADER* v) { m->subtype = MEDIASUBTYPE_RGB24; v->bmiHeader.biCompression = BI_RGB; v->bmiHeader.biBitCount = 24; }, VFW_E_INVALIDMEDIATYPE},
      {"YV12 subtype with YUY2 header", [](AM_MEDIA_TYPE* m, VIDEOINFOHEADER*) { m->subtype = MEDIASUBTYPE_YV12; }, VFW_E_INVALIDMEDIATYPE},
      {"YV12 odd height", [](AM_MEDIA_TYPE* m, VIDEOINFOHEADER* v) { m->subtype = MEDIASUBTYPE_YV12; v->bmiHeader.biCompression = MAKEFOURCC('Y', 'V', '1', '2'); v->bmiHeader.biBitCount = 12; v->bmiHeader.biHeight = 287; v->bmiHeader.biSizeImage = 0; }, VFW_E_INVALIDMEDIATYPE},
      {"YV12", [](AM_MEDIA_TYPE* m, VIDEOINFOHEADER* v) { m->subtype = MEDIASUBTYPE_YV12; v->bmiHeader.biCompression = MAKEFOURCC('Y', 'V', '1', '2'); v->bmiHeader.biBitCount = 12; v->bmiHeader.biSizeImage = 720 * 576 * 3 / 2; }, S_OK},
      {"buffer too small", [](AM_MEDIA_TYPE*, VIDEOINFOHEADER* v) { v->bmiHeader.biSizeImage = 1000; }, VFW_E_INVALIDMEDIATYPE},
      {"no format block", [](AM_MEDIA_TYPE* m, VIDEOINFOHEADER*) { m->cbFormat = 0; }, VFW_E_INVALIDMEDIATYPE},
      {"audio", [](AM_MEDIA_TYPE* m, VIDEOINFOHEADER*) { m->majortype = MEDIATYPE_Audio; }, VFW_E_INVALIDMEDIATYPE},
  };
  for (const Case& c : cases) {
    // Going back to the default first keeps the cases independent, since an accepted format would
    // otherwise be the starting point of the next case.
    ASSERT_EQ(config_->SetFormat(nullptr), S_OK);
    TypeHolder t;
    ASSERT_EQ(config_->GetFormat(&t.mt), S_OK);
    c.change(t.mt, t.vih());
    EXPECT_EQ(config_->SetFormat(t.mt), c.hr) << c.label;
    // The format is read back through a second holder, so the comparison is with what the pin kept
    // and not with the block the test edited.
    TypeHolder now;
    ASSERT_EQ(config_->GetFormat(&now.mt), S_OK);
    if (c.hr == S_OK) {
      EXPECT_TRUE(IsEqualGUID(now.mt->subtype, t.mt->subtype)) << c.label;
      EXPECT_EQ(now.vih()->bmiHeader.biWidth, t.vih()->bmiHeader.biWidth) << c.label;
    } else {
      // The default is 720 wide, so a refused 351 or 800 that had been kept would show here.
      EXPECT_EQ(now.vih()->bmiHeader.biWidth, 720) << c.label << ": a refused format changes nothing";
    }
  }
  EXPECT_EQ(config_->SetFormat(nullptr), S_OK);
  EXPECT_EQ(config_->GetFormat(nullptr), E_POINTER);
}

TEST_F(VideoStreamConfig, SetFormatOnlyWhileStopped) {
  Ref<IBaseFilter> sink;
  ASSERT_EQ(card_.g.Add(CLSID_NullRenderer, L"Null", &sink), S_OK);
  // The preview pin has to be connected for this test: it checks the refusals while the graph runs
  // and the reconnection after it stops.
  ASSERT_EQ(card_.g.builder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, card_.capture.get(), nullptr,
                                          sink.get()),
            S_OK);
  Ref<IAMStreamConfig> preview;
  ASSERT_EQ(card_.g.builder->FindInterface(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, card_.capture.get(),
                                           IID_IAMStreamConfig, preview.Out()),
            S_OK);
  TypeHolder t;
  ASSERT_EQ(preview->GetFormat(&t.mt), S_OK);
  // Run may answer S_FALSE while the graph is still on its way to running, so any success code
  // will do.
  ASSERT_TRUE(SUCCEEDED(card_.g.control->Run()));
  EXPECT_EQ(preview->SetFormat(t.mt), VFW_E_NOT_STOPPED);
  EXPECT_EQ(card_.decoder->put_TVFormat(AnalogVideo_NTSC_M), VFW_E_NOT_STOPPED)
      << "the line count cannot change under a connected pin";
  ASSERT_EQ(card_.g.control->Stop(), S_OK);
  // Connected and stopped: the pin reconnects with the new size.
  t.vih()->bmiHeader.biWidth = 352;
  t.vih()->bmiHeader.biHeight = 288;
  // YUY2 takes two bytes a pixel, so the size has to follow the new dimensions: 352 * 288 * 2 =
  // 202752.
  t.vih()->bmiHeader.biSizeImage = 352 * 288 * 2;
  EXPECT_EQ(preview->SetFormat(t.mt), S_OK);
  Ref<IPin> pin;
  ASSERT_EQ(card_.g.builder->FindPin(card_.capture.get(), PINDIR_OUTPUT, &PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, FALSE,
                                     0, &pin),
            S_OK);
  AM_MEDIA_TYPE mt{};
  // The type is asked of the pin itself, because GetFormat could report the new size without the
  // connection having changed.
  ASSERT_EQ(pin->ConnectionMediaType(&mt), S_OK);
  EXPECT_EQ(reinterpret_cast<VIDEOINFOHEADER*>(mt.pbFormat)->bmiHeader.biWidth, 352);
  // The structure is on the stack, so just its format block is freed; DeleteMediaType would free
  // the structure too.
  FreeMediaType(mt);
  // TearDown resets the capture pin's format only, so the preview pin is reset here.
  EXPECT_EQ(preview->SetFormat(nullptr), S_OK);
}

}  // namespace
