// The card in a capture graph built by the system's capture graph builder:
// capture pin -> Smart Tee -> Sample Grabber -> Null Renderer, the tee's
// preview to another Null Renderer. The grabbed frames must show what the
// card is tuned and routed to, with the picture controls applied.
#include <gtest/gtest.h>

#include "card_fixture.h"

#include <ks.h>
#include <ksmedia.h>

#include <functional>
#include "card_guids.h"
#include "marker.h"
#include "stations.h"

namespace {

using cardtest::Collector;
using cardtest::Ref;

struct Reading {
  bool readable = false;
  uint8_t marker = 0;
  uint16_t counter = 0;
  double mean_luma = 0;
  int max_chroma_dev = 0;
  REFERENCE_TIME start = 0, stop = 0;
};

Reading Read(const Collector::Sample& s, const card::FrameFormat& f) {
  Reading r;
  if (s.data.size() < card::FrameBytes(f)) return r;
  r.readable = card::ReadMarker(s.data.data(), f, &r.marker, &r.counter);
  double sum = 0;
  for (int y = 0; y < f.height; y += 4)
    for (int x = 0; x < f.width; x += 4) {
      sum += card::LumaAt(s.data.data(), f, x, y);
      uint8_t u, v;
      card::ChromaAt(s.data.data(), f, x, y, &u, &v);
      int d = abs(u - 128) > abs(v - 128) ? abs(u - 128) : abs(v - 128);
      if (d > r.max_chroma_dev) r.max_chroma_dev = d;
    }
  r.mean_luma = sum / ((f.height / 4) * (f.width / 4));
  r.start = s.start;
  r.stop = s.stop;
  return r;
}

class CaptureGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    Ref<IMoniker> moniker;
    ASSERT_EQ(cardtest::FindDevice(CLSID_VideoInputDeviceCategory, card::kFirstCard.path, nullptr, &moniker), S_OK);
    ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, capture_.Out()), S_OK);
    ASSERT_EQ(g_.Create(), S_OK);
    ASSERT_EQ(g_.graph->AddFilter(capture_.get(), L"Video Capture"), S_OK);
    ASSERT_EQ(g_.builder->FindInterface(&LOOK_UPSTREAM_ONLY, nullptr, capture_.get(), IID_IAMCrossbar,
                                        crossbar_.Out()),
              S_OK);
    ASSERT_EQ(g_.builder->FindInterface(&LOOK_UPSTREAM_ONLY, nullptr, capture_.get(), IID_IAMTVTuner, tuner_.Out()),
              S_OK);
    ASSERT_EQ(tuner_->QueryInterface(IID_IKsPropertySet, tuner_props_.Out()), S_OK);
    ASSERT_EQ(capture_->QueryInterface(IID_IAMVideoProcAmp, procamp_.Out()), S_OK);
    ASSERT_EQ(capture_->QueryInterface(IID_IAMAnalogVideoDecoder, decoder_.Out()), S_OK);
    Ref<IAMStreamConfig> config;
    ASSERT_EQ(g_.builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, capture_.get(), IID_IAMStreamConfig,
                                        config.Out()),
              S_OK);
    AM_MEDIA_TYPE* mt = nullptr;
    ASSERT_EQ(config->GetFormat(&mt), S_OK);
    auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt->pbFormat);
    vih->bmiHeader.biWidth = format_.width;
    vih->bmiHeader.biHeight = format_.height;
    vih->bmiHeader.biSizeImage = static_cast<DWORD>(card::FrameBytes(format_));
    mt->lSampleSize = vih->bmiHeader.biSizeImage;
    EXPECT_EQ(config->SetFormat(mt), S_OK);
    CoTaskMemFree(mt->pbFormat);
    CoTaskMemFree(mt);

    Ref<IBaseFilter> tee, grabber, sink, preview_sink;
    ASSERT_EQ(g_.Add(CLSID_SmartTee, L"Smart Tee", &tee), S_OK);
    ASSERT_EQ(cardtest::MakeGrabber(g_, &collector_, MEDIATYPE_Video, &grabber), S_OK);
    ASSERT_EQ(g_.Add(CLSID_NullRenderer, L"Null", &sink), S_OK);
    ASSERT_EQ(g_.Add(CLSID_NullRenderer, L"Preview Null", &preview_sink), S_OK);
    ASSERT_EQ(g_.builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, capture_.get(), tee.get(),
                                       grabber.get()),
              S_OK);
    ASSERT_EQ(g_.builder->RenderStream(nullptr, nullptr, grabber.get(), nullptr, sink.get()), S_OK);
    Ref<IPin> tee_preview;
    ASSERT_EQ(tee->FindPin(L"Preview", &tee_preview), S_OK);
    ASSERT_EQ(g_.builder->RenderStream(nullptr, nullptr, tee_preview.get(), nullptr, preview_sink.get()), S_OK);
    ASSERT_TRUE(SUCCEEDED(g_.control->Run()));
  }

  Reading Latest() {
    // A frame in flight may still show the state before the change.
    std::vector<Collector::Sample> s = collector_.Next(3);
    return s.size() == 3 ? Read(s.back(), format_) : Reading{};
  }

  HRESULT TuneHz(ULONG hz) {
    KSPROPERTY_TUNER_FREQUENCY_S f{};
    f.Property.Set = PROPSETID_TUNER;
    f.Property.Id = KSPROPERTY_TUNER_FREQUENCY;
    f.Property.Flags = KSPROPERTY_TYPE_SET;
    f.Frequency = hz;
    f.Country = 49;
    return tuner_props_->Set(PROPSETID_TUNER, KSPROPERTY_TUNER_FREQUENCY, reinterpret_cast<BYTE*>(&f) + sizeof(KSPROPERTY),
                             sizeof f - sizeof(KSPROPERTY), &f, sizeof f);
  }

  card::FrameFormat format_{card::PixelFormat::kYUY2, 352, 288};
  cardtest::Graph g_;
  Collector collector_;
  Ref<IBaseFilter> capture_;
  Ref<IAMCrossbar> crossbar_;
  Ref<IAMTVTuner> tuner_;
  Ref<IKsPropertySet> tuner_props_;
  Ref<IAMVideoProcAmp> procamp_;
  Ref<IAMAnalogVideoDecoder> decoder_;
};

TEST_F(CaptureGraph, TuningAndRoutingChangeTheGrabbedPicture) {
  ASSERT_EQ(tuner_->put_CountryCode(49), S_OK);
  ASSERT_EQ(tuner_->put_InputType(0, TunerInputAntenna), S_OK);
  struct Step {
    const char* label;
    std::function<HRESULT()> act;
    bool readable;
    uint8_t marker;
    long hlock;
  } steps[] = {
      {"channel E21", [&] { return tuner_->put_Channel(21, AMTUNER_SUBCHAN_DEFAULT, AMTUNER_SUBCHAN_DEFAULT); }, true, 4, 1},
      {"channel E26", [&] { return tuner_->put_Channel(26, AMTUNER_SUBCHAN_DEFAULT, AMTUNER_SUBCHAN_DEFAULT); }, true, 5, 1},
      {"203.25 MHz by the property set", [&] { return TuneHz(203250000); }, true, 3, 1},
      {"between stations", [&] { return TuneHz(300000000); }, false, 0, 0},
      {"composite", [&] { return crossbar_->Route(0, 1); }, true, card::kMarkerComposite, 1},
      {"S-Video", [&] { return crossbar_->Route(0, 2); }, true, card::kMarkerSVideo, 1},
      {"back to the tuner, still between stations", [&] { return crossbar_->Route(0, 0); }, false, 0, 0},
      {"640.25 MHz is no station either", [&] { return TuneHz(640250000); }, false, 0, 0},
      {"623.25 MHz", [&] { return TuneHz(623250000); }, true, 6, 1},
  };
  for (const Step& s : steps) {
    ASSERT_EQ(s.act(), S_OK) << s.label;
    Reading r = Latest();
    EXPECT_EQ(r.readable, s.readable) << s.label;
    if (s.readable) {
      EXPECT_EQ(r.marker, s.marker) << s.label;
    }
    long locked = -1;
    EXPECT_EQ(decoder_->get_HorizontalLocked(&locked), S_OK);
    EXPECT_EQ(locked, s.hlock) << s.label;
  }
}

TEST_F(CaptureGraph, PictureControlsChangeTheGrabbedPicture) {
  Reading before = Latest();
  ASSERT_TRUE(before.readable);
  ASSERT_EQ(procamp_->Set(VideoProcAmp_Brightness, 188, VideoProcAmp_Flags_Manual), S_OK);
  Reading bright = Latest();
  EXPECT_GT(bright.mean_luma, before.mean_luma + 40);
  ASSERT_EQ(procamp_->Set(VideoProcAmp_Brightness, 128, VideoProcAmp_Flags_Manual), S_OK);
  ASSERT_EQ(procamp_->Set(VideoProcAmp_Saturation, 0, VideoProcAmp_Flags_Manual), S_OK);
  Reading grey = Latest();
  EXPECT_GT(before.max_chroma_dev, 40);
  EXPECT_LE(grey.max_chroma_dev, 1);
  EXPECT_NEAR(grey.mean_luma, before.mean_luma, 2);
  ASSERT_EQ(procamp_->Set(VideoProcAmp_Saturation, 128, VideoProcAmp_Flags_Manual), S_OK);
  ASSERT_EQ(procamp_->Set(VideoProcAmp_Contrast, 0, VideoProcAmp_Flags_Manual), S_OK);
  Reading flat = Latest();
  EXPECT_FALSE(flat.readable);
  EXPECT_NEAR(flat.mean_luma, 16, 1);
  ASSERT_EQ(procamp_->Set(VideoProcAmp_Contrast, 128, VideoProcAmp_Flags_Manual), S_OK);
  EXPECT_TRUE(Latest().readable);
}

TEST_F(CaptureGraph, FramesCarryGraphTimeAndTheirCounter) {
  std::vector<Collector::Sample> s = collector_.Next(6);
  ASSERT_EQ(s.size(), 6u);
  for (size_t i = 0; i < s.size(); ++i) {
    ASSERT_TRUE(s[i].has_time) << i;
    EXPECT_EQ(s[i].stop - s[i].start, 400000) << i;
    Reading r = Read(s[i], format_);
    ASSERT_TRUE(r.readable) << i;
    EXPECT_EQ(r.counter, static_cast<uint16_t>(s[i].start / 400000)) << i;
    EXPECT_EQ(s[i].start % 400000, 0) << i;
    if (i) {
      // A busy machine may make the card drop frames, never repeat them.
      EXPECT_GE(s[i].start, s[i - 1].stop) << i;
    }
  }
  // A live source runs at the clock's pace, never ahead of it: ten frames
  // of 40 ms take 400 ms, less only the few a late card sends at once to
  // catch up (at most four behind).
  DWORD t0 = GetTickCount();
  std::vector<Collector::Sample> t = collector_.Next(10);
  ASSERT_EQ(t.size(), 10u);
  EXPECT_GE(GetTickCount() - t0, 200u);
}

}  // namespace
