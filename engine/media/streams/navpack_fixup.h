// Rewrites the DVD navigation pack (NV_PCK, 2048 bytes: PCI and DSI) at the
// start of every VOBU of one finished file with what is known only once the
// whole file is written: the VOB's end times, the search pointers to the VOBUs
// 0.5 s ... 120 s ahead and behind within the same cell, and the audio and
// sub-picture synchronisation addresses. Every value is written big-endian;
// every other byte of the pack stays as the multiplexer wrote it.
//
// No result and no report: a file that cannot be reopened is left as written;
// a failing seek, read or write ends that file, and packs rewritten so far
// stay rewritten.
//
// The fix-up itself is the one the authoring library runs too
// (outside/common/bytestreams/nav_pack_patch.h), with the engine's rules for
// the audio synchronisation: the second audio stream's offset is written only
// beside a first, and a VOBU past what an audio table holds reads offset 0.
#ifndef KIV_ENGINE_MEDIA_STREAMS_NAVPACK_FIXUP_H
#define KIV_ENGINE_MEDIA_STREAMS_NAVPACK_FIXUP_H

#include <stdint.h>

#include "nav_index.h"

namespace kiv {

constexpr uint32_t kPackSize = 2048;

// Fills the fields of the pack of VOBU i of the segment (pack points at its
// 2048 bytes). The cell is the part of the segment between the cell marks
// around i: cells never reach into another file, whose sectors are counted
// from that file's start.
void patch_navigation_pack(const NavIndex& index, const NavSegment& segment, int32_t i, uint8_t* pack);

// Patches every VOBU of the segment in its file.
void fix_up_segment(const NavIndex& index, const NavSegment& segment);

}  // namespace kiv

#endif
