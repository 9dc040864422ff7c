// The C entries of Vidcodec over the shared video encoder core. Nothing
// throws across them; every failure is a result code plus a message through
// the host's err_printf.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "video_encoder.h"
#include "video_defaults.h"
#include "vidcodec_api.h"

namespace {

// Each handle carries this tag until vidcodec_free sets the field to 0, just before deleting the
// object.
constexpr uint32_t kMagic = 0x56454e43;  // "VENC"

// Looks up the host's err_printf once, at construction. With a null callback, or when the lookup
// gives null, messages go to stderr instead.
struct Printer {
  res_printf_t err = nullptr;
  explicit Printer(ResourceCallback cb) {
    if (cb) err = reinterpret_cast<res_printf_t>(cb("err_printf"));
  }
  void operator()(const std::string& text) const {
    // The text is passed as an argument, not as the format, so a percent sign in a message is
    // printed as it stands.
    if (err) err("%s", text.c_str());
    else std::fprintf(stderr, "%s\n", text.c_str());
  }
};

// Number of problems the last vidcodec_check_settings on this thread reported. It is per thread,
// so the continuation calls must come from the thread that made the check.
thread_local int pending_continuations = 0;

}  // namespace

struct VidEncoder {
  uint32_t magic = kMagic;
  Printer print;
  kiv::video::Encoder encoder;
  VidEncoder(ResourceCallback cb, const kiv::video::EncoderConfig& cfg) : print(cb), encoder(cfg) {}
};

namespace {

// Gives null for a null handle or a wrong tag. The entries that return a code turn that into
// VID_ERR_ARGUMENT, and vidcodec_free simply returns.
VidEncoder* Valid(VidEncoder* e) { return e && e->magic == kMagic ? e : nullptr; }

int32_t Report(VidEncoder* e, int32_t r) {
  if (r != VID_OK) e->print("Vidcodec: " + e->encoder.LastError());
  return r;
}

}  // namespace

extern "C" {

// An encoder still started is first finished with abort set, and the result of that is ignored
// because the handle goes away either way.
void vidcodec_free(VidEncoder* enc) {
  VidEncoder* e = Valid(enc);
  if (!e) return;
  if (e->encoder.Started()) e->encoder.Finish(true);
  e->magic = 0;
  delete e;
}

void vidcodec_defaults(VideoEncoderSettings* s, int32_t mpeg_type, int32_t video_mode) {
  if (s) kiv::video::FillDefaults(*s, mpeg_type, video_mode);
}

void vidcodec_performance(VideoEncoderSettings* s, int32_t selector, int32_t level, int32_t extra) {
  if (s) kiv::video::ApplyPerformance(*s, selector, level, extra);
}

// The four trailing integers are accepted but ignored; the settings alone decide the
// configuration. Null is returned on every failure, after a message.
VidEncoder* vidcodec_create(ResourceCallback cb, const VideoEncoderSettings* s, int32_t, int32_t, int32_t, int32_t) {
  Printer print(cb);
  if (!s) {
    print("Vidcodec: no settings given.");
    return nullptr;
  }
  try {
    kiv::video::EncoderConfig cfg;
    std::vector<std::string> problems;
    if (!kiv::video::ConfigFromSettings(*s, cfg, &problems)) {
      for (const std::string& p : problems) print("Vidcodec: " + p);
      return nullptr;
    }
    return new VidEncoder(cb, cfg);
  } catch (...) {
    print("Vidcodec: out of memory creating the encoder.");
    return nullptr;
  }
}

int32_t vidcodec_start(VidEncoder* enc, bufstream_t* bs, uint32_t flags, const uint32_t* options) {
  VidEncoder* e = Valid(enc);
  if (!e) return VID_ERR_ARGUMENT;
  // The options array is read only if the flag announces it and the pointer is not null; otherwise
  // option 0 is used.
  uint32_t option = (flags & VID_START_HAS_OPTION) && options ? options[0] : 0;
  return Report(e, e->encoder.Start(bs, option));
}

int32_t vidcodec_finish(VidEncoder* enc, int32_t abort) {
  VidEncoder* e = Valid(enc);
  if (!e) return VID_ERR_ARGUMENT;
  try {
    return Report(e, e->encoder.Finish(abort != 0));
  } catch (...) {
    e->print("Vidcodec: out of memory finishing the stream.");
    return VID_ERR_MEMORY;
  }
}

int32_t vidcodec_put_picture(VidEncoder* enc, const uint8_t* picture, int32_t line_step, int32_t width, int32_t height,
                             uint32_t fourcc, int32_t frame_value) {
  VidEncoder* e = Valid(enc);
  if (!e) return VID_ERR_ARGUMENT;
  try {
    kiv::video::SourceFrame f{picture, line_step, width, height, fourcc};
    return Report(e, e->encoder.PutFrame(f, frame_value));
  } catch (...) {
    e->print("Vidcodec: out of memory encoding a frame.");
    return VID_ERR_MEMORY;
  }
}

// Once a record is given, its release callback runs whatever the result, even for an invalid
// handle, since vidcodec_put_picture reports failures as codes.
int32_t vidcodec_put_frame(VidEncoder* enc, const VideoFrameRecord* frame) {
  if (!frame) {
    if (VidEncoder* e = Valid(enc)) e->print("Vidcodec: no frame record given.");
    return VID_ERR_ARGUMENT;
  }
  // The record lives only for this call: the copy is what release receives.
  VideoFrameRecord copy = *frame;
  int32_t r = vidcodec_put_picture(enc, copy.top_line, copy.line_step, copy.width, copy.height, copy.fourcc,
                                   copy.frame_value);
  // Release must come after encoding, which reads the picture through top_line. The callback gets
  // the address of a local, valid only during the call.
  if (copy.release) copy.release(&copy);
  return r;
}

int32_t vidcodec_check_settings(ResourceCallback cb, const VideoEncoderSettings* s) {
  Printer print(cb);
  if (!s) {
    print("Vidcodec: no settings given.");
    pending_continuations = 0;
    return 1;
  }
  try {
    kiv::video::EncoderConfig cfg;
    std::vector<std::string> problems;
    if (kiv::video::ConfigFromSettings(*s, cfg, &problems)) {
      pending_continuations = 0;
      return 0;
    }
    for (const std::string& p : problems) print("Vidcodec: " + p);
    // Three problems store 3 here. This call returns 1, then vidcodec_check_continuation returns
    // 1, 1 and 0, so the nonzero results add up to one per problem.
    pending_continuations = static_cast<int>(problems.size());
    return 1;
  } catch (...) {
    pending_continuations = 0;
    return 1;
  }
}

int32_t vidcodec_check_continuation(const VideoEncoderSettings*) {
  if (pending_continuations <= 0) return 0;
  --pending_continuations;
  return pending_continuations > 0 ? 1 : 0;
}

}  // extern "C"
