// Multiplexing one item of a DVD build (the intro, a title, a menu or a
// generated black picture) into its own VOB file: the feeders copy the
// item's video and audio into the outside multiplexer's FIFOs (audio that
// must change form goes through the outside audio encoders), the
// multiplexer writes DVD packs with a navigation pack per VOBU through the
// index pass-through into the VOB writer, and the writer's close runs the
// navigation fix-up over the new file.
#ifndef KIV_AUTHORING_DVD_ITEM_MUX_H
#define KIV_AUTHORING_DVD_ITEM_MUX_H

#include <stdint.h>

#include <string>
#include <vector>

#include "context.h"
#include "title_chapters.h"

namespace dw {

struct ItemMuxJob {
  const char* video_name = nullptr;  // the video file (a program stream or elementary video)
  const char* audio_name = nullptr;  // null: no audio stream; ignored for silence
  VideoInfo video{};                 // from the analysis; the feeders' counters are reset here
  AudioInfo audio{};                 // format kAudioNone: no audio stream
  uint32_t item = 1;                 // the item's VOB id in its VOB set, from 1
  uint32_t first_sector = 0;         // of the item in its VOB set
  bool last_item = false;            // the item ends its VOB set
  // Menus: the 694-byte highlight record and the subpicture unit.
  const uint8_t* highlight = nullptr;
  bool still = false;
  const uint8_t* subpicture = nullptr;
  uint32_t subpicture_size = 0;
  std::vector<uint32_t> chapter_frames;  // titles: pictures where chapters 2, 3, ... start
  std::string vob_path, index_path;      // outputs (both temporary for the caller)
};

struct ItemMuxResult {
  uint32_t sectors = 0;   // 2048-byte packs written, over all files
  uint32_t pictures = 0;  // fed, raised to at least 0.4 s of playing time
  std::vector<AccessPoint> points;          // sectors from the item's start
  std::vector<std::string> continued;       // follow-on files after 1 GiB
};

// 0, or 1 after one message, or after a cancellation through yield (no
// message). Every instance is finished and freed either way.
int MultiplexItem(dvd_engine_context* ctx, const ItemMuxJob& job, ItemMuxResult* out);

// Encodes one black picture of the project's TV system through the outside
// video encoder into the elementary video file path, and fills video with
// its record. 0, or 1 after "Unable to create a video encoder object" or a
// write failure.
int WriteBlackPicture(dvd_engine_context* ctx, const char* path, VideoInfo* video);

}  // namespace dw

#endif
