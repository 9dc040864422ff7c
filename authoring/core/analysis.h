// Input analysis: from a parser report to the video and audio information
// records of a menu, button or intro, with the disc-compliance and
// project-match checks; the project's default video record; silence.
// Every refusal prints one message through err_printf and returns 1.
#ifndef KIV_AUTHORING_ANALYSIS_H
#define KIV_AUTHORING_ANALYSIS_H

#include "context.h"
#include "parse_report.h"

namespace dw {

// Gets the parser's report of a file. full_services: hand the parser every
// printer (a video input); otherwise only malloc and free (a separate audio
// file, whose refusal is not an error). 0 when the file was recognised.
typedef int (*ProbeFn)(dvd_engine_context* ctx, const char* path, bool full_services, ParseReport* out);

// The outside parser through the codec loader.
int ParsewellProbe(dvd_engine_context* ctx, const char* path, bool full_services, ParseReport* out);

// Analyses video_name (and audio_name, which may be null or empty) into the
// records; audio may be null when no audio record is wanted. item names
// what is analysed ("button", "menu", "intro") in the audio-type refusals.
// 0 or 1.
int AnalyseInput(dvd_engine_context* ctx, VideoInfo* video, AudioInfo* audio, const char* video_name,
                 const char* audio_name, bool still, ProbeFn probe = ParsewellProbe, const char* item = "button");

// The checks and records from a video report already obtained (steps after
// the parser). probe serves a separate audio file.
int AnalyseReport(dvd_engine_context* ctx, const ParseReport& report, VideoInfo* video, AudioInfo* audio,
                  const char* video_name, const char* audio_name, bool still, ProbeFn probe,
                  const char* item = "button");

// The audio record from a report: the first stream of MPEG audio, AC-3 or
// linear PCM. 1 when there is none (no message) or it cannot be used
// (message, e.g. Layer III or a reserved rate).
int AudioFromReport(dvd_engine_context* ctx, const ParseReport& report, const char* name, AudioInfo* out);

// A separate WAV or AC-3 file the parser did not accept, or a WAV file
// (the disc's own rules for WAV). 0 or 1.
int AnalyseElementaryAudio(dvd_engine_context* ctx, const char* path, AudioInfo* out);

// Where a WAV file's format and samples are: the "fmt " and "data" chunks
// found by walking the chunks of the first n bytes (writers put others, such
// as "LIST", before "data"). Without them the canonical 44-byte header's
// fixed positions are taken. False when the bytes do not start a RIFF WAVE
// file.
struct WaveLayout {
  uint32_t channels = 0, sample_rate = 0, bits = 0;
  uint32_t data_offset = 44;          // first sample byte
  uint32_t data_bytes = 0xFFFFFFFFu;  // to the end of the file when unknown
};
bool ReadWaveLayout(const uint8_t* head, uint32_t n, WaveLayout* out);

// AC-3 record values for fscod / frmsizecod >> 1 / acmod; 1 (with message
// naming the file) for a reserved rate or a size code past the table.
int Ac3Record(dvd_engine_context* ctx, uint32_t fscod, uint32_t size_row, uint32_t acmod, const char* name,
              AudioInfo* out);

// The project's default video record for its TV system and disc kind.
void ProjectDefaultVideo(const dvd_engine_context* ctx, VideoInfo* out);

// Turns a record without audio into silence for the build; an AC-3 project
// refuses with "Unable to add null audio to AC3 projects". Records that
// have audio are left alone. 0 or 1.
int MakeSilence(dvd_engine_context* ctx, AudioInfo* audio);

}  // namespace dw

#endif
