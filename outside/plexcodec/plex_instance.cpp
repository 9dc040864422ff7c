/*
 * Connects the multiplexer core to its input and output buffers and does its work inside the
 * producers' own calls. AddStream replaces an input's aux_info with InputAux, which finds the
 * instance in a shared table and passes the call to OnInputAux. That moves waiting bytes from all
 * inputs into the core and pumps it, and the core hands its results back through WritePack, Aux
 * and NextFile. Until Start has set the output, records are passed on but no bytes are moved.
 * Finish takes what is left and then unhooks the inputs.
 */
#include "plex_instance.h"

#include "mux/mux_records.h"

#include <string.h>

#include <mutex>

namespace kiv::plexcodec {

namespace {

// Inputs whose aux_info entry points at InputAux, and the instance behind
// each. Entries run on the producer's thread; the table itself is shared by
// all instances.
struct Hook {
  bufstream_t* bs;
  PlexInstance* inst;
  // An index into inputs_, not a pointer, because adding a stream may move the vector's elements.
  size_t input;
};
std::mutex g_hooks_lock;
std::vector<Hook> g_hooks;

// The lock covers the lookup only. OnInputAux calls outside entries, and if one of them added or
// finished a stream on this thread, a lock still held would deadlock.
int32_t InputAux(bufstream_t* bs, uint32_t position, uint32_t id, void* info, uint32_t size) {
  PlexInstance* inst = nullptr;
  size_t input = 0;
  {
    std::lock_guard<std::mutex> lock(g_hooks_lock);
    for (const Hook& h : g_hooks)
      if (h.bs == bs) {
        inst = h.inst;
        input = h.input;
      }
  }
  return inst ? inst->OnInputAux(input, position, id, info, size) : 0;
}

mux::MuxKind KindOf(int32_t type) {
  switch (type) {
    case PLEX_TYPE_MPEG1: return mux::MuxKind::kMpeg1;
    case PLEX_TYPE_VCD: return mux::MuxKind::kVcd;
    case PLEX_TYPE_SVCD: return mux::MuxKind::kSvcd;
    case PLEX_TYPE_DVD: return mux::MuxKind::kDvd;
    default: return mux::MuxKind::kMpeg2;
  }
}

}  // namespace

PlexInstance::PlexInstance(ResourceCallback cb, const PlexSettings& s) : cb_(cb) {
  mux::MuxConfig cfg;
  cfg.kind = KindOf(s.mpeg_type);
  cfg.last_item = s.last_item != 0;
  cfg.pulldown = s.pulldown;
  mux_ = std::make_unique<mux::Multiplexer>(cfg, this);
}

PlexInstance::~PlexInstance() { Unhook(); }

// Always returns -1, so that callers can report and fail in one statement. Without a callback or
// an err_printf entry the message is dropped.
int32_t PlexInstance::Error(const char* what) {
  res_printf_t err = cb_ ? reinterpret_cast<res_printf_t>(cb_("err_printf")) : nullptr;
  if (err) err("Plexcodec: %s", what);
  return -1;
}

int32_t PlexInstance::Start(const void* options, bufstream_t* out) {
  (void)options;  // the streams announce themselves through #15
  if (!out || out_) return Error("no output stream");
  // aux_info and next_file may be absent; they are tested where they are used.
  if (!out->block_size || !out->get_write_ptr || !out->commit || !out->write_bytes)
    return Error("the output stream cannot be written");
  out_ = out;
  return 0;
}

int32_t PlexInstance::AddStream(const void* stream_settings, bufstream_t* in) {
  if (!stream_settings || !in) return Error("no input stream");
  if (!in->space_left || !in->write_bytes) return Error("the input stream cannot be read");
  uint32_t type;
  // Copied with memcpy because offset 14 is not aligned for a 32-bit read.
  memcpy(&type, static_cast<const uint8_t*>(stream_settings) + 14, 4);
  const uint8_t id = static_cast<const uint8_t*>(stream_settings)[0];
  mux::StreamKind kind;
  switch (type) {
    case PLEX_STREAM_VIDEO: kind = mux::StreamKind::kVideo; break;
    // A still stream is the item's video unless there is one already.
    case PLEX_STREAM_STILL: kind = has_video_ ? mux::StreamKind::kStill : mux::StreamKind::kVideo; break;
    case PLEX_STREAM_AUDIO: kind = mux::StreamKind::kAudio; break;
    case PLEX_STREAM_SUBPICTURE: kind = mux::StreamKind::kSubpicture; break;
    default: return Error("unknown stream type");
  }
  const int stream = mux_->AddStream(kind, kind == mux::StreamKind::kAudio || kind == mux::StreamKind::kSubpicture ? 0 : id);
  if (stream < 0) return Error("too many streams, or a stream id used twice");
  // Set only once the core has accepted the stream, so a refused video does not turn a later still
  // stream into kStill.
  if (kind == mux::StreamKind::kVideo) has_video_ = true;
  {
    // The table and inputs_ are both filled before aux_info is switched, so the first call through
    // InputAux finds its instance and the original entry.
    std::lock_guard<std::mutex> lock(g_hooks_lock);
    g_hooks.push_back({in, this, inputs_.size()});
  }
  inputs_.push_back({in, in->aux_info, stream});
  in->aux_info = InputAux;
  return 0;
}

void PlexInstance::Unhook() {
  std::lock_guard<std::mutex> lock(g_hooks_lock);
  // An entry that someone else has replaced since is left alone. Clearing inputs_ at the end makes
  // a second call harmless, as when the destructor runs after Finish.
  for (Input& in : inputs_)
    if (in.bs && in.bs->aux_info == InputAux) in.bs->aux_info = in.original;
  for (size_t i = 0; i < g_hooks.size();)
    if (g_hooks[i].inst == this) g_hooks.erase(g_hooks.begin() + long(i));
    else ++i;
  inputs_.clear();
}

// On an input, space_left tells how many bytes wait and write_bytes copies them out: 10000 bytes
// go as 4096, 4096 and 1808. False means the core refused data; an input that gives nothing just
// ends its turn.
bool PlexInstance::Drain() {
  uint8_t tmp[4096];
  for (Input& in : inputs_) {
    bufstream_t* bs = in.bs;
    for (;;) {
      uint32_t n = bs->space_left(bs);
      if (n == 0) break;
      if (n > sizeof(tmp)) n = sizeof(tmp);
      const uint32_t got = bs->write_bytes(bs, tmp, n);
      if (got == 0) break;
      if (!mux_->Push(in.stream, tmp, got)) return false;
    }
  }
  return true;
}

int32_t PlexInstance::OnInputAux(size_t input, uint32_t position, uint32_t id, void* info, uint32_t size) {
  if (input >= inputs_.size()) return 0;
  // A copy, so that the original entry is still at hand for the last line even if inputs_ changes
  // during the pump.
  Input in = inputs_[input];
  // The record after a picture unit describes the bytes just before it:
  // they reach the multiplexer first.
  if (id == kiv::mux::kAuxPictureUnit && !in_pump_ && !finished_ && out_ && !mux_->failed() && !Drain())
    Error(mux_->error().c_str());
  mux_->Aux(in.stream, position, id, info, size);
  if (!in_pump_ && !finished_ && out_ && !mux_->failed()) {
    // Output entries called while pumping may lead back here; the flag lets such a nested call
    // pass on its record without starting a second pump.
    in_pump_ = true;
    if (!Drain() || !mux_->Pump()) Error(mux_->error().c_str());
    in_pump_ = false;
  }
  return in.original ? in.original(in.bs, position, id, info, size) : 0;
}

int32_t PlexInstance::Finish(bool abort) {
  if (finished_) return mux_->failed() ? -1 : 0;
  // Set first, so that records arriving during the last drain no longer start a pump. Unhook has
  // to wait until after Drain, since it empties inputs_.
  finished_ = true;
  int32_t r = 0;
  if (!abort && out_) {
    if (!Drain() || !mux_->Finish()) r = Error(mux_->error().c_str());
  }
  Unhook();
  return abort ? 0 : r;
}

bool PlexInstance::WritePack(const uint8_t* data, size_t size) {
  if (!out_) return false;
  // With blocks of 2048 bytes, a 2048-byte pack is copied straight into the buffer, while one of
  // 2324 goes through write_bytes, where a partial write counts as failure.
  if (size <= out_->block_size(out_)) {
    uint8_t* p = out_->get_write_ptr(out_, uint32_t(size));
    if (!p) return false;
    memcpy(p, data, size);
    out_->commit(out_, uint32_t(size));
    return true;
  }
  return out_->write_bytes(out_, data, uint32_t(size)) == size;
}

void PlexInstance::Aux(uint32_t offset, uint32_t id, const void* info, uint32_t size) {
  if (out_ && out_->aux_info) out_->aux_info(out_, offset, id, const_cast<void*>(info), size);
}

bool PlexInstance::NextFile() {
  if (!out_) return false;
  // A result of 0 means success on both routes; an output with neither entry cannot change files.
  if (out_->next_file) return out_->next_file(out_) == 0;
  return out_->aux_info && out_->aux_info(out_, 0, AUX_NEXT_FILE, nullptr, 0) == 0;
}

}  // namespace kiv::plexcodec
