/*
 * Finds out which streams a program stream carries and maps times to byte offsets, each time by
 * running a new demuxer over an OffsetSource placed at some position. ProbeProgram reads from the
 * start and hands payloads to ScanVideo and ScanAudio until each has found a header. PtsAfter
 * reads forward from one offset to the next stamp, and OffsetForPts bisects the file with it.
 * Stamps are ordered through PtsDiff rather than compared directly, so a counter wrap does not
 * upset the order.
 */
#include "program_index.h"

#include <string.h>

#include "mpegparse/video_headers.h"

namespace kiv::split {

size_t OffsetSource::Read(uint8_t* dst, size_t n) {
  size_t got = file_->ReadAt(pos_, dst, n);
  pos_ += got;
  return got;
}

int64_t FrameTimeOf(uint32_t code, uint32_t ext_n, uint32_t ext_d) {
  if (code < mpeg::kFrameRate23_976 || code > mpeg::kFrameRate60) return 0;
  int64_t num = int64_t(mpeg::kFrameRates[code].num) * (ext_n + 1);
  int64_t den = int64_t(mpeg::kFrameRates[code].den) * (ext_d + 1);
  // Truncates to whole units: 30000/1001 frames per second gives 333666.
  return 10000000LL * den / num;
}

int64_t PtsDiff(int64_t a, int64_t b) {
  const int64_t wrap = 1LL << 33;
  // The result lies from -2^32 up to but not including 2^32. For a = 100 and b = 2^33 - 100 the
  // raw difference is 200 - 2^33, and adding the wrap gives 200: a is just after b.
  int64_t d = (a - b) % wrap;
  if (d < -wrap / 2) d += wrap;
  if (d >= wrap / 2) d -= wrap;
  return d;
}

namespace {

// Looks for a sequence header (and extension) in a video packet payload.
void ScanVideo(const uint8_t* p, size_t n, VideoInfo* v) {
  for (size_t i = 0; i + 12 <= n; ++i) {
    if (p[i] != 0 || p[i + 1] != 0 || p[i + 2] != 1 || p[i + 3] != mpeg::kSequenceHeaderCode) continue;
    mpeg::SequenceHeader sh;
    if (!mpeg::ParseSequenceHeader(p + i + 4, n - i - 4, &sh) || sh.width == 0 || sh.height == 0) continue;
    v->present = true;
    v->width = sh.width;
    v->height = sh.height;
    v->aspect_ratio_information = sh.aspect_ratio_information;
    v->bit_rate = sh.bit_rate_value * 400;
    v->frame_time = FrameTimeOf(sh.frame_rate_code);
    // The header runs to the next start code that is not its extension.
    size_t end = i + 4;
    while (end + 3 < n && !(p[end] == 0 && p[end + 1] == 0 && p[end + 2] == 1 &&
                            p[end + 3] != mpeg::kExtensionCode))
      ++end;
    // No further start code in this payload, so the header takes all that remains.
    if (end + 3 >= n) end = n;
    for (size_t j = i + 4; j + 4 < end; ++j) {
      if (p[j] == 0 && p[j + 1] == 0 && p[j + 2] == 1 && p[j + 3] == mpeg::kExtensionCode &&
          mpeg::ExtensionId(p + j + 4, end - j - 4) == mpeg::kSequenceExtensionId) {
        mpeg::SequenceExtension ext;
        if (mpeg::ParseSequenceExtension(p + j + 4, end - j - 4, &ext)) {
          v->mpeg2 = true;
          // The extension holds the bits above the header's 12: an extension of 1 over a base of
          // 100 makes 4196.
          v->width |= ext.horizontal_size_extension << 12;
          v->height |= ext.vertical_size_extension << 12;
          v->frame_time = FrameTimeOf(sh.frame_rate_code, ext.frame_rate_extension_n, ext.frame_rate_extension_d);
        }
      }
    }
    size_t len = end - i;
    if (len > sizeof v->sequence) len = sizeof v->sequence;
    memcpy(v->sequence, p + i, len);
    v->sequence_size = len;
    return;
  }
}

void ScanAudio(const uint8_t* p, size_t n, AudioInfo* a) {
  for (size_t i = 0; i + 4 <= n; ++i) {
    // Eleven set bits can also occur inside audio data, so the header parser has to accept the
    // position as well.
    if (p[i] != 0xFF || (p[i + 1] & 0xE0) != 0xE0) continue;
    mpeg::MpegAudioHeader h;
    if (!mpeg::ParseMpegAudioHeader(p + i, n - i, &h) || h.layer == 3) continue;
    a->present = true;
    a->header = h;
    return;
  }
}

}  // namespace

bool ProbeProgram(RandomAccess* file, uint64_t limit, ProgramInfo* out) {
  *out = ProgramInfo();
  OffsetSource src(file, 0);
  mpeg::PsDemux demux(&src);
  mpeg::PesPacket pkt;
  while (demux.Next(&pkt)) {
    if (out->first_pts < 0 && pkt.has_pts) out->first_pts = pkt.pts;
    bool video = pkt.stream_id >= 0xE0 && pkt.stream_id <= 0xEF;
    bool audio = pkt.stream_id >= 0xC0 && pkt.stream_id <= 0xDF;
    // The first id seen in the video range is kept while its packets are searched, and other video
    // streams are passed over. Audio works the same way.
    if (video && !out->video.present && (out->video.stream_id == 0 || out->video.stream_id == pkt.stream_id)) {
      out->video.stream_id = pkt.stream_id;
      ScanVideo(pkt.data, pkt.size, &out->video);
    }
    if (audio && !out->audio.present && (out->audio.stream_id == 0 || out->audio.stream_id == pkt.stream_id)) {
      out->audio.stream_id = pkt.stream_id;
      ScanAudio(pkt.data, pkt.size, &out->audio);
    }
    bool done = out->video.present && out->audio.present && out->first_pts >= 0;
    // Tested after the packet has been scanned, so the first packet beyond the limit can still
    // supply a header.
    if (done || pkt.offset > limit) break;
  }
  out->mpeg_version = demux.mpeg_version();
  // An id was recorded before any header turned up, so it is cleared again when none did.
  if (!out->video.present) out->video.stream_id = 0;
  if (!out->audio.present) out->audio.stream_id = 0;
  return out->video.present || out->audio.present;
}

int64_t PtsAfter(RandomAccess* file, uint64_t offset, uint64_t window) {
  OffsetSource src(file, offset);
  mpeg::PsDemux demux(&src);
  mpeg::PesPacket pkt;
  while (demux.Next(&pkt)) {
    // Packet offsets count from the source's start, so this measures the distance from offset, not
    // from the start of the file.
    if (pkt.offset > window) break;
    if (pkt.has_pts) return pkt.pts;
  }
  return -1;
}

int64_t LastPts(RandomAccess* file, uint64_t window) {
  uint64_t size = file->Size();
  // A file shorter than the window is read from 0, which keeps the unsigned subtraction from
  // wrapping.
  uint64_t start = size > window ? size - window : 0;
  OffsetSource src(file, start);
  mpeg::PsDemux demux(&src);
  mpeg::PesPacket pkt;
  int64_t last = -1, first = -1;
  while (demux.Next(&pkt)) {
    if (!pkt.has_pts) continue;
    if (first < 0) first = pkt.pts;
    // Audio and video stamps interleave; keep the latest.
    if (last < 0 || PtsDiff(pkt.pts, last) > 0) last = pkt.pts;
  }
  return last;
}

uint64_t OffsetForPts(RandomAccess* file, int64_t target, int64_t lead) {
  const uint64_t kWindow = 256 * 1024;
  // With a target of 900000 and a lead of 90000, one second, the search aims at stamp 810000.
  int64_t want = target - lead;
  uint64_t lo = 0, hi = file->Size();
  int64_t first = PtsAfter(file, 0, kWindow);
  if (first < 0 || PtsDiff(want, first) <= 0) return 0;
  // Invariant: the stamp after lo is at most want.
  while (hi - lo > 32 * 1024) {
    uint64_t mid = lo + (hi - lo) / 2;
    int64_t pts = PtsAfter(file, mid, kWindow);
    // A probe that finds no stamp counts as too late and pulls hi down, so lo only moves to
    // offsets followed by a stamp no later than want. The loop ends with at most 32 KB between the
    // two, and returning lo errs on the early side.
    if (pts >= 0 && PtsDiff(pts, want) <= 0)
      lo = mid;
    else
      hi = mid;
  }
  return lo;
}

}  // namespace kiv::split
