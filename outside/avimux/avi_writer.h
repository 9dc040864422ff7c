// An AVI 1.0 (RIFF) file writer: one header list, one "movi" list of
// chunks in the order they are written, and an "idx1" index. Portable.
//
// Layout of a closed file:
//   RIFF 'AVI '
//     LIST 'hdrl'  avih, then per stream LIST 'strl' (strh, strf)
//     LIST 'movi'  "NNdc"/"NNdb" video chunks, "NNwb" audio chunks
//                  (NN the stream number, two digits)
//     idx1         one entry per chunk, offsets from the "movi" tag
// Every size and count is written when the file is closed; until then the
// header holds zeros. Without OpenDML extensions a file ends at 2 GiB:
// a chunk that would pass it is refused.
#ifndef KIV_AVIMUX_AVI_WRITER_H
#define KIV_AVIMUX_AVI_WRITER_H

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace kiv::avi {

// The largest file written, in bytes.
constexpr uint64_t kMaxFileBytes = 0x7FFFFFFFu;

struct StreamFormat {
  bool video = true;
  // The 'strf' chunk: a BITMAPINFOHEADER (video) or WAVEFORMATEX (audio),
  // with whatever follows it, as the media type carries it.
  std::vector<uint8_t> format;
  // Video: the compression FOURCC (0 for uncompressed), the picture and
  // the time a frame lasts in 100 ns units (at least 1).
  uint32_t handler = 0;
  uint32_t width = 0, height = 0;
  int64_t frame_duration = 0;
  // Audio: bytes per second and per block (both at least 1).
  uint32_t bytes_per_second = 0, block_align = 0;
};

class AviWriter {
 public:
  AviWriter() = default;
  ~AviWriter();  // closes an open file
  AviWriter(const AviWriter&) = delete;
  AviWriter& operator=(const AviWriter&) = delete;

  // Creates (or truncates) the file and writes the header. False when the
  // stream list is empty or has more than 99 streams, a format is not
  // usable (see StreamFormat), or the file cannot be written.
  bool Open(const std::string& path, const std::vector<StreamFormat>& streams);
  // One chunk of stream; size 0 is an empty video frame (a dropped
  // picture, which players show as the one before). False when the file is
  // not open, stream is out of range, the 2 GiB limit would be passed or
  // the write fails.
  bool WriteChunk(size_t stream, const void* data, uint32_t size, bool key_frame);
  // Writes the index and the final header and closes the file. False when
  // a write failed (the file is closed either way); true without an open
  // file.
  bool Close();

  bool is_open() const { return file_ != nullptr; }
  // Bytes of the file so far (the index and nothing else still to come).
  uint64_t bytes() const { return bytes_; }
  // Frames of a video stream, blocks of an audio stream, written so far.
  uint32_t length(size_t stream) const { return stream < lengths_.size() ? lengths_[stream] : 0; }

 private:
  struct IndexEntry {
    uint32_t id, flags, offset, size;
  };
  // The header as it stands; closing counts the index in RIFF's size.
  bool WriteHeader(bool closing);

  FILE* file_ = nullptr;
  std::vector<StreamFormat> streams_;
  std::vector<uint32_t> lengths_;
  std::vector<uint32_t> largest_;
  std::vector<IndexEntry> index_;
  uint64_t bytes_ = 0;
  uint32_t movi_tag_ = 0;  // file offset of the 'movi' tag
  bool failed_ = false;
};

}  // namespace kiv::avi

#endif
