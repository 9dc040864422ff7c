// The format views over the test card's pins, and the subtype names of the log.
#include <gtest/gtest.h>

#include <dshow.h>

#include "capture_fixture.h"
#include "capture_formats.h"
#include "dshow_utils.h"

namespace captest {
namespace {

TEST(SubtypeName, FourccTextOrTheDirectShowFamilyName) {
  struct Case {
    GUID subtype;
    const char* name;
  };
  // The cases of this family differ only in Data1: ending in 7D it is RGB24, in 86 MPEG1Audio, and
  // 8A lies beyond the known names.
  const GUID family = {0xE436EB7D, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
  GUID past_end = family;
  past_end.Data1 = 0xE436EB8A;
  GUID mpeg1 = family;
  mpeg1.Data1 = 0xE436EB86;
  const Case cases[] = {
      {MEDIASUBTYPE_YUY2, "YUY2"}, {MEDIASUBTYPE_YV12, "YV12"}, {family, "RGB24"},
      {mpeg1, "MPEG1Audio"},       {past_end, "Unknown"},
  };
  for (const Case& c : cases) EXPECT_EQ(kiv::SubtypeName(c.subtype), c.name) << c.name;
}

// The card's output pins of the rig's graph (capture filter first found).
IPin* CardPin(CaptureRig& rig, bool audio) {
  // Null when the graph cannot be reached or no filter has such a pin. Otherwise the caller owns
  // one reference and must release it.
  IGraphBuilder* gb = nullptr;
  if (FAILED(rig.graph->QueryGraphInterface(IID_IGraphBuilder, reinterpret_cast<void**>(&gb)))) return nullptr;
  ICaptureGraphBuilder2* b = nullptr;
  CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                   reinterpret_cast<void**>(&b));
  b->SetFiltergraph(gb);
  IEnumFilters* filters = nullptr;
  gb->EnumFilters(&filters);
  IBaseFilter* f = nullptr;
  IPin* pin = nullptr;
  // FindPin leaves pin null on a filter without a matching capture pin, so the search goes on to
  // the next filter. The pin holds its own reference, and f can be released on every turn.
  while (!pin && filters->Next(1, &f, nullptr) == S_OK) {
    b->FindPin(f, PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE, audio ? &MEDIATYPE_Audio : &MEDIATYPE_Video, FALSE, 0, &pin);
    f->Release();
  }
  filters->Release();
  b->Release();
  gb->Release();
  return pin;
}

TEST(FormatViews, ChangeTheCardsPinsWhenWritten) {
  CaptureRig rig;
  ASSERT_EQ(rig.Open(), S_OK) << rig.listener.Log();
  IPin* audio = CardPin(rig, true);
  ASSERT_NE(audio, nullptr);
  {
    kiv::AudioFormatView view(audio);
    ASSERT_NE(view.GetWaveFormat(), nullptr);
    ASSERT_EQ(view.SetSamplesPerSec(44100), S_OK);
    EXPECT_EQ(view.GetWaveFormat()->nBlockAlign, 4);
    // With 4-byte blocks the byte rate has to follow the new sample rate: 44100 * 4 = 176400.
    EXPECT_EQ(view.GetWaveFormat()->nAvgBytesPerSec, 176400u);
    EXPECT_EQ(view.ApplyFormat(0), S_OK);
  }
  {
    // A second view is made so that the rate is read back from the pin and not from the first
    // view's own copy.
    kiv::AudioFormatView view(audio);
    EXPECT_EQ(view.GetSamplesPerSec(), 44100u) << "the written rate is the pin's";
  }
  audio->Release();

  IPin* video = CardPin(rig, false);
  ASSERT_NE(video, nullptr);
  {
    kiv::VideoFormatView view(video);
    EXPECT_TRUE(view.IsFourccSubtype());
    EXPECT_EQ(view.GetSubtypeName(), "YUY2");
    // There is no ApplyFormat in this block: the end of the scope does the writing, so the check
    // needs a block of its own after it.
    view.SetFrameSize(SIZE{352, 288});
    // In units of 100 ns: 400000 is 40 ms a frame, or 25 frames a second.
    view.SetAvgTimePerFrame(400000);
  }  // written when released
  {
    kiv::VideoFormatView view(video);
    const SIZE size = view.GetFrameSize();
    EXPECT_EQ(size.cx, 352);
    EXPECT_EQ(size.cy, 288);
    EXPECT_EQ(view.GetVideoInfo()->AvgTimePerFrame, 400000);
    // The card offers no 12-bit YV12 picture behind a 16-bit header: refused.
    view.SetSubtypeFourcc(kiv::kFourccYV12);
    EXPECT_EQ(view.GetSubtypeName(), "YV12");
    EXPECT_TRUE(FAILED(view.ApplyFormat(0)));
  }
  video->Release();

  // Without a pin the view can still be made, but its calls must fail, and applying and setting
  // are told apart by different codes.
  kiv::AudioFormatView none(nullptr);
  EXPECT_EQ(none.ApplyFormat(1), E_NOINTERFACE);
  EXPECT_EQ(none.SetSamplesPerSec(48000), E_UNEXPECTED);
}

}  // namespace
}  // namespace captest
