// The stages of a DVD build after multiplexing: from the multiplexed items
// (intro, menus, titles, each a program stream with navigation packs and the
// access points the multiplexer reported) to the disc: chapter cells, the
// joined VOB files, the program chains with their commands, the information
// files with backups, and the folder tree and/or the disc image.
#ifndef KIV_AUTHORING_DVD_TITLE_SET_H
#define KIV_AUTHORING_DVD_TITLE_SET_H

#include <stdint.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "disc_services.h"
#include "dvd_image.h"
#include "dvd_media.h"
#include "menu_subpicture.h"
#include "title_chapters.h"

enum DvdButtonType : uint32_t { BUTTON_VIDEO = 1, BUTTON_CHAPTER = 2, BUTTON_MENU = 3 };

// One multiplexed item.
struct DvdItem {
  std::string vob;                  // program stream with a navigation pack per VOBU
  // Follow-on files of vob (titles only), where the multiplexer continued
  // after 1 GiB; their sectors count on from the end of vob.
  std::vector<std::string> continued;
  std::vector<AccessPoint> points;  // sectors within vob, pictures from the item's start
  uint32_t pictures = 0;
  DvdVideoInfo video;
  DvdAudioInfo audio;               // format 0: silence
};

struct DvdButton {
  uint32_t type = BUTTON_VIDEO;
  MenuButton area;               // rectangle, neighbours, colour set, auto action
  uint32_t chapter_frame = 0;    // BUTTON_CHAPTER: picture in the preceding title
  uint8_t target_menu = 0;       // BUTTON_MENU
  uint8_t end_action = 0;        // BUTTON_VIDEO: 0 none, 1 menu, 2 again, 3 hold
  std::array<uint8_t, 64> palette{};
  DvdItem title;                 // BUTTON_VIDEO
};

struct DvdMenu {
  DvdItem item;
  bool still = false;
  std::array<uint8_t, 64> palette{};
  uint8_t colours[48] = {};
  std::vector<DvdButton> buttons;
};

struct DvdTitleSetJob {
  DvdDiscFormat disc;
  bool has_intro = false;  // false: intro holds the empty intro, never shown
  DvdItem intro;
  uint8_t intro_end_action = 0;
  std::vector<DvdMenu> menus;
  // The first menu is a null menu: the menus only define the titles, and
  // the title set's menu domain is empty_menu alone (a still picture whose
  // pre-command starts title 1, never shown).
  bool null_menu = false;
  DvdItem empty_menu;
  std::array<uint8_t, 64> empty_menu_palette{};
  std::string work_folder;  // ends with a backslash
  std::string output_name;  // folder (flag bit 0) or image file (bit 1)
  uint32_t flags = 1;       // bit 0 folder tree, bit 1 disc image
  bool delete_temporary = true;
  // The items' VOB files are the build's own temporary files, gone when it
  // ends: one that goes unchanged into a single VOB file of the title set
  // is renamed into it rather than copied.
  bool move_items = false;
  DiscImageIds image_ids = dvd_image_ids();
  time_t build_time = 0;
  uint32_t max_vob_sectors = 0x7FFFF;
  // Filled by the build: every file of the disc with its path, in the order
  // the file callback reports them.
  std::vector<std::string> written;
  // Overall progress of a build that counts steps: called once per joined
  // title, per joined menu (or the empty menu) and after the image; the
  // image's own progress reads the two counters. Null: no steps.
  std::function<void()> step_done;
  const uint32_t* steps_total = nullptr;
  const uint32_t* steps_done = nullptr;
};

// The checks of build_dvd_title_set that need no file, and the button
// commands (chapter jumps, menu registers) written into job's buttons.
// 0, or 1 after one message; nothing is written.
int plan_dvd_title_set(const DiscServices& services, DvdTitleSetJob& job);

// Builds the disc. 0, or 1 after one message (or a cancellation through
// yield). Refused before anything is written: no title ("No titles have
// been added: the disc needs a video button"), more than 255 chapters, more
// than 36 buttons on a menu, a chapter button before any video button.
int build_dvd_title_set(const DiscServices& services, DvdTitleSetJob& job);

#endif
