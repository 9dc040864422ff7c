// The C entries of Rateshift over the cutter. Nothing throws across them;
// every failure is a result code plus a message through the host's err_printf.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "cutter.h"
#include "host_heap.h"
#include "rateshift_api.h"
#include "video_defaults.h"

namespace {

constexpr uint32_t kMagic = 0x52534654;  // "RSFT"

}  // namespace

struct RsInstance {
  uint32_t magic = kMagic;
  std::atomic<bool> refused{false};
  kiv::rateshift::HostHeap heap;  // the instance's working memory comes from here
  res_printf_t err = nullptr;
  kiv::rateshift::Cutter cutter;
  RsInstance(ResourceCallback cb, const kiv::rateshift::HostHeap& h, const VideoEncoderSettings& s)
      : heap{h.malloc_fn, h.free_fn, &refused}, cutter(cb, s) {
    if (cb) err = reinterpret_cast<res_printf_t>(cb("err_printf"));
  }
};

namespace {

RsInstance* Valid(RsInstance* rs) { return rs && rs->magic == kMagic ? rs : nullptr; }

// Runs an entry's work with the instance's memory from the host; a refused
// allocation ends it with on_throw (also one caught on the way).
template <typename F>
auto Guard(RsInstance* rs, int32_t on_throw, F f) -> decltype(f()) {
  kiv::rateshift::HostHeapScope scope(&rs->heap);
  rs->refused = false;
  try {
    auto result = f();
    if (!rs->refused) return result;
  } catch (...) {
  }
  kiv::rateshift::HostHeapScope host_code(nullptr);
  if (rs->err) rs->err("Rateshift: out of memory.");
  return on_throw;
}

}  // namespace

extern "C" {

void rateshift_defaults(VideoEncoderSettings* s, int32_t mpeg_type, int32_t video_mode) {
  if (s) kiv::video::FillDefaults(*s, mpeg_type, video_mode);
}

int32_t rateshift_complete(VideoEncoderSettings* s, int32_t, int32_t mask, int32_t) {
  if (!s) return RS_ERR_ARGUMENT;
  // The caller copies the source's values into the block: size, rates, GOP
  // shape; what follows from them is filled in here.
  if (mask & 1) {
    s->encoded_width = s->source_width;
    s->encoded_height = s->source_height;
  }
  if (mask & 2) {
    // VBV size copied into word 84 by the cutter.
    int32_t vbv;
    std::memcpy(&vbv, reinterpret_cast<const uint8_t*>(s) + 84, sizeof vbv);
    if (vbv > 0) s->vbv_buffer_size = vbv;
  }
  if (mask & 4) {
    if (s->rate_mode != 1) {
      s->max_bit_rate = s->bit_rate;
      s->avg_bit_rate = s->bit_rate;
    }
  }
  if (mask & 8) s->closed_gop_interval = 1;
  if (mask & 16) s->repeat_sequence_header = 1;
  return RS_OK;
}

RsInstance* rateshift_create(ResourceCallback cb, const VideoEncoderSettings* s, int32_t, int32_t, int32_t, int32_t) {
  res_printf_t err = cb ? reinterpret_cast<res_printf_t>(cb("err_printf")) : nullptr;
  if (!s) {
    if (err) err("Rateshift: no settings given.");
    return nullptr;
  }
  res_malloc_t malloc_fn = cb ? reinterpret_cast<res_malloc_t>(cb("malloc")) : nullptr;
  res_free_t free_fn = cb ? reinterpret_cast<res_free_t>(cb("free")) : nullptr;
  if (!malloc_fn || !free_fn) {  // a host without an allocator: the runtime's own
    malloc_fn = &std::malloc;
    free_fn = &std::free;
  }
  try {
    kiv::rateshift::PrepareSharedTables();
    kiv::rateshift::HostHeapScope::HandScopesToHelpers();
  } catch (...) {
    if (err) err("Rateshift: out of memory creating the instance.");
    return nullptr;
  }
  const kiv::rateshift::HostHeap heap{malloc_fn, free_fn};
  void* block = malloc_fn(sizeof(RsInstance));
  if (!block) {
    if (err) err("Rateshift: out of memory creating the instance.");
    return nullptr;
  }
  kiv::rateshift::HostHeapScope scope(&heap);
  try {
    return new (block) RsInstance(cb, heap, *s);
  } catch (...) {
    free_fn(block);
    kiv::rateshift::HostHeapScope host_code(nullptr);
    if (err) err("Rateshift: out of memory creating the instance.");
    return nullptr;
  }
}

int32_t rateshift_output_attach(RsInstance* inst, bufstream_t* bs, int32_t, int32_t) {
  RsInstance* rs = Valid(inst);
  if (!rs || !bs) return RS_ERR_ARGUMENT;
  kiv::rateshift::HostHeapScope scope(&rs->heap);
  rs->cutter.AttachOutput(bs);
  return RS_OK;
}

uint32_t srWrapperInputAttach(RsInstance* inst, const ParsewellBlock* source) {
  RsInstance* rs = Valid(inst);
  if (!rs || !source) return RS_INPUT_NOT_READY;
  return Guard(rs, static_cast<int32_t>(RS_INPUT_FAILED) + RS_ERR_MEMORY,
               [&] { return rs->cutter.AttachFile(source->path, source->video_stream_id); });
}

int32_t srWrapperVideoPut(RsInstance* inst, int32_t frame, int32_t, int32_t) {
  RsInstance* rs = Valid(inst);
  if (!rs) return RS_ERR_ARGUMENT;
  return Guard(rs, RS_ERR_MEMORY, [&] { return rs->cutter.Put(frame); });
}

int32_t rateshift_finish(RsInstance* inst, int32_t abort) {
  RsInstance* rs = Valid(inst);
  if (!rs) return RS_ERR_ARGUMENT;
  return Guard(rs, RS_ERR_MEMORY, [&] { return rs->cutter.Finish(abort != 0); });
}

int32_t rateshift_output_detach(RsInstance* inst) {
  RsInstance* rs = Valid(inst);
  if (!rs) return RS_ERR_ARGUMENT;
  kiv::rateshift::HostHeapScope scope(&rs->heap);
  rs->cutter.DetachOutput();
  return RS_OK;
}

void rateshift_free(RsInstance* inst) {
  RsInstance* rs = Valid(inst);
  if (!rs) return;
  std::atomic<bool> refused{false};
  const kiv::rateshift::HostHeap heap{rs->heap.malloc_fn, rs->heap.free_fn, &refused};
  {
    kiv::rateshift::HostHeapScope scope(&heap);
    rs->magic = 0;
    rs->~RsInstance();
  }
  heap.free_fn(rs);
}

}  // extern "C"
