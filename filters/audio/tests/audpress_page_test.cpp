// The audio page driven as a property frame drives it (SetPageSite,
// SetObjects, Activate, control changes, Apply), checked through the
// filter's settings and frequency mask afterwards.
#include "audio_page_ids.h"
#include "audpress_fixture.h"
#include "page_harness.h"

namespace {

class AudpressPageTest : public AudpressTest {
 protected:
  void ConnectPcm(int rate, int channels) {
    source = MakePcmSource(rate, channels, 1152, 10);
    ASSERT_EQ(ConnectInput(source), S_OK);
  }
  void Open(PageHarness& page) {
    ASSERT_EQ(page.Create(module, CLSID_BcAudioPage), S_OK);
    ASSERT_EQ(page.Connect(filter), S_OK);
    ASSERT_EQ(page.Activate(), S_OK);
    ASSERT_NE(page.dialog, nullptr);
  }
  AudioEncoderSettings Settings() {
    AudioEncoderSettings s = {};
    EXPECT_EQ(settings->GetSettings(reinterpret_cast<BYTE*>(&s)), S_OK);
    return s;
  }
  void Store(const AudioEncoderSettings& s) {
    ASSERT_EQ(settings->SetSettings(reinterpret_cast<const BYTE*>(&s)), S_OK);
  }
  LONG Mask() {
    LONG v = -1;
    EXPECT_EQ(params->GetParam(BC_PARAM_FREQUENCY_MASK, &v), S_OK);
    return v;
  }
};

const int kMainControls[] = {IDC_MODE_FIRST, IDC_MODE_FIRST + 1, IDC_MODE_FIRST + 2, IDC_LAYER1,
                             IDC_LAYER2,     IDC_CRC,            IDC_BITRATE};
const int kFrequencyBoxes[] = {IDC_HZ32000, IDC_HZ44100, IDC_HZ48000};

TEST_F(AudpressPageTest, PageComesFromTheModuleAndChecksItsObject) {
  PageHarness page;
  ASSERT_EQ(page.Create(module, CLSID_BcAudioPage), S_OK);
  PROPPAGEINFO info = {};
  ASSERT_EQ(page.page->GetPageInfo(&info), S_OK);
  EXPECT_STREQ(info.pszTitle, L"Audio Properties");
  EXPECT_GT(info.size.cx, 150);
  CoTaskMemFree(info.pszTitle);
  IUnknown* nothing = nullptr;
  EXPECT_EQ(page.page->SetObjects(1, &nothing), E_POINTER);
  EXPECT_EQ(page.Connect(graph), E_NOINTERFACE);
  EXPECT_EQ(page.page->Apply(), E_UNEXPECTED);
  EXPECT_EQ(page.Connect(filter), S_OK);
}

TEST_F(AudpressPageTest, PropertyFrameShowsThePage) {
  FrameView view = ShowInPropertyFrame(module, CLSID_BcMpegAudioEncoder, IDC_COMPANY);
  EXPECT_EQ(view.result, S_OK);
  ASSERT_TRUE(view.found);
  ASSERT_EQ(view.tabs.size(), 1u);
  EXPECT_EQ(view.tabs[0], L"Audio Properties");
  ASSERT_EQ(view.texts.size(), 1u);
  EXPECT_EQ(view.texts[0], "Brindlecast AG");
}

TEST_F(AudpressPageTest, StereoInputOffersItsRatesAndAppliesEdits) {
  ConnectPcm(44100, 2);
  AudioEncoderSettings start = Settings();
  start.layer = 2;
  start.mode = 0;
  start.bitrate_index = 5;  // 80 kbps: not offered for stereo Layer II
  start.error_protection = 0;
  Store(start);
  PageHarness page;
  Open(page);
  EXPECT_EQ(page.Text(IDC_VERSION).rfind("Version ", 0), 0u) << page.Text(IDC_VERSION);
  EXPECT_EQ(page.Text(IDC_COMPANY), "Brindlecast AG");
  EXPECT_EQ(page.Text(IDC_INPUT_INFO), "Input info\nFrequency. 44100Hz\nBits per Sample: 16\nChannels: 2");
  EXPECT_FALSE(page.Visible(IDC_PCM));
  EXPECT_TRUE(page.Checked(IDC_LAYER2));
  ASSERT_EQ(page.Count(IDC_BITRATE), 10);
  EXPECT_EQ(page.Entry(IDC_BITRATE, 0), "64");
  EXPECT_EQ(page.Entry(IDC_BITRATE, 1), "96");
  EXPECT_EQ(page.Entry(IDC_BITRATE, 9), "384");
  EXPECT_EQ(page.Selection(IDC_BITRATE), -1);
  for (int id : kMainControls) EXPECT_TRUE(page.Enabled(id)) << id;
  EXPECT_FALSE(page.Enabled(IDC_MODE_FIRST + 3));  // mono, for a stereo input
  for (int id : kFrequencyBoxes) EXPECT_FALSE(page.Enabled(id)) << id;

  page.Click(IDC_LAYER1);
  ASSERT_EQ(page.Count(IDC_BITRATE), 11);
  EXPECT_EQ(page.Entry(IDC_BITRATE, 0), "128");
  page.Select(IDC_BITRATE, 2);  // 192 kbps, index 6
  page.Click(IDC_MODE_FIRST + 1);
  page.Click(IDC_CRC);
  EXPECT_EQ(page.page->IsPageDirty(), S_OK);
  EXPECT_GT(page.site.status_changes, 0);
  ASSERT_EQ(page.page->Apply(), S_OK);
  EXPECT_EQ(page.page->IsPageDirty(), S_FALSE);
  AudioEncoderSettings s = Settings();
  EXPECT_EQ(s.layer, 1);
  EXPECT_EQ(s.bitrate_index, 6);
  EXPECT_EQ(s.mode, 1);
  EXPECT_EQ(s.error_protection, 1);
  EXPECT_EQ(Mask(), 7);  // unchanged, and not refused although the input is connected
}

TEST_F(AudpressPageTest, MonoInputOffersMonoAndTheLowRates) {
  ConnectPcm(48000, 1);
  PageHarness page;
  Open(page);
  EXPECT_TRUE(page.Enabled(IDC_MODE_FIRST + 3));
  page.Click(IDC_LAYER2);
  ASSERT_EQ(page.Count(IDC_BITRATE), 14);
  EXPECT_EQ(page.Entry(IDC_BITRATE, 0), "32");
  EXPECT_EQ(page.Entry(IDC_BITRATE, 4), "80");
}

TEST_F(AudpressPageTest, FrequencyBoxesMakeTheMask) {
  {
    PageHarness page;
    Open(page);
    for (int id : kFrequencyBoxes) {
      EXPECT_TRUE(page.Enabled(id)) << id;
      EXPECT_TRUE(page.Checked(id)) << id;
    }
    for (int id : kMainControls) EXPECT_FALSE(page.Enabled(id)) << id;  // no input
    EXPECT_EQ(page.Text(IDC_INPUT_INFO), "");
    page.Click(IDC_HZ44100);
    ASSERT_EQ(page.page->Apply(), S_OK);
    EXPECT_EQ(Mask(), 5);
    for (int id : {IDC_HZ32000, IDC_HZ48000}) page.Click(id);
    ASSERT_EQ(page.page->Apply(), S_OK);
    EXPECT_EQ(Mask(), 0);
  }
  // With no rate accepted no input connects.
  source = MakePcmSource(48000, 2, 1152, 1);
  EXPECT_TRUE(FAILED(ConnectInput(source)));
}

TEST_F(AudpressPageTest, OverrideEnablesOrDisablesEverything) {
  ConnectPcm(48000, 2);
  struct Case {
    LONG value;
    bool enabled;
  };
  for (const Case& c : {Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(c.value);
    ASSERT_EQ(params->SetParam(BC_PARAM_USER_VALUE, c.value), S_OK);
    PageHarness page;
    Open(page);
    for (int id : kMainControls) EXPECT_EQ(page.Enabled(id), c.enabled) << id;
    EXPECT_EQ(page.Enabled(IDC_MODE_FIRST + 3), c.enabled);
    for (int id : kFrequencyBoxes) EXPECT_EQ(page.Enabled(id), c.enabled) << id;
  }
}

// The page was opened before the input connected; the filter then refuses
// the new mask, and Apply says so instead of reporting success.
TEST_F(AudpressPageTest, ApplyReportsARefusedMask) {
  PageHarness page;
  Open(page);
  page.Click(IDC_HZ32000);
  ConnectPcm(48000, 2);
  const int before = page.site.status_changes;
  EXPECT_EQ(page.page->Apply(), E_ACCESSDENIED);
  EXPECT_EQ(page.page->IsPageDirty(), S_OK);
  EXPECT_GT(page.site.status_changes, before);
  EXPECT_EQ(page.site.last_status, static_cast<DWORD>(PROPPAGESTATUS_DIRTY));
  EXPECT_EQ(Mask(), 7);
}

}  // namespace
