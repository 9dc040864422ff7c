// A mixer table over layouts the tests describe: devices, their lines and
// each line's controls, with values the engine reads and writes. Installed
// for the life of a FakeMixers object.
#pragma once
#include <windows.h>
#include <mmsystem.h>

#include <string>
#include <vector>

#include "engine/media/controls/tests/message_log.h"

namespace kiv::engine::testing {

struct FakeControl {
  DWORD type;
  LONG min = 0;
  LONG max = 1;
  DWORD steps = 2;
  LONG value = 0;
};

struct FakeLine {
  DWORD component;
  std::string name;
  std::vector<FakeControl> controls;
};

struct FakeDevice {
  std::string name;
  std::vector<FakeLine> lines;
  MMRESULT open_result = MMSYSERR_NOERROR;
};

class FakeMixers {
 public:
  explicit FakeMixers(std::vector<FakeDevice> devices);
  ~FakeMixers();

  // The control of that type on the device's line of that component type.
  FakeControl* Control(UINT device, DWORD component, DWORD type);
  // Makes every later control write answer this result (0: writes succeed).
  void FailWrites(MMRESULT result) { write_result_ = result; }
  int open_handles() const { return open_handles_; }

  // For the table's functions.
  static FakeMixers* current;
  std::vector<FakeDevice> devices_;
  MMRESULT write_result_ = MMSYSERR_NOERROR;
  int open_handles_ = 0;
};

// Speakers (volume 0-65535 and mute), line input (volume, mute) and wave
// out (volume, mute), in the order a driver would not list them.
FakeDevice FullLayout(const std::string& name);

}  // namespace kiv::engine::testing
