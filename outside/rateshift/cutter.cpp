#include "cutter.h"

#include <algorithm>

#include "rateshift_api.h"
#include "vidcodec_api.h"

namespace kiv::rateshift {

GopAction DecideGop(const IndexedGop& gop, uint32_t kept, bool after_copied_previous) {
  if (kept == 0) return GopAction::kSkip;
  if (kept != gop.frame_count || !gop.copyable) return GopAction::kReencode;
  if (gop.leading_b && !gop.closed && !after_copied_previous) return GopAction::kCopyAfterLeading;
  return GopAction::kCopy;
}

Cutter::Cutter(ResourceCallback cb, const VideoEncoderSettings& settings) : settings_(settings) {
  if (cb) err_ = reinterpret_cast<res_printf_t>(cb("err_printf"));
}

Cutter::~Cutter() = default;

void Cutter::Error(const std::string& text) const {
  if (err_) err_("Rateshift: %s", text.c_str());
}

uint32_t Cutter::AttachFile(const char* path, int stream_id) {
  if (!path || !*path) {
    Error("no source file named.");
    return RS_INPUT_NO_FILE;
  }
  auto file = std::make_unique<mpeg::FileSource>();
  if (!file->Open(path)) {
    Error(std::string("cannot open ") + path + ".");
    return RS_INPUT_NO_FILE;
  }
  return AttachSource(std::move(file), stream_id);
}

uint32_t Cutter::AttachSource(std::unique_ptr<mpeg::ByteSource> src, int stream_id) {
  if (attached_) return RS_INPUT_NOT_READY;
  source_ = std::move(src);
  if (!reader_.Open(source_.get(), stream_id)) return RS_INPUT_NO_FILE;
  switch (index_.Build(reader_)) {
    case FrameIndex::kOk: break;
    case FrameIndex::kNoVideo: Error("the source has no MPEG video."); return RS_INPUT_NO_VIDEO;
    case FrameIndex::kUnsupported: Error("the source's profile or chroma format cannot be decoded."); return RS_INPUT_UNSUPPORTED;
    case FrameIndex::kNoStart: Error("the source has no I picture to start from."); return RS_INPUT_NO_START;
  }
  const IndexedGop& first = index_.gops().front();
  int anchor = 1, run = 0;
  for (uint32_t k = first.first_frame; k < first.first_frame + first.frame_count; ++k) {
    run = index_.frames()[k].type == kCodingB ? run + 1 : 0;
    anchor = std::max(anchor, run + 1);
  }
  std::vector<std::string> problems;
  if (!ReencodeConfig(settings_, index_.info(), static_cast<int>(first.frame_count), anchor, &config_, &problems)) {
    for (const std::string& p : problems) Error(p);
    return RS_INPUT_SETTINGS;
  }
  if (!reader_.Rewind()) return RS_INPUT_NO_FILE;
  attached_ = true;
  return 0;
}

int Cutter::Put(int32_t frame) {
  if (!attached_ || finished_ || !out_.stream()) return RS_ERR_STATE;
  if (!out_.Drain()) return RS_ERR_OUTPUT;
  if (frame < 0 || static_cast<uint32_t>(frame) >= index_.display_count() || frame <= last_put_) {
    Error("frame " + std::to_string(frame) + " is out of order or beyond the source.");
    return RS_ERR_ARGUMENT;
  }
  const uint32_t g = index_.frames()[index_.FrameAtDisplay(static_cast<uint32_t>(frame))].gop;
  if (gop_ >= 0 && g != gop_) {
    int r = FinishGop();
    if (r != RS_OK) return r;
  }
  if (g != gop_) {
    gop_ = g;
    kept_.assign(index_.gops()[g].frame_count, false);
  }
  kept_[static_cast<uint32_t>(frame) - index_.gops()[g].first_display] = true;
  last_put_ = frame;
  return out_.Drain() ? RS_OK : RS_ERR_OUTPUT;
}

int Cutter::Finish(bool abort) {
  if (!attached_ || finished_) return RS_ERR_STATE;
  finished_ = true;
  if (abort) {
    run_.reset();
    out_.Clear();
    return RS_OK;
  }
  int r = gop_ >= 0 ? FinishGop() : RS_OK;
  gop_ = -1;
  if (r == RS_OK) r = EndRun();
  if (r != RS_OK) return r;
  if (out_frames_ > 0) out_.Push({0, 0, 1, 0xb7}, false);
  return out_.Drain() ? RS_OK : RS_ERR_OUTPUT;
}

int Cutter::FinishGop() {
  const uint32_t g = static_cast<uint32_t>(gop_);
  const uint32_t kept = static_cast<uint32_t>(std::count(kept_.begin(), kept_.end(), true));
  switch (DecideGop(index_.gops()[g], kept, last_copied_ >= 0 && last_copied_ + 1 == gop_)) {
    case GopAction::kSkip: return RS_OK;
    case GopAction::kCopy: return Copy(g, false);
    case GopAction::kCopyAfterLeading: return Copy(g, true);
    case GopAction::kReencode: return Reencode(g);
  }
  return RS_OK;
}

bool Cutter::Load(uint32_t g) {
  if (held_gop_ == g) return true;
  const IndexedGop& gop = index_.gops()[g];
  const IndexedFrame& first = index_.frames()[gop.first_frame];
  const IndexedFrame& last = index_.frames()[gop.first_frame + gop.frame_count - 1];
  const uint64_t start = first.start, end = last.start + last.size;
  std::swap(prev_, held_);
  prev_gop_ = held_gop_;
  held_gop_ = -1;
  if (reader_.position() > start || !reader_.SkipTo(start)) return false;
  held_.resize(static_cast<size_t>(end - start));
  if (reader_.Read(held_.data(), held_.size()) != held_.size()) return false;
  held_gop_ = g;
  return true;
}

int Cutter::Copy(uint32_t g, bool reencode_leading) {
  const IndexedGop& gop = index_.gops()[g];
  uint32_t leading = 0;
  if (reencode_leading) {
    int r = Decode(g);
    if (r != RS_OK) return r;
    const uint32_t i_display = [&] {
      for (uint32_t k = gop.first_frame; k < gop.first_frame + gop.frame_count; ++k)
        if (index_.frames()[k].type == kCodingI) return index_.frames()[k].display;
      return gop.first_display;
    }();
    leading = i_display - gop.first_display;
    r = EncodeDecoded(g, [&](uint32_t i) { return i < leading; });
    if (r != RS_OK) return r;
  }
  int r = EndRun();
  if (r != RS_OK) return r;
  if (!Load(g)) {
    Error("the source could not be read back.");
    return RS_ERR_READ;
  }
  const uint64_t base = index_.frames()[gop.first_frame].start;
  bool first = true;
  for (uint32_t k = gop.first_frame; k < gop.first_frame + gop.frame_count; ++k) {
    const IndexedFrame& f = index_.frames()[k];
    if (f.display < gop.first_display + leading) continue;
    std::vector<uint8_t> unit;
    uint64_t from = f.start;
    if (first) {
      // The source's sequence header (its matrices may differ from a
      // re-encoded run before) and a GOP header with the output's time code.
      unit = index_.sequences()[gop.sequence];
      const bool closed = gop.closed || !gop.leading_b || leading > 0;
      std::vector<uint8_t> gh = MakeGopHeader(out_frames_, index_.info().frame_rate_code, closed, false);
      unit.insert(unit.end(), gh.begin(), gh.end());
      from = f.picture;
      first = false;
    }
    unit.insert(unit.end(), held_.begin() + static_cast<ptrdiff_t>(from - base),
                held_.begin() + static_cast<ptrdiff_t>(f.start + f.size - base));
    if (leading > 0) LowerTemporalReferences(unit, leading);
    out_.Push(std::move(unit), true);
  }
  const uint32_t copied = gop.frame_count - leading;
  out_frames_ += copied;
  last_copied_ = g;
  ++stats_.copied_gops;
  stats_.copied_frames += copied;
  return RS_OK;
}

int Cutter::Decode(uint32_t g) {
  const IndexedGop& gop = index_.gops()[g];
  const bool wants_previous = g > 0 && gop.leading_b && !gop.closed;
  if ((wants_previous && held_gop_ != g - 1 && held_gop_ != g && !Load(g - 1)) || !Load(g)) {
    Error("the source could not be read back.");
    return RS_ERR_READ;
  }
  decoder_.Begin(gop.first_display, gop.frame_count);
  const auto& seqs = index_.sequences();
  if (wants_previous && prev_gop_ == g - 1) {
    const std::vector<uint8_t>& s = seqs[index_.gops()[g - 1].sequence];
    decoder_.FeedContext(s.data(), s.size());
    decoder_.FeedContext(prev_.data(), prev_.size());
  } else {
    const std::vector<uint8_t>& s = seqs[gop.sequence];
    decoder_.FeedContext(s.data(), s.size());
  }
  const uint64_t base = index_.frames()[gop.first_frame].start;
  for (uint32_t k = gop.first_frame; k < gop.first_frame + gop.frame_count; ++k) {
    const IndexedFrame& f = index_.frames()[k];
    decoder_.FeedFrame(held_.data() + (f.start - base), f.size, f.display);
  }
  decoder_.End();
  return RS_OK;
}

template <typename Keep>
int Cutter::EncodeDecoded(uint32_t g, Keep keep) {
  const IndexedGop& gop = index_.gops()[g];
  if (!run_) {
    run_ = std::make_unique<ReencodeRun>(config_);
    run_base_ = out_frames_;
    run_sources_.clear();
    run_gop_first_ = 0;
    ++stats_.runs;
    if (run_->Start() != VID_OK) {
      Error(run_->LastError());
      run_.reset();
      return RS_ERR_ENCODE;
    }
  }
  PlainFrame grey;
  for (uint32_t i = 0; i < gop.frame_count; ++i) {
    if (!keep(i)) continue;
    const PlainFrame* f = decoder_.Frame(gop.first_display + i);
    if (!f) {  // nothing decodable in the GOP: a grey picture keeps the frame count
      const SequenceInfo& in = index_.info();
      grey.width = in.width & ~1;
      grey.height = in.height & ~1;
      grey.i420.assign(static_cast<size_t>(grey.width) * grey.height * 3 / 2, 128);
      f = &grey;
    }
    if (run_->Put(*f) != VID_OK) {
      Error(run_->LastError());
      return RS_ERR_ENCODE;
    }
    run_sources_.push_back(gop.first_display + i);
    ++out_frames_;
    ++stats_.reencoded_frames;
  }
  last_copied_ = -1;
  return DrainRun();
}

int Cutter::Reencode(uint32_t g) {
  int r = Decode(g);
  if (r != RS_OK) return r;
  return EncodeDecoded(g, [&](uint32_t i) { return static_cast<bool>(kept_[i]); });
}

int Cutter::DrainRun() {
  const SequenceInfo& info = index_.info();
  const int fps = NominalFps(info.frame_rate_code);
  auto& units = run_->units();
  while (!units.empty()) {
    std::vector<uint8_t> u = std::move(units.front());
    units.pop_front();
    ForEachStartCode(u, 0xb8, [&](size_t at) {
      if (at + 8 > u.size()) return;
      const uint8_t* p = u.data() + at + 4;
      uint32_t v = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
      run_gop_first_ = FramesOfTimeCode(v >> 7, fps);
    });
    // The encoder codes one field order for the run; each picture takes the
    // field flags of its own source frame, so the interlace and the fields a
    // film frame is shown for stay as they were.
    const int tr = FirstTemporalReference(u);
    const size_t k = static_cast<size_t>(run_gop_first_) + static_cast<size_t>(tr);
    if (info.mpeg2 && tr >= 0 && k < run_sources_.size()) {
      const IndexedFrame& f = index_.frames()[index_.FrameAtDisplay(run_sources_[k])];
      const bool progressive = f.progressive_frame;
      SetFieldFlags(u, f.top_field_first, f.repeat_first_field && progressive, progressive);
    }
    ShiftGopTimeCodes(u, run_base_, info.frame_rate_code);
    out_.Push(std::move(u), true);
  }
  return RS_OK;
}

int Cutter::EndRun() {
  if (!run_) return RS_OK;
  int r = run_->Finish();
  DrainRun();
  if (r != VID_OK) Error(run_->LastError());
  run_.reset();
  return r == VID_OK ? RS_OK : RS_ERR_ENCODE;
}

}  // namespace kiv::rateshift
