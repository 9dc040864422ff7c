// What the main window does for each remote-control command (WM_COMMAND
// 50001-50066, posted by the launcher) and each keyboard shortcut, as data:
// the main window looks the effect up and carries it out on its buttons.
// Also the channel number typed digit by digit on the remote. No window
// here: tested in both builds.
#ifndef KIV_APP_MAIN_COMMAND_TABLE_H
#define KIV_APP_MAIN_COMMAND_TABLE_H

#include <cstdint>

namespace kiv::app {

// The operating modes as bits of a mask; the bit numbers are TOperatingMode's
// values (off 0, VCR 1, DVD 2, file 3).
constexpr unsigned ModeBit(int mode) { return 1u << mode; }
constexpr unsigned kInAnyMode = 0xF;
constexpr unsigned kInVcr = ModeBit(1), kInDvd = ModeBit(2), kInFile = ModeBit(3);

enum class CommandKind {
  kNothing,
  kClick,            // click button `target` when it is enabled
  kPressDown,        // put button `target` down (and click it) when enabled and up
  kRaise,            // put button `target` up (and click it) when enabled and down
  kToggle,           // put button `target` to the opposite of its down state
  kCloseMain,        // close the main window (the program ends)
  kPreviewAction,    // run the preview's action `target` when the preview exists
  kChannelDigit,     // `arg` is the digit typed
  kLastChannel,      // the channel window's previous channel
  kChannelPrefix,    // the next typed number gets 100 added
  kMultiView,        // close the multi-channel view, else open it
  kPlayStop,         // the file player's stop action
  kTogglePlayback,   // pause a playing file, resume a paused one
  kPausePlayback,
  kContinuePlayback,
  kSeekStart,        // back to position 0
  kStepFrames,       // `arg` frames (negative: back) when a player exists and `target` is enabled
};

struct CommandEffect {
  CommandKind kind = CommandKind::kNothing;
  const char* target = nullptr;  // a button's or an action's name
  int arg = 0;
  bool consume = false;  // the key goes no further
};

// The effect of remote command `command` in `mode` (a TOperatingMode value).
// Numbers outside the table, and commands that need another mode, do nothing.
CommandEffect RemoteCommandEffect(uint32_t command, int mode);

// Shift-state bits as the form layer reports them with a key.
constexpr int kShiftKey = 1, kAltKey = 2, kCtrlKey = 4;

// The effect of virtual key `key` with `shift` in `mode`. Other keys, and
// modifiers a key does not look at, do nothing / are ignored.
CommandEffect KeyEffect(unsigned key, int shift, int mode);

// A channel number typed on the remote, one digit at a time: it is complete
// kWaitMs after its first digit. Times are milliseconds of any clock that
// only moves forward (GetTickCount; a fake one in tests).
class ChannelDigits {
 public:
  static constexpr uint32_t kWaitMs = 1250;

  // Command 50061: 100 is added to the next number tuned.
  void SetPrefix() { prefix_ = 100; }
  int Prefix() const { return prefix_; }
  // Digit d (0-9) at now. True when it starts the wait (the caller starts
  // its timer); a digit during the wait does not prolong it.
  bool Digit(int d, uint32_t now);
  bool Waiting() const { return waiting_; }
  // The number typed so far (0 while nothing or only zeros).
  int Number() const { return number_; }
  // Whether the wait has run out at now.
  bool Due(uint32_t now) const { return waiting_ && now - started_ >= kWaitMs; }
  // Ends the wait. tune: the number can be tuned now (VCR mode with a
  // channel window). The channel number to tune (the prefix added and used
  // up), or 0: nothing typed but zeros, or not tunable (the prefix stays).
  int Finish(bool tune);

 private:
  int number_ = 0, prefix_ = 0;
  bool waiting_ = false;
  uint32_t started_ = 0;
};

}  // namespace kiv::app

#endif
