// The sound card's capture pin in a graph: what it records follows the TV
// card's crossbar audio route and the sound card's record select.
#include <gtest/gtest.h>

#include "card_in_graph.h"

#include <math.h>

#include <functional>

#include <mmreg.h>

#include "card_guids.h"
#include "dshow/mediatype.h"
#include "stations.h"

namespace {

using cardtest::Collector;
using cardtest::Ref;

struct Sound {
  double hz = 0, rms = 0;
  size_t frames = 0;
};

Sound Analyse(const std::vector<Collector::Sample>& samples, int channels, double rate) {
  std::vector<int16_t> pcm;
  for (const Collector::Sample& s : samples)
    for (size_t i = 0; i + 1 < s.data.size(); i += 2 * channels)
      pcm.push_back(static_cast<int16_t>(s.data[i] | s.data[i + 1] << 8));
  Sound out;
  out.frames = pcm.size();
  if (pcm.empty()) return out;
  int crossings = 0;
  double sum = 0;
  for (size_t i = 0; i < pcm.size(); ++i) {
    sum += static_cast<double>(pcm[i]) * pcm[i];
    if (i && pcm[i - 1] < 0 && pcm[i] >= 0) ++crossings;
  }
  out.rms = sqrt(sum / pcm.size());
  out.hz = crossings * rate / pcm.size();
  return out;
}

class AudioCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(card_.Open(card::kFirstCard.path), S_OK);
    Ref<IMoniker> m;
    ASSERT_EQ(cardtest::FindDevice(CLSID_AudioInputDeviceCategory, nullptr, card::kAudioDeviceName, &m), S_OK);
    ASSERT_EQ(m->BindToObject(nullptr, nullptr, IID_IBaseFilter, audio_.Out()), S_OK);
    ASSERT_EQ(g_.Create(), S_OK);
    ASSERT_EQ(g_.graph->AddFilter(audio_.get(), L"Audio Capture"), S_OK);
    for (const wchar_t* name : {L"Line In", L"Microphone"}) {
      Ref<IPin> pin;
      ASSERT_EQ(audio_->FindPin(name, &pin), S_OK);
      ASSERT_EQ(pin->QueryInterface(IID_IAMAudioInputMixer, (name[0] == L'L' ? line_in_ : mic_).Out()), S_OK);
    }
    ASSERT_EQ(line_in_->put_Enable(TRUE), S_OK);
    ASSERT_EQ(line_in_->put_MixLevel(1.0), S_OK);
    Ref<IBaseFilter> grabber, sink;
    ASSERT_EQ(cardtest::MakeGrabber(g_, &collector_, MEDIATYPE_Audio, &grabber), S_OK);
    ASSERT_EQ(g_.Add(CLSID_NullRenderer, L"Null", &sink), S_OK);
    // From the pin itself: given the filter, the builder would put a Smart
    // Tee behind a capture pin that has no preview pin beside it.
    Ref<IPin> pin;
    ASSERT_EQ(g_.builder->FindPin(audio_.get(), PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, TRUE, 0, &pin),
              S_OK);
    ASSERT_EQ(g_.builder->RenderStream(nullptr, nullptr, pin.get(), nullptr, grabber.get()), S_OK);
    ASSERT_EQ(g_.builder->RenderStream(nullptr, nullptr, grabber.get(), nullptr, sink.get()), S_OK);
    ASSERT_EQ(g_.builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, audio_.get(), IID_IAMStreamConfig,
                                        config_.Out()),
              S_OK);
  }
  void TearDown() override {
    if (g_.control) g_.control->Stop();
    if (line_in_) line_in_->put_Enable(TRUE);
    if (card_.crossbar) card_.crossbar->Route(1, 3);
  }

  // The sample rate the way capture applications set it on a connected pin.
  HRESULT SetRate(DWORD rate) {
    AM_MEDIA_TYPE* mt = nullptr;
    HRESULT hr = config_->GetFormat(&mt);
    if (FAILED(hr)) return hr;
    auto* w = reinterpret_cast<WAVEFORMATEX*>(mt->pbFormat);
    w->nSamplesPerSec = rate;
    w->nBlockAlign = static_cast<WORD>(w->wBitsPerSample * w->nChannels / 8);
    w->nAvgBytesPerSec = w->nBlockAlign * rate;
    hr = config_->SetFormat(mt);
    DeleteMediaType(mt);
    return hr;
  }

  cardtest::CardInGraph card_;
  cardtest::Graph g_;
  Collector collector_;
  Ref<IBaseFilter> audio_;
  Ref<IAMAudioInputMixer> line_in_, mic_;
  Ref<IAMStreamConfig> config_;
};

TEST_F(AudioCapture, RecordsWhatTheCardRoutes) {
  ASSERT_EQ(SetRate(44100), S_OK);
  ASSERT_TRUE(SUCCEEDED(g_.control->Run()));
  struct Step {
    const char* label;
    std::function<HRESULT()> act;
    double hz;   // 0: silence
    double rms;
  } steps[] = {
      {"station TEST CARD", [&] { card_.crossbar->Route(1, 3); return card_.TuneHz(471250000); }, 1000, 11585},
      {"station KIV TWO", [&] { return card_.TuneHz(203250000); }, 660, 11585},
      {"line audio", [&] { return card_.crossbar->Route(1, 4); }, card::kLineToneHz, 11585},
      {"muted", [&] { return card_.crossbar->Route(1, -1); }, 0, 0},
      {"tuner again, half level", [&] { card_.crossbar->Route(1, 3); return line_in_->put_MixLevel(0.5); }, 660, 5792},
      {"microphone recorded", [&] { return mic_->put_Enable(TRUE); }, 0, 0},
  };
  for (const Step& s : steps) {
    ASSERT_EQ(s.act(), S_OK) << s.label;
    collector_.Next(2);  // buffers made before the change
    Sound got = Analyse(collector_.Next(6), 2, 44100);
    ASSERT_GE(got.frames, 6u * 1764) << s.label;
    EXPECT_NEAR(got.rms, s.rms, s.rms * 0.03 + 1) << s.label;
    if (s.hz) {
      EXPECT_NEAR(got.hz, s.hz, s.hz * 0.03) << s.label;
    }
  }
}

TEST_F(AudioCapture, BuffersAreContiguousAtTheSetRate) {
  ASSERT_EQ(SetRate(32000), S_OK);
  ASSERT_TRUE(SUCCEEDED(g_.control->Run()));
  std::vector<Collector::Sample> s = collector_.Next(5);
  ASSERT_EQ(s.size(), 5u);
  for (size_t i = 0; i < s.size(); ++i) {
    ASSERT_TRUE(s[i].has_time);
    EXPECT_EQ(s[i].stop - s[i].start, 400000) << i;
    EXPECT_EQ(s[i].data.size(), 32000u * 4 / 25) << i;
    if (i) {
      EXPECT_EQ(s[i].start, s[i - 1].stop) << i;
    }
  }
}

TEST_F(AudioCapture, FormatChangesOnlyWhenStoppedAndValid) {
  struct Case {
    DWORD rate;
    HRESULT hr;
  } cases[] = {{48000, S_OK}, {44100, S_OK}, {32000, S_OK}, {22050, VFW_E_INVALIDMEDIATYPE}, {0, VFW_E_INVALIDMEDIATYPE}};
  for (const Case& c : cases) EXPECT_EQ(SetRate(c.rate), c.hr) << c.rate;
  AM_MEDIA_TYPE* mt = nullptr;
  ASSERT_EQ(config_->GetFormat(&mt), S_OK);
  EXPECT_EQ(reinterpret_cast<WAVEFORMATEX*>(mt->pbFormat)->nSamplesPerSec, 32000u);
  DeleteMediaType(mt);
  ASSERT_TRUE(SUCCEEDED(g_.control->Run()));
  EXPECT_EQ(SetRate(48000), VFW_E_NOT_STOPPED);
}

TEST(AudioMixer, RecordSelectIsExclusive) {
  Ref<IMoniker> m;
  ASSERT_EQ(cardtest::FindDevice(CLSID_AudioInputDeviceCategory, nullptr, card::kAudioDeviceName, &m), S_OK);
  Ref<IBaseFilter> f;
  ASSERT_EQ(m->BindToObject(nullptr, nullptr, IID_IBaseFilter, f.Out()), S_OK);
  Ref<IEnumPins> pins;
  ASSERT_EQ(f->EnumPins(&pins), S_OK);
  std::vector<std::wstring> inputs;
  IPin* p = nullptr;
  while (pins->Next(1, &p, nullptr) == S_OK) {
    PIN_INFO info{};
    p->QueryPinInfo(&info);
    info.pFilter->Release();
    if (info.dir == PINDIR_INPUT) inputs.push_back(info.achName);
    p->Release();
  }
  EXPECT_EQ(inputs, (std::vector<std::wstring>{L"Line In", L"Microphone", L"CD Audio"}));
  Ref<IPin> a, b;
  ASSERT_EQ(f->FindPin(L"Line In", &a), S_OK);
  ASSERT_EQ(f->FindPin(L"CD Audio", &b), S_OK);
  Ref<IAMAudioInputMixer> line, cd;
  ASSERT_EQ(a->QueryInterface(IID_IAMAudioInputMixer, line.Out()), S_OK);
  ASSERT_EQ(b->QueryInterface(IID_IAMAudioInputMixer, cd.Out()), S_OK);
  BOOL on = 7;
  ASSERT_EQ(cd->put_Enable(TRUE), S_OK);
  EXPECT_EQ(line->get_Enable(&on), S_OK);
  EXPECT_FALSE(on);
  ASSERT_EQ(line->put_Enable(TRUE), S_OK);
  EXPECT_EQ(cd->get_Enable(&on), S_OK);
  EXPECT_FALSE(on);
  EXPECT_EQ(line->get_Enable(&on), S_OK);
  EXPECT_TRUE(on);
  EXPECT_EQ(line->put_MixLevel(1.5), E_INVALIDARG);
  EXPECT_EQ(line->put_Pan(-2.0), E_INVALIDARG);
  EXPECT_EQ(line->get_Enable(nullptr), E_POINTER);
}

}  // namespace
