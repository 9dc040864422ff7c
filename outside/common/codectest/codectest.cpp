/*
 * Implements the in-memory bufstream and the file, command and PSNR helpers of the codec tests.
 * The callbacks find their sink through the record's state pointer, which stream() sets. Bytes
 * arrive either directly through write_bytes or in two steps, where get_write_ptr hands out
 * window_ and commit appends its front part to bytes. The ffmpeg and ffprobe helpers all go
 * through RunCommand and work on its status or its text.
 */
#include "codectest.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kiv::test {
namespace {

MemorySink* Self(bufstream_t* bs) { return static_cast<MemorySink*>(bs->state); }

uint32_t SpaceLeft(bufstream_t*) { return 4096; }
uint32_t WriteBytes(bufstream_t* bs, const uint8_t* src, uint32_t n) {
  MemorySink* s = Self(bs);
  // A write is taken whole or not at all: with fail_after 100 and 90 bytes held, 10 more fit,
  // while 11 return 0 and store nothing.
  if (s->fail_after && s->bytes.size() + n > s->fail_after) return 0;
  s->bytes.insert(s->bytes.end(), src, src + n);
  return n;
}
uint32_t BlockSize(bufstream_t*) { return 1024; }
int32_t AuxInfo(bufstream_t* bs, uint32_t, uint32_t id, void* info, uint32_t size) {
  MemorySink* s = Self(bs);
  s->aux.emplace_back(id, s->bytes.size());
  const uint8_t* p = static_cast<const uint8_t*>(info);
  // A null info still adds an empty record, which keeps aux and aux_records in step by index.
  s->aux_records.emplace_back(p, p ? p + size : p);
  return 0;
}
uint32_t NextFile(bufstream_t*) { return 0; }
void Close(bufstream_t*, int32_t) {}
// Does nothing because the sink owns the record and deletes it in its destructor.
void Destroy(bufstream_t*) {}

}  // namespace

// Built on the first call and returned again afterwards. The record holds the sink's address, so
// the sink must stay in place while the stream is in use.
bufstream_t* MemorySink::stream() {
  if (!bs_) {
    bs_ = new bufstream_t{};
    bs_->space_left = SpaceLeft;
    bs_->get_write_ptr = [](bufstream_t* bs, uint32_t n) -> uint8_t* {
      MemorySink* s = Self(bs);
      if (s->fail_after && s->bytes.size() + n > s->fail_after) return nullptr;
      // Resizing may move the buffer, so a pointer handed out earlier must not be used after the
      // next request.
      s->window_.resize(n);
      return s->window_.data();
    };
    bs_->commit = [](bufstream_t* bs, uint32_t n) -> uint32_t {
      MemorySink* s = Self(bs);
      // n must not exceed the size last requested, as the copy runs from the start of the window.
      // The fail_after limit was already applied when the window was handed out.
      s->bytes.insert(s->bytes.end(), s->window_.begin(), s->window_.begin() + n);
      return n;
    };
    bs_->write_bytes = WriteBytes;
    bs_->block_size = BlockSize;
    bs_->aux_info = AuxInfo;
    bs_->next_file = NextFile;
    bs_->close = Close;
    bs_->destroy = Destroy;
    bs_->state = this;
  }
  return bs_;
}

MemorySink::~MemorySink() { delete bs_; }

size_t MemorySink::CountAux(uint32_t id) const {
  size_t n = 0;
  for (const auto& a : aux) n += a.first == id;
  return n;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& data) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(f);
}

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

int RunCommand(const std::string& command, std::string* out) {
  std::string cmd = command + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  std::string text;
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  // Reading to the end comes first, so the command cannot block on a full pipe while pclose waits
  // for it. The status is 0 when the command exited with 0.
  int status = pclose(p);
  if (out) *out = text;
  return status;
}

bool HaveFfmpeg() {
  // Static, so the two programs are started once per process and later calls reuse the answer.
  static const bool have = RunCommand("ffmpeg -version && ffprobe -version", nullptr) == 0;
  return have;
}

std::string ProbeStream(const std::string& file, const std::string& entry) {
  std::string out;
  RunCommand("ffprobe -v error -select_streams 0 -show_entries stream=" + entry + " -of default=nw=1:nk=1 '" + file + "'",
      &out);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

int ProbeCount(const std::string& file, bool video) {
  std::string out;
  std::string what = video ? "-count_frames -show_entries stream=nb_read_frames"
                           : "-count_packets -show_entries stream=nb_read_packets";
  RunCommand("ffprobe -v error -select_streams 0 " + what + " -of default=nw=1:nk=1 '" + file + "'", &out);
  // Text that does not start with a number, such as an error message, counts as 0.
  return std::atoi(out.c_str());
}

double Psnr(const uint8_t* a, const uint8_t* b, size_t n) {
  double se = 0;
  for (size_t i = 0; i < n; ++i) {
    double d = static_cast<double>(a[i]) - b[i];
    se += d * d;
  }
  // Identical input would divide by zero, so 99 stands for a perfect match. For comparison, a
  // difference of 1 in every sample gives about 48.1 dB.
  if (se == 0) return 99.0;
  return 10.0 * std::log10(255.0 * 255.0 * static_cast<double>(n) / se);
}

}  // namespace kiv::test
