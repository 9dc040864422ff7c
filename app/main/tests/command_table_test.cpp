// The remote commands and keys per mode, and the channel number typed on
// the remote, driven by a fake clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main/command_table.h"

namespace kiv::app {
namespace {

constexpr int kOff = 0, kVcr = 1, kDvd = 2, kFile = 3;
using K = CommandKind;

// A null target becomes "", so the tables can write "" for no target, and the std::string result
// makes EXPECT_EQ compare characters instead of pointers.
std::string Target(const CommandEffect& e) { return e.target ? e.target : ""; }

// A command can differ by mode: 50006 stops playback in file mode, clicks sbStop in VCR mode and
// does nothing in DVD mode or when off. The last rows pin the edges: 50000 and 50067 lie just
// outside the range, 50004 and 50064 are gaps within it, and a value with 50001 in its low word
// only must not close the window.
TEST(RemoteCommands, EachCommandInEachMode) {
  struct Case {
    uint32_t command;
    int mode;
    CommandKind kind;
    const char* target;
    // The digit for kChannelDigit, counted from 50020: 50027 gives 50027 - 50020 = 7. The other
    // kinds leave it 0 here.
    int arg;
  } cases[] = {
      {50001, kOff, K::kCloseMain, "", 0},
      {50002, kDvd, K::kClick, "sbChannelUp", 0},
      {50005, kFile, K::kPressDown, "sbRecord", 0},
      {50006, kFile, K::kPlayStop, "", 0},
      {50006, kVcr, K::kClick, "sbStop", 0},
      {50006, kDvd, K::kNothing, "", 0},
      {50006, kOff, K::kNothing, "", 0},
      {50007, kOff, K::kToggle, "sbMute", 0},
      {50008, kVcr, K::kPreviewAction, "aFullScreen", 0},
      {50010, kFile, K::kPreviewAction, "aFullScreen", 0},
      {50012, kFile, K::kTogglePlayback, "", 0},
      {50012, kVcr, K::kToggle, "sbPause", 0},
      {50013, kFile, K::kPausePlayback, "", 0},
      {50013, kVcr, K::kPressDown, "sbPause", 0},
      {50013, kDvd, K::kNothing, "", 0},
      {50014, kFile, K::kContinuePlayback, "", 0},
      {50014, kVcr, K::kRaise, "sbPause", 0},
      {50020, kVcr, K::kChannelDigit, "", 0},
      {50027, kOff, K::kChannelDigit, "", 7},
      {50029, kVcr, K::kChannelDigit, "", 9},
      {50033, kVcr, K::kToggle, "sbTimeShift", 0},
      {50046, kFile, K::kClick, "sbFrameStepBackward", 0},
      {50050, kFile, K::kPressDown, "sbRecorderToggle", 0},
      {50051, kVcr, K::kPressDown, "sbPlayerToggle", 0},
      {50060, kVcr, K::kLastChannel, "", 0},
      {50061, kVcr, K::kChannelPrefix, "", 0},
      {50062, kVcr, K::kPressDown, "sbTimeShift", 0},
      {50063, kVcr, K::kRaise, "sbTimeShift", 0},
      {50065, kFile, K::kPreviewAction, "aAlwaysOnTop", 0},
      {50066, kVcr, K::kMultiView, "", 0},
      // Not commands.
      {50004, kVcr, K::kNothing, "", 0},
      {50064, kVcr, K::kNothing, "", 0},
      {50000, kVcr, K::kNothing, "", 0},
      {50067, kVcr, K::kNothing, "", 0},
      {0x1000C351u, kVcr, K::kNothing, "", 0},  // 50001 in the low word only
  };
  for (const Case& c : cases) {
    const CommandEffect e = RemoteCommandEffect(c.command, c.mode);
    const std::string label = std::to_string(c.command) + " in mode " + std::to_string(c.mode);
    EXPECT_EQ(e.kind, c.kind) << label;
    EXPECT_EQ(Target(e), c.target) << label;
    EXPECT_EQ(e.arg, c.arg) << label;
  }
}

// Modifiers matter only for some keys: ctrl+right acts as right and ctrl+R as R, yet ctrl+P clicks
// sbShowImageControls where P alone pauses playback in file mode.
TEST(Keys, EachShortcutWithItsModifiersAndMode) {
  const int shift = kShiftKey, ctrl = kCtrlKey;
  struct Case {
    const char* label;
    // A Windows virtual-key code: letters and top-row digits equal their upper-case characters,
    // while the numeric pad has codes of its own, so '1' (49) is a shortcut and 97 is not.
    unsigned key;
    int shift;
    int mode;
    CommandKind kind;
    const char* target;
    // A signed frame count for kStepFrames: -10 steps back and 10 forward; 0 in the other rows.
    int arg;
    bool consume;
  } cases[] = {
      {"space", 32, 0, kFile, K::kPressDown, "sbPlay", 0, false},
      {"end", 35, 0, kFile, K::kClick, "sbNext", 0, true},
      {"home", 36, 0, kVcr, K::kSeekStart, "", 0, true},
      {"left", 37, 0, kFile, K::kClick, "sbFrameStepBackward", 0, false},
      {"shift+left", 37, shift, kFile, K::kStepFrames, "sbFrameStepBackward", -10, false},
      {"shift+right in DVD", 39, shift, kDvd, K::kStepFrames, "sbFrameStepForward", 10, false},
      {"ctrl+right is right", 39, ctrl, kFile, K::kClick, "sbFrameStepForward", 0, false},
      {"up", 38, 0, kVcr, K::kClick, "sbVolumeUp", 0, false},
      {"1", '1', 0, kOff, K::kPressDown, "sbRecorderToggle", 0, false},
      {"2", '2', 0, kVcr, K::kPressDown, "sbPlayerToggle", 0, false},
      {"3", '3', 0, kVcr, K::kClick, "sbConfigureToggle", 0, false},
      {"F", 'F', 0, kVcr, K::kPreviewAction, "aFullScreen", 0, false},
      {"ctrl+P", 'P', ctrl, kFile, K::kClick, "sbShowImageControls", 0, false},
      {"P in file mode", 'P', 0, kFile, K::kPausePlayback, "", 0, false},
      {"P in VCR mode", 'P', 0, kVcr, K::kToggle, "sbPause", 0, false},
      {"P when off", 'P', 0, kOff, K::kNothing, "", 0, false},
      {"R", 'R', 0, kVcr, K::kPressDown, "sbRecord", 0, false},
      {"ctrl+R records too", 'R', ctrl, kVcr, K::kPressDown, "sbRecord", 0, false},
      {"ctrl+S", 'S', ctrl, kVcr, K::kClick, "sbSnapShot", 0, false},
      {"S in file mode", 'S', 0, kFile, K::kPlayStop, "", 0, false},
      {"shift+S in VCR mode", 'S', shift, kVcr, K::kClick, "sbStop", 0, false},
      {"S in DVD mode", 'S', 0, kDvd, K::kNothing, "", 0, false},
      {"numeric +", 107, 0, kVcr, K::kClick, "sbChannelUp", 0, false},
      {"numeric -", 109, 0, kVcr, K::kClick, "sbChannelDown", 0, false},
      {"F1", 112, 0, kOff, K::kClick, "sbHelp", 0, false},
      {"F3", 114, 0, kOff, K::kClick, "sbEPG", 0, false},
      {"F5", 116, 0, kOff, K::kClick, "sbDvdAuthor", 0, false},
      {"comma", 188, 0, kFile, K::kClick, "sbFastBackward", 0, false},
      {"period", 190, 0, kFile, K::kClick, "sbFastForward", 0, false},
      {"Q is no shortcut", 'Q', 0, kVcr, K::kNothing, "", 0, false},
      {"numeric 1 is no shortcut", 97, 0, kVcr, K::kNothing, "", 0, false},
  };
  for (const Case& c : cases) {
    const CommandEffect e = KeyEffect(c.key, c.shift, c.mode);
    EXPECT_EQ(e.kind, c.kind) << c.label;
    EXPECT_EQ(Target(e), c.target) << c.label;
    EXPECT_EQ(e.arg, c.arg) << c.label;
    EXPECT_EQ(e.consume, c.consume) << c.label;
  }
}

// Plays a script of remote presses on a fake clock, with the window's timer
// firing as soon as it is due; returns the channel numbers tuned.
struct Press {
  uint32_t at;   // ms
  int digit;     // -1: the prefix command 50061
};
// Pass keep to carry state such as an unused prefix from one script to the next; otherwise each
// call starts with a fresh ChannelDigits.
std::vector<int> Typed(const std::vector<Press>& presses, bool tunable = true, ChannelDigits* keep = nullptr) {
  ChannelDigits local;
  ChannelDigits& d = keep ? *keep : local;
  std::vector<int> tuned;
  auto fire_until = [&](uint32_t t) {
    if (d.Due(t)) {
      const int n = d.Finish(tunable);
      // Finish returns 0 when there is nothing to tune, so a lone 0, or a number dropped because
      // tunable is false, adds nothing to the result.
      if (n) tuned.push_back(n);
    }
  };
  for (const Press& p : presses) {
    // The timer goes before the press: a digit at exactly 1250 ms finds the first number already
    // finished and starts a new one, where one at 1249 ms still joins it.
    fire_until(p.at);
    if (p.digit < 0)
      d.SetPrefix();
    else
      d.Digit(p.digit, p.at);
  }
  // A minute past the last press is far beyond the 1250 ms wait, so a number still pending is
  // finished before the result is returned.
  fire_until(presses.empty() ? 0 : presses.back().at + 60000);
  return tuned;
}

// The prefix adds 100 to the finished number, 100 + 123 = 223, and serves one number only, so the
// next 5 tunes 5. Twelve nines give 999999, so the digits beyond the sixth do not change the
// value.
TEST(ChannelDigits, NumbersTypedOnTheRemote) {
  struct Case {
    const char* label;
    std::vector<Press> presses;
    std::vector<int> tuned;
  } cases[] = {
      {"1, 2 within the wait", {{0, 1}, {400, 2}}, {12}},
      {"1, then 2 after 1300 ms", {{0, 1}, {1300, 2}}, {1, 2}},
      {"the wait counts from the first digit", {{0, 1}, {1000, 2}, {1249, 3}}, {123}},
      {"a digit at 1250 ms starts a new number", {{0, 1}, {1250, 2}}, {1, 2}},
      {"prefix, then 1, 2, 3", {{0, -1}, {100, 1}, {200, 2}, {300, 3}}, {223}},
      {"prefix, then 5", {{0, -1}, {100, 5}}, {105}},
      {"the prefix is used up", {{0, -1}, {100, 5}, {2000, 5}}, {105, 5}},
      {"0 first is not multiplied", {{0, 0}, {100, 7}}, {7}},
      {"a lone 0 tunes nothing", {{0, 0}}, {}},
      {"a long number does not overflow", {{0, 9}, {1, 9}, {2, 9}, {3, 9}, {4, 9}, {5, 9}, {6, 9}, {7, 9},
                                           {8, 9}, {9, 9}, {10, 9}, {11, 9}},
       {999999}},
  };
  for (const Case& c : cases) EXPECT_EQ(Typed(c.presses), c.tuned) << c.label;
}

TEST(ChannelDigits, OutsideVcrModeTheNumberIsDroppedAndThePrefixStays) {
  ChannelDigits d;
  EXPECT_EQ(Typed({{0, -1}, {100, 1}, {200, 2}}, false, &d), std::vector<int>{});
  EXPECT_EQ(d.Prefix(), 100);
  EXPECT_FALSE(d.Waiting());
  // The first script's last check was at 200 + 60000 = 60200 ms and left nothing waiting, so this
  // one can start its clock at 5000. The kept prefix gives 100 + 4 = 104 and is then cleared.
  EXPECT_EQ(Typed({{5000, 4}}, true, &d), std::vector<int>{104});
  EXPECT_EQ(d.Prefix(), 0);
}

TEST(ChannelDigits, OnlyTheFirstDigitStartsTheWait) {
  ChannelDigits d;
  // Digit returns true only when it starts a wait. The second digit joins the number without
  // moving the deadline, which stays at 10 + 1250 = 1260.
  EXPECT_TRUE(d.Digit(1, 10));
  EXPECT_FALSE(d.Digit(2, 20));
  EXPECT_EQ(d.Number(), 12);
  EXPECT_FALSE(d.Due(1259));
  EXPECT_TRUE(d.Due(1260));
  EXPECT_EQ(d.Finish(true), 12);
  EXPECT_FALSE(d.Digit(10, 2000)) << "not a digit";
  EXPECT_FALSE(d.Waiting());
}

}  // namespace
}  // namespace kiv::app
