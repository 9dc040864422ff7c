// Any bytes as a task settings file: reading the section and the channel must
// neither crash nor hang, and what is read writes back and reads the same.
// The files have no path, so nothing is written.
#include <stdint.h>

#include <string>

#include "engine/media/channels/channel_entry.h"
#include "engine/library/tasks/task_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kiv::ConfigFile in("");
  in.parser().Parse(std::string(reinterpret_cast<const char*>(data), size));
  kiv::TaskValues v;
  kiv::TaskPresetChoice p;
  kiv::ReadTaskSection(&in, "task", &v, &p);
  kiv::ChannelEntry channel;
  channel.index = 0;
  channel.LoadSettings(&in);

  kiv::ConfigFile out("");
  kiv::WriteTaskSection(&out, v);
  kiv::TaskValues again;
  kiv::ReadTaskSection(&out, "other", &again, &p);
  // Texts that the ini cannot hold (line breaks) are refused, not mangled.
  if (again.duration != v.duration || again.shutdown_mode != v.shutdown_mode) __builtin_trap();
  if (v.folder.find_first_of("\r\n") == std::string::npos && again.folder != v.folder) __builtin_trap();
  return 0;
}
