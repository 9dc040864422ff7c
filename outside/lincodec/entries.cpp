// The library's exported entries (see include/lincodec_api.h). Nothing
// throws across them.
#include <new>
#include <string.h>

#include <vector>

#include "lincodec_api.h"
#include "lpcm_packer.h"

namespace {

// State between lin_create and lin_free. `out` is null until lin_start and is not owned. `ready`
// carries whole frames from the packer to Deliver, and `failed` or `finished` makes lin_put refuse
// further data.
struct Instance {
  ResourceCallback cb = nullptr;
  kiv::lincodec::LpcmPacker packer;
  uint32_t rate = 0, channels = 0;
  bufstream_t* out = nullptr;
  uint64_t frames = 0;
  std::vector<uint8_t> ready;
  bool failed = false, finished = false;
};

// Reports a failure; a failed write (`fatal`) also ends the instance's output.
int32_t Error(Instance* in, const char* fmt, int value, bool fatal = false) {
  // The printer is asked for by name at each error. Without an instance or callback nothing is
  // printed, but the result is still -1.
  res_printf_t err = in && in->cb ? reinterpret_cast<res_printf_t>(in->cb("err_printf")) : nullptr;
  if (err) err(fmt, value);
  if (in && fatal) in->failed = true;
  return -1;
}

// Writes the frames collected in `ready`, each followed by its time stamp.
int32_t Deliver(Instance* in) {
  const uint32_t fb = in->packer.frame_bytes();
  for (size_t off = 0; off + fb <= in->ready.size(); off += fb) {
    if (in->out->write_bytes(in->out, in->ready.data() + off, fb) != fb)
      return Error(in, "Unable to write %d bytes to the lpcm bufstream", int(fb), true);
    // Layout of the stamp: frame size at byte 0, zeros at 4 to 7, the 27 MHz time at 8.
    uint8_t stamp[16] = {};
    memcpy(stamp, &fb, 4);
    const int64_t t = in->packer.FrameTime(in->frames);
    memcpy(stamp + 8, &t, 8);
    in->out->aux_info(in->out, 0, AUX_TIMESTAMP, stamp, sizeof(stamp));
    // Counted over the whole instance, so times run on across lin_put calls: frame 0 is at 0,
    // frame 1 at 45000.
    ++in->frames;
  }
  in->ready.clear();
  return 0;
}

}  // namespace

extern "C" {

void lin_free(void* inst) { delete static_cast<Instance*>(inst); }

void lin_defaults(LinSettings* s, int32_t type) {
  if (!s) return;
  memset(s, 0, sizeof(*s));
  s->channels_minus_1 = 1;
  s->mpeg_type = type;
  s->bits = 16;
}

void* lin_create(ResourceCallback cb, const LinSettings* s, int32_t flag, int32_t, int32_t rate) {
  if (!s) return nullptr;
  Instance* in = new (std::nothrow) Instance;
  if (!in) return nullptr;
  in->cb = cb;
  const int32_t channels = s->channels_minus_1 + 1;
  // The channel range is tested before the cast to unsigned. A negative rate turns into a huge one
  // and is refused by Init.
  if (s->bits != 16 || channels < 1 || channels > 8 ||
      !in->packer.Init(uint32_t(rate), uint32_t(channels), flag != 0)) {
    Error(in, "Lincodec: %d Hz is not a DVD linear PCM rate for these channels (48000 or 96000 Hz, 16 bits)", rate);
    delete in;
    return nullptr;
  }
  in->rate = uint32_t(rate);
  in->channels = uint32_t(channels);
  return in;
}

int32_t lin_start(void* inst, bufstream_t* out) {
  Instance* in = static_cast<Instance*>(inst);
  if (!in) return -1;
  if (!out) return Error(in, "Lincodec: no output stream", 0);
  in->out = out;
  uint32_t format[3] = {in->rate, in->channels, 16};
  out->aux_info(out, 0, LIN_AUX_FORMAT, format, sizeof(format));
  return 0;
}

int32_t lin_put(void* inst, const void* pcm, int32_t bytes) {
  Instance* in = static_cast<Instance*>(inst);
  // Needs lin_start first. Zero bytes are accepted, even with a null pointer.
  if (!in || !in->out || in->failed || in->finished || bytes < 0 || (bytes > 0 && !pcm)) return -1;
  try {
    in->packer.Put(static_cast<const uint8_t*>(pcm), size_t(bytes), &in->ready);
    return Deliver(in);
  } catch (const std::bad_alloc&) {
    return Error(in, "Lincodec: out of memory for %d bytes", bytes);
  }
}

int32_t lin_finish(void* inst, int32_t abort) {
  Instance* in = static_cast<Instance*>(inst);
  if (!in) return -1;
  if (in->finished) return 0;
  // Set before any output, so a second call returns 0 and cannot flush twice. An abort drops the
  // partly filled frame.
  in->finished = true;
  if (abort || !in->out || in->failed) return 0;
  try {
    in->packer.Flush(&in->ready);
    return Deliver(in);
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

}  // extern "C"
