/*
 * Turns source pictures into padding-free I420 frames and codes such frames again with settings
 * derived from the source. GopDecoder is used in the order Begin, feeds, End, Frame; it matches
 * decoder output to displays by the number sent in with each picture. ReencodeRun gives the
 * encoder a bufstream that ends in memory: its callbacks collect bytes in current_, and each
 * end-of-frame notice moves them to units_ as one unit.
 */
#include "reencoder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "headers.h"
#include "coef_vlc.h"
#include "mpeg_video_tables.h"
#include "mpegparse/video_headers.h"
#include "video_defaults.h"
#include "vidcodec_api.h"

namespace kiv::rateshift {

void GopDecoder::Begin(uint32_t first_display, uint32_t count) {
  decoder_.Reset();
  videodec::Frame dropped;
  // Frames left over from an earlier GOP are dropped; Collect could otherwise file them under this
  // GOP's numbers.
  while (decoder_.GetFrame(&dropped)) {
  }
  first_ = first_display;
  frames_.assign(count, PlainFrame{});
  have_.assign(count, false);
}

void GopDecoder::FeedContext(const uint8_t* data, size_t size) {
  // -1 lies below every display number, so Collect discards these pictures; they serve as
  // references.
  decoder_.Feed(data, size, -1);
  Collect();
}

void GopDecoder::FeedFrame(const uint8_t* data, size_t size, uint32_t display) {
  decoder_.Feed(data, size, display);
  Collect();
}

void GopDecoder::End() {
  decoder_.Flush();
  Collect();
}

void GopDecoder::Collect() {
  videodec::Frame f;
  while (decoder_.GetFrame(&f)) {
    // The number given to FeedFrame comes back as pts. With first_ 100 and 12 frames, 100 to 111
    // are kept.
    if (f.pts < first_ || f.pts >= static_cast<int64_t>(first_) + static_cast<int64_t>(frames_.size())) continue;
    size_t k = static_cast<size_t>(f.pts - first_);
    PlainFrame& out = frames_[k];
    out.width = f.width;
    out.height = f.height;
    const size_t luma = static_cast<size_t>(f.width) * f.height;
    const int cw = f.width / 2, ch = f.height / 2;
    // 720x576 takes 414720 luma bytes and twice 103680 for chroma, 622080 in all.
    out.i420.resize(luma + 2 * static_cast<size_t>(cw) * ch);
    // Copied row by row, since the decoder's stride may exceed the width.
    for (int j = 0; j < f.height; ++j)
      std::memcpy(out.i420.data() + static_cast<size_t>(j) * f.width, f.y.data() + static_cast<size_t>(j) * f.stride,
                  static_cast<size_t>(f.width));
    const int cstride = f.stride / 2;
    uint8_t* u = out.i420.data() + luma;
    uint8_t* v = u + static_cast<size_t>(cw) * ch;
    for (int j = 0; j < ch; ++j) {
      std::memcpy(u + static_cast<size_t>(j) * cw, f.cb.data() + static_cast<size_t>(j) * cstride, static_cast<size_t>(cw));
      std::memcpy(v + static_cast<size_t>(j) * cw, f.cr.data() + static_cast<size_t>(j) * cstride, static_cast<size_t>(cw));
    }
    have_[k] = true;
  }
}

const PlainFrame* GopDecoder::Frame(uint32_t display) const {
  if (display < first_ || display - first_ >= frames_.size()) return nullptr;
  size_t k = display - first_;
  // Searches outwards one step at a time, the earlier frame winning a tie. If only 3 and 6 were
  // decoded, a request for 5 gives 6, one step away against two. The pointer is good until the
  // next Begin.
  for (size_t d = 0; d < frames_.size(); ++d) {
    if (k >= d && have_[k - d]) return &frames_[k - d];
    if (k + d < frames_.size() && have_[k + d]) return &frames_[k + d];
  }
  return nullptr;
}

void PrepareSharedTables() { videodec::BuildCodeTables(); }

bool ReencodeConfig(const VideoEncoderSettings& base, const SequenceInfo& src, int gop_length, int anchor_distance,
                    bool variable_rate, double average_rate, video::EncoderConfig* cfg,
                    std::vector<std::string>* problems) {
  VideoEncoderSettings s = base;
  // The type decides MPEG-1 or MPEG-2 syntax: it follows the source.
  if (src.mpeg2 && s.mpeg_type < VIDEO_TYPE_MPEG2) s.mpeg_type = VIDEO_TYPE_MPEG2;
  if (!src.mpeg2 && s.mpeg_type >= VIDEO_TYPE_MPEG2) s.mpeg_type = VIDEO_TYPE_MPEG1;
  // A type whose picture size limit the source exceeds gives way to the plain MPEG-1 or MPEG-2
  // type.
  if (!src.mpeg2 && s.mpeg_type == VIDEO_TYPE_VCD && (src.width > 352 || src.height > 288)) s.mpeg_type = VIDEO_TYPE_MPEG1;
  if (src.mpeg2 && (s.mpeg_type == VIDEO_TYPE_DVD || s.mpeg_type == VIDEO_TYPE_SVCD) && (src.width > 720 || src.height > 576))
    s.mpeg_type = VIDEO_TYPE_MPEG2;
  s.source_width = src.width;
  s.source_height = src.height;
  s.encoded_width = src.width;
  s.encoded_height = src.height;
  s.aspect_ratio_code = src.aspect_ratio_code;
  s.frame_rate_code = src.frame_rate_code;
  s.rate_mode = 1;
  // The source's rate; MPEG-1's "variable" code and a missing rate leave the
  // caller's. A constant-rate encoder pads every picture up to its share, so
  // a damaged header's rate is held to 8 bits per pel.
  const bool variable = src.bit_rate_value == 0 || (!src.mpeg2 && src.bit_rate_value == 0x3ffff);
  // The header counts in units of 400 bit/s: 15000 means 6,000,000.
  if (!variable) s.bit_rate = 400.0 * src.bit_rate_value;
  const double frame_rate = mpeg::FrameRateOfCode(static_cast<uint32_t>(src.frame_rate_code));
  const double pel_cap = 8.0 * src.width * src.height * (frame_rate > 0 ? frame_rate : 30);
  // 5% above the average, but not above the rate set so far: an average of 4,000,000 allows
  // 4,200,000.
  if (variable_rate && average_rate > 0) s.bit_rate = std::min(s.bit_rate, 1.05 * average_rate);
  // The floor is applied last, so it holds even when a zero width or height makes the cap zero.
  s.bit_rate = std::max(16000.0, std::min(s.bit_rate, pel_cap));
  s.max_bit_rate = s.bit_rate;
  s.vbv_buffer_size = static_cast<int32_t>(src.vbv_buffer_size);
  s.gop_size = std::clamp(gop_length, 1, 1000);
  // gop_size must be settled first: it bounds the distance, and being at least 1 it keeps the
  // clamp's range valid. A GOP of 2 with distance 3 gets 2.
  s.anchor_distance = std::clamp(anchor_distance, 1, std::min(8, s.gop_size));
  s.closed_gop_interval = 1;
  s.deinterlace = 0;
  s.fixed_quant = 0;
  s.repeat_sequence_header = 1;
  s.progressive_frame = src.mpeg2 && !src.progressive_sequence ? 0 : 1;
  s.field_flags[0] = src.top_field_first ? 1 : 0;
  if (src.mpeg2) {
    // 0x48 splits into profile 4 and level 8. The mask loses the top bit, so the whole byte goes
    // into cfg after the conversion.
    s.profile = (src.profile_and_level >> 4) & 7;
    s.level = src.profile_and_level & 15;
  }
  if (!video::ConfigFromSettings(s, *cfg, problems)) return false;
  if (src.mpeg2) cfg->profile_and_level = src.profile_and_level;
  // The headers keep the source's rate (the decoder buffer fills at it).
  if (src.bit_rate_value != 0) cfg->header_bit_rate = std::max(cfg->bit_rate, 400.0 * src.bit_rate_value);
  return true;
}

void UseMatrices(const MatrixPair& m, video::EncoderConfig* cfg) {
  cfg->custom_matrices = !m.Standard();
  std::copy(m.intra, m.intra + 64, cfg->intra_matrix);
  std::copy(m.non_intra, m.non_intra + 64, cfg->non_intra_matrix);
}

ReencodeRun::ReencodeRun(const video::EncoderConfig& cfg) : encoder_(cfg) {
  bs_.space_left = [](bufstream_t*) -> uint32_t { return 1u << 16; };
  bs_.get_write_ptr = &GetWritePtr;
  bs_.commit = &Commit;
  bs_.write_bytes = &WriteBytes;
  bs_.block_size = [](bufstream_t*) -> uint32_t { return 1u << 16; };
  bs_.aux_info = &AuxInfo;
  bs_.next_file = [](bufstream_t*) -> uint32_t { return 0; };
  bs_.close = [](bufstream_t* bs, int32_t) { bs->state = nullptr; };
  bs_.destroy = [](bufstream_t*) {};
  // The static callbacks find the run through state, so the object must stay at its address; a
  // copy's callbacks would write into the original.
  bs_.state = this;
}

ReencodeRun::~ReencodeRun() {
  // An abandoned run is dropped; a host that refuses the memory of that
  // (its message text) has already been told of the refusal that ended it.
  try {
    if (encoder_.Started()) encoder_.Finish(true);
  } catch (const std::bad_alloc&) {
  }
}

uint8_t* ReencodeRun::GetWritePtr(bufstream_t* bs, uint32_t n) {
  auto* self = static_cast<ReencodeRun*>(bs->state);
  // Grows and never shrinks. Bytes written here become output when Commit takes them, and a larger
  // request may move the buffer.
  if (self->window_.size() < n) self->window_.resize(n);
  return self->window_.data();
}

uint32_t ReencodeRun::Commit(bufstream_t* bs, uint32_t n) {
  auto* self = static_cast<ReencodeRun*>(bs->state);
  // n has to lie within the window that GetWritePtr sized.
  self->current_.insert(self->current_.end(), self->window_.begin(), self->window_.begin() + n);
  return n;
}

uint32_t ReencodeRun::WriteBytes(bufstream_t* bs, const uint8_t* src, uint32_t n) {
  auto* self = static_cast<ReencodeRun*>(bs->state);
  self->current_.insert(self->current_.end(), src, src + n);
  return n;
}

int32_t ReencodeRun::AuxInfo(bufstream_t* bs, uint32_t, uint32_t id, void*, uint32_t) {
  auto* self = static_cast<ReencodeRun*>(bs->state);
  if (id == AUX_END_OF_FRAME) {
    self->units_.push_back(std::move(self->current_));
    // A moved-from vector has unspecified contents, so it is cleared before the next frame
    // collects in it.
    self->current_.clear();
  }
  return 0;
}

int ReencodeRun::Start() { return encoder_.Start(&bs_, VID_OPTION_NO_SEQUENCE_END); }

int ReencodeRun::Put(const PlainFrame& f, bool gop_start) {
  constexpr uint32_t kI420 = VID_FOURCC('I', '4', '2', '0');
  // Points into f without a copy; the second argument, the row stride, equals the width because
  // PlainFrame has no padding.
  video::SourceFrame src{f.i420.data(), f.width, f.width, f.height, kI420};
  // The first frame of a run starts a GOP whatever the caller passes.
  int r = encoder_.PutFrame(src, first_ || gop_start ? 1 : 0);
  first_ = false;
  return r;
}

int ReencodeRun::Finish() {
  // Frames the encoder still holds can arrive through AuxInfo during this call, so units() needs
  // another look afterwards.
  int r = encoder_.Finish(false);
  if (!current_.empty()) {  // bytes after the last frame (none with the sequence end left out)
    units_.push_back(std::move(current_));
    current_.clear();
  }
  return r;
}

}  // namespace kiv::rateshift
