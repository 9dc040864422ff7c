// Muxpress in a capture graph built by hand: the test card's video through a
// Smart Tee and the card's sound, tuned to KIV ONE, into the system encoder
// loaded from its module file (for the segmented recording with the
// advertisement detector in both branches before it, as the engine builds
// it when ad detection is on). Each recording runs past the station's first
// separator at 20 s (black and silent at the same instant), so that the
// decode check (check_recordings.sh, run on the host afterwards) can measure
// A/V sync. The recordings are listed in KIV_TEST_OUT/recordings.txt.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "card_guids.h"
#include "card_in_graph.h"
#include "encoder_config.h"
#include "module_loader.h"
#include "outside_filters.h"

namespace {

using cardtest::Ref;

constexpr ULONG kKivOneHz = 175250000;

struct Recording {
  const char* label;
  long standard;  // AnalogVideo_*
  int width, height;
  LONG segment_mib;  // 0: one file
  bool detector;     // the advertisement detector in both branches, as the engine puts it
};

std::string OutDir() {
  const char* d = getenv("KIV_TEST_OUT");
  return d ? d : "";
}

// The Unix folder as a Windows path.
std::wstring WindowsPath(const std::string& unix_path) {
  std::wstring w(unix_path.begin(), unix_path.end());
  for (wchar_t& c : w)
    if (c == L'/') c = L'\\';
  return L"Z:" + w;
}

HRESULT SetVideoFormat(cardtest::Graph& g, IBaseFilter* capture, int width, int height) {
  Ref<IAMStreamConfig> config;
  HRESULT hr = g.builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, capture, IID_IAMStreamConfig,
                                        config.Out());
  if (FAILED(hr)) return hr;
  AM_MEDIA_TYPE* mt = nullptr;
  if (FAILED(hr = config->GetFormat(&mt))) return hr;
  auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt->pbFormat);
  vih->bmiHeader.biWidth = width;
  vih->bmiHeader.biHeight = height;
  vih->bmiHeader.biSizeImage = DWORD(width * height * 2);
  mt->lSampleSize = vih->bmiHeader.biSizeImage;
  hr = config->SetFormat(mt);
  CoTaskMemFree(mt->pbFormat);
  CoTaskMemFree(mt);
  return hr;
}

HRESULT SetAudioFormat(IPin* pin, DWORD rate) {
  Ref<IAMStreamConfig> config;
  HRESULT hr = pin->QueryInterface(IID_IAMStreamConfig, config.Out());
  if (FAILED(hr)) return hr;
  AM_MEDIA_TYPE* mt = nullptr;
  if (FAILED(hr = config->GetFormat(&mt))) return hr;
  auto* w = reinterpret_cast<WAVEFORMATEX*>(mt->pbFormat);
  w->nChannels = 2;
  w->wBitsPerSample = 16;
  w->nSamplesPerSec = rate;
  w->nBlockAlign = 4;
  w->nAvgBytesPerSec = 4 * rate;
  hr = config->SetFormat(mt);
  CoTaskMemFree(mt->pbFormat);
  CoTaskMemFree(mt);
  return hr;
}

class CardRecording : public ::testing::TestWithParam<Recording> {};

TEST_P(CardRecording, RecordsTheStationPastItsFirstBreak) {
  const Recording& r = GetParam();
  const std::string out = OutDir();
  ASSERT_FALSE(out.empty()) << "KIV_TEST_OUT is not set";
  CreateDirectoryW(WindowsPath(out).c_str(), nullptr);
  // The modules outlive the graph, which holds their filters.
  FilterModule module("Muxpress.ax");
  FilterModule detector_module("Spotsieve.ax");
  ASSERT_TRUE(module.loaded());

  cardtest::CardInGraph card;
  ASSERT_EQ(card.Open(card::kFirstCard.path), S_OK);
  ASSERT_EQ(card.decoder->put_TVFormat(r.standard), S_OK);
  ASSERT_EQ(card.tuner->put_InputType(0, TunerInputAntenna), S_OK);
  ASSERT_EQ(card.TuneHz(kKivOneHz), S_OK);
  card.crossbar->Route(1, 3);  // the tuner's sound to the card's audio output
  cardtest::Graph& g = card.g;
  ASSERT_EQ(SetVideoFormat(g, card.capture.get(), r.width, r.height), S_OK);

  Ref<IMoniker> m;
  ASSERT_EQ(cardtest::FindDevice(CLSID_AudioInputDeviceCategory, nullptr, card::kAudioDeviceName, &m), S_OK);
  Ref<IBaseFilter> audio;
  ASSERT_EQ(m->BindToObject(nullptr, nullptr, IID_IBaseFilter, audio.Out()), S_OK);
  ASSERT_EQ(g.graph->AddFilter(audio.get(), L"Audio Capture"), S_OK);
  Ref<IPin> line_in;
  ASSERT_EQ(audio->FindPin(L"Line In", &line_in), S_OK);
  Ref<IAMAudioInputMixer> mixer;
  ASSERT_EQ(line_in->QueryInterface(IID_IAMAudioInputMixer, mixer.Out()), S_OK);
  mixer->put_Enable(TRUE);
  mixer->put_MixLevel(1.0);
  Ref<IPin> audio_pin;
  ASSERT_EQ(g.builder->FindPin(audio.get(), PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, TRUE, 0, &audio_pin),
            S_OK);
  ASSERT_EQ(SetAudioFormat(audio_pin.get(), 48000), S_OK);

  Ref<IBaseFilter> tee, mux, sieve;
  ASSERT_EQ(g.Add(CLSID_SmartTee, L"Smart Tee", &tee), S_OK);
  ASSERT_EQ(module.Create(CLSID_BcMpegSystemEncoder, IID_IBaseFilter, mux.Out()), S_OK);
  ASSERT_EQ(g.graph->AddFilter(mux.get(), nullptr), S_OK);
  if (r.detector) {
    ASSERT_EQ(detector_module.Create(CLSID_BcAdDetector, IID_IBaseFilter, sieve.Out()), S_OK);
    ASSERT_EQ(g.graph->AddFilter(sieve.get(), nullptr), S_OK);
    ASSERT_EQ(g.builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, card.capture.get(), sieve.get(),
                                      tee.get()),
              S_OK);
    ASSERT_EQ(g.builder->RenderStream(nullptr, &MEDIATYPE_Video, tee.get(), nullptr, mux.get()), S_OK);
    ASSERT_EQ(g.builder->RenderStream(nullptr, nullptr, audio_pin.get(), sieve.get(), mux.get()), S_OK);
  } else {
    ASSERT_EQ(g.builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, card.capture.get(), tee.get(),
                                      mux.get()),
              S_OK);
    ASSERT_EQ(g.builder->RenderStream(nullptr, nullptr, audio_pin.get(), nullptr, mux.get()), S_OK);
  }

  // Configured as the engine's presets and capture output do.
  const LONG mode = (r.standard & 0x207) ? 0 : 1;
  Ref<IBcVideoEncoderSettings> video;
  Ref<IBcAudioEncoderSettings> sound;
  Ref<IBcSystemEncoderSettings> system;
  Ref<IBcSystemEncoderParams> params;
  ASSERT_EQ(mux->QueryInterface(IID_IBcVideoEncoderSettings, video.Out()), S_OK);
  ASSERT_EQ(mux->QueryInterface(IID_IBcAudioEncoderSettings, sound.Out()), S_OK);
  ASSERT_EQ(mux->QueryInterface(IID_IBcSystemEncoderSettings, system.Out()), S_OK);
  ASSERT_EQ(mux->QueryInterface(IID_IBcSystemEncoderParams, params.Out()), S_OK);
  EXPECT_EQ(video->SetMpegType(2), S_OK);
  EXPECT_EQ(video->ApplyDefaults(2, mode), S_OK);
  EXPECT_EQ(system->SetMpegType(2), S_OK);
  EXPECT_EQ(system->ApplyDefaults(2), S_OK);
  EXPECT_EQ(sound->ApplyDefaults(2), S_OK);
  EXPECT_EQ(params->SetParam(BC_SYS_SEGMENT_MIB, r.segment_mib), S_OK);
  if (r.segment_mib) { EXPECT_EQ(params->SetParam(BC_SYS_SEGMENTS_ON, 1), S_OK); }
  EXPECT_EQ(params->SetParam(BC_SYS_NEW_FILE_EVENT, 1), S_OK);
  const std::string name = std::string(r.label) + ".mpeg";
  Ref<IFileSinkFilter> sink;
  ASSERT_EQ(mux->QueryInterface(IID_IFileSinkFilter, sink.Out()), S_OK);
  ASSERT_EQ(sink->SetFileName(WindowsPath(out + "/" + name).c_str(), nullptr), S_OK);

  Ref<IMediaEvent> events;
  ASSERT_EQ(g.graph->QueryInterface(IID_IMediaEvent, events.Out()), S_OK);
  ASSERT_TRUE(SUCCEEDED(g.control->Run()));
  EXPECT_EQ(params->SetParam(BC_SYS_SEGMENT_MIB, 1), E_UNEXPECTED) << "settings are fixed while running";
  Sleep(11000);
  BcSystemEncoderStatus mid = {};
  mid.size = sizeof mid;
  ASSERT_EQ(params->GetParam(BC_SYS_STATUS, reinterpret_cast<LONG*>(&mid)), S_OK);
  EXPECT_GT(mid.bytes, 100000);
  EXPECT_EQ(mid.failed, 0u);
  Sleep(11000);  // to 22 s: past the separator at 20.0 - 20.48 s
  BcSystemEncoderStatus end = {};
  end.size = sizeof end;
  ASSERT_EQ(params->GetParam(BC_SYS_STATUS, reinterpret_cast<LONG*>(&end)), S_OK);
  g.control->Stop();
  EXPECT_GT(end.bytes, mid.bytes);
  // Few pictures may be repeated to cover frames the card dropped.
  EXPECT_LT(end.repeated, end.pictures / 20) << end.repeated << " of " << end.pictures;
  const double fps = mode == 0 ? 30000.0 / 1001 : 25.0;
  EXPECT_GT(end.pictures, LONGLONG(21 * fps));

  // New-file events, one per segment after the first.
  int new_files = 0;
  long code;
  LONG_PTR p1, p2;
  while (events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
    if (code == BC_EC_NEW_FILE) ++new_files;
    // 22 s end 1.5 s into the block: all the detector may mark (at Stop) is
    // the block's beginning, from its separator at 20 s to the end. Its
    // judgement is tested on whole blocks elsewhere; here it has to pass
    // both streams on unharmed.
    if (code == BC_EC_ADVERTISEMENT) { EXPECT_NEAR(double(p1) / fps, 20.0, 1.0) << "a mark from frame " << p1; }
    events->FreeEventParams(code, p1, p2);
  }
  if (r.segment_mib) {
    EXPECT_GE(new_files, 1);
    EXPECT_EQ(DWORD(new_files + 1), end.files);
  } else {
    EXPECT_EQ(new_files, 0);
    EXPECT_EQ(end.files, 1u);
  }
  FILE* list = fopen((out + "/recordings.txt").c_str(), "ab");
  ASSERT_NE(list, nullptr);
  fprintf(list, "%s %d %d %s %u\n", r.label, r.width, r.height, mode == 0 ? "30000/1001" : "25/1",
          unsigned(r.segment_mib ? new_files + 1 : 0));
  fclose(list);
}

const Recording kRecordings[] = {
    {"pal_one_file", AnalogVideo_PAL_B, 352, 288, 0, false},
    {"ntsc_segments", AnalogVideo_NTSC_M, 352, 240, 2, true},
};

INSTANTIATE_TEST_SUITE_P(Card, CardRecording, ::testing::ValuesIn(kRecordings),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
