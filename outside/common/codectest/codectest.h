// Test support for the codec libraries: a bufstream that keeps everything in
// memory, temporary folders, running the independent decoder (ffmpeg /
// ffprobe) and measuring PSNR / SNR.
#ifndef KIV_CODECTEST_H
#define KIV_CODECTEST_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bufstream.h"
#include "kiv_temp_folder.h"

namespace kiv::test {

// A bufstream over a byte vector. Records every aux_info id with the number
// of bytes committed when it arrived. fail_after: writes fail once the
// stream holds that many bytes (0 = never).
struct MemorySink {
  std::vector<uint8_t> bytes;
  std::vector<std::pair<uint32_t, size_t>> aux;   // (id, bytes so far)
  std::vector<std::vector<uint8_t>> aux_records;  // copies of the info records
  size_t fail_after = 0;
  bufstream_t* stream();  // the record; owned by the sink
  ~MemorySink();
  size_t CountAux(uint32_t id) const;

 private:
  bufstream_t* bs_ = nullptr;

 public:
  std::vector<uint8_t> window_;  // the place get_write_ptr hands out
};

// The tests' temporary folder (kiv_temp_folder.h), with "/" paths.
class TempDir {
 public:
  std::string Path(const std::string& name) const { return folder_.Folder() + "/" + name; }

 private:
  TempFolder folder_;
};

bool WriteFile(const std::string& path, const std::vector<uint8_t>& data);
std::vector<uint8_t> ReadFile(const std::string& path);
// Runs a shell command; returns its exit status and puts stdout+stderr in *out.
int RunCommand(const std::string& command, std::string* out);
// True when ffmpeg and ffprobe can be run.
bool HaveFfmpeg();
// ffprobe's value of one stream entry of the first stream ("width", ...).
std::string ProbeStream(const std::string& file, const std::string& entry);
// Frames (video) or packets (audio) ffprobe counts in the stream.
int ProbeCount(const std::string& file, bool video);

double Psnr(const uint8_t* a, const uint8_t* b, size_t n);

}  // namespace kiv::test

#endif
