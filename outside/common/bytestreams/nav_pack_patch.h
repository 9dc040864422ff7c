// The DVD navigation-pack fix-up: rewrites the navigation pack (NV_PCK, 2048
// bytes: PCI and DSI) at the start of every VOBU of one finished file with
// what is known only once the whole file is written: the VOB's end times, the
// search pointers to the VOBUs 0.5 s ... 120 s ahead and behind within the
// same cell, and the audio and sub-picture synchronisation addresses. Every
// value is written big-endian (field offsets: dvd_nav_pack.h); every other
// byte of the pack stays as the multiplexer wrote it.
//
// One fix-up for the engine's file stream (engine/media/streams, nav_index)
// and the authoring library's file writer (authoring/dvd, its pack index).
// Each hands in a view of the index it collected; the two differ only in the
// audio synchronisation fields, which `PatchRules` names.
#ifndef KIV_OUTSIDE_COMMON_BYTESTREAMS_NAV_PACK_PATCH_H
#define KIV_OUTSIDE_COMMON_BYTESTREAMS_NAV_PACK_PATCH_H

#include <stdint.h>
#include <stdio.h>

namespace kiv::nav {

// The synchronisation lists, by the order of their side-information codes.
enum SyncList : int { kSyncAudio0 = 0, kSyncAudio1 = 1, kSyncSubpicture = 2, kSyncLists = 3 };

// What the multiplexer reported, over all files of one stream (nothing is
// owned). VOBU numbers count over all files; sectors are 2048-byte sectors
// from the start of the file that holds the VOBU.
struct VobuTables {
  const uint32_t* sectors = nullptr;    // S[k]: sector of VOBU k's navigation pack
  const uint32_t* durations = nullptr;  // D[k]: VOBU k's duration, 90 kHz ticks
  uint32_t count = 0;                   // VOBUs in both tables
  const uint32_t* cell_starts = nullptr;  // VOBU numbers at which cells start
  uint32_t cell_start_count = 0;          // fewer than 2: each file is one cell
  // The tail record (vobu_tail.h): 0 none received, 1 received, 2 received
  // with the sequence-end flag.
  uint32_t tail_kind = 0;
  uint32_t end_address_addition = 0;  // sectors added to the last VOBU's VOBU_EA
  int64_t sector_limit = 0;           // bound of the audio synchronisation rule, sectors
  bool highlight_end = false;         // HLI_E_PTM and BTN_SL_E_PTM are written
  // Signed sector offsets per VOBU; null: that list was never started.
  const int32_t* sync[kSyncLists] = {nullptr, nullptr, nullptr};
  uint32_t sync_count[kSyncLists] = {0, 0, 0};
};

// One file of the stream: VOBUs [first, first + count).
struct VobuRange {
  uint32_t first = 0;
  uint32_t count = 0;
  uint32_t end_time = 0;  // the VOB's video end time, 90 kHz ticks
};

// Where the engine's and the authoring library's rules for A_SYNCA differ.
struct PatchRules {
  // The second audio stream's field is written only when the first audio
  // list exists too (engine); otherwise whenever its own list exists.
  bool second_audio_needs_first = false;
  // A VOBU beyond what a started audio list holds: true reads offset 0 (the
  // engine's lists are zero-filled tables), false leaves the field as the
  // multiplexer wrote it.
  bool audio_beyond_list_reads_zero = false;
};

constexpr PatchRules kEngineRules{true, true};
constexpr PatchRules kAuthoringRules{false, false};

// Fills the fields of the pack of VOBU i of the range (pack points at its
// 2048 bytes). The cell is the part of the range between the cell starts
// around i: cells never reach into another file.
void PatchNavigationPack(const VobuTables& tables, const VobuRange& range, uint32_t i, const PatchRules& rules,
                         uint8_t* pack);

// Patches the pack of every VOBU of the range in file, open for reading and
// writing (the caller opens and closes it). A failing seek, read or write
// ends the range; packs rewritten so far stay rewritten. Returns the packs
// rewritten. VOBUs beyond the tables' count are not touched.
uint32_t FixUpNavigationPacks(FILE* file, const VobuTables& tables, const VobuRange& range, const PatchRules& rules);

}  // namespace kiv::nav

#endif
