/*
 * Turns a remote command number or a virtual key, plus the operating mode, into an effect that the
 * caller carries out; nothing here touches a window. Both lookups scan a constant table from the
 * top and return a default effect, kNothing, when no row fits. The digit commands only report
 * which digit was typed. ChannelDigits is the one part with state: it gathers those digits into a
 * number, and its caller ends the wait with Finish, which yields the channel and empties the
 * number for the next one.
 */
#include "app/main/command_table.h"

namespace kiv::app {
namespace {

using K = CommandKind;

// One span of remote commands with a shared effect. A command that acts differently by mode has
// one row per mode, with masks that don't overlap.
struct CommandRow {
  // Both ends are included, so a single command repeats its number.
  uint32_t first, last;  // a range of command numbers
  unsigned modes;
  CommandKind kind;
  const char* target;
};

// First matching row wins; commands missing here (50004, 50064 ...) do nothing.
const CommandRow kCommands[] = {
    {50001, 50001, kInAnyMode, K::kCloseMain, nullptr},
    {50002, 50002, kInAnyMode, K::kClick, "sbChannelUp"},
    {50003, 50003, kInAnyMode, K::kClick, "sbChannelDown"},
    {50005, 50005, kInAnyMode, K::kPressDown, "sbRecord"},
    {50006, 50006, kInFile, K::kPlayStop, nullptr},
    {50006, 50006, kInVcr, K::kClick, "sbStop"},
    {50007, 50007, kInAnyMode, K::kToggle, "sbMute"},
    {50008, 50010, kInAnyMode, K::kPreviewAction, "aFullScreen"},
    {50011, 50011, kInAnyMode, K::kClick, "sbSnapShot"},
    {50012, 50012, kInFile, K::kTogglePlayback, nullptr},
    {50012, 50012, kInVcr, K::kToggle, "sbPause"},
    {50013, 50013, kInFile, K::kPausePlayback, nullptr},
    {50013, 50013, kInVcr, K::kPressDown, "sbPause"},
    {50014, 50014, kInFile, K::kContinuePlayback, nullptr},
    {50014, 50014, kInVcr, K::kRaise, "sbPause"},
    {50020, 50029, kInAnyMode, K::kChannelDigit, nullptr},
    {50030, 50030, kInAnyMode, K::kClick, "sbVolumeUp"},
    {50031, 50031, kInAnyMode, K::kClick, "sbVolumeDown"},
    {50032, 50032, kInAnyMode, K::kPressDown, "sbPlay"},
    {50033, 50033, kInAnyMode, K::kToggle, "sbTimeShift"},
    {50040, 50040, kInAnyMode, K::kToggle, "sbLoop"},
    {50041, 50041, kInAnyMode, K::kClick, "sbNext"},
    {50042, 50042, kInAnyMode, K::kClick, "sbPrevious"},
    {50043, 50043, kInAnyMode, K::kClick, "sbFastForward"},
    {50044, 50044, kInAnyMode, K::kClick, "sbFastBackward"},
    {50045, 50045, kInAnyMode, K::kClick, "sbFrameStepForward"},
    {50046, 50046, kInAnyMode, K::kClick, "sbFrameStepBackward"},
    {50050, 50050, kInAnyMode, K::kPressDown, "sbRecorderToggle"},
    {50051, 50051, kInAnyMode, K::kPressDown, "sbPlayerToggle"},
    {50060, 50060, kInAnyMode, K::kLastChannel, nullptr},
    {50061, 50061, kInAnyMode, K::kChannelPrefix, nullptr},
    {50062, 50062, kInAnyMode, K::kPressDown, "sbTimeShift"},
    {50063, 50063, kInAnyMode, K::kRaise, "sbTimeShift"},
    {50065, 50065, kInAnyMode, K::kPreviewAction, "aAlwaysOnTop"},
    {50066, 50066, kInAnyMode, K::kMultiView, nullptr},
};

// Which modifier a key row asks for.
enum class Mod { kAny, kCtrl, kNoCtrl, kShift, kNoShift };

// One shortcut: it applies only when key, modifier and mode all match. arg and consume are copied
// into the effect unchanged, so a negative arg steps frames backward.
struct KeyRow {
  unsigned key;
  Mod mod;
  unsigned modes;
  CommandKind kind;
  const char* target;
  int arg;
  bool consume;
};

// Letters and digits can stand as characters because their virtual-key codes equal the upper-case
// ASCII codes. Rows for the same key exclude one another by modifier or mode; a new row that
// overlaps an earlier one would never be reached for the shared cases.
const KeyRow kKeys[] = {
    {32, Mod::kAny, kInAnyMode, K::kPressDown, "sbPlay", 0, false},           // Space
    {35, Mod::kAny, kInAnyMode, K::kClick, "sbNext", 0, true},                // End
    {36, Mod::kAny, kInAnyMode, K::kSeekStart, nullptr, 0, true},             // Home
    {37, Mod::kShift, kInAnyMode, K::kStepFrames, "sbFrameStepBackward", -10, false},
    {37, Mod::kNoShift, kInAnyMode, K::kClick, "sbFrameStepBackward", 0, false},  // Left
    {38, Mod::kAny, kInAnyMode, K::kClick, "sbVolumeUp", 0, false},           // Up
    {39, Mod::kShift, kInAnyMode, K::kStepFrames, "sbFrameStepForward", 10, false},
    {39, Mod::kNoShift, kInAnyMode, K::kClick, "sbFrameStepForward", 0, false},   // Right
    {40, Mod::kAny, kInAnyMode, K::kClick, "sbVolumeDown", 0, false},         // Down
    {'1', Mod::kAny, kInAnyMode, K::kPressDown, "sbRecorderToggle", 0, false},
    {'2', Mod::kAny, kInAnyMode, K::kPressDown, "sbPlayerToggle", 0, false},
    {'3', Mod::kAny, kInAnyMode, K::kClick, "sbConfigureToggle", 0, false},
    {'A', Mod::kAny, kInAnyMode, K::kToggle, "sbAdDetector", 0, false},
    {'F', Mod::kAny, kInAnyMode, K::kPreviewAction, "aFullScreen", 0, false},
    {'L', Mod::kAny, kInAnyMode, K::kToggle, "sbLoop", 0, false},
    {'M', Mod::kAny, kInAnyMode, K::kToggle, "sbMute", 0, false},
    {'P', Mod::kCtrl, kInAnyMode, K::kClick, "sbShowImageControls", 0, false},
    {'P', Mod::kNoCtrl, kInFile, K::kPausePlayback, nullptr, 0, false},
    {'P', Mod::kNoCtrl, kInVcr, K::kToggle, "sbPause", 0, false},
    {'R', Mod::kAny, kInAnyMode, K::kPressDown, "sbRecord", 0, false},
    {'S', Mod::kCtrl, kInAnyMode, K::kClick, "sbSnapShot", 0, false},
    {'S', Mod::kNoCtrl, kInFile, K::kPlayStop, nullptr, 0, false},
    {'S', Mod::kNoCtrl, kInVcr, K::kClick, "sbStop", 0, false},
    {'T', Mod::kAny, kInAnyMode, K::kToggle, "sbTimeShift", 0, false},
    {107, Mod::kAny, kInAnyMode, K::kClick, "sbChannelUp", 0, false},         // numeric-pad +
    {109, Mod::kAny, kInAnyMode, K::kClick, "sbChannelDown", 0, false},       // numeric-pad -
    {112, Mod::kAny, kInAnyMode, K::kClick, "sbHelp", 0, false},              // F1
    {113, Mod::kAny, kInAnyMode, K::kClick, "sbFilmArchive", 0, false},       // F2
    {114, Mod::kAny, kInAnyMode, K::kClick, "sbEPG", 0, false},               // F3
    {115, Mod::kAny, kInAnyMode, K::kClick, "sbPlayListToggle", 0, false},    // F4
    {116, Mod::kAny, kInAnyMode, K::kClick, "sbDvdAuthor", 0, false},         // F5
    {188, Mod::kAny, kInAnyMode, K::kClick, "sbFastBackward", 0, false},      // comma
    {190, Mod::kAny, kInAnyMode, K::kClick, "sbFastForward", 0, false},       // period
};

// The range test comes first because ModeBit shifts by mode, and shifting by a negative or too
// large count is undefined. An unknown mode thus matches no row, not even a kInAnyMode one.
bool InMode(unsigned modes, int mode) { return mode >= 0 && mode < 4 && (modes & ModeBit(mode)) != 0; }

// Tests only the one bit the row names, so other held modifiers don't matter: Ctrl+Shift+P still
// matches the kCtrl row.
bool ModifierMatches(Mod mod, int shift) {
  switch (mod) {
    case Mod::kAny: return true;
    case Mod::kCtrl: return (shift & kCtrlKey) != 0;
    case Mod::kNoCtrl: return (shift & kCtrlKey) == 0;
    case Mod::kShift: return (shift & kShiftKey) != 0;
    case Mod::kNoShift: return (shift & kShiftKey) == 0;
  }
  return false;
}

}  // namespace

CommandEffect RemoteCommandEffect(uint32_t command, int mode) {
  for (const CommandRow& r : kCommands) {
    // A row for another mode is passed over, not taken as the answer: 50006 in mode 1 skips the
    // kInFile row and reaches sbStop, while in mode 2 it runs off the table and does nothing.
    if (command < r.first || command > r.last || !InMode(r.modes, mode)) continue;
    CommandEffect e{r.kind, r.target, 0, false};
    // The digit is the offset into the range, so 50027 gives 50027 - 50020 = 7. This needs the row
    // to start at the command for 0.
    if (r.kind == K::kChannelDigit) e.arg = static_cast<int>(command - r.first);
    return e;
  }
  return {};
}

CommandEffect KeyEffect(unsigned key, int shift, int mode) {
  for (const KeyRow& r : kKeys)
    if (r.key == key && ModifierMatches(r.mod, shift) && InMode(r.modes, mode))
      return {r.kind, r.target, r.arg, r.consume};
  return {};
}

bool ChannelDigits::Digit(int d, uint32_t now) {
  // False here means the same to the caller as a later digit: no timer to start.
  if (d < 0 || d > 9) return false;
  // Past six digits no list holds the channel: further digits are dropped
  // rather than let the number overflow.
  if (number_ >= 100000) return false;
  // Moves the earlier digits one place left: 1 then 2 gives 1 * 10 + 2 = 12. While a prefix is
  // set, this happens only below 100.
  if (waiting_ && number_ != 0 && (prefix_ == 0 || number_ < 100)) number_ *= 10;
  number_ += d;
  // Read before waiting_ is set below. A typed 0 starts the wait too, although the number stays 0.
  const bool starts = !waiting_;
  if (starts) started_ = now;
  waiting_ = true;
  return starts;
}

// Clears the number and the wait on every path, so the next digit begins afresh. The prefix is
// used up only when a channel is returned: with prefix 100, typing 2 and 5 gives 125 and resets
// it.
int ChannelDigits::Finish(bool tune) {
  int n = number_;
  waiting_ = false;
  number_ = 0;
  // Leaves before the prefix is touched, so it still applies to the next number.
  if (n == 0 || !tune) return 0;
  n += prefix_;
  prefix_ = 0;
  return n;
}

}  // namespace kiv::app
