/*
 * Takes packs one at a time: WritePack probes a pack, moves to the next segment first if that pack
 * may begin one, writes it, then indexes it by its offset in the current file. A failed write or
 * segment change clears ok_, and later packs are refused until Open starts afresh. The lock covers
 * only the byte total and the file list, which other threads may read; the rest belongs to the
 * writing thread.
 */
#include "recording_output.h"

#include "mpegparse/audio_headers.h"
#include "pack_probe.h"
#include "stream_index.h"

namespace kiv::muxpress {

std::string SegmentName(const std::string& path, int n) {
  char num[16];
  snprintf(num, sizeof num, "%04d", n);
  const size_t sep = path.find_last_of("\\/");
  const size_t dot = path.rfind('.');
  // A dot before the last separator belongs to a directory: "a.b\rec" becomes "a.b\rec0000", not
  // "a0000.b\rec".
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return path + num;
  return path.substr(0, dot) + num + path.substr(dot);
}

RecordingOutput::~RecordingOutput() { Close(); }

bool RecordingOutput::Open(const OutputOptions& options, std::string* error) {
  Close();
  opt_ = options;
  ok_ = true;
  segment_ = 0;
  audio_left_ = 0;
  {
    std::lock_guard<std::mutex> g(lock_);
    bytes_ = 0;
    files_.clear();
  }
  if (opt_.path.empty()) {
    if (error) *error = "no output file is named";
    return false;
  }
  if (!OpenFile(0)) {
    if (error) *error = "unable to create the output file \"" + (opt_.segment_bytes ? SegmentName(opt_.path, 0) : opt_.path) + "\"";
    return false;
  }
  return true;
}

bool RecordingOutput::OpenFile(int n) {
  const std::string name = opt_.segment_bytes ? SegmentName(opt_.path, n) : opt_.path;
  file_ = fopen(name.c_str(), "wb");
  if (!file_) return false;
  file_bytes_ = 0;
  // An index file that cannot be created does not stop the recording, as Index ignores a null
  // file.
  if (opt_.write_index) {
    vdx_ = fopen(ReplaceExtension(name, ".vdx").c_str(), "wb");
    adx_ = fopen(ReplaceExtension(name, ".adx").c_str(), "wb");
    vdx_header_ = adx_header_ = false;
    // Headers at once: a splitter opening the pair early finds valid, empty
    // indexes rather than files it must refuse.
    Index(vdx_, true, 0, &vdx_header_, 0, -1);
    Index(adx_, false, 0, &adx_header_, 0, -1);
  }
  std::lock_guard<std::mutex> g(lock_);
  files_.push_back(name);
  return true;
}

void RecordingOutput::CloseFile() {
  // Only the recording's own close counts towards ok_; the index files' results do not.
  if (file_ && fclose(file_) != 0) ok_ = false;
  if (vdx_) fclose(vdx_);
  if (adx_) fclose(adx_);
  file_ = vdx_ = adx_ = nullptr;
}

bool RecordingOutput::Close() {
  CloseFile();
  return ok_;
}

void RecordingOutput::Index(FILE* f, bool video, uint8_t stream_id, bool* header_done, uint64_t offset,
                            int64_t pts90) {
  if (!f) return;
  if (!*header_done) {
    uint8_t h[index::kHeaderSize];
    index::WriteHeader(h, video ? 'V' : 'A');
    fwrite(h, 1, sizeof h, f);
    *header_done = true;
  }
  // A negative time asks for the header alone, as OpenFile does.
  if (pts90 >= 0) {
    uint8_t e[index::kRecordSize];
    index::WriteRecord(e, {offset, pts90});
    fwrite(e, 1, sizeof e, f);
  }
  fflush(f);  // a reader of the growing file sees whole entries
}

// Follows frames across packets: when a 576-byte frame begins in the last 400 bytes of a packet,
// audio_left_ is 176, and the next audio packet skips that many bytes before it looks for a
// header.
void RecordingOutput::TrackAudio(const uint8_t* p, size_t n) {
  while (n) {
    if (audio_left_) {
      const size_t take = n < audio_left_ ? n : audio_left_;
      audio_left_ -= uint32_t(take);
      p += take;
      n -= take;
      continue;
    }
    mpeg::MpegAudioHeader h;
    if (!mpeg::ParseMpegAudioHeader(p, n, &h) || h.frame_bytes == 0) return;  // not at a frame: nothing to follow
    audio_left_ = h.frame_bytes;
  }
}

bool RecordingOutput::WritePack(const uint8_t* data, size_t size) {
  if (!file_ || !ok_) return false;
  const PackProbe p = ProbePack(data, size);
  const bool video = p.found && (p.stream_id & 0xF0) == 0xE0;
  if (p.found && (p.stream_id & 0xE0) == 0xC0) TrackAudio(data + p.payload, p.payload_size);
  // The change comes before the write, so the random-access pack becomes the first of the new
  // file. Without video packs no change happens here.
  if (opt_.segment_bytes && video && p.random_access && file_bytes_ >= opt_.segment_bytes && audio_left_ == 0) {
    if (!NextFile()) return false;
  }
  if (fwrite(data, 1, size, file_) != size) {
    ok_ = false;
    return false;
  }
  fflush(file_);  // the splitter may read the file while it grows
  if (p.found && p.has_pts) {
    // file_bytes_ has not been advanced yet, so it is the offset where this pack starts: with
    // 2048-byte packs the third is indexed at 4096. Video gets entries at random-access packs
    // only, audio at every pack with a time.
    if (video && p.random_access) Index(vdx_, true, p.stream_id, &vdx_header_, file_bytes_, p.pts90);
    if (!video) Index(adx_, false, p.stream_id, &adx_header_, file_bytes_, p.pts90);
  }
  file_bytes_ += size;
  std::lock_guard<std::mutex> g(lock_);
  bytes_ += size;
  return true;
}

bool RecordingOutput::NextFile() {
  if (!opt_.segment_bytes) return false;
  CloseFile();
  // A failure here is final: ok_ stays false and WritePack refuses what follows.
  if (!ok_ || !OpenFile(++segment_)) {
    ok_ = false;
    return false;
  }
  // OpenFile has released the lock and listed the new name, so the handler may call files() on
  // this object.
  if (on_new_file) on_new_file(segment_);
  return true;
}

uint64_t RecordingOutput::bytes_written() const {
  std::lock_guard<std::mutex> g(lock_);
  return bytes_;
}

std::vector<std::string> RecordingOutput::files() const {
  std::lock_guard<std::mutex> g(lock_);
  return files_;
}

}  // namespace kiv::muxpress
