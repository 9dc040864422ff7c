/*
 * Builds the play sequence descriptor from a disc model in two passes. Lists link forward as well
 * as back, so the first pass fixes the offset of every list, and only then are the links worked
 * out and the bytes written. Before that, the buttons are checked against the tracks, because
 * button k is taken to play entry k. The sizes reserved by selection_size must match what the
 * writing loop of build_psd puts down, so the two have to change together.
 */
#include "psd.h"

#include <stdio.h>

#include "vcd_numbers.h"

namespace vcd {

namespace {

// Links are offsets in 8-byte units. A link that is never assigned stays kNoList, as prev and next
// do for an intro.
struct SelectionLinks {
  uint32_t prev = kNoList, next = kNoList, ret = kNoList, def = kNoList, timeout = kNoList;
  uint8_t wait = 0, loop = 0;
};

// Maps a pixel position to 0..255 of the picture size: 176 of 352 gives 127. Zero or negative
// input gives 0, and positions past the edge are held at 255. The 64-bit product cannot overflow.
uint8_t scale(int32_t value, int size) {
  if (value <= 0 || size <= 0) return 0;
  int64_t v = static_cast<int64_t>(value) * 255 / size;
  return static_cast<uint8_t>(v > 255 ? 255 : v);
}

void put_area(uint8_t* p, const Area& a, const Menu& m) {
  p[0] = scale(a.x_start, m.width);
  p[1] = scale(a.y_start, m.height);
  p[2] = scale(a.x_end, m.width);
  p[3] = scale(a.y_end, m.height);
}

bool has_areas(const Disc& disc, bool extended, const Menu& m) {
  return (extended || disc.kind == DISC_SVCD) && (!m.buttons.empty() || m.area_flag);
}

// 20 fixed bytes, 2 per button for its play list, then 16 for four link areas and 4 per button
// area, rounded up to 8. With areas, 3 buttons need 20 + 6 + 16 + 12 = 54, so 56. A def of 0xFFFD
// or above leaves out the play list offsets.
size_t selection_size(const Disc& disc, bool extended, const Menu& m, uint32_t def) {
  size_t n = m.buttons.size();
  size_t size = 20;
  if (def < 0xFFFD) size += 2 * n;
  if (has_areas(disc, extended, m)) size += 16 + 4 * n;
  return (size + 7) / 8 * 8;
}

void fail(std::string* error, const char* format, unsigned a) {
  char text[128];
  snprintf(text, sizeof text, format, a);
  *error = text;
}

}  // namespace

// Every refusal returns before out is touched, so a failed call leaves the caller's Psd as it was.
int build_psd(const Disc& disc, bool extended, Psd* out, std::string* error) {
  size_t lists = disc.segments.size();
  if (lists == 0 || lists > disc.menus.size()) {
    *error = "PSD:No segment items to build selection lists from";
    return 1;
  }
  // The play list of every button, in menu order, and the menu each belongs to.
  std::vector<size_t> button_menu;
  // Index of each menu's first button in the flat order. Menus with 2, 0 and 3 buttons give 0, 2,
  // 2, and button_menu becomes 0, 0, 2, 2, 2.
  std::vector<size_t> first_button(disc.menus.size(), 0);
  for (size_t m = 0; m < disc.menus.size(); m++) {
    if (disc.menus[m].buttons.size() > kMaxSelections) {
      fail(error, "PSD:Menu %u has more buttons than a selection list holds", unsigned(m + 1));
      return 1;
    }
    first_button[m] = button_menu.size();
    for (size_t b = 0; b < disc.menus[m].buttons.size(); b++) button_menu.push_back(m);
  }
  // Button k plays entry k: every video button starts the next track, every
  // chapter button is the next cell of the track before it.
  std::vector<uint32_t> cells;
  bool aligned = true;
  // Counts the cells the buttons imply: video, chapter, chapter, video gives {3, 1}. A chapter
  // before any video button has no track to belong to and is refused.
  for (const Menu& m : disc.menus)
    for (const Button& b : m.buttons) {
      if (!b.chapter) cells.push_back(1);
      else if (cells.empty()) aligned = false;
      else cells.back()++;
    }
  aligned = aligned && cells.size() == disc.tracks.size();
  for (size_t t = 0; aligned && t < cells.size(); t++) aligned = cells[t] == disc.tracks[t].cells.size();
  if (!aligned) {
    *error = "PSD:The buttons do not match the entry points of the tracks";
    return 1;
  }
  bool intro = disc.menus[0].intro;
  size_t first_menu = intro ? 1 : 0;  // first non-intro selection list
  bool other_menus = first_menu < lists;

  // Offsets in 8-byte units: selection lists, then 16-byte play lists.
  std::vector<SelectionLinks> links(lists);
  std::vector<uint32_t> sel_offset(lists), play_offset(button_menu.size());
  // Targets 0, 1 and 4 are used below as indexes into sel_offset, so they must name an existing
  // selection list. Targets 2 and 3 are not indexes; their low 16 bits go into the list as they
  // are.
  if (disc.custom_nav)
    for (size_t i = 0; i < lists; i++)
      for (int k : {0, 1, 4})
        if (disc.menus[i].targets[k] >= lists) {
          fail(error, "PSD:Menu %u names a navigation target outside the project", unsigned(i + 1));
          return 1;
        }
  size_t at = 0;
  for (size_t i = 0; i < lists; i++) {
    const Menu& m = disc.menus[i];
    // Play list offsets are not known yet. selection_size only compares def with 0xFFFD, so 0
    // serves for a menu that has buttons.
    uint32_t def = disc.custom_nav ? (m.targets[3] & 0xFFFF) : (m.buttons.empty() ? uint32_t(kNoList) : 0u);
    sel_offset[i] = static_cast<uint32_t>(at / 8);
    at += selection_size(disc, extended, m, def);
  }
  for (size_t k = 0; k < button_menu.size(); k++) {
    play_offset[k] = static_cast<uint32_t>(at / 8);
    at += 16;
  }
  size_t end_list = at;
  at += 8;
  uint32_t first_play = play_offset.empty() ? kNoList : play_offset[0];
  uint32_t first_list = other_menus ? sel_offset[first_menu] : kNoList;

  for (size_t i = 0; i < lists; i++) {
    const Menu& m = disc.menus[i];
    SelectionLinks& l = links[i];
    uint32_t first_sel = m.buttons.empty() ? kNoList : play_offset[first_button[i]];
    if (disc.custom_nav) {
      l.prev = sel_offset[m.targets[0]];
      l.next = sel_offset[m.targets[1]];
      l.timeout = sel_offset[m.targets[4]];
      l.ret = m.targets[2] & 0xFFFF;
      l.def = m.targets[3] & 0xFFFF;
      l.wait = m.wait;
      l.loop = m.loop;
      continue;
    }
    bool is_intro = intro && i == 0;
    if (!is_intro) {
      // The non-intro menus form a ring: the first goes back to the last and the last on to the
      // first. A single menu links to itself.
      l.prev = i == first_menu ? sel_offset[lists - 1] : sel_offset[i - 1];
      l.next = i + 1 == lists ? first_list : sel_offset[i + 1];
    }
    // An intro times out to the first menu after it or, when it is the only list, to the first
    // play list.
    l.timeout = is_intro && !other_menus ? first_play : first_list;
    l.ret = l.def = first_sel;
    if (is_intro) {
      l.wait = m.still ? 2 : 0;
      l.loop = 1;
    } else {
      l.wait = 255;
      l.loop = m.still ? 0x81 : 0;
    }
  }

  Bytes& b = out->bytes;
  // Rounds up to whole 2048-byte sectors, so 2056 bytes become 4096. The zero fill also supplies
  // the bytes that the loops below leave unwritten.
  b.assign((at + 2047) / 2048 * 2048, 0);
  uint32_t units_before = 0;
  for (size_t i = 0; i < lists; i++) {
    const Menu& m = disc.menus[i];
    const SelectionLinks& l = links[i];
    uint8_t* p = &b[sel_offset[i] * 8];
    bool areas = has_areas(disc, extended, m);
    size_t n = m.buttons.size();
    p[0] = 0x18;
    p[1] = disc.kind == DISC_SVCD && areas ? 1 : 0;
    p[2] = static_cast<uint8_t>(n);
    p[3] = 1;
    put_be16(p + 4, static_cast<uint32_t>(i + 1));
    put_be16(p + 6, l.prev);
    put_be16(p + 8, l.next);
    put_be16(p + 10, l.ret);
    put_be16(p + 12, l.def);
    put_be16(p + 14, l.timeout);
    p[16] = l.wait;
    p[17] = l.loop;
    // Items are numbered by segment unit, not by menu: if the first segment takes 3 units, the
    // second item is 1003.
    put_be16(p + 18, 1000 + units_before);
    units_before += disc.segments[i].units();
    size_t q = 20;
    if (l.def < 0xFFFD)
      for (size_t s = 0; s < n; s++, q += 2) put_be16(p + q, play_offset[first_button[i] + s]);
    if (areas) {
      uint32_t link[4] = {l.prev, l.next, l.ret, l.def};
      // q moves on even when an area is not written. The slot stays zero and the button areas keep
      // their place.
      for (int a = 0; a < 4; a++, q += 4)
        if (link[a] != kNoList && m.area_flag) put_area(p + q, m.areas[a], m);
      for (size_t s = 0; s < n; s++, q += 4) put_area(p + q, m.buttons[s].area, m);
    }
  }
  for (size_t k = 0; k < button_menu.size(); k++) {
    uint8_t* p = &b[play_offset[k] * 8];
    size_t owner = button_menu[k];
    uint32_t prev, next, ret;
    size_t count = button_menu.size();
    // Without menus to return to, the play lists form a ring. Otherwise the first goes back to its
    // own menu and the last goes on to the first non-intro list. A button whose menu has no
    // segment gets kNoList as its return.
    if (disc.null_menu) {
      prev = play_offset[k ? k - 1 : count - 1];
      next = play_offset[k + 1 < count ? k + 1 : 0];
      ret = kNoList;
    } else {
      uint32_t own = owner < lists ? sel_offset[owner] : kNoList;
      prev = k ? play_offset[k - 1] : own;
      next = k + 1 < count ? play_offset[k + 1] : first_list;
      ret = own;
    }
    p[0] = 0x10;
    p[1] = 1;
    // List IDs run on from the selection lists, so with 2 menus the first play list is ID 3.
    put_be16(p + 2, static_cast<uint32_t>(lists + k + 1));
    put_be16(p + 4, prev);
    put_be16(p + 6, next);
    put_be16(p + 8, ret);
    put_be16(p + 14, static_cast<uint32_t>(100 + k));
  }
  b[end_list] = 0x1F;
  // The order must follow the list IDs, selection lists first: element 0 belongs to ID 1.
  out->list_offsets.clear();
  for (uint32_t o : sel_offset) out->list_offsets.push_back(static_cast<uint16_t>(o));
  for (uint32_t o : play_offset) out->list_offsets.push_back(static_cast<uint16_t>(o));
  return 0;
}

}  // namespace vcd
