/*
 * Turns key bytes into commands through a table indexed by the low seven bits, then hands each
 * command to the main window or, for exit alone, starts the program. The mode key's entry is
 * rewritten by its own presses, so one map has to live across polls.
 */
#include "launcher/remote/remote_key_map.h"

#include <ctype.h>

#include <string>

#include "launcher/remote/remote_commands.h"

RemoteKeyMap::RemoteKeyMap() : entries_() {
  for (int i = 0; i < kRemoteKeyRowCount; ++i) {
    const RemoteKeyRow& r = kRemoteKeyRows[i];
    entries_[r.key] = Entry{r.command, r.repeat};
  }
}

int RemoteKeyMap::Map(int key) {
  if (key < 0) return 0;
  const int index = key & 0x7F;
  Entry& e = entries_[index];
  // Key 3 held arrives as 131: index 3, no repeat flag, dropped. Volume up held (135) passes.
  if ((key & 0x80) && !e.repeat) return 0;
  if (index == kRemoteModeKey) {
    // The row starts at VCR mode and flips before the return, so the first press gives file mode.
    e.command = e.command == ID_REMOTE_FILE_MODE ? ID_REMOTE_VCR_MODE : ID_REMOTE_FILE_MODE;
  }
  return e.command;
}

void RemotePoll(int key, RemoteKeyMap* map, RemoteTarget* target) {
  if (key == -1) return;
  const int command = map->Map(key);
  if (command == 0) return;
  if (target->MainWindowExists()) {
    target->PostCommand(command);
  } else if (command == ID_REMOTE_EXIT) {
    target->StartMainProgram();
  }
}

bool RemoteIsSupportedCardPath(const char* device_path) {
  if (!device_path) return false;
  std::string upper(device_path);
  for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return upper.find("SUBSYS_080012AB") != std::string::npos ||
         upper.find("SUBSYS_421214F1") != std::string::npos;
}
