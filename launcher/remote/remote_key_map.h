// RemoteKeyMap: translates a key byte of the remote-control receiver into a
// remote command, and the remote poll that acts on it.
#ifndef KIV_LAUNCHER_REMOTE_KEY_MAP_H
#define KIV_LAUNCHER_REMOTE_KEY_MAP_H

#include "launcher/remote/remote_key_table.h"

class RemoteKeyMap {
 public:
  RemoteKeyMap();

  // key: 1-255, or -1 for no key. Returns the command, 0 for none. A byte with
  // bit 7 set (a held key) counts only for entries with the repeat flag. Each
  // accepted press of the mode key alternates: file mode, VCR mode, file mode...
  int Map(int key);

 private:
  struct Entry {
    int command;
    int repeat;
  };
  Entry entries_[kRemoteKeyCount];
};

// What the remote poll needs of the world around it.
class RemoteTarget {
 public:
  virtual ~RemoteTarget() = default;
  virtual bool MainWindowExists() = 0;
  virtual void PostCommand(int command) = 0;  // to the main window, never sent
  virtual void StartMainProgram() = 0;
};

// One poll: the key (ReadKey's result) through the map; posts the command to
// the main window when it exists; without it only the exit command acts, by
// starting the main program. Everything else is dropped.
void RemotePoll(int key, RemoteKeyMap* map, RemoteTarget* target);

// Whether a capture device path names a card with the remote receiver
// ("SUBSYS_080012AB" or "SUBSYS_421214F1", without regard to case).
bool RemoteIsSupportedCardPath(const char* device_path);

#endif
