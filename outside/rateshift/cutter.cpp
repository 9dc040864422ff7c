#include "cutter.h"

#include <algorithm>
#include <optional>

#include "host_heap.h"
#include "mpeg_tables.h"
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
  HostHeapScope host_code(nullptr);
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
  // The source's average rate, for a variable-rate source.
  double bits = 0, seconds = 0;
  for (const IndexedFrame& f : index_.frames()) {
    bits += 8.0 * f.size;
    seconds += DecodeInterval(f, index_.info());
  }
  const IndexedFrame& f0 = index_.frames().front();
  const bool constant = f0.vbv_delay != 0xffff;
  std::vector<std::string> problems;
  if (!ReencodeConfig(settings_, index_.info(), static_cast<int>(first.frame_count), anchor, !constant,
                      seconds > 0 ? bits / seconds : 0, &config_, &problems)) {
    for (const std::string& p : problems) Error(p);
    return RS_INPUT_SETTINGS;
  }
  // The source's own decoder buffer before each frame: from the first
  // picture's vbv_delay, or full for a variable-rate stream.
  const double rate = config_.header_bit_rate, size = config_.vbv_buffer_size * 16384.0;
  vbv_.Init(rate, size, constant);
  VbvModel source_model;
  source_model.Init(rate, size, constant);
  source_model.Start(constant ? f0.vbv_delay * rate / 90000.0 + 8.0 * static_cast<double>(f0.picture - f0.start) : size);
  const size_t n = index_.frames().size();
  source_vbv_.resize(n);
  source_margin_.resize(n);
  for (size_t k = 0; k < n; ++k) {
    source_vbv_[k] = static_cast<float>(source_model.fullness());
    source_margin_[k] = static_cast<float>(source_model.fullness() - 8.0 * index_.frames()[k].size);
    source_model.Remove(8.0 * index_.frames()[k].size, DecodeInterval(index_.frames()[k], index_.info()));
  }
  for (size_t k = n - 1; k-- > 0;) source_margin_[k] = std::min(source_margin_[k], source_margin_[k + 1]);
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

void Cutter::StartVbv(double bits) {
  if (!vbv_.started()) vbv_.Start(std::min(bits, vbv_.size()));
}

void Cutter::PushFrame(std::vector<uint8_t> unit, const IndexedFrame& timing, size_t stuffing) {
  StartVbv(vbv_.size());
  vbv_.Drop(8.0 * static_cast<double>(stuffing));
  const size_t before = BytesBeforePicture(unit);
  const uint16_t delay = vbv_.constant() ? vbv_.DelayOfNext(8.0 * static_cast<double>(before)) : 0xffff;
  SetVbvDelays(unit, delay);
  if (vbv_.constant()) {
    const double frame_rate = mpeg::FrameRateOfCode(index_.info().frame_rate_code);
    SetSecondFieldDelay(unit, delay, vbv_.rate(), frame_rate > 0 ? 0.5 / frame_rate : 0.02);
  }
  vbv_.Remove(8.0 * static_cast<double>(unit.size()), DecodeInterval(timing, index_.info()));
  if (stuffing) unit.insert(unit.begin(), stuffing, 0);
  out_.Push(std::move(unit), true);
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
    // In a run they continue its GOP (whose plan already aimed at what the
    // copy needs): an I picture of their own would take the buffer the copy
    // wants.
    r = EncodeDecoded(g, [&](uint32_t i) { return i < leading; }, CopyNeed(g), run_ == nullptr);
    if (r != RS_OK) return r;
  }
  int r = EndRun();
  if (r != RS_OK) return r;
  if (!Load(g)) {
    Error("the source could not be read back.");
    return RS_ERR_READ;
  }
  // The frames as they will be written, and from which of them on they are
  // the source's own, in the source's order (after the last leading B
  // picture left out).
  struct Piece {
    std::vector<uint8_t> unit;
    uint32_t frame;
  };
  std::vector<Piece> pieces;
  size_t same_from = 0;
  const uint64_t base = index_.frames()[gop.first_frame].start;
  bool first = true;
  // The matrices in force in the output before each piece: a picture that
  // would meet others than it met in the source (its sequence header or a
  // quant matrix extension before it left out) loads its own.
  std::optional<MatrixPair> matrices = out_matrices_;
  for (uint32_t k = gop.first_frame; k < gop.first_frame + gop.frame_count; ++k) {
    const IndexedFrame& f = index_.frames()[k];
    if (f.display < gop.first_display + leading) {
      same_from = pieces.size();
      continue;
    }
    std::vector<uint8_t> unit;
    uint64_t from = f.start;
    if (first) {
      std::vector<size_t> codes;
      const size_t head_from = static_cast<size_t>(f.start - base), head_to = static_cast<size_t>(f.picture - base);
      bool had_sequence = false;
      for (size_t i = head_from; i + 3 < head_to; ++i)
        if (held_[i] == 0 && held_[i + 1] == 0 && held_[i + 2] == 1) {
          codes.push_back(i);
          had_sequence |= held_[i + 3] == 0xb3;
        }
      codes.push_back(head_to);
      // The source's sequence header where it had one, at the start and
      // after a join (its matrices may differ from a re-encoded run
      // before), and a GOP header with the output's time code.
      const bool continues = last_copied_ >= 0 && last_copied_ + 1 == g;
      if (had_sequence || !continues) {
        unit = index_.sequences()[gop.sequence];
        MatrixPair own;
        matrices.reset();
        if (ReadSequenceMatrices(unit.data() + 4, unit.size() - 4, &own)) matrices = own;
      }
      const bool closed = gop.closed || !gop.leading_b || leading > 0;
      std::vector<uint8_t> gh = MakeGopHeader(out_frames_, index_.info().frame_rate_code, closed, false);
      unit.insert(unit.end(), gh.begin(), gh.end());
      // User data among the frame's own headers (captions after the GOP
      // header) stays with it; the headers themselves were just rewritten.
      for (size_t c = 0; c + 1 < codes.size(); ++c)
        if (held_[codes[c] + 3] == 0xb2)
          unit.insert(unit.end(), held_.begin() + static_cast<ptrdiff_t>(codes[c]),
                      held_.begin() + static_cast<ptrdiff_t>(codes[c + 1]));
      from = f.picture;
      first = false;
    }
    unit.insert(unit.end(), held_.begin() + static_cast<ptrdiff_t>(from - base),
                held_.begin() + static_cast<ptrdiff_t>(f.start + f.size - base));
    if (leading > 0) LowerTemporalReferences(unit, leading);
    if (!matrices || !(*matrices == index_.Matrices(f.matrices_in))) LoadPictureMatrices(unit, index_.Matrices(f.matrices));
    matrices = index_.Matrices(f.matrices_out);
    pieces.push_back(Piece{std::move(unit), k});
  }
  if (pieces.empty()) return RS_OK;
  same_from = std::min(same_from, pieces.size() - 1);  // a damaged GOP may code its leading pictures last
  // Behind the copied frames the output's buffer holds what the source's
  // did, less what it lacks now: the copy is made when the source never
  // comes closer to empty than that for the rest of the stream. The few
  // bytes the rewritten headers may add are not asked for (a stream copied
  // whole would otherwise never be copied again), but a constant-rate
  // stream is stuffed down only to what they leave.
  const uint32_t from_frame = pieces[same_from].frame;
  const double need = std::min<double>(SourceVbv(from_frame), vbv_.size());
  double headers = 0;
  if (same_from == 0) {
    const IndexedFrame& f = index_.frames()[pieces[0].frame];
    headers = 8.0 * (static_cast<double>(BytesBeforePicture(pieces[0].unit)) - static_cast<double>(f.picture - f.start));
  }
  StartVbv(need);
  VbvModel sim = vbv_;
  bool fits = true;
  for (size_t i = 0; i < same_from; ++i)
    fits &= sim.Remove(8.0 * static_cast<double>(pieces[i].unit.size()),
                       DecodeInterval(index_.frames()[pieces[i].frame], index_.info()));
  fits = fits && need - sim.fullness() <= std::max<double>(source_margin_[from_frame], 0.0) + 0.5;
  if (!fits) {
    ++stats_.copies_refused;
    if (!reencode_leading) {
      r = Decode(g);
      if (r != RS_OK) return r;
    }
    return EncodeDecoded(g, [&](uint32_t i) { return i >= leading; }, NextGopVbv(g));
  }
  // A constant-rate stream is stuffed down to the source's content, so the
  // copied pictures keep the delays they were coded with. A damaged header
  // (a rate far above what its buffer can take) fills the model past the
  // buffer's size: no more than one buffer is ever stuffed.
  size_t stuffing = 0;
  if (vbv_.constant()) {
    const double surplus =
        std::min({sim.fullness() - need - std::max(headers, 0.0), sim.after_last(), vbv_.size()});
    stuffing = surplus > 8 ? static_cast<size_t>(surplus / 8) : 0;
  }
  for (size_t i = 0; i < pieces.size(); ++i)
    PushFrame(std::move(pieces[i].unit), index_.frames()[pieces[i].frame], i == same_from ? stuffing : 0);
  const uint32_t copied = gop.frame_count - leading;
  out_frames_ += copied;
  last_copied_ = g;
  out_matrices_ = matrices;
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
  // The sequence header before the GOP loads the matrices in force where it
  // starts (a quant matrix extension before it may have changed them).
  auto context = [&](uint32_t from) {
    const IndexedGop& c = index_.gops()[from];
    const std::vector<uint8_t> s =
        SequenceLoading(seqs[c.sequence], index_.Matrices(index_.frames()[c.first_frame].matrices_in));
    decoder_.FeedContext(s.data(), s.size());
  };
  if (wants_previous && prev_gop_ == g - 1) {
    context(g - 1);
    decoder_.FeedContext(prev_.data(), prev_.size());
  } else {
    context(g);
  }
  const uint64_t base = index_.frames()[gop.first_frame].start;
  for (uint32_t k = gop.first_frame; k < gop.first_frame + gop.frame_count; ++k) {
    const IndexedFrame& f = index_.frames()[k];
    decoder_.FeedFrame(held_.data() + (f.start - base), f.size, f.display);
  }
  decoder_.End();
  return RS_OK;
}

double Cutter::CopyNeed(uint32_t g) const {
  const IndexedGop& gop = index_.gops()[g];
  const IndexedFrame& i_frame = index_.frames()[gop.first_frame];
  if (gop.leading_b && !gop.closed) {
    // After a join the I picture is copied behind the re-encoded leading B
    // pictures; the frames after it are the source's own, which need what
    // the source's buffer held before them.
    for (uint32_t k = gop.first_frame + 1; k < gop.first_frame + gop.frame_count; ++k)
      if (index_.frames()[k].display > i_frame.display)
        return SourceVbv(k) + 8.0 * i_frame.size - vbv_.rate() * DecodeInterval(i_frame, index_.info());
  }
  return SourceVbv(gop.first_frame);
}

double Cutter::NextGopVbv(uint32_t g) const {
  // Re-encoded leading B pictures of the next GOP take about what the
  // source's took: the copy then needs what the source held before it.
  return g + 1 < index_.gops().size() ? SourceVbv(index_.gops()[g + 1].first_frame) : -1;
}

template <typename Keep>
int Cutter::EncodeDecoded(uint32_t g, Keep keep, double vbv_after, bool new_gop) {
  const IndexedGop& gop = index_.gops()[g];
  // The GOP is quantised with the matrices its first kept frame was decoded
  // with; other matrices than the run's end it.
  uint16_t matrices = 0;
  for (uint32_t i = 0; i < gop.frame_count; ++i)
    if (keep(i)) {
      matrices = index_.frames()[index_.FrameAtDisplay(gop.first_display + i)].matrices;
      break;
    }
  if (run_ && !(index_.Matrices(run_matrices_) == index_.Matrices(matrices))) {
    int r = EndRun();
    if (r != RS_OK) return r;
  }
  if (!run_) {
    new_gop = true;
    video::EncoderConfig cfg = config_;
    UseMatrices(index_.Matrices(matrices), &cfg);
    StartVbv(vbv_.constant() ? SourceVbv(gop.first_frame) : vbv_.size());
    cfg.vbv_start_bits = vbv_.fullness();
    run_ = std::make_unique<ReencodeRun>(cfg);
    run_matrices_ = matrices;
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
  // One GOP of the run for the kept frames, leaving the buffer a copy of
  // the next source frame would need (with a margin for the rate control's
  // misses).
  int count = 0;
  for (uint32_t i = 0; i < gop.frame_count; ++i) count += keep(i) ? 1 : 0;
  double after = -1;
  if (vbv_after >= 0) {
    const double per_picture = config_.bit_rate / (config_.frame_rate > 0 ? config_.frame_rate : 25);
    after = std::min(vbv_.size(), vbv_after + 0.25 * per_picture);
  }
  // The encoder's own model leaves out the headers; the output's has them.
  if (new_gop) run_->PlanGop(count, after, vbv_.fullness());
  bool gop_start = new_gop;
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
    if (run_->Put(*f, gop_start) != VID_OK) {
      Error(run_->LastError());
      return RS_ERR_ENCODE;
    }
    gop_start = false;
    run_sources_.push_back(gop.first_display + i);
    ++out_frames_;
    ++stats_.reencoded_frames;
  }
  last_copied_ = -1;
  out_matrices_.reset();
  return DrainRun();
}

int Cutter::Reencode(uint32_t g) {
  int r = Decode(g);
  if (r != RS_OK) return r;
  return EncodeDecoded(g, [&](uint32_t i) { return static_cast<bool>(kept_[i]); }, NextGopVbv(g));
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
    IndexedFrame timing;
    if (tr >= 0 && k < run_sources_.size()) {
      const IndexedFrame& f = index_.frames()[index_.FrameAtDisplay(run_sources_[k])];
      const bool progressive = f.progressive_frame;
      if (info.mpeg2) SetFieldFlags(u, f.top_field_first, f.repeat_first_field && progressive, progressive);
      timing.repeat_first_field = f.repeat_first_field && progressive;
      timing.top_field_first = f.top_field_first;
    }
    ShiftGopTimeCodes(u, run_base_, info.frame_rate_code);
    PushFrame(std::move(u), timing);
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
