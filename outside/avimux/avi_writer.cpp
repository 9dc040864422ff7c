/*
 * Writes the file in three steps: Open puts down a provisional header, WriteChunk appends data and
 * collects sizes, counts and index entries in memory, and Close appends the index and writes the
 * header again over the first one. This works because the header's length depends only on the
 * stream list, which stays fixed while the file is open. bytes_ is the offset where the next
 * chunk, and finally the index, goes.
 */
#include "avi_writer.h"

#include <string.h>

namespace kiv::avi {

namespace {

// The first character lands in the lowest byte, so a little-endian write puts the four characters
// in the file in reading order.
constexpr uint32_t Tag(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

// avih flags and idx1 flags.
constexpr uint32_t kAvifHasIndex = 0x10;
constexpr uint32_t kAvifIsInterleaved = 0x100;
constexpr uint32_t kAviifKeyFrame = 0x10;
constexpr uint32_t kAvihBytes = 56, kStrhBytes = 56;

// Little-endian bytes of the header, built in memory and written at once.
class Bytes {
 public:
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b_.push_back(uint8_t(v >> (8 * i)));
  }
  void U16(uint16_t v) {
    b_.push_back(uint8_t(v));
    b_.push_back(uint8_t(v >> 8));
  }
  void Raw(const std::vector<uint8_t>& v) { b_.insert(b_.end(), v.begin(), v.end()); }
  void Pad() {
    if (b_.size() % 2) b_.push_back(0);
  }
  // Starts a LIST or chunk; End fills in its size.
  size_t Begin(uint32_t tag) {
    U32(tag);
    U32(0);
    // The offset just past the size field: End counts from here and finds the field 4 bytes before
    // it.
    return b_.size();
  }
  void End(size_t start) {
    const uint32_t size = uint32_t(b_.size() - start);
    memcpy(&b_[start - 4], &size, 4);  // the hosts are little-endian
  }
  const std::vector<uint8_t>& data() const { return b_; }

 private:
  std::vector<uint8_t> b_;
};

uint32_t ChunkId(size_t stream, const StreamFormat& f) {
  // Stream 12 gives '1' and '2'; Open's limit of 99 streams keeps this to two digits.
  const char tens = char('0' + stream / 10), ones = char('0' + stream % 10);
  if (!f.video) return Tag(tens, ones, 'w', 'b');
  return f.handler ? Tag(tens, ones, 'd', 'c') : Tag(tens, ones, 'd', 'b');
}

// A frame duration in 100 ns units as the rate/scale pair of 'strh'; the
// NTSC rates as their exact fractions.
void FrameRate(int64_t duration, uint32_t* rate, uint32_t* scale) {
  // A 30000/1001 frame lasts 333666.67 units, so both roundings are matched. Other durations are
  // used directly: 400000 gives 10000000/400000, which is 25 a second.
  if (duration == 333666 || duration == 333667) {
    *rate = 30000, *scale = 1001;
  } else if (duration == 417083 || duration == 417084) {
    *rate = 24000, *scale = 1001;
  } else {
    *rate = 10000000, *scale = uint32_t(duration);
  }
}

}  // namespace

AviWriter::~AviWriter() { Close(); }

bool AviWriter::Open(const std::string& path, const std::vector<StreamFormat>& streams) {
  Close();
  if (streams.empty() || streams.size() > 99) return false;
  // WriteHeader divides by the frame duration and WriteChunk by the block size, so zeros are
  // refused before the file is created or truncated.
  for (const StreamFormat& s : streams) {
    if (s.format.empty()) return false;
    if (s.video && s.frame_duration < 1) return false;
    if (!s.video && (s.bytes_per_second == 0 || s.block_align == 0)) return false;
  }
  file_ = fopen(path.c_str(), "wb");
  if (!file_) return false;
  streams_ = streams;
  lengths_.assign(streams.size(), 0);
  largest_.assign(streams.size(), 0);
  index_.clear();
  // Zero tells WriteHeader that this is a new file whose data start is still to be set.
  bytes_ = 0;
  failed_ = false;
  if (!WriteHeader(false)) {
    fclose(file_);
    file_ = nullptr;
    return false;
  }
  return true;
}

bool AviWriter::WriteHeader(bool closing) {
  const StreamFormat* video = nullptr;
  // The first video stream supplies the picture size, frame time and frame count of 'avih'.
  for (const StreamFormat& s : streams_)
    if (s.video && !video) video = &s;
  uint32_t frames = 0, max_bytes_per_sec = 0, largest = 0;
  for (size_t i = 0; i < streams_.size(); ++i) {
    if (video == &streams_[i]) frames = lengths_[i];
    if (largest_[i] > largest) largest = largest_[i];
    const StreamFormat& s = streams_[i];
    // An upper estimate that takes each frame to be as big as the largest: 1536 bytes at 400000
    // units gives 38400 bytes a second. The product needs 64 bits.
    max_bytes_per_sec += s.video ? uint32_t(uint64_t(largest_[i]) * 10000000 / uint64_t(s.frame_duration))
                                 : s.bytes_per_second;
  }

  Bytes h;
  const size_t riff = h.Begin(Tag('R', 'I', 'F', 'F'));
  h.U32(Tag('A', 'V', 'I', ' '));
  const size_t hdrl = h.Begin(Tag('L', 'I', 'S', 'T'));
  h.U32(Tag('h', 'd', 'r', 'l'));
  h.U32(Tag('a', 'v', 'i', 'h'));
  h.U32(kAvihBytes);
  h.U32(video ? uint32_t(video->frame_duration / 10) : 0);  // microseconds a frame
  h.U32(max_bytes_per_sec);
  h.U32(0);  // padding granularity
  h.U32(kAvifHasIndex | (streams_.size() > 1 ? kAvifIsInterleaved : 0));
  h.U32(frames);
  h.U32(0);  // initial frames
  h.U32(uint32_t(streams_.size()));
  h.U32(largest + 8);
  h.U32(video ? video->width : 0);
  h.U32(video ? video->height : 0);
  for (int i = 0; i < 4; ++i) h.U32(0);
  for (size_t i = 0; i < streams_.size(); ++i) {
    const StreamFormat& s = streams_[i];
    const size_t strl = h.Begin(Tag('L', 'I', 'S', 'T'));
    h.U32(Tag('s', 't', 'r', 'l'));
    h.U32(Tag('s', 't', 'r', 'h'));
    h.U32(kStrhBytes);
    h.U32(s.video ? Tag('v', 'i', 'd', 's') : Tag('a', 'u', 'd', 's'));
    h.U32(s.video ? s.handler : 0);
    h.U32(0);  // flags
    h.U16(0);  // priority
    h.U16(0);  // language
    h.U32(0);  // initial frames
    uint32_t rate = 0, scale = 0;
    if (s.video)
      FrameRate(s.frame_duration, &rate, &scale);
    else
      rate = s.bytes_per_second, scale = s.block_align;
    h.U32(scale);
    h.U32(rate);
    h.U32(0);  // start
    h.U32(lengths_[i]);
    h.U32(largest_[i]);
    h.U32(0xFFFFFFFFu);  // quality: the default
    h.U32(s.video ? 0 : s.block_align);
    h.U16(0);
    h.U16(0);
    h.U16(uint16_t(s.video ? s.width : 0));
    h.U16(uint16_t(s.video ? s.height : 0));
    const size_t strf = h.Begin(Tag('s', 't', 'r', 'f'));
    h.Raw(s.format);
    h.End(strf);
    h.Pad();
    h.End(strl);
  }
  h.End(hdrl);
  const size_t movi = h.Begin(Tag('L', 'I', 'S', 'T'));
  movi_tag_ = uint32_t(movi);
  h.U32(Tag('m', 'o', 'v', 'i'));
  // Set by Open's call only; at closing bytes_ already marks the end of the chunks and must stay.
  // One video stream with a 40-byte format gives 224, with the 'movi' tag at 220.
  if (bytes_ == 0) bytes_ = h.data().size();
  // The sizes of RIFF and movi: what has been written so far, and the
  // index once it is there.
  std::vector<uint8_t> out = h.data();
  const uint32_t movi_size = uint32_t(bytes_ - movi);
  memcpy(&out[movi - 4], &movi_size, 4);
  const uint64_t total = bytes_ + (closing ? 8 + index_.size() * sizeof(IndexEntry) : 0);
  const uint32_t riff_size = uint32_t(total - riff);
  memcpy(&out[riff - 4], &riff_size, 4);
  if (fseek(file_, 0, SEEK_SET) != 0) return false;
  return fwrite(out.data(), 1, out.size(), file_) == out.size();
}

bool AviWriter::WriteChunk(size_t stream, const void* data, uint32_t size, bool key_frame) {
  if (!file_ || failed_ || stream >= streams_.size()) return false;
  // Chunks start at even offsets. The filler byte after an odd size is not counted in the chunk's
  // own size field, but it does move bytes_.
  const uint32_t padded = size + (size & 1);
  // The chunk, its index entry and the index's own header must fit.
  if (bytes_ + 8 + padded + 8 + (index_.size() + 1) * sizeof(IndexEntry) > kMaxFileBytes) return false;
  const StreamFormat& s = streams_[stream];
  const uint32_t id = ChunkId(stream, s);
  uint8_t head[8];
  memcpy(head, &id, 4);
  memcpy(head + 4, &size, 4);
  static const uint8_t kZero = 0;
  // kMaxFileBytes keeps this offset within a 32-bit long.
  if (fseek(file_, long(bytes_), SEEK_SET) != 0 || fwrite(head, 1, 8, file_) != 8 ||
      (size && fwrite(data, 1, size, file_) != size) || (size & 1 && fwrite(&kZero, 1, 1, file_) != 1)) {
    // A partial chunk may now be in the file, so later chunks are refused and Close leaves out the
    // index and final header. A refusal for lack of room does not set this, so such a file still
    // closes normally.
    failed_ = true;
    return false;
  }
  // Taken before bytes_ moves on, so the offset is that of the chunk's header; the first chunk has
  // offset 4, just after the 'movi' tag.
  index_.push_back({id, key_frame ? kAviifKeyFrame : 0, uint32_t(bytes_ - movi_tag_), size});
  bytes_ += 8 + padded;
  lengths_[stream] += s.video ? 1 : size / s.block_align;
  if (size > largest_[stream]) largest_[stream] = size;
  return true;
}

bool AviWriter::Close() {
  if (!file_) return true;
  bool ok = !failed_;
  if (ok) {
    std::vector<uint8_t> idx(8 + index_.size() * sizeof(IndexEntry));
    const uint32_t tag = Tag('i', 'd', 'x', '1'), size = uint32_t(index_.size() * sizeof(IndexEntry));
    memcpy(&idx[0], &tag, 4);
    memcpy(&idx[4], &size, 4);
    if (!index_.empty()) memcpy(&idx[8], index_.data(), size);
    ok = fseek(file_, long(bytes_), SEEK_SET) == 0 && fwrite(idx.data(), 1, idx.size(), file_) == idx.size();
    if (ok) ok = WriteHeader(true);
  }
  // Buffered data may reach the disk only here, so a failing fclose counts as a failed write.
  if (fclose(file_) != 0) ok = false;
  file_ = nullptr;
  return ok;
}

}  // namespace kiv::avi
