// Where the system encoder's packs go: the recording file (or its numbered
// segments) and the two index files beside each file.
//
// Segments: with a segment size set, the files are named by the given path
// with a four-digit number from 0000 inserted before the extension
// ("rec.mpeg" -> "rec0000.mpeg", "rec0001.mpeg", ...). A new segment begins
// at the first video random-access pack once the current file has reached the
// segment size, so that every segment starts with a sequence header and plays
// alone, and only where no audio frame is split between the two files (the
// multiplexer may spread a frame over packs on either side of a GOP start);
// a file may therefore exceed the size by a GOP or more.
// Index files: "<file>.vdx" and "<file>.adx" (extension replaced), format in
// stream_index.h (the splitter reads them).
#ifndef KIV_MUXPRESS_RECORDING_OUTPUT_H
#define KIV_MUXPRESS_RECORDING_OUTPUT_H

#include <stdint.h>
#include <stdio.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "mux/multiplexer.h"
#include "path_names.h"

namespace kiv::muxpress {

struct OutputOptions {
  std::string path;           // the recording as named by the host
  uint64_t segment_bytes = 0;  // 0: one file
  bool write_index = true;
};

// The index files' names: ReplaceExtension of path_names.h.
using ::kiv::ReplaceExtension;
// path with the four-digit number n inserted before its extension.
std::string SegmentName(const std::string& path, int n);

class RecordingOutput : public mux::MuxSink {
 public:
  ~RecordingOutput() override;

  // Opens the first file. False (and a message in *error) when it cannot be
  // created; nothing is left open then.
  bool Open(const OutputOptions& options, std::string* error);
  bool WritePack(const uint8_t* data, size_t size) override;
  void Aux(uint32_t, uint32_t, const void*, uint32_t) override {}
  bool NextFile() override;
  // Closes every file. False when a write or the close failed at any point.
  bool Close();

  // Called on the writing thread when segment n (> 0) has been opened.
  std::function<void(int n)> on_new_file;

  // Bytes written into all files so far (any thread).
  uint64_t bytes_written() const;
  // The files begun so far, in order.
  std::vector<std::string> files() const;

 private:
  bool OpenFile(int n);
  void CloseFile();
  void Index(FILE* f, bool video, uint8_t stream_id, bool* header_done, uint64_t offset, int64_t pts90);

  OutputOptions opt_;
  FILE* file_ = nullptr;
  FILE* vdx_ = nullptr;
  FILE* adx_ = nullptr;
  bool vdx_header_ = false, adx_header_ = false;
  int segment_ = 0;
  uint64_t file_bytes_ = 0;
  bool ok_ = true;
  // Audio frame bytes still to come in the packets that follow (0: the last
  // audio packet ended at a frame boundary).
  uint32_t audio_left_ = 0;
  void TrackAudio(const uint8_t* p, size_t n);
  mutable std::mutex lock_;  // bytes_ and files_
  uint64_t bytes_ = 0;
  std::vector<std::string> files_;
};

}  // namespace kiv::muxpress

#endif
