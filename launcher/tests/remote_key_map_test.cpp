// Remote key map and poll.
#include <gtest/gtest.h>

#include <vector>

#include "launcher/remote/remote_key_map.h"

namespace {

// Keeps posted commands and program starts apart, so a test can tell which way a key took.
struct Recorder : RemoteTarget {
  bool main_window = true;
  std::vector<int> posted;
  int started = 0;
  bool MainWindowExists() override { return main_window; }
  void PostCommand(int command) override { posted.push_back(command); }
  void StartMainProgram() override { ++started; }
};

TEST(RemoteKeyMap, KeySequencesPostTheirCommands) {
  const struct {
    const char* label;
    std::vector<int> keys;
    std::vector<int> posted;
  } cases[] = {
      {"exit", {0x03}, {50001}},
      {"held volume up repeats", {0x07, 0x87}, {50030, 50030}},
      {"held digit does not repeat", {0x04, 0x84}, {50021}},
      {"mode key alternates", {27, 27, 27}, {50051, 50050, 50051}},
      {"held mode key neither posts nor switches", {27, 27 | 0x80, 27}, {50051, 50050}},
      {"key 73", {0x49}, {50064}},
      {"keys without command", {0x14, 0x28, 0x7F, 25, 25 | 0x80}, {}},
      {"no key", {-1}, {}},
      {"digits and transport", {17, 14, 70, 75, 111, 0x40}, {50020, 50029, 50032, 50005, 50007, 50042}},
  };
  for (const auto& c : cases) {
    // A new map for each case, because the map remembers the mode key's state. Key 27 posts 50051
    // first and 50050 next; a map carried over could begin a case with the wrong one. With bit
    // 0x80 set the key counts as held and leaves that state alone.
    RemoteKeyMap map;
    Recorder r;
    for (int k : c.keys) RemotePoll(k, &map, &r);
    EXPECT_EQ(r.posted, c.posted) << c.label;
    EXPECT_EQ(r.started, 0) << c.label;
  }
}

// The first three keys would post commands if the window existed; here they are dropped, not kept
// for later. Only 0x03 raises the start count.
TEST(RemoteKeyMap, WithoutMainWindowOnlyExitStartsTheProgram) {
  RemoteKeyMap map;
  Recorder r;
  r.main_window = false;
  for (int k : {0x07, 0x04, 27, 0x03}) RemotePoll(k, &map, &r);
  EXPECT_TRUE(r.posted.empty());
  EXPECT_EQ(r.started, 1);
}

// Letter case does not matter in the path, and both an empty and a null path are refused.
TEST(RemoteKeyMap, SupportedCardPaths) {
  const struct { const char* path; bool ok; } cases[] = {
      {"\\\\?\\pci#ven_1131&dev_7134&subsys_421214f1&rev_01#3&1", true},
      {"\\\\?\\PCI#VEN_1131&DEV_7130&SUBSYS_080012AB&REV_01", true},
      {"\\\\?\\pci#ven_1131&dev_7134&subsys_12345678", false},
      {"", false},
      {nullptr, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RemoteIsSupportedCardPath(c.path), c.ok) << (c.path ? c.path : "(null)");
}

}  // namespace
