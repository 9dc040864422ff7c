// The system encoder's engine: raw video frames and 16-bit PCM in, one MPEG
// program stream (or its segments) out, through the shared video encoder,
// audio encoder and program-stream multiplexer.
//
// Time line: the first video frame fixes the start (audio alone: the first
// audio block). The multiplexer times both streams from their own counts
// (pictures, audio frames), so the encoder keeps the counts in step with the
// input's time stamps: a video frame that comes late has the previous frame
// repeated in front of it, one that comes early is dropped; audio before the
// start is dropped, a gap of more than 40 ms in the audio is filled with
// silence, and audio that overlaps what was already taken is cut off. Input
// without time stamps is taken as it comes.
//
// Every method may be called from the pins' streaming threads; one lock
// serialises them. What this does not do yet: scaling (a source larger than
// the encoded size is cropped around its centre, a smaller one framed with
// black, as the video encoder does), more than two audio channels.
#ifndef KIV_MUXPRESS_SYSTEM_ENCODER_H
#define KIV_MUXPRESS_SYSTEM_ENCODER_H

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio_settings.h"
#include "recording_output.h"
#include "video_settings.h"

namespace kiv::muxpress {

struct VideoInput {
  bool present = false;
  int width = 0, height = 0;  // pixels
  uint32_t fourcc = 0;        // VID_FOURCC code (BGR3/BGR4 for RGB24/RGB32)
  int stride = 0;             // bytes per line
  bool bottom_up = false;     // RGB bitmaps store the last line first
  int64_t frame_time = 400000;  // 100 ns per frame
};

struct AudioInput {
  bool present = false;
  int sample_rate = 48000;
  int channels = 2;  // 1 or 2, 16-bit samples
};

struct SystemEncoderSetup {
  int mpeg_type = 2;  // 0 MPEG-1, 1 VCD, 2 MPEG-2, 3 SVCD, 4 DVD
  VideoEncoderSettings video{};  // the source size is taken from VideoInput
  AudioEncoderSettings audio{};
  OutputOptions output;
};

// Counts of a run (see BcSystemEncoderStatus).
struct EncoderCounts {
  int64_t pictures = 0;       // handed to the video encoder, repeats included
  int64_t audio_samples = 0;  // sample frames handed to the audio encoder
  int64_t repeated = 0;       // pictures repeated to fill gaps
  int64_t duration = 0;       // 100 ns covered by the video (audio alone: audio)
};

// Why Start refused: the settings or inputs (kRefused), or the output file
// could not be created (kOutputFile).
enum class StartFailure { kNone, kRefused, kOutputFile };

class SystemEncoder {
 public:
  SystemEncoder();
  ~SystemEncoder();

  // Checks everything and opens the output. False with a message when the
  // settings cannot be encoded, no input is present or the file cannot be
  // created; nothing is written then. *failure (when given) says which.
  bool Start(const SystemEncoderSetup& setup, const VideoInput& video, const AudioInput& audio, std::string* error,
             StartFailure* failure = nullptr);
  // One frame of stride x height bytes (size must cover it) with its start
  // time in 100 ns when has_time. False once encoding has failed.
  bool PutVideo(const uint8_t* data, size_t size, bool has_time, int64_t time100ns);
  // Interleaved samples (size in bytes, whole sample frames).
  bool PutAudio(const uint8_t* data, size_t size, bool has_time, int64_t time100ns);
  // Ends the streams and closes the files (abort: without flushing the
  // encoders). False when anything failed; safe to call twice.
  bool Finish(bool abort);

  bool started() const { return started_; }
  uint64_t bytes_written() const;
  std::vector<std::string> files() const;
  std::string error() const;
  bool failed() const;
  EncoderCounts counts() const;
  // Called with the segment number when a new segment file begins.
  std::function<void(int)> on_new_file;

 private:
  struct Impl;
  bool Fail(const std::string& why);
  bool PutAudioLocked(const uint8_t* data, size_t size, bool has_time, int64_t time100ns);
  bool PushAudioLocked(const int16_t* pcm, int frames);
  bool EncodeFrameLocked(const uint8_t* data);
  bool PumpLocked();

  mutable std::mutex lock_;
  std::unique_ptr<Impl> impl_;
  bool started_ = false, failed_ = false, finished_ = false;
  std::string error_;
};

}  // namespace kiv::muxpress

#endif
