// The film archive window's rules on strings and numbers (portable): the
// film list's texts and sort order, names the user may give, which dropped
// files are taken, and how the preview picture is fitted.
#ifndef KIV_APP_FORMS_ARCHIVE_RULES_H
#define KIV_APP_FORMS_ARCHIVE_RULES_H

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::app {

// Characters a shelf or film name may not hold.
extern const char kForbiddenNameChars[];
bool HasForbiddenNameChar(const std::string& name);

// The film list's size column: the byte count in decimal.
std::string FilmSizeText(uint64_t bytes);
// The duration column: whole seconds (fraction dropped) as "%02d:%02d:%02d";
// "N/A" for 0.
std::string FilmDurationText(double seconds);

// What the comparator sees of a row.
struct FilmRowKey {
  std::string caption;
  bool has_film = false;
  uint64_t size = 0;
  std::vector<std::string> sub_items;  // size, duration, path
};
// The film list's order by column: 0 the captions without regard to case,
// 1 the sizes as numbers (0 when a row has no film), 2 and 3 sub-item
// column - 1 without regard to case (0 when a row has no sub-items).
// Negative, 0 or positive.
int CompareFilmRows(int column, const FilmRowKey& a, const FilmRowKey& b);

// A film label edit: the name to store, or none.
struct FilmRename {
  bool rename = false;  // false: the row keeps its old caption
  std::string name;
};
// Forbidden characters or a name of blanks keep the old caption; otherwise
// the blanks at both ends go, and a name longer than 260 characters is cut
// to its first 258.
FilmRename PlanFilmRename(const std::string& edited);

// Files the shell may drop on the film list: ".mpg" and ".mpeg", any case.
bool IsDroppableRecording(const std::string& path);
// The cutter handles MPEG only: ".AVI" in any case keeps it closed.
bool IsAviFile(const std::string& path);

// The paths a cut or copy of films hands to the shell: each film followed by
// its side files that exist (exists tells), so a moved recording keeps its
// cut list, thumbnail and index files.
std::vector<std::string> WithSideFiles(const std::vector<std::string>& films,
                                       bool (*exists)(const std::string& path));

// The splitters take a new size only above 200 pixels.
bool SplitterAccepts(int new_size);

struct PanelPlace {
  int left = 0, top = 0, width = 0, height = 0;
};
// A picture w x h fitted into a W x H area, centred, keeping its shape
// (integer arithmetic). Nothing to fit when w or h is 0: all zero.
PanelPlace FitPicture(int w, int h, int area_width, int area_height);

}  // namespace kiv::app

#endif
