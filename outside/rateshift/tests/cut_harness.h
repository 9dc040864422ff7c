// Drives Rateshift through its entries as the engine's cutter does, for the
// host tests (entries linked in) and the Wine tests (the DLL by ordinal), and
// makes our own recordings to cut.
#ifndef KIV_RATESHIFT_TESTS_CUT_HARNESS_H
#define KIV_RATESHIFT_TESTS_CUT_HARNESS_H

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "codectest.h"
#include "frame_index.h"
#include "rateshift_api.h"

namespace kiv::test {

struct RateshiftApi {
  rateshift_defaults_fn defaults = nullptr;
  rateshift_complete_fn complete = nullptr;
  rateshift_create_fn create = nullptr;
  rateshift_output_attach_fn output_attach = nullptr;
  rateshift_input_attach_fn input_attach = nullptr;
  rateshift_video_put_fn video_put = nullptr;
  rateshift_finish_fn finish = nullptr;
  rateshift_output_detach_fn output_detach = nullptr;
  rateshift_free_fn free_fn = nullptr;
};
RateshiftApi LinkedApi();

struct CutResult {
  uint32_t attach = 0;          // the input attach answer
  std::vector<int32_t> puts;    // answers other than 0
  int32_t finish = -1;
  std::vector<uint8_t> output;  // the elementary stream written
  size_t frame_ends = 0;        // AUX_END_OF_FRAME records
  std::vector<std::string> errors;  // err_printf messages
};

// defaults, complete, create, attach output and source, put every kept frame,
// finish, detach, free. mpeg_type as the cutter passes it (0-4).
CutResult RunCut(const RateshiftApi& api, const std::string& source, int mpeg_type, int video_mode,
                 const std::vector<int>& kept, size_t fail_after = 0);

// What a host's allocator saw of one cut (all threads of the instance call
// it, so the counts are atomic). refuse_after >= 0: every allocation after
// that many is refused.
struct HostHeapCounts {
  std::atomic<uint64_t> allocations{0}, frees{0}, refused{0}, bytes{0};
  std::atomic<uint64_t> off_caller{0};  // allocations on threads other than the cut's
  std::atomic<uint64_t> refused_off_caller{0};
  std::thread::id caller;
  int64_t refuse_after = -1;
};
// RunCut (MPEG-2, PAL) with a resource callback whose malloc and free count
// into *counts.
CutResult RunCutCounting(const RateshiftApi& api, const std::string& source, const std::vector<int>& kept,
                         HostHeapCounts* counts);

// The index of a file, as Rateshift makes it.
bool IndexFile(const std::string& path, rateshift::FrameIndex* index);

// The cut cases: the frames kept, from the source's index; empty when the
// source has no place for the case.
struct CutCase {
  const char* name;
  std::vector<int> (*kept)(const rateshift::FrameIndex& index);
};
const std::vector<CutCase>& CutCases();

// Output frames that must be bit-exact copies: those of source GOPs whose
// frames are all kept, except the B pictures before the I picture of an open
// GOP when the GOP before it is not kept whole.
std::vector<bool> MustBeCopies(const rateshift::FrameIndex& index, const std::vector<int>& kept);

// A moving picture for our own recordings (planar I420).
std::vector<uint8_t> MovingPicture(int w, int h, int t);
// Our own recording: the shared encoder at the given type, open GOPs of 12
// with two B pictures, written as an elementary stream. constant_rate false:
// variable bit rate, so that small pictures make a small stream (no stuffing
// up to the type's constant rate).
bool MakeOwnRecording(const std::string& path, int w, int h, int frames, bool mpeg2, bool constant_rate = true);
// The elementary stream multiplexed as our recordings are: DVD packs with
// navigation packs (MPEG-2) or an MPEG-1 system stream. Empty on failure.
std::vector<uint8_t> MultiplexOwn(const std::vector<uint8_t>& es, bool mpeg2);

}  // namespace kiv::test

#endif
