#include "decoder.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "macroblock.h"
#include "motion.h"
#include "mpegparse/start_code_search.h"
#include "picture.h"

namespace kiv::videodec {
namespace {

enum : uint8_t {
  kPictureStart = 0x00,
  kSliceFirst = 0x01,
  kSliceLast = 0xAF,
  kUserData = 0xB2,
  kSequenceHeader = 0xB3,
  kSequenceError = 0xB4,
  kExtension = 0xB5,
  kSequenceEnd = 0xB7,
  kGroupStart = 0xB8,
};

// Offset of the next start code prefix (00 00 01) at or after from, or npos.
size_t FindStartCode(const std::vector<uint8_t>& b, size_t from) {
  if (from >= b.size()) return std::string::npos;
  const uint8_t* end = b.data() + b.size();
  const uint8_t* at = mpeg::FindStartCodePrefix(b.data() + from, end);
  return at == end ? std::string::npos : static_cast<size_t>(at - b.data());
}

// Largest picture we accept: beyond main profile at high level.
constexpr int kMaxWidth = 1920, kMaxHeight = 1152;

}  // namespace

VideoDecoder::VideoDecoder() : state_(new State) { SetThreads(0); }

void VideoDecoder::SetThreads(int threads) {
  if (threads <= 0) threads = static_cast<int>(std::thread::hardware_concurrency());
  threads = std::clamp(threads, 1, 16);
  if (threads == threads_) return;
  if (in_picture_) DecodeHeldSlices();
  threads_ = threads;
  workers_.reset();  // started again with the first picture that needs them
}

void VideoDecoder::DecodeHeldSlices() {
  if (held_slices_.empty()) return;
  State& s = *state_;
  // The slices of one row go to one thread, in stream order.
  std::vector<std::vector<size_t>> rows(static_cast<size_t>(s.mb_rows) + 1);
  for (size_t i = 0; i < held_slices_.size(); ++i) {
    const int v = held_slices_[i].vertical_position;
    rows[v >= 1 && v <= s.mb_rows ? v : 0].push_back(i);
  }
  std::vector<uint8_t> failed(held_slices_.size(), 0);
  auto decode_row = [&](int row) {
    for (size_t i : rows[static_cast<size_t>(row)]) {
      const HeldSlice& h = held_slices_[i];
      failed[i] = !DecodeSlice(s, h.vertical_position, held_bytes_.data() + h.offset, h.size);
    }
  };
  workers_->Run(static_cast<int>(rows.size()), decode_row);
  for (uint8_t f : failed)
    if (f) {
      ++stats_.concealed_slices;
      s.damaged = true;
    }
  held_slices_.clear();
  held_bytes_.clear();
}
VideoDecoder::~VideoDecoder() = default;

void VideoDecoder::Feed(const uint8_t* data, size_t size, int64_t pts) {
  if (!data || size == 0) return;
  if (pts >= 0) pts_marks_.emplace_back(buf_.size(), pts);
  buf_.insert(buf_.end(), data, data + size);
  ProcessUnits(false);
}

void VideoDecoder::Flush() {
  ProcessUnits(true);
  EndSequence();
}

void VideoDecoder::EndSequence() {
  if (in_picture_) FinishPicture();
  if (second_field_ && cur_) CompleteFrame();
  if (bwd_) Output(bwd_.get());
  bwd_.reset();
  fwd_.reset();
  waiting_for_i_ = true;
}

void VideoDecoder::Reset() {
  buf_.clear();
  held_slices_.clear();
  held_bytes_.clear();
  pts_marks_.clear();
  in_picture_ = false;
  second_field_ = false;
  cur_.reset();
  fwd_.reset();
  bwd_.reset();
  waiting_for_i_ = true;
  last_ = Last::None;
}

bool VideoDecoder::GetFrame(Frame* out) {
  if (ready_.empty()) return false;
  std::swap(*out, ready_.front());
  if (ready_.front().y.capacity() && spare_frames_.size() < 2) spare_frames_.push_back(std::move(ready_.front()));
  ready_.pop_front();
  return true;
}

std::unique_ptr<VideoDecoder::Picture> VideoDecoder::NewPicture(int mbw, int mbh, bool grey) {
  std::unique_ptr<Picture> p;
  if (!spare_pictures_.empty()) {
    p = std::move(spare_pictures_.back());
    spare_pictures_.pop_back();
    std::vector<uint8_t> storage[3];
    for (int c = 0; c < 3; ++c) storage[c] = std::move(p->storage[c]);
    *p = Picture{};
    for (int c = 0; c < 3; ++c) p->storage[c] = std::move(storage[c]);
  } else {
    p = std::make_unique<Picture>();
  }
  p->Allocate(mbw, mbh, grey);
  return p;
}

void VideoDecoder::Recycle(std::unique_ptr<Picture> p) {
  if (p && spare_pictures_.size() < 2) spare_pictures_.push_back(std::move(p));
}

void VideoDecoder::ProcessUnits(bool final) {
  size_t start = FindStartCode(buf_, 0);
  if (start == std::string::npos) {
    // Keep the last two bytes: a start code may be split across feeds.
    if (buf_.size() > 2) {
      size_t drop = buf_.size() - 2;
      buf_.erase(buf_.begin(), buf_.begin() + static_cast<long>(drop));
      for (auto& m : pts_marks_) m.first = m.first > drop ? m.first - drop : 0;
    }
    return;
  }
  for (;;) {
    size_t next = FindStartCode(buf_, start + 4);
    if (next == std::string::npos) {
      if (!final || start + 4 > buf_.size()) break;
      next = buf_.size();
    }
    if (start + 4 <= buf_.size()) {
      uint8_t code = buf_[start + 3];
      // A picture takes the pts of the bytes it starts in.
      while (!pts_marks_.empty() && pts_marks_.front().first <= start) {
        pending_pts_ = pts_marks_.front().second;
        pts_marks_.pop_front();
      }
      HandleUnit(code, buf_.data() + start + 4, next - start - 4);
    }
    start = next;
    if (start >= buf_.size()) break;
  }
  if (start > 0 && start != std::string::npos) {
    size_t drop = std::min(start, buf_.size());
    buf_.erase(buf_.begin(), buf_.begin() + static_cast<long>(drop));
    for (auto& m : pts_marks_) m.first = m.first > drop ? m.first - drop : 0;
  }
}

void VideoDecoder::HandleUnit(uint8_t code, const uint8_t* data, size_t size) {
  BitReader br(data, size);
  if (code >= kSliceFirst && code <= kSliceLast) {
    if (in_picture_) {
      slices_begun_ = true;
      // MPEG-1 slices may run over several rows: those are decoded in order.
      if (threads_ > 1 && seq_.mpeg2 && !workers_)
        // Each picture waits for its slowest helper: a few threads do best.
        workers_ = std::make_unique<dsp::WorkerPool>(std::min({threads_, 4, std::max(1, state_->mb_rows / 4)}));
      if (workers_ && seq_.mpeg2) {
        held_slices_.push_back(HeldSlice{code, held_bytes_.size(), size});
        held_bytes_.insert(held_bytes_.end(), data, data + size);
      } else if (!DecodeSlice(*state_, code, data, size)) {
        ++stats_.concealed_slices;
        state_->damaged = true;
      }
    }
    return;
  }
  // Any other unit ends the picture whose slices came before it; the
  // extensions and user data between its coding extension and its first
  // slice (a quant matrix extension) still belong to it.
  if (in_picture_ && (slices_begun_ || (code != kExtension && code != kUserData))) FinishPicture();
  switch (code) {
    case kSequenceHeader: {
      SequenceHeader s;
      if (ParseSequenceHeader(br, &s) && s.width <= kMaxWidth && s.height <= kMaxHeight) {
        if (have_seq_ && (s.width != seq_.width || s.height != seq_.height)) {
          // A new picture size: what is held belongs to the old one.
          if (bwd_) Output(bwd_.get());
          fwd_.reset();
          bwd_.reset();
          waiting_for_i_ = true;
        }
        seq_ = s;  // MPEG-1 until a sequence extension follows
        have_seq_ = true;
        last_ = Last::Sequence;
      } else {
        ++stats_.skipped_headers;
        last_ = Last::None;
      }
      break;
    }
    case kExtension: {
      int id = static_cast<int>(br.Read(4));
      bool ok = true;
      if (id == 1 && last_ == Last::Sequence) {
        ok = ParseSequenceExtension(br, &seq_);
      } else if (id == 3) {
        ok = ParseQuantMatrixExtension(br, &seq_);
      } else if (id == 8 && last_ == Last::Picture) {
        ok = ParsePictureCodingExtension(br, &pic_);
        if (ok) StartPicture();
      }
      if (!ok) {
        ++stats_.skipped_headers;
        if (id == 1) have_seq_ = false;
      }
      break;
    }
    case kPictureStart: {
      if (!have_seq_ || !ParsePictureHeader(br, &pic_)) {
        ++stats_.skipped_headers;
        pending_pts_ = -1;
        last_ = Last::None;
        break;
      }
      last_ = Last::Picture;
      // MPEG-1 pictures have no coding extension: they start now. MPEG-2
      // pictures start with their extension.
      if (!seq_.mpeg2) {
        pic_.picture_structure = kFramePicture;
        pic_.progressive_frame = true;
        pic_.frame_pred_frame_dct = true;
        StartPicture();
      }
      break;
    }
    case kSequenceEnd:
      // Shows what the sequence still holds. Not Flush: the units around
      // this one are being processed already.
      EndSequence();
      last_ = Last::None;
      break;
    case kGroupStart:
    case kUserData:
    case kSequenceError:
    default:
      break;
  }
}

void VideoDecoder::StartPicture() {
  const int type = pic_.coding_type;
  const bool field = pic_.picture_structure != kFramePicture;
  // A picture that is not decoded takes no slices. (A second coding
  // extension before the first slice starts the picture again: one skipped
  // then must not leave the first start's state to its slices.)
  if (type == kPictureD && seq_.mpeg2) {
    pending_pts_ = -1;
    in_picture_ = false;
    return;
  }
  const int mbw = (seq_.width + 15) / 16;
  const int mbh = seq_.mpeg2 && !seq_.progressive_sequence ? 2 * ((seq_.height + 31) / 32) : (seq_.height + 15) / 16;

  // The second field of a frame continues the frame store of the first.
  bool continues = field && second_field_ && cur_ && cur_->mb_width == mbw && cur_->mb_height == mbh &&
                   (type == kPictureB) == !cur_is_reference_;
  if (!continues) {
    if (second_field_ && cur_) CompleteFrame();  // a lone first field
    second_field_ = false;
    // References of another size (a sequence that changed its size without
    // an end code) cannot serve this picture: the held one is shown, both
    // are forgotten, and the picture decodes as after a sequence end.
    const auto other_size = [&](const std::unique_ptr<Picture>& r) {
      return r && (r->mb_width != mbw || r->mb_height != mbh);
    };
    if (other_size(bwd_) || other_size(fwd_)) {
      if (bwd_) Output(bwd_.get());
      bwd_.reset();
      fwd_.reset();
      waiting_for_i_ = true;
    }
    if (type == kPictureI) waiting_for_i_ = false;
    // Pictures without the references they need are skipped, and their
    // stamp with them: it is not the next picture's.
    if (waiting_for_i_ || (type == kPictureP && !bwd_) || (type == kPictureB && (!bwd_ || !fwd_))) {
      pending_pts_ = -1;
      in_picture_ = false;
      return;
    }
    // A frame picture writes every macroblock (decoded or concealed); a
    // field may stay alone, the other field's lines then show grey.
    cur_ = NewPicture(mbw, mbh, field);
    cur_->width = seq_.width;
    cur_->height_pixels = seq_.height;
    cur_->coding_type = type;
    cur_->temporal_reference = pic_.temporal_reference;
    cur_->progressive_frame = pic_.progressive_frame;
    cur_->top_field_first = field ? pic_.picture_structure == kTopField : pic_.top_field_first;
    cur_->repeat_first_field = pic_.repeat_first_field;
    cur_->pts = pending_pts_;
    pending_pts_ = -1;
    cur_is_reference_ = type != kPictureB;
    // The newest reference becomes the forward one.
    if (cur_is_reference_) {
      Recycle(std::move(fwd_));
      fwd_ = std::move(bwd_);
    }
  }
  // A stamp on the second field is the frame's stamp plus a field: the
  // frame has its own.
  if (continues) pending_pts_ = -1;
  State& s = *state_;
  s = State{};
  s.seq = &seq_;
  s.pic = &pic_;
  s.cur = cur_.get();
  s.fwd = fwd_.get();
  s.bwd = cur_is_reference_ ? nullptr : bwd_.get();
  s.second_field = continues;
  s.mb_width = mbw;
  s.mb_rows = field ? mbh / 2 : mbh;
  s.mb_done.assign(size_t(s.mb_width) * s.mb_rows, 0);
  in_picture_ = true;
  slices_begun_ = false;
  ++stats_.pictures;
}

void VideoDecoder::CompleteFrame() {
  second_field_ = false;
  if (cur_is_reference_) {
    // The previous reference is shown now; this one when the next arrives.
    if (fwd_) Output(fwd_.get());
    bwd_ = std::move(cur_);
  } else {
    Output(cur_.get(), true);
    Recycle(std::move(cur_));
  }
}

void VideoDecoder::FinishPicture() {
  DecodeHeldSlices();
  in_picture_ = false;
  State& s = *state_;
  ConcealMissing(s);
  if (s.damaged) cur_->damaged = true;
  const bool field = pic_.picture_structure != kFramePicture;
  if (field && !second_field_) {
    second_field_ = true;  // wait for the other field
    return;
  }
  CompleteFrame();
}

void VideoDecoder::Output(Picture* p, bool last_use) {
  if (!p || p->coding_type == 0) return;
  Frame f;
  if (!spare_frames_.empty()) {
    f = std::move(spare_frames_.back());  // its planes' memory
    spare_frames_.pop_back();
  }
  // The picture's own size: a reference shown after the sequence changed its
  // size has the planes of the old one.
  f.width = p->width;
  f.height = p->height_pixels;
  f.stride = p->stride[0];
  std::vector<uint8_t>* planes[3] = {&f.y, &f.cb, &f.cr};
  for (int c = 0; c < 3; ++c) {
    if (last_use) {
      // The frame takes the planes; the store keeps what the frame had
      // (sized again when it is next used).
      std::swap(*planes[c], p->storage[c]);
      p->plane[c] = nullptr;
    } else {
      planes[c]->assign(p->plane[c], p->plane[c] + size_t(p->stride[c]) * p->height[c]);
    }
  }
  f.coding_type = p->coding_type;
  f.temporal_reference = p->temporal_reference;
  f.progressive_frame = p->progressive_frame;
  f.top_field_first = p->top_field_first;
  f.repeat_first_field = p->repeat_first_field;
  f.pts = p->pts;
  f.damaged = p->damaged;
  ready_.push_back(std::move(f));
  p->coding_type = 0;  // shown once
}

}  // namespace kiv::videodec
