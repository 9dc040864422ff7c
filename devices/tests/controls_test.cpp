// The card's control interfaces as capture applications call them: the
// crossbar, the TV tuner and its property set, the video proc amp and the
// analog video decoder. Exact results, out-parameters pre-filled.
#include <gtest/gtest.h>

#include "card_in_graph.h"

#include <stdlib.h>

#include <vector>

#include "card_guids.h"
#include "reception.h"
#include "stations.h"

namespace {

using cardtest::Ref;

constexpr long kSentinel = 0x5A5A5A5A;

class CardControls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(card_.Open(card::kFirstCard.path), S_OK);
    ASSERT_EQ(card_.crossbar->Route(0, 0), S_OK);
    ASSERT_EQ(card_.crossbar->Route(1, 3), S_OK);
  }
  cardtest::CardInGraph card_;
};

TEST_F(CardControls, CrossbarPins) {
  long outs = kSentinel, ins = kSentinel;
  ASSERT_EQ(card_.crossbar->get_PinCounts(&outs, &ins), S_OK);
  EXPECT_EQ(outs, 2);
  EXPECT_EQ(ins, 5);
  struct Pin {
    BOOL input;
    long index, related, type;
  } pins[] = {
      {TRUE, 0, 3, PhysConn_Video_Tuner},        {TRUE, 1, 4, PhysConn_Video_Composite},
      {TRUE, 2, 4, PhysConn_Video_SVideo},       {TRUE, 3, 0, PhysConn_Audio_Tuner},
      {TRUE, 4, 1, PhysConn_Audio_Line},         {FALSE, 0, 1, PhysConn_Video_VideoDecoder},
      {FALSE, 1, 0, PhysConn_Audio_AudioDecoder},
  };
  for (const Pin& p : pins) {
    long related = kSentinel, type = kSentinel;
    EXPECT_EQ(card_.crossbar->get_CrossbarPinInfo(p.input, p.index, &related, &type), S_OK);
    EXPECT_EQ(related, p.related) << p.input << " " << p.index;
    EXPECT_EQ(type, p.type) << p.input << " " << p.index;
  }
  long related = kSentinel, type = kSentinel;
  EXPECT_EQ(card_.crossbar->get_CrossbarPinInfo(TRUE, 5, &related, &type), E_INVALIDARG);
  EXPECT_EQ(card_.crossbar->get_CrossbarPinInfo(FALSE, -1, &related, &type), E_INVALIDARG);
  EXPECT_EQ(card_.crossbar->get_CrossbarPinInfo(TRUE, 0, nullptr, &type), E_POINTER);
  EXPECT_EQ(related, kSentinel);
  EXPECT_EQ(card_.crossbar->get_PinCounts(nullptr, &ins), E_POINTER);
}

TEST_F(CardControls, CrossbarRoutes) {
  struct Case {
    const char* label;
    long out, in;
    HRESULT can, route;
    long routed;  // what get_IsRoutedTo reports afterwards
  } cases[] = {
      {"composite to the decoder", 0, 1, S_OK, S_OK, 1},
      {"S-Video to the decoder", 0, 2, S_OK, S_OK, 2},
      {"audio input to the video output", 0, 3, S_FALSE, E_FAIL, 2},
      {"nothing to the decoder", 0, -1, S_OK, S_OK, -1},
      {"tuner to the decoder", 0, 0, S_OK, S_OK, 0},
      {"line audio", 1, 4, S_OK, S_OK, 4},
      {"video input to the audio output", 1, 0, S_FALSE, E_FAIL, 4},
      {"mute", 1, -1, S_OK, S_OK, -1},
      {"tuner audio", 1, 3, S_OK, S_OK, 3},
      {"input out of range", 0, 5, E_INVALIDARG, E_INVALIDARG, 0},
      {"input below -1", 0, -2, E_INVALIDARG, E_INVALIDARG, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(card_.crossbar->CanRoute(c.out, c.in), c.can) << c.label;
    EXPECT_EQ(card_.crossbar->Route(c.out, c.in), c.route) << c.label;
    long routed = kSentinel;
    EXPECT_EQ(card_.crossbar->get_IsRoutedTo(c.out, &routed), S_OK) << c.label;
    EXPECT_EQ(routed, c.routed) << c.label;
  }
  long routed = kSentinel;
  EXPECT_EQ(card_.crossbar->get_IsRoutedTo(2, &routed), E_INVALIDARG);
  EXPECT_EQ(routed, kSentinel);
  EXPECT_EQ(card_.crossbar->Route(2, 0), E_INVALIDARG);
}

TEST_F(CardControls, HorizontalLockFollowsTheRoutedInput) {
  struct Case {
    const char* label;
    ULONG hz;
    long input;
    long locked;
  } cases[] = {
      {"station on the tuner", 471250000, 0, 1},
      {"no station on the tuner", 300000000, 0, 0},
      {"composite without station", 300000000, 1, 1},
      {"no input", 471250000, -1, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(card_.TuneHz(c.hz), S_OK);
    ASSERT_EQ(card_.crossbar->Route(0, c.input), S_OK);
    long locked = kSentinel;
    EXPECT_EQ(card_.decoder->get_HorizontalLocked(&locked), S_OK);
    EXPECT_EQ(locked, c.locked) << c.label;
  }
}

TEST_F(CardControls, TunerChannelsFollowTheCountryAndBand) {
  struct Case {
    const char* label;
    long country;
    TunerInputType type;
    long channel;
    HRESULT hr;
    long hz;
  } cases[] = {
      {"Germany, antenna, E21", 49, TunerInputAntenna, 21, S_OK, 471250000},
      {"Germany, cable, S21", 49, TunerInputCable, 91, S_OK, 303250000},
      {"Germany, antenna, no S21", 49, TunerInputAntenna, 91, E_INVALIDARG, 303250000},
      {"USA, antenna, 4", 1, TunerInputAntenna, 4, S_OK, 67250000},
      {"USA, cable, 14", 1, TunerInputCable, 14, S_OK, 121250000},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(card_.tuner->put_CountryCode(c.country), S_OK);
    ASSERT_EQ(card_.tuner->put_InputType(0, c.type), S_OK);
    EXPECT_EQ(card_.tuner->put_Channel(c.channel, AMTUNER_SUBCHAN_DEFAULT, AMTUNER_SUBCHAN_DEFAULT), c.hr) << c.label;
    long hz = kSentinel;
    EXPECT_EQ(card_.tuner->get_VideoFrequency(&hz), S_OK);
    EXPECT_EQ(hz, c.hz) << c.label;
  }
  long min = kSentinel, max = kSentinel;
  ASSERT_EQ(card_.tuner->put_CountryCode(49), S_OK);
  ASSERT_EQ(card_.tuner->put_InputType(0, TunerInputAntenna), S_OK);
  EXPECT_EQ(card_.tuner->ChannelMinMax(&min, &max), S_OK);
  EXPECT_EQ(min, 2);
  EXPECT_EQ(max, 69);
  EXPECT_EQ(card_.tuner->put_InputType(1, TunerInputAntenna), E_INVALIDARG);
  EXPECT_EQ(card_.tuner->put_CountryCode(0), E_INVALIDARG);
}

TEST_F(CardControls, AutoTuneFindsStationsAndKeepsTheFineTune) {
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Kiv\\Test Card\\Tuner 0");
  ASSERT_EQ(card_.tuner->put_CountryCode(49), S_OK);
  ASSERT_EQ(card_.tuner->put_InputType(0, TunerInputAntenna), S_OK);
  // E26's station sends 187.5 kHz above the channel's carrier: without fine
  // tuning the PLL reports it near, not locked.
  ASSERT_EQ(card_.tuner->put_Channel(26, AMTUNER_SUBCHAN_DEFAULT, AMTUNER_SUBCHAN_DEFAULT), S_OK);
  KSPROPERTY_TUNER_STATUS_S before;
  ASSERT_EQ(card_.Status(&before), S_OK);
  EXPECT_EQ(before.CurrentFrequency, 511250000u);
  EXPECT_EQ(static_cast<LONG>(before.PLLOffset), 1);
  std::vector<long> found_channels;
  for (long ch = 2; ch <= 69; ++ch) {
    long found = kSentinel;
    HRESULT hr = card_.tuner->AutoTune(ch, &found);
    if (hr == E_INVALIDARG) continue;  // no such channel in the plan
    ASSERT_EQ(hr, S_OK) << ch;
    if (found) found_channels.push_back(ch);
    long present = kSentinel;
    EXPECT_EQ(card_.tuner->SignalPresent(&present), S_OK);
    EXPECT_EQ(present, found ? AMTUNER_SIGNALPRESENT : AMTUNER_NOSIGNAL) << ch;
  }
  EXPECT_EQ(card_.tuner->StoreAutoTune(), S_OK);
  // E4 (62.25 MHz) catches the station on 67.25 MHz only when detuned by
  // 5 MHz: too far. The others sit on their channels.
  EXPECT_EQ(found_channels, (std::vector<long>{5, 9, 21, 26, 40}));
  // The channels tune to the carriers the PLL found, also for a tuner
  // object made later (the stored fine tuning).
  cardtest::CardInGraph later;
  ASSERT_EQ(later.Open(card::kFirstCard.path), S_OK);
  ASSERT_EQ(later.tuner->put_CountryCode(49), S_OK);
  ASSERT_EQ(later.tuner->put_InputType(0, TunerInputAntenna), S_OK);
  struct Case {
    long channel;
    ULONG hz;
  } cases[] = {{5, 175250000}, {26, 511437500}};
  for (const Case& c : cases) {
    ASSERT_EQ(later.tuner->put_Channel(c.channel, AMTUNER_SUBCHAN_DEFAULT, AMTUNER_SUBCHAN_DEFAULT), S_OK);
    KSPROPERTY_TUNER_STATUS_S s;
    ASSERT_EQ(later.Status(&s), S_OK);
    EXPECT_EQ(s.CurrentFrequency, c.hz) << c.channel;
    EXPECT_EQ(static_cast<LONG>(s.PLLOffset), 0) << c.channel;
  }
  // Another band keeps its own fine tuning: cable 26 was never tuned.
  ASSERT_EQ(later.tuner->put_InputType(0, TunerInputCable), S_OK);
  ASSERT_EQ(later.tuner->put_Channel(26, AMTUNER_SUBCHAN_DEFAULT, AMTUNER_SUBCHAN_DEFAULT), S_OK);
  long hz = 0;
  EXPECT_EQ(later.tuner->get_VideoFrequency(&hz), S_OK);
  EXPECT_EQ(hz, 511250000);
}

TEST_F(CardControls, PllOffsetOfTheTunerStatus) {
  struct Case {
    ULONG hz;
    LONG pll;
  } cases[] = {
      {203250000, 0}, {203250000 - 50000, 0}, {203250000 - 200000, 1}, {203250000 + 200000, -1},
      {203250000 - 1500000, 2}, {203250000 + 1500000, -2}, {230000000, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(card_.TuneHz(c.hz), S_OK);
    KSPROPERTY_TUNER_STATUS_S s;
    ASSERT_EQ(card_.Status(&s), S_OK);
    EXPECT_EQ(s.CurrentFrequency, c.hz);
    EXPECT_EQ(static_cast<LONG>(s.PLLOffset), c.pll) << c.hz;
    EXPECT_EQ(s.Busy, 0u);
  }
}

// A frequency scan as capture applications run it: 500 kHz steps, and
// where the decoder locks with the carrier far above, fine tuning by the
// PLL. Each station in the range is found once, on its carrier.
TEST_F(CardControls, FrequencyScanByPllFindsTheStations) {
  auto pll = [&] {
    KSPROPERTY_TUNER_STATUS_S s;
    EXPECT_EQ(card_.Status(&s), S_OK);
    return static_cast<LONG>(s.PLLOffset);
  };
  auto freq = [&] {
    KSPROPERTY_TUNER_STATUS_S s;
    EXPECT_EQ(card_.Status(&s), S_OK);
    return s.CurrentFrequency;
  };
  std::vector<ULONG> found;
  for (ULONG f = 160000000; f < 215000000; f += 500000) {
    ASSERT_EQ(card_.TuneHz(f), S_OK);
    long locked = 0;
    ASSERT_EQ(card_.decoder->get_HorizontalLocked(&locked), S_OK);
    if (!locked) continue;
    LONG p = pll();
    if (p == 2) {
      ULONG t = f;
      do { t += 200000; card_.TuneHz(t); } while (pll() > 0);
      do { t -= 100000; card_.TuneHz(t); } while (pll() < 0);
      while (pll() > 0) { t += 50000; card_.TuneHz(t); }
      card_.TuneHz(t + 25000);
      if (pll() != 0) card_.TuneHz(t);
      found.push_back(t);
    }
    if (p == 2 || p == -2) f = freq();
  }
  ASSERT_EQ(found.size(), 2u);
  EXPECT_LE(labs(static_cast<long>(found[0]) - 175250000), card::kLockedHz);
  EXPECT_LE(labs(static_cast<long>(found[1]) - 203250000), card::kLockedHz);
}

TEST_F(CardControls, TunerPropertySetRefusesBadRecords) {
  KSPROPERTY_TUNER_FREQUENCY_S f{};
  f.Frequency = 471250000;
  EXPECT_EQ(card_.tuner_props->Set(PROPSETID_TUNER, KSPROPERTY_TUNER_FREQUENCY, nullptr, 0, &f, sizeof f - 4),
            E_INVALIDARG);
  f.Frequency = 10000000;
  EXPECT_EQ(card_.tuner_props->Set(PROPSETID_TUNER, KSPROPERTY_TUNER_FREQUENCY, nullptr, 0, &f, sizeof f),
            E_INVALIDARG);
  EXPECT_EQ(card_.tuner_props->Set(PROPSETID_TUNER, KSPROPERTY_TUNER_FREQUENCY, nullptr, 0, nullptr, 0), E_POINTER);
  EXPECT_EQ(card_.tuner_props->Set(AMPROPSETID_Pin, 0, nullptr, 0, &f, sizeof f), E_PROP_SET_UNSUPPORTED);
  EXPECT_EQ(card_.tuner_props->Set(PROPSETID_TUNER, 99, nullptr, 0, &f, sizeof f), E_PROP_ID_UNSUPPORTED);
  KSPROPERTY_TUNER_STATUS_S s{};
  s.CurrentFrequency = 0xABCD;
  DWORD got = 7;
  EXPECT_EQ(card_.tuner_props->Get(PROPSETID_TUNER, KSPROPERTY_TUNER_STATUS, nullptr, 0, &s, sizeof s - 1, &got),
            E_INVALIDARG);
  EXPECT_EQ(s.CurrentFrequency, 0xABCDu);
  EXPECT_EQ(got, 7u);
  KSPROPERTY_TUNER_MODE_CAPS_S caps{};
  EXPECT_EQ(card_.tuner_props->Get(PROPSETID_TUNER, KSPROPERTY_TUNER_MODE_CAPS, nullptr, 0, &caps, sizeof caps, &got),
            S_OK);
  EXPECT_EQ(got, sizeof caps);
  EXPECT_EQ(caps.Strategy, static_cast<ULONG>(KS_TUNER_STRATEGY_PLL));
  EXPECT_EQ(caps.SettlingTime, 150u);
}

TEST_F(CardControls, ProcAmpRangesAndValues) {
  struct Case {
    long prop;
    bool supported;
  } cases[] = {
      {VideoProcAmp_Brightness, true}, {VideoProcAmp_Contrast, true}, {VideoProcAmp_Hue, true},
      {VideoProcAmp_Saturation, true}, {VideoProcAmp_Sharpness, false}, {VideoProcAmp_Gain, false},
  };
  for (const Case& c : cases) {
    long min = kSentinel, max = kSentinel, step = kSentinel, def = kSentinel, flags = kSentinel;
    HRESULT hr = card_.procamp->GetRange(c.prop, &min, &max, &step, &def, &flags);
    long value = kSentinel, vflags = kSentinel;
    if (!c.supported) {
      EXPECT_EQ(hr, E_PROP_ID_UNSUPPORTED) << c.prop;
      EXPECT_EQ(min, kSentinel);
      EXPECT_EQ(card_.procamp->Set(c.prop, 10, VideoProcAmp_Flags_Manual), E_PROP_ID_UNSUPPORTED);
      EXPECT_EQ(card_.procamp->Get(c.prop, &value, &vflags), E_PROP_ID_UNSUPPORTED);
      continue;
    }
    EXPECT_EQ(hr, S_OK) << c.prop;
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 255);
    EXPECT_EQ(step, 1);
    EXPECT_EQ(def, 128);
    EXPECT_EQ(flags, VideoProcAmp_Flags_Manual);
    EXPECT_EQ(card_.procamp->Set(c.prop, 127, VideoProcAmp_Flags_Manual), S_OK);
    EXPECT_EQ(card_.procamp->Get(c.prop, &value, &vflags), S_OK);
    EXPECT_EQ(value, 127);
    EXPECT_EQ(vflags, VideoProcAmp_Flags_Manual);
    EXPECT_EQ(card_.procamp->Set(c.prop, 256, VideoProcAmp_Flags_Manual), E_INVALIDARG);
    EXPECT_EQ(card_.procamp->Set(c.prop, -1, VideoProcAmp_Flags_Manual), E_INVALIDARG);
    EXPECT_EQ(card_.procamp->Set(c.prop, 10, VideoProcAmp_Flags_Auto), E_INVALIDARG);
    EXPECT_EQ(card_.procamp->Get(c.prop, &value, &vflags), S_OK);
    EXPECT_EQ(value, 127) << "a refused value changes nothing";
    EXPECT_EQ(card_.procamp->Set(c.prop, 128, VideoProcAmp_Flags_Manual), S_OK);
  }
  EXPECT_EQ(card_.procamp->Get(VideoProcAmp_Brightness, nullptr, nullptr), E_POINTER);
}

TEST_F(CardControls, DecoderStandards) {
  long std = kSentinel, lines = kSentinel;
  EXPECT_EQ(card_.decoder->get_AvailableTVFormats(&std), S_OK);
  EXPECT_TRUE(std & AnalogVideo_PAL_B);
  EXPECT_TRUE(std & AnalogVideo_NTSC_M);
  struct Case {
    long standard;
    HRESULT hr;
    long lines;
  } cases[] = {
      {AnalogVideo_NTSC_M, S_OK, 525},
      {AnalogVideo_PAL_M, S_OK, 525},
      {AnalogVideo_SECAM_L, S_OK, 625},
      {AnalogVideo_PAL_B | AnalogVideo_PAL_G, E_INVALIDARG, 625},
      {0, E_INVALIDARG, 625},
      {AnalogVideo_PAL_B, S_OK, 625},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(card_.decoder->put_TVFormat(c.standard), c.hr) << c.standard;
    EXPECT_EQ(card_.decoder->get_NumberOfLines(&lines), S_OK);
    EXPECT_EQ(lines, c.lines) << c.standard;
  }
  EXPECT_EQ(card_.decoder->get_TVFormat(&std), S_OK);
  EXPECT_EQ(std, AnalogVideo_PAL_B);
  // The tuner reports the decoder's standard.
  EXPECT_EQ(card_.tuner->get_TVFormat(&std), S_OK);
  EXPECT_EQ(std, AnalogVideo_PAL_B);
}

TEST_F(CardControls, CapturePinsHaveTheirCategories) {
  struct Case {
    const GUID* category;
    const wchar_t* name;
  } cases[] = {{&PIN_CATEGORY_CAPTURE, L"Capture"}, {&PIN_CATEGORY_PREVIEW, L"Preview"}};
  for (const Case& c : cases) {
    Ref<IPin> pin;
    ASSERT_EQ(card_.g.builder->FindPin(card_.capture.get(), PINDIR_OUTPUT, c.category, &MEDIATYPE_Video, TRUE, 0, &pin),
              S_OK);
    PIN_INFO info{};
    ASSERT_EQ(pin->QueryPinInfo(&info), S_OK);
    info.pFilter->Release();
    EXPECT_STREQ(info.achName, c.name);
    Ref<IKsPropertySet> props;
    ASSERT_EQ(pin->QueryInterface(IID_IKsPropertySet, props.Out()), S_OK);
    GUID got = GUID_NULL;
    DWORD n = 0;
    EXPECT_EQ(props->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &got, sizeof got - 1, &n), E_UNEXPECTED);
    EXPECT_EQ(props->Set(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &got, sizeof got), E_PROP_ID_UNSUPPORTED);
  }
}

}  // namespace
