// The program-stream multiplexer behind Plexcodec.
//
// Inputs are elementary streams pushed in pieces of any size; the
// multiplexer cuts them into access units, gives them decoding and
// presentation times from their own headers (picture order and repeated
// fields, audio frame counts), and writes packs of a fixed size whenever a
// whole GOP of video and the audio that plays with it are at hand. DVD output
// opens every VOBU (one GOP) with a navigation pack and sends the pack-index
// and access-point records to the output; SVCD and VCD output use 2324-byte
// packs; plain MPEG-1 system and MPEG-2 program streams use 2048-byte packs.
//
// Pack times follow a simple buffer model: a pack is sent at the earliest
// system clock at which its stream's decoder buffer has room, never before
// the previous pack has been delivered at the multiplex rate.
//
// SVCD output carries scan information in every I-picture that its producer
// marks (kAuxPictureUnit with a scan position): 18 bytes of user data are
// inserted where missing, and their four offsets (previous and next
// I-picture, the farthest I-pictures within 10 s back and ahead; sectors
// from the start of the output, as BCD minutes, seconds|0x80, sectors|0x80;
// ff ff ff for none) are filled in, the packs being held until the
// I-pictures 10 s ahead are placed.
//
// Stand-in limits: the buffer model is the stand-in's own, not checked
// against a reference verifier.
#ifndef KIV_MUX_MULTIPLEXER_H
#define KIV_MUX_MULTIPLEXER_H

#include <stddef.h>
#include <stdint.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "es_units.h"
#include "pack_writer.h"

namespace kiv::mux {

enum class MuxKind { kMpeg1, kMpeg2, kVcd, kSvcd, kDvd };
// kStill: a further video stream of still pictures (the high-resolution
// still of a VCD item) that plays from the start of the item.
enum class StreamKind { kVideo, kAudio, kSubpicture, kStill };

struct MuxConfig {
  MuxKind kind = MuxKind::kMpeg2;
  bool last_item = false;  // DVD: the item ends its VOB set
  int pulldown = 0;
  // DVD: sectors per output file before the output continues in the next
  // (bufstream next_file); 0 keeps the whole item in one output. The disc
  // build joins each item's output and splits the title set into VOB files
  // itself, reading only the file it opened and counting its bytes, so a
  // split here would lose the rest of the item: it stays 0 there.
  uint32_t file_sectors = 0;
  // Each segment (GOP) takes its audio units whole instead of letting audio
  // that the buffer cannot take yet go on in the next segment, so that the
  // output cut at a GOP start plays alone (a recording in numbered files).
  bool whole_audio = false;
};

// Where packs and output records go.
class MuxSink {
 public:
  virtual ~MuxSink() = default;
  // False when the pack could not be written.
  virtual bool WritePack(const uint8_t* data, size_t size) = 0;
  virtual void Aux(uint32_t offset, uint32_t id, const void* info, uint32_t size) = 0;
  // Continue in a new output file; false when the sink cannot.
  virtual bool NextFile() = 0;
};

class Multiplexer {
 public:
  Multiplexer(const MuxConfig& cfg, MuxSink* sink);
  ~Multiplexer();

  // Index of the new stream, or -1 (too many streams, or a second video).
  // id: the stream id to use for a video or still stream (0: 0xe0, or 0xe1
  // for a still stream).
  int AddStream(StreamKind kind, uint8_t id = 0);
  // Appends bytes of a stream. False when the stream's backlog exceeds its
  // limit (the inputs are far out of step) or the multiplexer has failed.
  bool Push(int stream, const uint8_t* data, size_t size);
  // A side-information record that reached an input stream.
  void Aux(int stream, uint32_t offset, uint32_t id, const void* info, uint32_t size);
  // Multiplexes what is complete. False once writing has failed.
  bool Pump();
  // The inputs have ended: multiplexes everything and ends the output.
  bool Finish();

  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  uint64_t packs_written() const { return packs_; }

 private:
  struct Stream;
  struct Gop;
  bool Fail(const std::string& why);
  void CutUnits(Stream& s, bool finish);
  void TimeVideo(bool finish);
  void TimeAudio(Stream& s);
  bool EmitReady(bool finish);
  bool EmitSegment(std::vector<Unit>* video, int64_t end27, bool finish);
  void Drop(Stream& s, uint64_t upto);
  int64_t FieldTicks() const;
  // Scan information (SVCD).
  struct ScanPoint {
    uint64_t unit_offset = 0;  // stream offset of the I-picture's unit
    uint64_t data_offset = 0;  // of its twelve offset bytes
    bool placed = false;       // its unit has been packed
    uint64_t sector = 0;       // the pack where its unit starts
    int64_t pts = 0;
    uint32_t bytes_placed = 0;
    uint64_t byte_pack[12] = {};  // where each offset byte landed: pack number and byte in it
    uint32_t byte_at[12] = {};
  };
  void ScanRecord(Stream& s, const void* info, uint32_t size);
  void PlaceScanBytes(const std::vector<Unit>& units, size_t first_unit, uint64_t from, size_t sent, uint64_t pack,
                      size_t data_at);
  bool WriteHeld(bool finish);

  std::vector<ScanPoint> scan_;
  size_t scan_resolved_ = 0;          // points before this one have their offsets
  std::deque<std::vector<uint8_t>> held_;  // packs not yet written (scan offsets pending)
  uint64_t held_first_ = 0;           // pack number of held_.front()

  MuxConfig cfg_;
  MuxSink* sink_;
  PackWriter pw_;
  uint32_t mux_rate_ = 0;  // units of 50 bytes/s
  std::vector<std::unique_ptr<Stream>> streams_;
  int video_ = -1;
  std::deque<std::vector<Unit>> gops_;  // timed GOPs waiting for their audio
  std::vector<Unit> open_gop_;
  bool failed_ = false, started_ = false, finished_ = false;
  std::string error_;
  // Clocks, 27 MHz.
  int64_t scr_ = 0;
  int64_t start27_ = 0;  // first presentation time
  int64_t decode_fields_ = 0, display_fields_ = 0;
  int delay_fields_ = -1;
  uint64_t pictures_ = 0;
  uint64_t packs_ = 0, file_sectors_ = 0;
  int64_t last_pts27_ = 0;
  // DVD item state.
  uint32_t item_ = 0, item_first_sector_ = 0;
  std::vector<uint8_t> highlight_;
  bool highlight_seen_ = false;
  std::deque<uint32_t> chapters_;  // frame numbers of chapter starts still to come
  uint8_t cell_id_ = 0;
  int64_t cell_start27_ = 0;
  bool audio_list_started_ = false;
};

}  // namespace kiv::mux

#endif
