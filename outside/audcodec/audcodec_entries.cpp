// The C entries of Audcodec over the shared audio encoder core. Nothing
// throws across them; failures are result codes plus a message through the
// host's err_printf.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audcodec_api.h"
#include "audio_encoder.h"

namespace {

constexpr uint32_t kMagic = 0x41454e43;  // "AENC"

// Asks the host for err_printf once, when constructed. Without a callback, or when the host
// returns null for that name, messages go to stderr.
struct Printer {
  res_printf_t err = nullptr;
  explicit Printer(ResourceCallback cb) {
    if (cb) err = reinterpret_cast<res_printf_t>(cb("err_printf"));
  }
  void operator()(const std::string& text) const {
    // The text is an argument and not the format, so a percent sign in a message is printed as it
    // is.
    if (err) err("%s", text.c_str());
    else std::fprintf(stderr, "%s\n", text.c_str());
  }
};

}  // namespace

struct AudEncoder {
  uint32_t magic = kMagic;
  Printer print;
  kiv::audio::Encoder encoder;
  AudEncoder(ResourceCallback cb, const AudioEncoderSettings& s, int rate) : print(cb), encoder(s, rate) {}
};

namespace {

// Turns null, or an object without the tag, into null. The entries below answer that with
// AUD_ERR_ARGUMENT, and audcodec_free with no action.
AudEncoder* Valid(AudEncoder* e) { return e && e->magic == kMagic ? e : nullptr; }

// Passes the result through unchanged, so an entry can return it directly after the encoder's own
// error text has been printed.
int32_t Report(AudEncoder* e, int32_t r) {
  if (r != AUD_OK) e->print("Audcodec: " + e->encoder.LastError());
  return r;
}

}  // namespace

extern "C" {

void audcodec_free(AudEncoder* enc) {
  AudEncoder* e = Valid(enc);
  if (!e) return;
  e->magic = 0;
  delete e;
}

void audcodec_defaults(AudioEncoderSettings* s, int32_t mpeg_type) {
  if (s) kiv::audio::FillDefaults(*s, mpeg_type);
}

AudEncoder* audcodec_create(ResourceCallback cb, const AudioEncoderSettings* s, int32_t, int32_t, int32_t sample_rate) {
  Printer print(cb);
  if (!s) {
    print("Audcodec: no settings given.");
    return nullptr;
  }
  try {
    std::vector<std::string> problems;
    // No MPEG type reaches this entry, so -1 goes in its place; the rules of a disc type are
    // applied by audcodec_check, which passes a real one.
    if (!kiv::audio::CheckSettings(*s, sample_rate, -1, &problems)) {
      for (const std::string& p : problems) print("Audcodec: " + p);
      return nullptr;
    }
    return new AudEncoder(cb, *s, sample_rate);
  } catch (...) {
    print("Audcodec: out of memory creating the encoder.");
    return nullptr;
  }
}

int32_t audcodec_start(AudEncoder* enc, bufstream_t* bs) {
  AudEncoder* e = Valid(enc);
  if (!e) return AUD_ERR_ARGUMENT;
  return Report(e, e->encoder.Start(bs));
}

int32_t audcodec_put(AudEncoder* enc, const void* pcm, int32_t byte_count) {
  AudEncoder* e = Valid(enc);
  if (!e) return AUD_ERR_ARGUMENT;
  // Samples are 16 bits wide, so a stereo frame takes 4 bytes: 8 bytes are two frames, 6 are
  // refused.
  const int frame_bytes = 2 * e->encoder.Channels();
  // A null pointer is accepted only together with a count of 0.
  if (byte_count < 0 || (byte_count > 0 && !pcm) || byte_count % frame_bytes != 0) {
    e->print("Audcodec: " + std::to_string(byte_count) + " bytes are not whole sample frames.");
    return AUD_ERR_ARGUMENT;
  }
  try {
    // The encoder counts sample frames and not bytes: 4608 stereo bytes go in as 1152.
    return Report(e, e->encoder.Put(static_cast<const int16_t*>(pcm), byte_count / frame_bytes));
  } catch (...) {
    e->print("Audcodec: out of memory encoding.");
    return AUD_ERR_ARGUMENT;
  }
}

int32_t audcodec_finish(AudEncoder* enc, int32_t abort) {
  AudEncoder* e = Valid(enc);
  if (!e) return AUD_ERR_ARGUMENT;
  try {
    return Report(e, e->encoder.Finish(abort != 0));
  } catch (...) {
    e->print("Audcodec: out of memory finishing.");
    return AUD_ERR_ARGUMENT;
  }
}

int32_t audcodec_check(ResourceCallback cb, const AudioEncoderSettings* s, int32_t mpeg_type, int32_t sample_rate,
                       int32_t, int32_t) {
  Printer print(cb);
  if (!s) {
    print("Audcodec: no settings given.");
    return 1;
  }
  try {
    std::vector<std::string> problems;
    // Returns 0 only when the settings pass. Reported problems and a caught exception both end in
    // the 1 below.
    if (kiv::audio::CheckSettings(*s, sample_rate, mpeg_type, &problems)) return 0;
    for (const std::string& p : problems) print("Audcodec: " + p);
  } catch (...) {
  }
  return 1;
}

}  // extern "C"
