// Fuzz target: any bytes as a parser report and as a separate audio file.
// The analysis must answer 0 or 1 for every disc kind and never fault; an
// accepted audio record always has a usable frame size and duration.
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "analysis.h"
#include "test_util.h"

using namespace dw;

static int NoParser(dvd_engine_context*, const char*, bool, ParseReport*) { return 1; }

static void CheckAudio(const AudioInfo& a) {
  if (a.format == kAudioNone) return;
  if (a.frame_bytes == 0 || a.sample_rate == 0 || !(a.frame_duration > 0) || !isfinite(a.frame_duration)) abort();
  if (a.channels == 0) abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static dwtest::ScratchDir* dir = dwtest::NewMemoryScratchDir();
  // The scratch folder is the work folder: the context lives as long as the
  // process and would otherwise leave a folder of its own behind.
  static dvd_engine_context* ctx = dwtest::NewContextWithSettings(DVD_AUTHOR_DVD, dir->Path("").c_str());
  if (size < 2) return 0;
  dwtest::g_printed.Clear();  // the messages of earlier inputs would pile up
  ParseReport r;
  memset(&r, 0, sizeof r);
  memcpy(&r, data + 2, std::min(size - 2, sizeof r));
  // Small values reach the interesting branches more often.
  if (data[0] & 1) {
    uint32_t* words = reinterpret_cast<uint32_t*>(&r);
    for (size_t i = 0; i < sizeof r / 4; ++i) words[i] %= 1u + (data[1] & 0x3F);
  }
  std::string audio = dir->Path("fuzz.audio");
  dwtest::WriteFile(audio, std::vector<uint8_t>(data + 2, data + size));
  for (uint8_t kind = 0; kind < 3; ++kind) {
    ctx->settings.author_type = kind;
    ctx->settings.tv_system = data[0] >> 6;
    ctx->settings.audio_type = (data[0] >> 1) % 6;
    ctx->settings.relaxed_standards = (data[0] >> 4) & 1;
    ctx->settings.video_type = kind == 2 ? 0 : 2;
    VideoInfo v;
    AudioInfo a;
    memset(&a, 0, sizeof a);
    const char* audio_name = (data[1] & 0x40) ? audio.c_str() : "video.mpg";
    int result = AnalyseReport(ctx, r, &v, &a, "video.mpg", audio_name, (data[1] & 0x80) != 0, NoParser);
    if (result != 0 && result != 1) abort();
    if (result == 0) CheckAudio(a);
    if (AudioFromReport(ctx, r, "x", &a) == 0) CheckAudio(a);
  }
  AudioInfo a;
  if (AnalyseElementaryAudio(ctx, audio.c_str(), &a) == 0) CheckAudio(a);
  return 0;
}
