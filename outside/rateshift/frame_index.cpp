#include "frame_index.h"

#include <algorithm>
#include <cstring>

#include "mpegparse/video_headers.h"

namespace kiv::rateshift {

namespace {

constexpr size_t kHeaderCap = 320;  // header bytes kept per start code (sequence matrices, quant extensions)
constexpr int64_t kNone = -1;
// Distinct matrix pairs kept; a stream that changes them on every picture
// has its later pictures marked damaged (re-encoded, never copied).
constexpr size_t kMatrixSetCap = 1024;

bool IsSlice(uint8_t code) { return code >= mpeg::kSliceFirst && code <= mpeg::kSliceLast; }

}  // namespace

// The one-pass scanner: a start-code state machine that completes each unit
// (start code plus the header bytes after it) when the next start code comes.
struct FrameIndex::Scan {
  FrameIndex& ix;
  EsReader& reader;
  explicit Scan(FrameIndex& i, EsReader& r) : ix(i), reader(r) {}

  // All ones, so that no start code can be matched before four real bytes have come in.
  uint32_t shift = 0xffffffff;
  uint64_t pos = 0;  // offset of the next byte
  bool in_unit = false;
  bool collect = false;  // header bytes are gathered (not for slices)
  uint8_t code = 0;
  uint64_t unit_pos = 0;
  uint8_t hdr[kHeaderCap];
  size_t hdr_len = 0;
  bool hdr_overflow = false;

  // Offset of the first sequence, GOP or picture header since the last picture start; the next
  // picture takes it as its start.
  int64_t pending_start = kNone;
  bool have_sequence = false;
  bool seq_building = false;
  std::vector<uint8_t> seq_bytes;
  uint32_t current_sequence = 0;
  bool pending_gop = false, gop_closed = false, gop_broken = false;
  bool have_candidate = false;
  IndexedFrame cand;
  int open_field = 0;     // parity (1, 2) of an unpaired first field, 0 none
  bool gop_has_i = false;
  int64_t held_anchor = kNone;
  uint32_t next_display = 0;
  uint64_t damage_seen = 0;
  MatrixPair matrices = StandardMatrices();  // in force
  bool matrices_lost = false;  // more distinct pairs than kept

  // Searches from the newest pair, as a stream tends to stay with its latest one. When the set is
  // full it returns the last index, which is not the right pair, and sets matrices_lost so that
  // Resolve marks the frame damaged.
  uint16_t Intern(const MatrixPair& m) {
    auto& sets = ix.matrix_sets_;
    for (size_t i = sets.size(); i-- > 0;)
      if (sets[i] == m) return static_cast<uint16_t>(i);
    if (sets.size() >= kMatrixSetCap) {
      matrices_lost = true;
      return static_cast<uint16_t>(sets.size() - 1);
    }
    sets.push_back(m);
    return static_cast<uint16_t>(sets.size() - 1);
  }

  void Byte(uint8_t b) {
    if (collect) {
      if (hdr_len < kHeaderCap) hdr[hdr_len++] = b;
      else hdr_overflow = true;
    }
    shift = (shift << 8) | b;
    ++pos;
    if ((shift & 0xffffff00u) == 0x00000100u) {
      if (in_unit) {
        // The four bytes of the next start code were gathered too: 12 collected bytes mean a
        // header of 8.
        hdr_len = hdr_len >= 4 ? hdr_len - 4 : 0;  // the next start code
        Complete();
      }
      Begin(b, pos - 4);
      // Keeps the code byte out of the next match: after 00 00 01 00, the bytes 00 01 b3 would
      // otherwise read as a start code that begins at that last 00.
      shift = 0xffffffff;
    }
  }

  void Begin(uint8_t c, uint64_t at) {
    code = c;
    unit_pos = at;
    hdr_len = 0;
    hdr_overflow = false;
    in_unit = true;
    collect = !IsSlice(c);
    const bool picture_part = c == mpeg::kExtensionCode || c == mpeg::kUserDataCode;
    // The first code that is no extension or user data, normally the first slice, ends the
    // picture's headers. This must come before cand is overwritten for a new picture below.
    if (have_candidate && !picture_part) Resolve();
    if (seq_building && c != mpeg::kExtensionCode && c != mpeg::kUserDataCode) FinishSequence();
    if (c == mpeg::kSequenceHeaderCode || c == mpeg::kGopCode || c == mpeg::kPictureStartCode) {
      // Only the first header counts: a sequence header at 1000, a GOP header at 1100 and a
      // picture at 1108 give a frame that starts at 1000.
      if (pending_start == kNone) pending_start = static_cast<int64_t>(at);
    }
    if (c == mpeg::kPictureStartCode) {
      cand = IndexedFrame{};
      cand.start = static_cast<uint64_t>(pending_start);
      cand.picture = at;
      cand.damaged = reader.damage() != damage_seen;
      matrices_lost = false;
      cand.matrices_in = Intern(matrices);
      damage_seen = reader.damage();
      pending_start = kNone;
      have_candidate = true;
    } else if (c == mpeg::kSequenceEndCode) {
      // The end code stays outside the last frame, and the held anchor is shown now, since no
      // later anchor of this sequence will release it.
      EndFrameAt(at);
      FlushAnchor();
      pending_start = kNone;
    }
  }

  void Complete() {
    in_unit = false;
    if (IsSlice(code)) return;
    const uint8_t* p = hdr;
    size_t n = hdr_len;
    switch (code) {
      case mpeg::kSequenceHeaderCode: {
        mpeg::SequenceHeader sh;
        if (!mpeg::ParseSequenceHeader(p, n, &sh) || hdr_overflow) {
          if (!ix.frames_.empty()) ix.frames_.back().damaged = true;
          return;
        }
        if (!ReadSequenceMatrices(p, n, &matrices)) matrices = StandardMatrices();
        seq_bytes.assign({0, 0, 1, mpeg::kSequenceHeaderCode});
        seq_bytes.insert(seq_bytes.end(), p, p + n);
        seq_building = true;
        // Only the first valid sequence header describes the stream; later ones are just added to
        // the list of distinct headers.
        if (!have_sequence) {
          have_sequence = true;
          SequenceInfo& in = ix.info_;
          in.width = static_cast<int>(sh.width);
          in.height = static_cast<int>(sh.height);
          in.aspect_ratio_code = static_cast<int>(sh.aspect_ratio_information);
          in.frame_rate_code = static_cast<int>(sh.frame_rate_code);
          in.bit_rate_value = sh.bit_rate_value;
          in.vbv_buffer_size = sh.vbv_buffer_size;
        }
        break;
      }
      case mpeg::kExtensionCode: {
        uint32_t id = mpeg::ExtensionId(p, n);
        if (seq_building && !hdr_overflow) {
          seq_bytes.insert(seq_bytes.end(), {0, 0, 1, mpeg::kExtensionCode});
          seq_bytes.insert(seq_bytes.end(), p, p + n);
        }
        if (id == mpeg::kSequenceExtensionId && seq_building && ix.sequences_.empty()) {
          mpeg::SequenceExtension ext;
          if (mpeg::ParseSequenceExtension(p, n, &ext)) {
            SequenceInfo& in = ix.info_;
            in.mpeg2 = true;
            in.profile_and_level = static_cast<int>(ext.profile_and_level);
            in.chroma_format = static_cast<int>(ext.chroma_format);
            in.progressive_sequence = ext.progressive_sequence;
            // The sequence header holds the low bits and the extension the high ones, so OR joins
            // them: a height of 224 with extension 1 is 4096 + 224 = 4320.
            in.width |= static_cast<int>(ext.horizontal_size_extension << 12);
            in.height |= static_cast<int>(ext.vertical_size_extension << 12);
            in.bit_rate_value |= ext.bit_rate_extension << 18;
            in.vbv_buffer_size |= ext.vbv_buffer_size_extension << 10;
          }
        } else if (id == mpeg::kQuantMatrixExtensionId && (have_candidate || !ix.frames_.empty())) {
          // Changes the matrices before Resolve interns them, so a candidate can be decoded with
          // another pair than its matrices_in.
          if (hdr_overflow || !ApplyQuantMatrixExtension(p, n, &matrices)) {
            if (have_candidate) cand.damaged = true;
            else ix.frames_.back().damaged = true;
          }
        } else if (id == mpeg::kPictureCodingExtensionId && have_candidate) {
          // Without this extension, as in MPEG-1, the candidate keeps its defaults of a
          // progressive frame picture.
          mpeg::PictureCodingExtension pc;
          if (mpeg::ParsePictureCodingExtension(p, n, &pc)) {
            cand.structure = static_cast<uint8_t>(pc.picture_structure);
            cand.top_field_first = pc.top_field_first;
            cand.repeat_first_field = pc.repeat_first_field;
            cand.progressive_frame = pc.progressive_frame;
          } else {
            cand.damaged = true;
          }
        }
        break;
      }
      case mpeg::kGopCode: {
        mpeg::GopHeader gh;
        if (mpeg::ParseGopHeader(p, n, &gh)) {
          pending_gop = true;
          gop_closed = gh.closed_gop;
          gop_broken = gh.broken_link;
        }
        break;
      }
      case mpeg::kPictureStartCode: {
        mpeg::PictureHeader ph;
        if (have_candidate && mpeg::ParsePictureHeader(p, n, &ph)) {
          cand.type = static_cast<uint8_t>(ph.picture_coding_type);
          cand.vbv_delay = static_cast<uint16_t>(ph.vbv_delay);
        } else {
          // The type stays 0, so Resolve will not make a frame of this picture.
          cand.damaged = true;
        }
        break;
      }
      default:
        break;
    }
  }

  // Headers are compared with their extensions, byte for byte, so a repeated header gets the index
  // of its first occurrence.
  void FinishSequence() {
    seq_building = false;
    auto& list = ix.sequences_;
    auto it = std::find(list.begin(), list.end(), seq_bytes);
    if (it == list.end()) {
      list.push_back(seq_bytes);
      it = list.end() - 1;
    }
    current_sequence = static_cast<uint32_t>(it - list.begin());
  }

  void EndFrameAt(uint64_t at) {
    if (ix.frames_.empty()) return;
    IndexedFrame& last = ix.frames_.back();
    // The first end wins: a frame at 1000 closed by a sequence end at 5000 keeps its 4000 bytes
    // when the next frame starts at 5004.
    if (last.size == 0) last.size = static_cast<uint32_t>(at - last.start);
  }

  void FlushAnchor() {
    if (held_anchor != kNone) ix.frames_[static_cast<size_t>(held_anchor)].display = next_display++;
    held_anchor = kNone;
  }

  void Resolve() {
    have_candidate = false;
    const uint16_t coded_with = Intern(matrices);
    const bool usable = cand.type >= kCodingI && cand.type <= kCodingB && cand.structure >= 1 && cand.structure <= 3;
    if (!usable) {
      // A picture we cannot place: its bytes stay with the frame before it.
      if (!ix.frames_.empty()) ix.frames_.back().damaged = true;
      return;
    }
    if (cand.structure != 3 && open_field != 0 && cand.structure != open_field && !ix.frames_.empty()) {
      open_field = 0;  // the second field of the frame before
      if (cand.damaged || matrices_lost) ix.frames_.back().damaged = true;
      ix.frames_.back().matrices_out = coded_with;
      return;
    }
    if (cand.structure != 3) {  // a field pair: the first field coded is the first shown
      cand.top_field_first = cand.structure == 1;
      cand.repeat_first_field = false;
      cand.progressive_frame = false;
    }
    cand.matrices = cand.matrices_out = coded_with;
    cand.damaged = cand.damaged || matrices_lost;
    // Has to precede the push_back below, because it closes the frame that is last in the list.
    EndFrameAt(cand.start);
    const bool new_gop = ix.gops_.empty() || pending_gop ||
                         (cand.type == kCodingI && gop_has_i && !ix.gops_.back().has_header);
    if (new_gop) {
      IndexedGop g;
      g.first_frame = static_cast<uint32_t>(ix.frames_.size());
      g.has_header = pending_gop;
      g.closed = pending_gop && gop_closed;
      g.broken_link = pending_gop && gop_broken;
      g.sequence = current_sequence;
      ix.gops_.push_back(g);
      pending_gop = false;
      gop_has_i = false;
    }
    if (cand.type == kCodingI) gop_has_i = true;
    cand.gop = static_cast<uint32_t>(ix.gops_.size() - 1);
    ++ix.gops_.back().frame_count;
    ix.frames_.push_back(cand);
    if (cand.type == kCodingB) {
      ix.frames_.back().display = next_display++;
    } else {
      FlushAnchor();
      held_anchor = static_cast<int64_t>(ix.frames_.size() - 1);
    }
    open_field = cand.structure != 3 ? cand.structure : 0;
  }

  // No start code follows the last unit, so this does what Begin would have done, and nothing is
  // trimmed from the header bytes.
  void End() {
    if (in_unit) Complete();
    if (have_candidate) Resolve();
    if (seq_building) FinishSequence();
    EndFrameAt(pos);
    FlushAnchor();
  }
};

FrameIndex::Result FrameIndex::Build(EsReader& reader) {
  frames_.clear();
  gops_.clear();
  sequences_.clear();
  matrix_sets_.assign(1, StandardMatrices());
  by_display_.clear();
  info_ = SequenceInfo{};
  damaged_frames_ = 0;
  if (!reader.Rewind()) return kNoVideo;
  auto scan = std::make_unique<Scan>(*this, reader);
  std::vector<uint8_t> chunk(1 << 16);
  for (;;) {
    size_t n = reader.Read(chunk.data(), chunk.size());
    if (n == 0) break;
    for (size_t i = 0; i < n; ++i) scan->Byte(chunk[i]);
  }
  scan->End();
  if (!scan->have_sequence || frames_.empty()) return kNoVideo;
  if (info_.mpeg2) {
    // The profile lies in bits 4-6: 0x48 gives 4 and passes when the chroma format is 1 (4:2:0).
    // Profiles 2 and 3 are the scalable ones.
    const int profile = (info_.profile_and_level >> 4) & 7;
    if ((info_.profile_and_level & 0x80) || info_.chroma_format != 1 || profile == 2 || profile == 3)
      return kUnsupported;
  }
  Finish();
  for (const IndexedFrame& f : frames_)
    if (f.type == kCodingI) return kOk;
  return kNoStart;
}

// Expects a non-empty index in which every frame has its own display number, so that by_display_
// is filled without gaps.
void FrameIndex::Finish() {
  by_display_.assign(frames_.size(), 0);
  for (uint32_t i = 0; i < frames_.size(); ++i) {
    by_display_[frames_[i].display] = i;
    if (frames_[i].damaged) ++damaged_frames_;
  }
  info_.top_field_first = frames_.front().top_field_first;
  for (IndexedGop& g : gops_) {
    uint32_t lo = UINT32_MAX, hi = 0, first_i_display = UINT32_MAX;
    bool damaged = false;
    for (uint32_t k = g.first_frame; k < g.first_frame + g.frame_count; ++k) {
      const IndexedFrame& f = frames_[k];
      lo = std::min(lo, f.display);
      hi = std::max(hi, f.display);
      damaged = damaged || f.damaged;
      if (f.type == kCodingI && first_i_display == UINT32_MAX) first_i_display = f.display;
    }
    g.first_display = lo;
    for (uint32_t k = g.first_frame; k < g.first_frame + g.frame_count; ++k)
      if (frames_[k].type == kCodingB && frames_[k].display < first_i_display) g.leading_b = true;
    const bool contiguous = hi - lo + 1 == g.frame_count;
    // A broken link rules out a copy only with leading B pictures, since they are the ones that
    // refer to the previous GOP.
    g.copyable = contiguous && !damaged && frames_[g.first_frame].type == kCodingI && !(g.broken_link && g.leading_b);
  }
}

}  // namespace kiv::rateshift
