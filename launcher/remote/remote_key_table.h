// The remote control's keys: the rows of the 128-entry key table (indexed by
// the low 7 bits of the key byte). Every index without a row has no command.
#ifndef KIV_LAUNCHER_REMOTE_KEY_TABLE_H
#define KIV_LAUNCHER_REMOTE_KEY_TABLE_H

struct RemoteKeyRow {
  int key;      // 0-127
  int command;  // RemoteCommand, 0 for none
  int repeat;   // nonzero: the key byte with bit 7 set (a held key) also counts
};

constexpr int kRemoteKeyCount = 128;
constexpr int kRemoteModeKey = 27;  // alternates between file and VCR mode

extern const RemoteKeyRow kRemoteKeyRows[];
extern const int kRemoteKeyRowCount;

#endif
