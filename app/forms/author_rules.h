// The disc-authoring wizard's rules that need no window: which films fit a
// disc, how a film reads in the tree, the page flow, the write-speed lists,
// the selection line and the output checks. Portable (tested in both builds).
#ifndef KIV_APP_FORMS_AUTHOR_RULES_H
#define KIV_APP_FORMS_AUTHOR_RULES_H

#include <stdint.h>

#include <string>
#include <vector>

namespace kiv::app::author {

// Disc types, as the engine's Init and Burn take them (and the intro's order).
enum DiscType { kDvd = 0, kSvcd = 1, kVcd = 2 };
// The intro's TV standards. Init takes PAL/SECAM as 1 and NTSC as 0.
enum TvStandard { kPalSecam = 0, kNtsc = 1 };
inline int EngineTvStandard(TvStandard s) { return s == kPalSecam ? 1 : 0; }
// The output methods in the method page's order; OutputType is index + 1.
enum Method { kFolders = 0, kImage = 1, kBurnDisc = 2 };

// The pages, by index.
enum Page {
  kIntro = 0, kFilmArchive = 1, kSortFiles = 2, kAuthoringMethod = 3,
  kTargetPath = 4, kRecorderSetup = 5, kBurn = 6, kPageCount = 10,
};
// The last page Next may lead to (pages 7-9 are never reached).
constexpr int kLastReachable = 7;

// What the archive tells of a film. mpeg_type: 1, 2, negative when unknown.
struct FilmFormat {
  long mpeg_type = -1;
  long width = 0, height = 0;
  double frame_rate = 0;
};

// A film fits when its standard (NTSC at 29 fps and more) is the chosen one
// and its picture is what the disc type carries.
bool IsCompatible(const FilmFormat& f, DiscType disc, TvStandard standard);

// State images of the film tree.
enum FilmState { kStateNone = 0, kStateFree = 1, kStateChosen = 2, kStateIncompatible = 3 };
inline FilmState InitialState(const FilmFormat& f, DiscType d, TvStandard s) {
  return IsCompatible(f, d, s) ? kStateFree : kStateIncompatible;
}

// "Name (720x576x25.00 MPEG2)"; the name alone when the type is unknown.
std::string FilmNodeText(const std::string& name, const FilmFormat& f);

// Next and Back. start_enabled: the run page's Start button (false after a
// run, when Back leads to a new project).
int NextPage(int page, Method method);
int BackPage(int page, Method method, bool start_enabled);
// Next is possible from this page at all (before the page's own rules).
inline bool NextAllowed(int page) { return page < kLastReachable; }

// One entry of the write-speed list: the mask bit the engine takes and its text.
struct SpeedEntry {
  uint32_t bit;
  const char* text;
};
// The entries whose bit is in write_mask | rewrite_mask, CD rows for SVCD and
// VCD, DVD rows for DVD, in ascending order.
std::vector<SpeedEntry> SpeedEntries(DiscType disc, uint32_t write_mask, uint32_t rewrite_mask);

// Fills "%Lu Kbytes in %d files" (or its translation): the first %Lu (or
// %u, %d) with kilobytes, the next %d with count; "%%" gives "%".
std::string SelectionLine(const std::string& format, uint64_t kilobytes, int count);
// Replaces the first "%s" with each argument in turn.
std::string FormatS(const std::string& format, const std::vector<std::string>& args);

// What a "Create folders" target holds when an earlier disc was written
// there: the mask after the target path.
const char* FolderMask(DiscType disc);
// The disc type's item text ("DVD", "SVCD", "VCD").
const char* DiscName(DiscType disc);

// The default temporary folder: the Windows temporary folder without its
// trailing slashes, then "\~KIVAUTH.TMP".
std::string DefaultTempFolder(const std::string& windows_temp);

// The stored values and their defaults (the temporary folder's default is
// DefaultTempFolder). A missing or empty stored value takes its default.
struct StoredValue {
  const char* name;
  const char* fallback;
};
extern const StoredValue kTargetValues[6];  // file DVD, SVCD, VCD; folder DVD, SVCD, VCD
// Index into kTargetValues for a disc and method.
inline int TargetIndex(DiscType disc, Method method) { return (method == kFolders ? 3 : 0) + disc; }
std::string StoredOrDefault(bool present, const std::string& stored, const std::string& fallback);

// The picture's size and place fitted into a holder of holder_w x holder_h
// (a 2-pixel margin each side, proportions kept, centred).
struct Fit {
  int left, top, width, height;
};
Fit FitPicture(int pic_w, int pic_h, int holder_w, int holder_h);

// The distance of a drop: how many places, and which way (true: down).
struct DragMove {
  int places;
  bool down;
};
DragMove DropMove(int drag_row, int drop_row, int row_count);

}  // namespace kiv::app::author

#endif
