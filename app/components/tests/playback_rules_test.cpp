/*
 * Covers the arithmetic and list rules of the player: time display, fast forward and rewind,
 * volume, toolbox scrolling, aspect ratio, and play list files and order. The functions keep no
 * state; the caller holds rate, position, button offset or selection and feeds each result into
 * the next call, which the tests imitate with loops. Files are reached through a callback, so
 * nested lists can be tested from a map in memory.
 */
#include "app/components/playback_rules.h"

#include <gtest/gtest.h>

#include <map>

namespace kiv::app {
namespace {

TEST(PlayTime, HoursAreNotWrapped) {
  EXPECT_EQ(FormatPlayTime(0), "00:00:00");
  EXPECT_EQ(FormatPlayTime(25 * 3600000L + 61000L), "25:01:01");
  // Part seconds are cut off, not rounded, and a negative time gives an empty text instead of a
  // wrong one.
  EXPECT_EQ(FormatPlayTime(59999), "00:00:59");
  EXPECT_EQ(FormatPlayTime(-1), "");
}

TEST(Shuttle, FiveFastForwardClicksFromRateOne) {
  double rate = 1.0;
  std::vector<double> seen;
  for (int i = 0; i < 5; ++i) {
    double next = NextFastForwardRate(rate, true);
    // 0 means "leave the rate as it is", so it must not be stored as a rate. Either way the fifth
    // click stays at 16.
    if (next != 0) rate = next;
    seen.push_back(rate);
  }
  EXPECT_EQ(seen, (std::vector<double>{2, 4, 8, 16, 16}));
  EXPECT_EQ(NextFastForwardRate(0.01, true), 1.0);   // after rewinding: normal play first
  EXPECT_EQ(NextFastForwardRate(4.0, false), 0.0);   // an unread rate is left alone
}

TEST(Shuttle, RewindFromThreeSecondsWithTagFour) {
  long pos = 3000;
  pos = RewindPosition(pos, 4);
  EXPECT_EQ(pos, 2000);
  pos = RewindPosition(pos, 4);
  EXPECT_EQ(pos, 1000);
  // A result below 1 is the signal to stop, so the caller has to test for it before seeking to
  // that position.
  EXPECT_LT(RewindPosition(pos, 4), 1);  // the stop action
  int tag = 1;
  std::vector<int> tags;
  // The tag doubles with each click and stays at 16, and the new value is fed into the next call.
  for (int i = 0; i < 5; ++i) tags.push_back(tag = NextRewindTag(tag));
  EXPECT_EQ(tags, (std::vector<int>{2, 4, 8, 16, 16}));
}

TEST(Volume, EighteenStepsAndAClamp) {
  long step = VolumeStep(0, 65535);
  // An eighteenth of the range, cut off: 65535 / 18 = 3640.
  EXPECT_EQ(step, 3640);
  long v = 0;
  for (int i = 0; i < 18; ++i) v = VolumeAfterClick(v, step, 0, 65535);
  // 18 steps of 3640 make 65520, 15 short of the maximum. One more click would reach 69160 and is
  // clamped to 65535.
  EXPECT_EQ(v, 65520);
  EXPECT_EQ(VolumeAfterClick(v, step, 0, 65535), 65535);
  EXPECT_EQ(VolumeAfterClick(100, -step, 0, 65535), 0);
}

TEST(Toolbox, ScrollLimitsAndVisibility) {
  // The film archive button's Left after each scroll to the right.
  int left = 15;
  std::vector<int> lefts;
  while (ToolboxCanScrollRight(left)) lefts.push_back(left -= kToolboxButtonWidth);
  // The button width is 32, so 15 becomes -17, -49 and -81. The loop has no limit of its own and
  // ends because the rule refuses a further step.
  EXPECT_EQ(lefts, (std::vector<int>{-17, -49, -81}));
  std::vector<int> back;
  while (ToolboxCanScrollLeft(left)) back.push_back(left += kToolboxButtonWidth);
  EXPECT_EQ(back, (std::vector<int>{-49, -17, 15}));
  struct Case { int left; bool visible; } cases[] = {{12, false}, {13, true}, {15, true}, {79, true},
                                                     {81, true}, {82, false}, {111, false}};
  // The visible span is 13 to 81 with both ends included.
  for (const Case& c : cases) EXPECT_EQ(ToolboxButtonVisible(c.left), c.visible) << c.left;
}

TEST(Aspect, InUseAndTheZeroOriginal) {
  struct Case { const char* label; int pw, ph, ow, oh, h, v; } cases[] = {
      {"preset wins", 16, 9, 720, 576, 16, 9},
      {"original size", 0, 0, 720, 576, 720, 576},
      {"no size yet counts 4:3", 0, 0, 0, 0, 4, 3},
      {"half a size counts 4:3", 0, 0, 720, 0, 4, 3},
  };
  // A preset comes before the original size, and an original size counts only with both parts
  // above zero. Otherwise 4:3 keeps later divisions away from zero.
  for (const Case& c : cases) {
    Aspect a = AspectInUse(c.pw, c.ph, c.ow, c.oh);
    EXPECT_EQ(a.horizontal, c.h) << c.label;
    EXPECT_EQ(a.vertical, c.v) << c.label;
  }
}

TEST(Aspect, ProportionRuleWhileDragging) {
  // A window whose panel is 8 px narrower and 50 px lower than it (frame,
  // caption and control bar); the frame is 8 x 27.
  ResizeRequest r{false, false, true, 360, 338, 8, 50, 8, 27, 1024, 768, 23};
  // The side that differs from the current 360 x 338 leads and the other follows. Right edge: 648
  // - 8 = 640, 640 * 9 / 16 = 360, plus 50 gives 410. Bottom edge: 150 - 50 = 100, 100 * 16 / 9 =
  // 177, plus 8 gives 185. A refusal leaves both numbers as they were.
  struct Case {
    const char* label;
    ResizeRequest req;
    Aspect a;
    int w, h;
    bool ok;
    int out_w, out_h;
  } cases[] = {
      {"16:9 right edge to panel 640", r, {16, 9}, 648, 338, true, 648, 410},
      {"16:9 bottom edge to panel 100", r, {16, 9}, 360, 150, true, 185, 150},
      {"height at the frame refused", r, {16, 9}, 400, 27, false, 400, 27},
      {"nothing changed refused", r, {4, 3}, 360, 338, false, 360, 338},
      {"original 720x576 keeps 5:4", r, {720, 576}, 508, 338, true, 508, 450},
  };
  for (const Case& c : cases) {
    int w = c.w, h = c.h;
    EXPECT_EQ(AspectResize(c.req, c.a, &w, &h), c.ok) << c.label;
    EXPECT_EQ(w, c.out_w) << c.label;
    EXPECT_EQ(h, c.out_h) << c.label;
  }
  ResizeRequest loose = r;
  loose.keep_aspect = false;
  int w = 500, h = 100;
  EXPECT_TRUE(AspectResize(loose, {16, 9}, &w, &h));
  EXPECT_EQ(w, 500);
  EXPECT_EQ(h, 100);
  ResizeRequest full = r;
  full.full_screen = true;
  // Full screen ignores the requested size and the aspect, and adds the last field, 23, to the
  // screen height.
  EXPECT_TRUE(AspectResize(full, {16, 9}, &w, &h));
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768 + 23);
  ResizeRequest hidden = r;
  hidden.hidden = true;
  w = 3, h = 4;
  EXPECT_TRUE(AspectResize(hidden, {16, 9}, &w, &h));
  // One number checks both values: 3 and 4 came through unchanged, without the aspect being
  // applied.
  EXPECT_EQ(w * 10 + h, 34);
}

TEST(Aspect, FullScreenLetterBox) {
  struct Case { const char* label; int mw, mh; Aspect a; PanelRect want; } cases[] = {
      {"16:9 on 1024x768", 1024, 768, {16, 9}, {0, 96, 1024, 576}},
      {"4:3 fills it", 1024, 768, {4, 3}, {0, 0, 1024, 768}},
      {"4:3 on a wide monitor", 1920, 1080, {4, 3}, {240, 0, 1440, 1080}},
  };
  // The picture fills the tighter side and is centred on the other: 1024 * 9 / 16 = 576 leaves
  // (768 - 576) / 2 = 96 above it, and 1080 * 4 / 3 = 1440 leaves 240 at the left.
  for (const Case& c : cases) {
    PanelRect p = FullScreenLayout(c.mw, c.mh, c.a);
    EXPECT_EQ(p.left, c.want.left) << c.label;
    EXPECT_EQ(p.top, c.want.top) << c.label;
    EXPECT_EQ(p.width, c.want.width) << c.label;
    EXPECT_EQ(p.height, c.want.height) << c.label;
  }
}

TEST(PlayListFile, ExtensionsAndPrefixes) {
  struct Case { const char* path; bool media, list; } cases[] = {
      {"C:\\a\\film.MpEg", true, false}, {"x.mpg", true, false},  {"x.AVI", true, false},
      {"x.wmv", true, false},            {"x.asf", true, false},  {"x.txt", false, false},
      {"list.KpL", false, true},         {"C:\\dir.mpg\\noext", false, false},
  };
  // Case does not matter, and just the last path component is looked at, so a dot in a folder name
  // gives no extension.
  for (const Case& c : cases) {
    EXPECT_EQ(IsMediaFile(c.path), c.media) << c.path;
    EXPECT_EQ(IsPlayListFile(c.path), c.list) << c.path;
  }
  EXPECT_EQ(RemoveNumberPrefix("12: film.mpeg"), "film.mpeg");
  EXPECT_EQ(RemoveNumberPrefix("film.mpeg"), "film.mpeg");
  EXPECT_EQ(SplitLines("a.mpg\r\n\r\nb.kpl\nc.avi"), (std::vector<std::string>{"a.mpg", "b.kpl", "c.avi"}));
}

TEST(PlayListFile, NestedSelfIncludingAndUnreadableLists) {
  std::map<std::string, std::vector<std::string>> files = {
      {"C:\\top.kpl", {"C:\\a.mpg", "C:\\inner.KPL", "C:\\notes.txt", "C:\\b.AVI"}},
      {"C:\\inner.KPL", {"C:\\i1.mpeg", "C:\\TOP.kpl", "C:\\inner.kpl", "C:\\i2.wmv"}},
  };
  int reads = 0;
  auto read = [&](const std::string& p, std::vector<std::string>* lines) {
    // Counting the calls exposes a repeated visit. The map is case-sensitive, so a second try at
    // "C:\\TOP.kpl" would find nothing and leave the result looking right.
    ++reads;
    auto it = files.find(p);
    if (it == files.end()) return false;
    *lines = it->second;
    return true;
  };
  // A nested list is expanded at the place where it stands, so its entries come before b.AVI. The
  // text file is dropped without an error.
  EXPECT_EQ(ExpandPlayList({"C:\\top.kpl"}, read),
            (std::vector<std::string>{"C:\\a.mpg", "C:\\i1.mpeg", "C:\\i2.wmv", "C:\\b.AVI"}));
  EXPECT_EQ(reads, 2);  // each list once, whatever its case
  reads = 0;
  // An unreadable list adds nothing and does not stop the entries after it.
  EXPECT_EQ(ExpandPlayList({"C:\\gone.kpl", "C:\\c.mpg"}, read), (std::vector<std::string>{"C:\\c.mpg"}));
  EXPECT_EQ(reads, 1);
}

TEST(PlayList, NextAndPrevious) {
  struct Case { const char* label; int count, current; bool loop; int next, previous; } cases[] = {
      {"three, third current, no loop", 3, 2, false, -1, 1},
      {"three, third current, loop", 3, 2, true, 0, 1},
      {"one entry, loop", 1, 0, true, 0, -1},
      {"one entry, no loop", 1, 0, false, -1, -1},
      {"none current", 3, -1, false, 0, -1},
      {"none current, loop", 3, -1, true, 0, 2},
      {"first current, loop", 3, 0, true, 1, 2},
      {"empty", 0, -1, true, -1, -1},
  };
  // -1 means there is no track to go to. With looping and nothing current, next starts at the
  // first entry and previous at the last; a single looping entry can follow itself but has no
  // previous one.
  for (const Case& c : cases) {
    EXPECT_EQ(NextTrackIndex(c.count, c.current, c.loop), c.next) << c.label;
    EXPECT_EQ(PreviousTrackIndex(c.count, c.current, c.loop), c.previous) << c.label;
  }
}

TEST(PlayList, MovingSelectedEntries) {
  std::vector<char> order = {'a', 'b', 'c', 'd', 'e'};
  std::set<int> sel = {2, 4};
  // Each selected entry swaps with its upper neighbour: c passes b, then e passes d. The selection
  // is updated to the new indices, so the call can be repeated at once.
  EXPECT_TRUE(MoveSelected(order, sel, true));
  EXPECT_EQ(sel, (std::set<int>{1, 3}));
  EXPECT_EQ(std::string(order.begin(), order.end()), "acbed");
  EXPECT_TRUE(MoveSelected(order, sel, true));
  EXPECT_EQ(sel, (std::set<int>{0, 2}));
  EXPECT_EQ(std::string(order.begin(), order.end()), "caebd");
  // With the first entry selected the whole move is refused, so the selected entries keep their
  // distances.
  EXPECT_FALSE(MoveSelected(order, sel, true));  // the first is selected
  EXPECT_EQ(std::string(order.begin(), order.end()), "caebd");
  // Entry 1 dragged onto entry 4: three moves down.
  order = {'a', 'b', 'c', 'd', 'e'};
  sel = {1};
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(MoveSelected(order, sel, false));
  EXPECT_EQ(sel, (std::set<int>{4}));
  EXPECT_EQ(std::string(order.begin(), order.end()), "acdeb");
  EXPECT_FALSE(MoveSelected(order, sel, false));
  sel = {1, 2};
  // Moving down has to begin with the highest index: d passes e, then c passes e, giving "aecdb".
  // Begun from the low end, c would be moved twice and the result would be "adecb".
  EXPECT_TRUE(MoveSelected(order, sel, false));
  EXPECT_EQ(std::string(order.begin(), order.end()), "aecdb");
  sel.clear();
  EXPECT_FALSE(MoveSelected(order, sel, true));
}

}  // namespace
}  // namespace kiv::app
