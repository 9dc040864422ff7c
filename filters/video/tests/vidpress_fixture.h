// The Vidpress tests' fixture: the shared encoder fixture with the video
// filter and its two configuration interfaces.
#ifndef KIV_FILTERS_VIDEO_TESTS_VIDPRESS_FIXTURE_H
#define KIV_FILTERS_VIDEO_TESTS_VIDPRESS_FIXTURE_H

#include "encoder_fixture.h"
#include "video_settings.h"

class VidpressTest : public ConfiguredEncoderTest<IBcVideoEncoderSettings, IBcVideoEncoderParams> {
 protected:
  VidpressTest()
      : ConfiguredEncoderTest("Vidpress.ax", CLSID_BcMpegVideoEncoder, IID_IBcVideoEncoderSettings,
                              IID_IBcVideoEncoderParams) {}
};

#endif
