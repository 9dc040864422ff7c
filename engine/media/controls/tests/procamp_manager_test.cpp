// The picture controls on the test card (device range 0-255, default 128)
// and the scale itself on ranges that do not start at 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_guids.h"
#include "card_in_graph.h"
#include "engine/core/config_file.h"
#include "engine/media/channels/channel_entry.h"
#include "engine/media/controls/procamp_manager.h"

namespace kiv::engine {
namespace {

// Lies outside both the 0-100 scale and the device range, so an output that a call did not write
// is recognised.
constexpr LONG kSentinel = 0x5a5a5a5a;

// Both directions cut off the fraction, so a round trip can lose one step: 50 on 0-255 is 127.5,
// sent as 127, and 127 / 2.55 is 49.8, read as 49.
TEST(PictureScale, AddsTheMinimumBothWays) {
  const struct {
    LONG min, max, scale, device, back;  // back: the device value on the scale again
  } cases[] = {
      {0, 255, 50, 127, 49},    {0, 255, 100, 255, 100}, {0, 255, 0, 0, 0},       {-100, 100, 50, 0, 50},
      {-100, 100, 0, -100, 0},  {16, 235, 100, 235, 100}, {16, 235, 0, 16, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScaleToDevice(c.scale, c.min, c.max), c.device) << c.min << ".." << c.max;
    EXPECT_EQ(DeviceToScale(c.device, c.min, c.max), c.back) << c.min << ".." << c.max;
  }
  // An empty or reversed range is unknown: no division by zero.
  EXPECT_EQ(DeviceToScale(10, 5, 5), 0);
  // With a width of zero, each scale value lands on the minimum, here 5.
  EXPECT_EQ(ScaleToDevice(10, 5, 5), 5);
  EXPECT_EQ(DeviceToScale(10, 9, 3), 0);
}

// A proc amp whose ranges the test chooses (the card's all start at 0).
class RangeProcAmp : public IAMVideoProcAmp {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IAMVideoProcAmp)) return *ppv = nullptr, E_NOINTERFACE;
    *ppv = this;
    return S_OK;
  }
  // The object lives on the test's stack, so the counts are fixed numbers and Release must not
  // delete it.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetRange(LONG, LONG* min, LONG* max, LONG* step, LONG* def, LONG* flags) override {
    *min = min_;
    *max = max_;
    *step = 1;
    *def = def_;
    *flags = VideoProcAmp_Flags_Manual;
    return S_OK;
  }
  // Takes each value without a range check, so the test sees exactly what the manager sent and in
  // which order.
  STDMETHODIMP Set(LONG, LONG value, LONG) override {
    sent.push_back(value);
    return S_OK;
  }
  // Answers with the last value sent, or with the default while nothing has been sent.
  STDMETHODIMP Get(LONG, LONG* value, LONG* flags) override {
    *value = sent.empty() ? def_ : sent.back();
    *flags = VideoProcAmp_Flags_Manual;
    return S_OK;
  }
  LONG min_ = 0, max_ = 0, def_ = 0;
  std::vector<LONG> sent;
};

TEST(ProcAmpManager, RangesThatDoNotStartAtZero) {
  const struct {
    const char* label;
    LONG min, max, def;
    LONG range_max, range_def;  // the record on the 0-100 scale
    HRESULT set;
    // On 16 to 235, 50 becomes 16 + 109.5, cut to 125, which is also the default. For an unknown
    // range SetProperty sends nothing, so the single entry is the device default, which
    // SetPropertyDefault sends without using the scale.
    std::vector<LONG> sent;  // for SetProperty(50), then SetPropertyDefault
  } cases[] = {
      {"signed range", -100, 100, 0, 100, 50, S_OK, {0, 0}},
      {"offset range", 16, 235, 125, 100, 49, S_OK, {125, 125}},
      {"empty range is unknown", 7, 7, 7, 0, 0, E_FAIL, {7}},
      {"reversed range is unknown", 9, 3, 5, 0, 0, E_FAIL, {5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Declared before the manager so that it is destroyed after it; the manager still holds the
    // interface until then.
    RangeProcAmp device;
    device.min_ = c.min;
    device.max_ = c.max;
    device.def_ = c.def;
    ProcAmpManager amp;
    ASSERT_EQ(amp.SetInterfaces(&device, nullptr), S_OK);
    PictureRange range;
    range.scale = 0;
    amp.ReadRange(VideoProcAmp_Brightness, &range);
    EXPECT_EQ(range.max, c.range_max);
    EXPECT_EQ(range.def, c.range_def);
    EXPECT_EQ(amp.SetProperty(VideoProcAmp_Brightness, 50), c.set);
    LONG kept = 0;
    EXPECT_EQ(amp.GetProperty(VideoProcAmp_Brightness, &kept), S_OK);
    // The requested value is kept even when the range is unknown and SetProperty answered E_FAIL.
    EXPECT_EQ(kept, 50);
    EXPECT_EQ(amp.SetPropertyDefault(VideoProcAmp_Brightness), S_OK);
    EXPECT_EQ(device.sent, c.sent);
  }
}

class ProcAmpOnCard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(card_.Open(card::kFirstCard.path), S_OK);
    ASSERT_EQ(amp_.Init(card_.capture.get()), S_OK);
  }
  // Reads the device itself, past the manager, so that the value kept on the scale and the value
  // really set can be compared.
  LONG Device(LONG property) {
    LONG value = kSentinel, flags = 0;
    EXPECT_EQ(card_.procamp->Get(property, &value, &flags), S_OK);
    return value;
  }
  cardtest::CardInGraph card_;
  // Declared after card_, so the manager is destroyed while the card's graph still exists.
  ProcAmpManager amp_;
};

TEST_F(ProcAmpOnCard, KeepsPictureValuesOnTheScale) {
  for (LONG p = 0; p < kPictureProperties; ++p) {
    LONG v = kSentinel;
    EXPECT_EQ(amp_.GetProperty(p, &v), S_OK);
    // Nothing has been set yet: this is the device default 128 brought to the scale, 128 / 2.55 =
    // 50.2, cut to 50.
    EXPECT_EQ(v, 50) << p;
    const PictureRange& r = ProcessPictureRange(p);
    EXPECT_EQ(r.min, 0);
    EXPECT_EQ(r.max, 100);
    EXPECT_EQ(r.step, 1);
    EXPECT_EQ(r.def, 50);  // 128 of 0-255
    // Device units for one step of the scale: 255 / 100.
    EXPECT_DOUBLE_EQ(r.scale, 2.55);
  }
  EXPECT_EQ(amp_.SetProperty(VideoProcAmp_Contrast, 50), S_OK);
  // Setting 50 is not the same as restoring the default: 127.5 is cut to 127, while the default is
  // 128.
  EXPECT_EQ(Device(VideoProcAmp_Contrast), 127);
  EXPECT_EQ(amp_.SetProperty(VideoProcAmp_Brightness, 80), S_OK);
  EXPECT_EQ(Device(VideoProcAmp_Brightness), 204);
  LONG v = kSentinel;
  EXPECT_EQ(amp_.GetProperty(VideoProcAmp_Brightness, &v), S_OK);
  EXPECT_EQ(v, 80);

  // Properties past the four pass through unkept.
  v = kSentinel;
  EXPECT_EQ(amp_.GetProperty(VideoProcAmp_Sharpness, &v), S_OK);
  // The call succeeds but writes nothing, so a caller must give the variable a value beforehand.
  EXPECT_EQ(v, kSentinel);
  EXPECT_EQ(amp_.SetProperty(VideoProcAmp_Gain, 10), E_PROP_ID_UNSUPPORTED);

  EXPECT_EQ(amp_.SetPropertyDefault(VideoProcAmp_Brightness), S_OK);
  // The device gets its own default, 128. Going through the scale value 50 would have given 127.
  EXPECT_EQ(Device(VideoProcAmp_Brightness), 128);
  EXPECT_EQ(amp_.GetProperty(VideoProcAmp_Brightness, &v), S_OK);
  EXPECT_EQ(v, 50);
}

TEST_F(ProcAmpOnCard, ChannelPictureGoesBothWays) {
  ChannelEntry channel;
  channel.brightness = 20;
  channel.contrast = 40;
  channel.hue = 60;
  channel.saturation = 100;
  EXPECT_EQ(amp_.ApplyChannelPicture(&channel), S_OK);
  // 20 * 2.55 = 51, and the full 100 reaches the top of the device range, 255.
  EXPECT_EQ(Device(VideoProcAmp_Brightness), 51);
  EXPECT_EQ(Device(VideoProcAmp_Saturation), 255);
  ChannelEntry copy;
  EXPECT_EQ(amp_.CaptureChannelPicture(&copy), S_OK);
  EXPECT_EQ(copy.brightness, 20);
  EXPECT_EQ(copy.hue, 60);
  LONG format = 0;
  ASSERT_EQ(card_.decoder->get_TVFormat(&format), S_OK);
  // Capturing takes the TV standard along with the four picture values.
  EXPECT_EQ(copy.standard, format);
  EXPECT_EQ(amp_.ApplyChannelPicture(nullptr), E_POINTER);
  EXPECT_EQ(amp_.CaptureChannelPicture(nullptr), E_POINTER);
}

TEST_F(ProcAmpOnCard, TvStandardIsKeptAndReapplied) {
  EXPECT_NE(amp_.GetAvailableTvStandards() & AnalogVideo_NTSC_M, 0);
  ASSERT_EQ(amp_.SetTvStandard(AnalogVideo_NTSC_M), S_OK);
  EXPECT_EQ(amp_.GetTvStandard(), AnalogVideo_NTSC_M);
  // Changes the decoder without the manager knowing, so that the next lines can tell the kept
  // standard from the one in the device.
  ASSERT_EQ(card_.decoder->put_TVFormat(AnalogVideo_PAL_B), S_OK);
  EXPECT_EQ(amp_.GetTvStandard(), AnalogVideo_NTSC_M) << "the kept standard";
  // Zero stands for the kept standard, which is written to the decoder again and replaces the PAL
  // B set above.
  ASSERT_EQ(amp_.SetTvStandard(0), S_OK);
  LONG format = 0;
  ASSERT_EQ(card_.decoder->get_TVFormat(&format), S_OK);
  EXPECT_EQ(format, AnalogVideo_NTSC_M);

  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  const std::string path = std::string(dir) + "kiv_procamp.ini";
  {
    ConfigFile config(path);
    ASSERT_EQ(amp_.SaveSettings(&config), S_OK);
    EXPECT_EQ(config.GetInt("ProcAmpManager", "DefaultTvStandard", 0), AnalogVideo_NTSC_M);
    // 0 in the file changes nothing.
    config.PutInt("ProcAmpManager", "DefaultTvStandard", 0, true);
    ProcAmpManager other;
    ASSERT_EQ(other.Init(card_.capture.get()), S_OK);
    // Set after Init, so the decoder differs from the NTSC M in use before. It must still be PAL B
    // after loading a 0.
    ASSERT_EQ(card_.decoder->put_TVFormat(AnalogVideo_PAL_B), S_OK);
    ASSERT_EQ(other.LoadSettings(&config), S_OK);
    ASSERT_EQ(card_.decoder->get_TVFormat(&format), S_OK);
    EXPECT_EQ(format, AnalogVideo_PAL_B);
    config.PutInt("ProcAmpManager", "DefaultTvStandard", AnalogVideo_NTSC_M, true);
    ASSERT_EQ(other.LoadSettings(&config), S_OK);
    ASSERT_EQ(card_.decoder->get_TVFormat(&format), S_OK);
    EXPECT_EQ(format, AnalogVideo_NTSC_M);
  }
  ASSERT_EQ(card_.decoder->put_TVFormat(AnalogVideo_PAL_B), S_OK);
}

// The same tuning gives no lock through input 0 and a lock through input 1, so the answer depends
// on what the crossbar routes to the video output.
TEST_F(ProcAmpOnCard, LockFollowsThePicture) {
  ASSERT_EQ(card_.TuneHz(300000000), S_OK);
  ASSERT_EQ(card_.crossbar->Route(0, 0), S_OK);
  EXPECT_FALSE(amp_.IsHorizontallyLocked());
  ASSERT_EQ(card_.crossbar->Route(0, 1), S_OK);
  EXPECT_TRUE(amp_.IsHorizontallyLocked());
}

TEST(ProcAmpManager, WithoutDevicesUsesTheProcessDefault) {
  ProcAmpManager amp;
  LONG v = kSentinel;
  EXPECT_EQ(amp.GetProperty(0, &v), E_FAIL);
  EXPECT_EQ(amp.SetProperty(0, 1), E_FAIL);
  EXPECT_EQ(amp.SetPropertyDefault(0), E_FAIL);
  // Succeeds without a device, yet GetTvStandard below answers with the process default and not
  // with PAL B.
  EXPECT_EQ(amp.SetTvStandard(AnalogVideo_PAL_B), S_OK);
  SetDefaultTvStandard(AnalogVideo_SECAM_D);
  EXPECT_EQ(amp.GetTvStandard(), AnalogVideo_SECAM_D);
  // The default belongs to the process and outlives this manager, so it is cleared before other
  // tests in the same run can see it.
  SetDefaultTvStandard(0);
  EXPECT_FALSE(amp.IsHorizontallyLocked());
  EXPECT_EQ(amp.GetAvailableTvStandards(), 0);
}

}  // namespace
}  // namespace kiv::engine
