/*
 * Reads a program stream file packet by packet, decodes its pictures and MPEG sound and hands both
 * to one AdDetector. Settled blocks are collected after each picture, the remaining ones after the
 * decoder is flushed. Picture times are counted from zero at a fixed frame length, and the sound
 * is placed on that axis by its distance from the first video time stamp.
 */
#include "recording_scan.h"

#include "audiodec/mpa_decoder.h"
#include "mpegparse/audio_framer.h"
#include "mpegparse/byte_source.h"
#include "mpegparse/ps_demux.h"
#include "decoder.h"
#include "mpeg_tables.h"

namespace kiv::spots {

namespace {

// Pictures of the decoder in the layout the detector reads (4:2:0 planes).
void Measure(const videodec::Frame& f, PictureStats* s) {
  PictureView v;
  v.width = f.width;
  v.height = f.height;
  v.y = f.y.data();
  v.y_step = 1;
  v.y_stride = f.stride;
  v.cb = f.cb.data();
  v.cr = f.cr.data();
  v.c_step = 1;
  v.c_stride = f.stride / 2;
  v.c_vshift = 1;
  MeasurePicture(v, s);
}

}  // namespace

ScanResult ScanRecording(const std::string& path, const DetectorOptions& options, bool with_audio,
                         const std::vector<Block>* first_pass) {
  ScanResult r;
  mpeg::FileSource src;
  if (!src.Open(path.c_str())) {
    r.error = "cannot open " + path;
    return r;
  }
  mpeg::PsDemux demux(&src);
  videodec::VideoDecoder vdec;
  audio::MpaDecoder adec;
  mpeg::AudioFramer framer(mpeg::AudioFramer::Kind::kMpeg);
  AdDetector det(options);
  det.SetHasAudio(with_audio);
  if (first_pass) det.SetFirstPass(*first_pass);
  std::vector<int16_t> pcm(1152 * 2);
  int64_t frame_time = 400000;
  int64_t audio_samples = 0;
  bool have_audio_start = false, have_video_start = false;
  int64_t audio_start = 0, video_start = 0;  // 90 kHz
  videodec::Frame frame;
  PictureStats stats;
  auto drain = [&] {
    while (vdec.GetFrame(&frame)) {
      if (r.frame_rate == 0) {
        r.frame_rate = vdec.sequence().frame_rate_code == mpeg::kFrameRate29_97 ? mpeg::FrameRateOfCode(mpeg::kFrameRate29_97) : 25.0;
        // Rounded to whole 100 ns units: 25 pictures a second give 400000, 29.97 give 333667.
        frame_time = int64_t(1e7 / r.frame_rate + 0.5);
      }
      Measure(frame, &stats);
      det.AddPicture(stats, r.pictures * frame_time, frame_time);
      ++r.pictures;
      for (const Block& b : det.TakeBlocks(false)) r.blocks.push_back(b);
    }
  };
  mpeg::PesPacket pkt;
  while (demux.Next(&pkt)) {
    // MPEG stream ids E0 to EF are video, C0 to DF audio; packets of other ids are passed over.
    if ((pkt.stream_id & 0xF0) == 0xE0) {
      if (pkt.has_pts && !have_video_start) {
        have_video_start = true;
        video_start = pkt.pts;
      }
      vdec.Feed(pkt.data, pkt.size, pkt.has_pts ? pkt.pts : -1);
      drain();
    } else if (with_audio && (pkt.stream_id & 0xE0) == 0xC0) {
      if (pkt.has_pts && !have_audio_start) {
        have_audio_start = true;
        audio_start = pkt.pts;
      }
      const uint8_t* p = pkt.data;
      size_t left = pkt.size;
      while (left) {
        const size_t took = framer.Feed(p, left);
        p += took;
        left -= took;
        if (framer.frame() && adec.DecodeFrame(framer.frame(), framer.frame_size(), pcm.data()) != audio::MpaDecoder::kDamaged &&
            adec.sample_rate()) {
          // From 90 kHz ticks to 100 ns units: 9000 ticks, a tenth of a second, become 1000000.
          const int64_t offset = (audio_start - video_start) * 1000 / 9;
          det.AddAudio(pcm.data(), int(adec.samples()), int(adec.channels()), int(adec.sample_rate()),
                       offset + audio_samples * 10000000 / adec.sample_rate());
          // Sound time runs by samples decoded, not by later time stamps: 1152 samples at 48000 Hz
          // advance it by 240000, or 24 ms.
          audio_samples += adec.samples();
        }
        // Without this a framer that takes no bytes would keep the loop going for ever.
        if (!took) break;
      }
    }
  }
  // Pictures the decoder still holds must reach the detector before the final TakeBlocks, which
  // closes the last segment.
  vdec.Flush();
  drain();
  for (const Block& b : det.TakeBlocks(true)) r.blocks.push_back(b);
  r.ok = r.pictures > 0;
  if (!r.ok) r.error = "no pictures decoded from " + path;
  return r;
}

}  // namespace kiv::spots
