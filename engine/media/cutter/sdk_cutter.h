// SdkCutter: the MPEG cutter over the maker's libraries, loaded by ordinal
// from the program folder: Parsewell reads the source, Rateshift writes the
// kept frames' video, Audcodec encodes their audio anew and Plexcodec
// multiplexes both into the destination through two pipes and a file stream.
//
// A cut runs on the caller's thread. Progress goes to the listener every 100
// frames under the cutters' shared lock; a negative answer cancels. The
// libraries' messages arrive through the resource callback and are reported
// through the cutter whose cut started last.
//
// A cut that does not run to its end (a library failure, a failed write of
// the output, a cancel) returns E_FAIL, or E_ABORT for a cancel, and removes
// the incomplete output files.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "audio_settings.h"
#include "bufstream.h"
#include "cut_plan.h"
#include "file_processor.h"
#include "parsewell_api.h"
#include "pipe_bufstream.h"
#include "video_settings.h"

namespace kiv {

// The libraries' entries the cutter uses (null when not loaded).
struct CutterLibraries;

class SdkCutter : public FileProcessor {
 public:
  SdkCutter();
  ~SdkCutter() override;

  HRESULT CutOut2(const std::string& source, const std::string& destination, engine::CutRangeList* list) override;
  // S_OK when the parser can open the file, else E_FAIL.
  HRESULT CheckFileValid(const std::string& path) override;

  // Opens the source and every library instance, pipe and the output.
  HRESULT Open(const std::string& source, const std::string& destination);
  // Releases what Open made. S_OK.
  HRESULT Close();
  int32_t GopLength() const { return source_.gop_length; }             // 0x78
  int32_t TopFieldFirst() const { return source_.top_field_first; }    // 0xb4
  int32_t PictureStructure() const { return source_.picture_structure; }  // 0x7c
  int32_t RepeatFirstField() const { return source_.repeat_first_field; } // 0xb8
  // Hands the value to the parser's audio selection; E_FAIL when refused.
  HRESULT SelectAudio(int32_t value);

  // For tests: the settings Open prepared.
  const VideoEncoderSettings& video_settings() const { return video_; }
  const AudioEncoderSettings& audio_settings() const { return audio_; }
  int32_t video_mode() const { return video_mode_; }
  int32_t mpeg_type() const { return mpeg_type_; }
  int32_t last_result() const { return last_result_; }

  // Drives these entries instead of the program folder's libraries (tests).
  void UseLibraries(const CutterLibraries& entries);

  // The resource callback handed to the libraries.
  static void* ResourceCallback(const char* name);

 private:
  // Releases everything; true when every finishing step and the output
  // stream succeeded.
  bool Finish();
  bool LoadLibraries();
  void RemoveOutput();

  ParsewellBlock source_;
  int32_t last_result_ = 0;
  VideoEncoderSettings video_;
  AudioEncoderSettings audio_;
  uint8_t mux_settings_[108];
  uint8_t video_stream_[82];
  uint8_t audio_stream_[82];
  void* video_handle_ = nullptr;
  void* audio_encoder_ = nullptr;
  void* multiplexer_ = nullptr;
  bufstream_t* output_ = nullptr;
  PipePair* video_pipe_ = nullptr;
  PipePair* audio_pipe_ = nullptr;
  cutter::AudioClock clock_;
  int32_t audio_bytes_ = 0;  // bytes of one decoded sample frame
  uint8_t* audio_buffer_ = nullptr;
  int32_t audio_buffer_size_ = 0;
  int32_t video_mode_ = 0;
  int32_t mpeg_type_ = 0;
  bool source_open_ = false;
  std::string destination_;
  std::vector<std::string> output_files_;
  CutterLibraries* libs_ = nullptr;
};

}  // namespace kiv
