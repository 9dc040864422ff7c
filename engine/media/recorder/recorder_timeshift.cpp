// The recorder's time-shift operations: recording live television into
// segment files of the time-shift folder instead of previewing it, showing
// those segments (or a recording in progress) through the time-shift player,
// and returning to the live preview.
#include "recorder_engine.h"

#include <cstdio>

#include "avi_capture_graph.h"
#include "engine/core/file_system.h"
#include "engine/core/path_utils.h"
#include "engine/library/presets/preset.h"
#include "engine/library/presets/preset_list.h"
#include "localized_text.h"
#include "timeshift_cleanup.h"
#include "timeshift_files.h"
#include "timeshift_player.h"

namespace kiv {

namespace {

constexpr uint32_t kAviCompression = 0x415649;  // the letters "AVI"
constexpr LONG kShownBehindLiveMs = 3000;

// Both outputs are written only on success. The free figure is what the calling user may use,
// which can be less than the free space of the disk when quotas apply.
bool ReadDiskSpace(const std::string& folder, ULONGLONG* free_bytes, ULONGLONG* total_bytes) {
  ULARGE_INTEGER free_to_caller = {}, total = {};
  if (!GetDiskFreeSpaceExA(folder.c_str(), &free_to_caller, &total, nullptr)) return false;
  *free_bytes = free_to_caller.QuadPart;
  *total_bytes = total.QuadPart;
  return true;
}

}  // namespace

EngineObject* RecorderEngine::timeshift_player() const { return timeshift_player_.get(); }

bool RecorderEngine::AviPresetChosen() const {
  return current_preset_ && current_preset_->GetCompressionType() == kAviCompression;
}

// Each call uses up a number, so the first after StartTimeshift gives ~kivts0000.mpeg and the next
// ~kivts0001.mpeg. Four digits are a minimum width; number 10000 simply gets five. The folder is
// joined without a separator and must already end in one.
std::string RecorderEngine::NextSegmentName() {
  char name[32];
  snprintf(name, sizeof name, "~kivts%04ld.mpeg", static_cast<long>(segment_counter_++));
  return time_shift_folder_ + name;
}

HRESULT RecorderEngine::StartTimeshift() {
  if (!timeshift_player_ || !capture_graph_) return E_FAIL;
  if (time_shift_folder_.empty()) return E_INVALIDARG;
  // Saved before Stop and the new flags can alter it: CancelTimeshift looks here to decide whether
  // a preview has to come back.
  state_before_timeshift_ = state_;
  Stop();
  state_ |= kStateRecord | kStateTimeshift;
  segment_counter_ = 0;
  capture_graph_->SetInputsMute(0);
  SetCaptureLineMute(1);
  // Only the engine's own files: the folder is the client's choice and may
  // hold "~" files of the user's.
  DeleteTimeshiftFiles(time_shift_folder_);
  capture_graph_->segment_flag = 1;
  HRESULT hr = capture_graph_->SetFileName(time_shift_folder_ + "~kivts.mpeg");
  if (FAILED(hr)) {
    Error(hr, "StartTimeshift: SetFileName method call failed");
    return hr;
  }
  ULONGLONG free_bytes = 0, total_bytes = 0;
  // A disk_space_ function, when set, replaces the system query. Either way, false means that the
  // space is unknown, not that it is zero.
  const bool known = disk_space_ ? disk_space_(time_shift_folder_, &free_bytes, &total_bytes)
                                 : ReadDiskSpace(time_shift_folder_, &free_bytes, &total_bytes);
  if (known) {
    Info(FormatLocalized(msg::kTimeshiftFolder, time_shift_folder_.c_str()));
    // Shifting right by 20 turns bytes into MiB: 5368709120 bytes become 5120.
    Info(FormatLocalized(msg::kDiskSpace, total_bytes >> 20, free_bytes >> 20));
    if (free_bytes < kTimeshiftFloorBytes) {
      Warning(FormatLocalized(msg::kMinimumDiskSpace, static_cast<LONGLONG>(kTimeshiftFloorMiB)));
      Error(E_OUTOFMEMORY, LocalizedText(msg::kNoDiskSpaceForTimeshift));
      return E_OUTOFMEMORY;
    }
    capture_graph_->segment_size = static_cast<LONGLONG>(TimeshiftSegmentBytes(free_bytes));
  } else {
    // The "SegmentSize" setting, which the last Run would have handed on.
    capture_graph_->segment_size = segment_size_;
  }
  if (AviPresetChosen()) {
    // Time-shift files are always MPEG program streams.
    Preset* mpeg = presets_->GetItem(current_preset_->both_fields() ? 2 : 0);
    // Changes only the capture graph. current_preset_ keeps the client's AVI choice, and without
    // an MPEG item the graph keeps the preset it has.
    if (mpeg) capture_graph_->SetPreset(mpeg);
  }
  hr = capture_graph_->FlipTimeshift(0, 1);
  if (FAILED(hr)) {
    Error(hr, "StartTimeshift: Run method call failed");
    Error(hr, LocalizedText(msg::kStartTimeshiftFlipFailed));
    return hr;
  }
  Info(LocalizedText(msg::kTimeshiftStarted));
  return hr;
}

// Has two sources. During a time-shift it opens the next segment; otherwise it opens the file of
// the ordinary recording in progress, which must not be AVI, and mutes the live line first.
HRESULT RecorderEngine::ShowTimeshift() {
  if (!timeshift_player_ || !capture_graph_) return E_FAIL;
  const bool timeshifting = (state_ & kStateTimeshift) != 0;
  std::string name;
  if (timeshifting) {
    name = NextSegmentName();
  } else {
    if (AviPresetChosen()) return E_FAIL;
    name = capture_graph_->GetFileName();
    SetCaptureLineMute(1);
  }
  const bool running = capture_graph_->IsRunning();
  const LONG elapsed = capture_graph_->GetPosition();
  if (!running) return E_FAIL;
  timeshift_player_->SetPreviewDeinterlace(preview_deinterlace_);
  // Only the segments named here are deleted once played; a recording in
  // progress is the user's.
  HRESULT hr = timeshift_player_->FlipTimeshift(name, timeshifting);
  if (FAILED(hr)) {
    Error(hr, LocalizedText(msg::kShowTimeshiftFlipFailed));
    return hr;
  }
  // Must precede SetPosition below, which fails unless this flag is set.
  state_ |= kStatePlay;
  if (!timeshifting) {
    Pause();
    // Playback starts three seconds behind the recording: with 60000 ms recorded it begins at
    // 57000.
    SetPosition(elapsed - kShownBehindLiveMs);
    // Joining with | makes both calls run and keeps the failure bit if either fails. Two different
    // failures blend into one code, so the result is good for FAILED but not for comparing with a
    // particular error.
    hr = timeshift_player_->SetVideoWindowVisible(kOaTrue) | capture_graph_->SetVideoWindowVisible(kOaFalse);
  } else {
    hr = timeshift_player_->SetVideoWindowVisible(kOaTrue);
  }
  Info(LocalizedText(msg::kTimeshiftShown));
  return hr;
}

// Ending a time-shift stops the capture, deletes its segments and may restart the preview. Ending
// the playback of an ordinary recording leaves the capture running and only swaps the video
// windows and restores the sound.
HRESULT RecorderEngine::CancelTimeshift(LONG show_must_go_on) {
  HRESULT hr = S_OK;
  // Both graphs stop and let their files go before anything is deleted.
  if (timeshift_player_) timeshift_player_->Stop();
  state_ &= ~kStatePlay;
  if (state_ & kStateTimeshift) {
    if (capture_graph_ && capture_graph_->IsRunning()) capture_graph_->Stop();
    if (!time_shift_folder_.empty()) DeleteTimeshiftFiles(time_shift_folder_);
    state_ &= ~(kStateRecord | kStateTimeshift);
    // A preview comes back only if the caller wants it and one was showing before StartTimeshift.
    if (show_must_go_on && (state_before_timeshift_ & kStateShow)) {
      hr = Run(1, 0);
      if (SUCCEEDED(hr))
        hr = capture_graph_->SetVideoWindowVisible(kOaTrue);
      else
        Error(hr, LocalizedText(msg::kCancelTimeshiftRunFailed));
    }
  } else {
    if ((state_ & kStateRecord) && capture_graph_)
      hr = capture_graph_->SetVideoWindowVisible(kOaTrue) |
           (timeshift_player_ ? timeshift_player_->SetVideoWindowVisible(kOaFalse) : S_OK);
    SetCaptureLineMute(0);
  }
  state_ &= ~kStatePause;
  return hr;
}

HRESULT RecorderEngine::OpenNextSegment() {
  if (!timeshift_player_ || !capture_graph_) return E_FAIL;
  // With the capture stopped no further segment is opened. This counts as success, and no segment
  // number is used up.
  if (!capture_graph_->IsRunning()) return S_OK;
  timeshift_player_->SetPreviewDeinterlace(preview_deinterlace_);
  return timeshift_player_->FlipTimeshift(NextSegmentName(), true);
}

// Seeks in the time-shift player only, never in the capture graph, so it fails until ShowTimeshift
// has set the play flag.
HRESULT RecorderEngine::SetPosition(LONG milliseconds) {
  if (!(state_ & kStatePlay) || !timeshift_player_) return E_FAIL;
  return timeshift_player_->SetPosition(milliseconds);
}

}  // namespace kiv
