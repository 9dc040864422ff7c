// The Vidpress tests' fixture: the shared encoder fixture with the video
// filter and its two configuration interfaces.
#ifndef KIV_FILTERS_VIDEO_TESTS_VIDPRESS_FIXTURE_H
#define KIV_FILTERS_VIDEO_TESTS_VIDPRESS_FIXTURE_H

#include "encoder_fixture.h"
#include "video_settings.h"

class VidpressTest : public EncoderTest {
 protected:
  VidpressTest() : EncoderTest("Vidpress.ax", CLSID_BcMpegVideoEncoder) {}
  void SetUp() override {
    EncoderTest::SetUp();
    ASSERT_NE(filter, nullptr);
    ASSERT_EQ(filter->QueryInterface(IID_IBcVideoEncoderSettings, reinterpret_cast<void**>(&settings)), S_OK);
    ASSERT_EQ(filter->QueryInterface(IID_IBcVideoEncoderParams, reinterpret_cast<void**>(&params)), S_OK);
  }
  void TearDown() override {
    if (params) params->Release();
    if (settings) settings->Release();
    params = nullptr;
    settings = nullptr;
    EncoderTest::TearDown();
  }
  IBcVideoEncoderSettings* settings = nullptr;
  IBcVideoEncoderParams* params = nullptr;
};

#endif
