/*
 * Checks the playback descriptor that build_psd makes from a Disc: one selection list per menu,
 * then one play list per track entry, then an end list. list_offsets gives the position of each
 * list in units of 8 bytes, and links between lists use the same units, so the tests compare links
 * with list_offsets directly. The two readers below decode the bytes independently of the builder.
 * Some tests follow the default links, others set the targets by hand or expect a refusal with a
 * message that starts with PSD:.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "disc_fixture.h"
#include "psd.h"

using namespace vcd;
using namespace vcd_test;

namespace {

// A reader of our own for the descriptor's lists.
struct Selection {
  uint8_t type, flags, count, base;
  uint32_t id, prev, next, ret, def, timeout;
  uint8_t wait, loop;
  uint32_t item;
  std::vector<uint32_t> offsets;
  std::vector<std::array<uint8_t, 4>> areas;  // prev, next, return, default, then selections
};

// Decodes the selection list at an offset given in units of 8 bytes. The caller must say whether
// the list carries areas, since the plain VCD form has none and the bytes that follow would be
// read as areas. at() makes a list that runs past the end throw instead of reading stray memory.
Selection read_selection(const Bytes& b, uint32_t offset, bool areas) {
  size_t at = offset * 8;
  Selection s;
  s.type = b.at(at);
  s.flags = b.at(at + 1);
  s.count = b.at(at + 2);
  s.base = b.at(at + 3);
  s.id = be16(b, at + 4);
  s.prev = be16(b, at + 6);
  s.next = be16(b, at + 8);
  s.ret = be16(b, at + 10);
  s.def = be16(b, at + 12);
  s.timeout = be16(b, at + 14);
  s.wait = b.at(at + 16);
  s.loop = b.at(at + 17);
  s.item = be16(b, at + 18);
  size_t q = at + 20;
  // A default of 0xFFFD or above means that no selection offsets are stored, so the areas, if
  // present, follow at byte 20 whatever the count says.
  if (s.def < 0xFFFD)
    for (int i = 0; i < s.count; i++, q += 2) s.offsets.push_back(be16(b, q));
  if (areas)
    for (int i = 0; i < 4 + s.count; i++, q += 4) s.areas.push_back({b.at(q), b.at(q + 1), b.at(q + 2), b.at(q + 3)});
  return s;
}

struct Play {
  uint8_t type, items;
  uint32_t id, prev, next, ret, item;
};

// Reads a play list with a single item, which is 16 bytes long. Bytes 10 to 13 are skipped and
// left unchecked.
Play read_play(const Bytes& b, uint32_t offset) {
  size_t at = offset * 8;
  return Play{b.at(at), b.at(at + 1), be16(b, at + 2), be16(b, at + 4), be16(b, at + 6), be16(b, at + 8),
              be16(b, at + 14)};
}

Disc intro_and_menu() {
  Disc d = still_menu_disc(DISC_VCD, 1);
  Menu intro;
  intro.intro = true;
  d.menus.insert(d.menus.begin(), intro);
  SegmentItem s;
  // One sector more than a unit, so the intro takes two item numbers and the menu's item moves
  // from 1000 to 1002.
  s.sectors = 151;
  d.segments.insert(d.segments.begin(), s);
  return d;
}

}  // namespace

TEST(Psd, OneStillMenuWithTwoVideoButtons) {
  Disc d = still_menu_disc(DISC_VCD, 2);
  Psd psd;
  std::string error;
  ASSERT_EQ(build_psd(d, false, &psd, &error), 0) << error;
  ASSERT_EQ(psd.list_count(), 3u);
  ASSERT_EQ(psd.bytes.size(), 2048u);
  Selection s = read_selection(psd.bytes, psd.list_offsets[0], false);
  EXPECT_EQ(s.type, 0x18);
  EXPECT_EQ(s.flags, 0);
  EXPECT_EQ(s.count, 2);
  EXPECT_EQ(s.base, 1);
  EXPECT_EQ(s.id, 1u);
  // By default a menu's previous, next and time-out links lead back to itself, while return and
  // default lead to the first play list.
  EXPECT_EQ(s.prev, psd.list_offsets[0]);
  EXPECT_EQ(s.next, psd.list_offsets[0]);
  EXPECT_EQ(s.ret, psd.list_offsets[1]);
  EXPECT_EQ(s.def, psd.list_offsets[1]);
  EXPECT_EQ(s.timeout, psd.list_offsets[0]);
  EXPECT_EQ(s.wait, 255);
  EXPECT_EQ(s.loop, 0x81);
  EXPECT_EQ(s.item, 1000u);
  EXPECT_EQ(s.offsets, (std::vector<uint32_t>{psd.list_offsets[1], psd.list_offsets[2]}));
  EXPECT_EQ(psd.list_offsets[1], 3u);  // 24 bytes of selection list, no areas
  Play p1 = read_play(psd.bytes, psd.list_offsets[1]), p2 = read_play(psd.bytes, psd.list_offsets[2]);
  EXPECT_EQ(p1.type, 0x10);
  EXPECT_EQ(p1.items, 1);
  EXPECT_EQ(p1.id, 2u);
  EXPECT_EQ(p2.id, 3u);
  // Item numbers from 100 name track entries and those from 1000 name segment units, both counted
  // from the first one.
  EXPECT_EQ(p1.item, 100u);
  EXPECT_EQ(p2.item, 101u);
  EXPECT_EQ(p1.prev, psd.list_offsets[0]);
  // The play lists form a chain that starts and ends at the menu: menu, first track, second track,
  // menu.
  EXPECT_EQ(p1.next, psd.list_offsets[2]);
  EXPECT_EQ(p2.prev, psd.list_offsets[1]);
  EXPECT_EQ(p2.next, psd.list_offsets[0]);
  EXPECT_EQ(p1.ret, psd.list_offsets[0]);
  // A play list is 16 bytes, or 2 units, so the lists end at (3 + 2 + 2) * 8 = 56. The end list
  // starts there and the rest of the sector is zero.
  size_t end = (psd.list_offsets[2] + 2) * 8;
  EXPECT_EQ(psd.bytes[end], 0x1F);
  for (size_t i = end + 1; i < psd.bytes.size(); i++) ASSERT_EQ(psd.bytes[i], 0) << i;
}

TEST(Psd, IntroStillThenMenu) {
  Disc d = intro_and_menu();
  Psd psd;
  std::string error;
  ASSERT_EQ(build_psd(d, false, &psd, &error), 0) << error;
  Selection intro = read_selection(psd.bytes, psd.list_offsets[0], false);
  Selection menu = read_selection(psd.bytes, psd.list_offsets[1], false);
  EXPECT_EQ(intro.wait, 2);
  EXPECT_EQ(intro.loop, 1);
  EXPECT_EQ(intro.prev, 0xFFFFu);
  EXPECT_EQ(intro.next, 0xFFFFu);
  // The intro has no buttons and its previous and next links are off, so the time-out is the way
  // on to the menu.
  EXPECT_EQ(intro.timeout, psd.list_offsets[1]);
  EXPECT_EQ(intro.count, 0);
  EXPECT_EQ(intro.def, 0xFFFFu);
  EXPECT_EQ(intro.item, 1000u);
  EXPECT_EQ(menu.item, 1002u);  // the intro's 151 sectors take two units
  EXPECT_EQ(menu.prev, psd.list_offsets[1]);
  EXPECT_EQ(menu.next, psd.list_offsets[1]);
  Play p = read_play(psd.bytes, psd.list_offsets[2]);
  EXPECT_EQ(p.next, psd.list_offsets[1]);
  EXPECT_EQ(p.ret, psd.list_offsets[1]);

  // An intro alone times out into the first play list.
  Disc alone = intro_and_menu();
  // Only the intro's item is left. With no menu to go back to, the one play list links to itself
  // on both sides and its return link is off.
  alone.segments.pop_back();
  alone.null_menu = true;
  ASSERT_EQ(build_psd(alone, false, &psd, &error), 0) << error;
  intro = read_selection(psd.bytes, psd.list_offsets[0], false);
  EXPECT_EQ(intro.timeout, psd.list_offsets[1]);
  Play ring = read_play(psd.bytes, psd.list_offsets[1]);
  EXPECT_EQ(ring.prev, psd.list_offsets[1]);
  EXPECT_EQ(ring.next, psd.list_offsets[1]);
  EXPECT_EQ(ring.ret, 0xFFFFu);
}

TEST(Psd, AreasInTheExtendedForm) {
  Disc d = still_menu_disc(DISC_SVCD, 2);
  d.menus[0].width = 480;
  d.menus[0].height = 576;
  // Areas are left, top, right, bottom in pixels, scaled to 0..255 and rounded down: 480 * 255 /
  // 480 = 255 and 288 * 255 / 576 = 127.5, so 127. In the return area below, 40 becomes 21 across
  // and 17 down.
  d.menus[0].buttons[0].area = {0, 0, 480, 288};
  d.menus[0].area_flag = true;
  d.menus[0].areas[0] = {1, 2, 3, 4};   // previous: a real link, written
  d.menus[0].areas[2] = {40, 40, 80, 80};  // return
  Psd psd;
  std::string error;
  ASSERT_EQ(build_psd(d, false, &psd, &error), 0) << error;
  Selection s = read_selection(psd.bytes, psd.list_offsets[0], true);
  EXPECT_EQ(s.flags, 1);
  ASSERT_EQ(s.areas.size(), 6u);
  EXPECT_EQ(s.areas[0], (std::array<uint8_t, 4>{0, 0, 1, 1}));
  EXPECT_EQ(s.areas[2], (std::array<uint8_t, 4>{21, 17, 42, 35}));
  EXPECT_EQ(s.areas[4], (std::array<uint8_t, 4>{0, 0, 255, 127}));
  // 20 + 4 + 16 + 8 bytes of selection list.
  EXPECT_EQ(psd.list_offsets[1], 6u);

  // VCD plain form has no areas; its extended form has them with flags 0.
  d.kind = DISC_VCD;
  ASSERT_EQ(build_psd(d, false, &psd, &error), 0);
  EXPECT_EQ(psd.list_offsets[1], 3u);
  ASSERT_EQ(build_psd(d, true, &psd, &error), 0);
  EXPECT_EQ(psd.list_offsets[1], 6u);
  EXPECT_EQ(read_selection(psd.bytes, 0, true).flags, 0);
}

TEST(Psd, EndListOnASectorBoundaryTakesAnotherSector) {
  // Two still menus whose lists end exactly at 2048 bytes: the end list
  // needs a second sector; one button less leaves room for it.
  int found = 0;
  for (int a = 1; a <= 99 && !found; a++)
    for (int b = 1; b <= 99 && !found; b++) {
      // The same sizes as the builder's: each selection list is 20 bytes plus 2 per button,
      // rounded up to 8, and each button adds a play list of 16. The first hit is a = 12, b = 99:
      // 48 + 224 + 16 * 111 = 2048.
      size_t lists = 8 * ((20 + 2 * a + 7) / 8) + 8 * ((20 + 2 * b + 7) / 8) + 16 * (a + b);
      // Both counts stay below 100, so they can share one number and be split again with / 100 and
      // % 100.
      if (lists == 2048) found = a * 100 + b;
    }
  ASSERT_NE(found, 0);
  for (int less : {0, 1}) {
    Disc d = still_menu_disc(DISC_VCD, found / 100);
    Disc second = still_menu_disc(DISC_VCD, found % 100 - less);
    d.menus.push_back(second.menus[0]);
    d.segments.push_back(second.segments[0]);
    d.tracks.insert(d.tracks.end(), second.tracks.begin(), second.tracks.end());
    Psd psd;
    std::string error;
    ASSERT_EQ(build_psd(d, false, &psd, &error), 0) << error;
    size_t end = (psd.list_offsets.back() + 2) * 8;
    // With 98 buttons in the second menu the lists end at 48 + 216 + 16 * 110 = 2024, which leaves
    // room for the end list in the first sector.
    if (less) EXPECT_LE(end, 2040u); else EXPECT_EQ(end, 2048u);
    EXPECT_EQ(psd.bytes.size(), less ? 2048u : 4096u);
    EXPECT_EQ(psd.bytes[end], 0x1F);
  }
}

TEST(Psd, Refusals) {
  struct Case {
    const char* what;
    void (*change)(Disc*);
  } cases[] = {
      {"target past the lists",
       [](Disc* d) {
         d->custom_nav = true;
         // The disc has a single menu, so target 1 is already refused; CustomNavigation accepts it
         // with two menus.
         d->menus[0].targets[1] = 1;
       }},
      {"time-out target past the lists",
       [](Disc* d) {
         d->custom_nav = true;
         d->menus[0].targets[4] = 7;
       }},
      {"more buttons than entries", [](Disc* d) { d->menus[0].buttons.push_back(Button()); }},
      {"a chapter button where the track has one cell",
       [](Disc* d) {
         d->menus[0].buttons.push_back(Button());
         d->menus[0].buttons.back().chapter = true;
         // The extra cell goes to the first track, but the chapter button follows the second
         // track's button and so asks for a chapter there.
         d->tracks[0].cells.push_back(Cell());
       }},
      {"a chapter before any video button",
       [](Disc* d) {
         d->menus[0].buttons.insert(d->menus[0].buttons.begin(), Button());
         d->menus[0].buttons[0].chapter = true;
         d->tracks[0].cells.push_back(Cell());
       }},
      {"no segment items", [](Disc* d) { d->segments.clear(); }},
      {"100 buttons", [](Disc* d) {
         d->menus[0].buttons.resize(100);
         // Enough tracks for all the buttons, so a shortage of entries cannot be the reason for
         // the refusal.
         d->tracks.resize(100, make_track(30));
       }},
  };
  for (const Case& c : cases) {
    Disc d = still_menu_disc(DISC_SVCD, 2);
    c.change(&d);
    Psd psd;
    std::string error;
    EXPECT_EQ(build_psd(d, false, &psd, &error), 1) << c.what;
    EXPECT_EQ(error.rfind("PSD:", 0), 0u) << c.what;
  }
}

TEST(Psd, CustomNavigation) {
  Disc d = intro_and_menu();
  d.custom_nav = true;
  // Targets are previous, next, return, default and time-out, in that order. Menu numbers become
  // list offsets, while 0xFFFF and 0xFFFD are written unchanged.
  d.menus[1].targets[0] = 0;
  d.menus[1].targets[1] = 1;
  d.menus[1].targets[2] = 0xFFFF;
  d.menus[1].targets[3] = 0xFFFD;
  d.menus[1].targets[4] = 0;
  d.menus[1].wait = 7;
  d.menus[1].loop = 3;
  Psd psd;
  std::string error;
  ASSERT_EQ(build_psd(d, false, &psd, &error), 0) << error;
  Selection s = read_selection(psd.bytes, psd.list_offsets[1], false);
  EXPECT_EQ(s.prev, psd.list_offsets[0]);
  EXPECT_EQ(s.next, psd.list_offsets[1]);
  EXPECT_EQ(s.timeout, psd.list_offsets[0]);
  EXPECT_EQ(s.ret, 0xFFFFu);
  EXPECT_EQ(s.def, 0xFFFDu);
  EXPECT_TRUE(s.offsets.empty());
  EXPECT_EQ(s.wait, 7);
  EXPECT_EQ(s.loop, 3);
  // Without selection offsets the list is 24 bytes long.
  EXPECT_EQ(psd.list_offsets[2], psd.list_offsets[1] + 3u);
}
