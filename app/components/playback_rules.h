// The main window's, the preview's and the play list's rules that need no
// window: shuttle rates, the rewind emulation, volume steps, the toolbox
// scroll, the proportion rule and full-screen layout, play list files and
// the moves of selected entries. Portable, so both builds test them.
#ifndef KIV_APP_COMPONENTS_PLAYBACK_RULES_H
#define KIV_APP_COMPONENTS_PLAYBACK_RULES_H

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kiv::app {

// "hh:mm:ss" of a time in milliseconds; hours are not wrapped (25:01:01).
// Empty for a negative time.
std::string FormatPlayTime(long ms);

// The fast-forward button: the rate to put (1 -> 2 -> 4 -> 8 -> 16), or 0
// when the rate stays. read_ok false counts as rate 1 that was not read.
double NextFastForwardRate(double rate, bool read_ok);

// The rewind emulation's step per 250 ms tick (tag 1, 2, 4, 8, 16).
int NextRewindTag(int tag);  // the tag after one more rewind click
// New position after one tick; below 1 means "stop playback".
long RewindPosition(long position_ms, int tag);

// Volume buttons: the step for a range (its negation for the down button)
// and the volume after one click, clamped to [min, max].
long VolumeStep(long min, long max);
long VolumeAfterClick(long volume, long step, long min, long max);

// The toolbox: the film archive button's Left decides whether a scroll goes.
constexpr int kToolboxButtonWidth = 32;
bool ToolboxCanScrollLeft(int film_archive_left);   // moves controls right
bool ToolboxCanScrollRight(int film_archive_left);  // moves controls left
bool ToolboxButtonVisible(int left);

// The preview's aspect ratio in use. A zero original size (no unit has
// reported one yet) counts as 4:3, so nothing divides by zero.
struct Aspect {
  int horizontal, vertical;
};
Aspect AspectInUse(int checked_preset_w, int checked_preset_h, int original_w, int original_h);

// The proportion rule of a preview frame being dragged. chrome_* are the
// window's size minus the video panel's; frame_* the window's size minus its
// client area. Returns whether the resize is accepted; the new size may change.
struct ResizeRequest {
  bool hidden, full_screen, keep_aspect;
  int width, height;                     // current window size
  int chrome_w, chrome_h;                // window - panel
  int frame_w, frame_h;                  // window - client
  int screen_w, screen_h, control_bar_h; // for full screen
};
bool AspectResize(const ResizeRequest& r, Aspect a, int* new_width, int* new_height);

// The video panel in full screen, letter-boxed on a monitor.
struct PanelRect {
  int left, top, width, height;
};
PanelRect FullScreenLayout(int monitor_w, int monitor_h, Aspect a);

// Play list entries.
bool IsMediaFile(const std::string& path);     // .MPG .MPEG .AVI .WMV .ASF, any case
bool IsPlayListFile(const std::string& path);  // .KPL, any case
// "3: film.mpeg" -> "film.mpeg"; a caption without ':' stays as it is.
std::string RemoveNumberPrefix(const std::string& caption);

// Expands play list paths: a ".kpl" path is read by read_lines (false when
// it cannot be read) and its lines expanded in its place; a media path is
// appended; anything else is ignored. A play list already being or having
// been expanded in this call (compared without case) is not read again, so a
// list that includes itself, directly or through others, loads once.
std::vector<std::string> ExpandPlayList(
    const std::vector<std::string>& paths,
    const std::function<bool(const std::string& path, std::vector<std::string>* lines)>& read_lines);
// The lines of a play list file's text (CR LF or LF; empty lines dropped).
std::vector<std::string> SplitLines(const std::string& text);

// Next and previous entry: the index to make current, or -1 (Next: stop
// playback; Previous: do nothing).
int NextTrackIndex(int count, int current, bool loop);
int PreviousTrackIndex(int count, int current, bool loop);

// Moves every selected entry one place up (or down) as the play list's
// buttons do; nothing when none is selected or the first (last) is.
// order holds the entries, selected their indices; both are updated.
template <class T>
bool MoveSelected(std::vector<T>& order, std::set<int>& selected, bool up);

}  // namespace kiv::app

#include "app/components/playback_rules_inl.h"

#endif
