#include "disc_job.h"

#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "file_ops.h"
#include "host_services.h"
#include "menu_draw.h"
#include "menu_video.h"

namespace kiv::authwright {
namespace {

// Button records as the disc authoring library reads them.
#pragma pack(push, 1)
struct MenuRecord {
  uint8_t unread0[8];
  const char* input_name;
  uint8_t kept12;
  const char* audio_name;
  uint8_t unread17[28];
  uint8_t palette_flag;
  uint8_t palette[64];
  uint8_t colors_flag;
  uint8_t colors[48];
  uint8_t mask_flag;
  const uint8_t* mask;
  uint8_t still_flag;
  uint8_t unread165[91];
};
struct ButtonRecord {
  uint32_t type;
  int32_t x_start, x_end, y_start, y_end;
  uint8_t left, right, up, down;
  const char* input_name;
  uint8_t kept28;
  const char* audio_name;
  uint8_t unread33[157];
  uint8_t palette_flag;
  uint8_t palette[64];
  uint8_t end_action;
  uint32_t chapter_frame;
  uint8_t unread260[4];
  uint8_t target_menu;
  uint8_t color_set;
  uint8_t auto_action;
  uint8_t unread267[61];
};
// The SVCD and VCD button: the file at 0x14.
struct CdButtonRecord {
  uint32_t type;
  int32_t x_start, x_end, y_start, y_end;
  const char* input_name;
  uint8_t kept24;
  const char* audio_name;
  uint8_t unread29[28];
  uint32_t chapter;
  uint8_t unread65[63];
};
#pragma pack(pop)
static_assert(sizeof(void*) != 4 || offsetof(MenuRecord, still_flag) == 164, "menu still flag at 164");
static_assert(sizeof(void*) != 4 || offsetof(ButtonRecord, end_action) == 255, "button end action at 255");
static_assert(sizeof(void*) != 4 || offsetof(ButtonRecord, auto_action) == 266, "button auto action at 266");
static_assert(sizeof(void*) != 4 || offsetof(CdButtonRecord, chapter) == 0x39, "chapter at 0x39");

constexpr uint32_t kButtonVideo = 1;
constexpr int kMaxDvdButtons = kMaxMenuButtons;  // what one menu's highlight information holds

struct Staging {
  std::string build_path;  // what the library writes
  int flags = 0;           // DVD_BUILD_*
  std::vector<std::string> leftovers;  // removed whatever happens
};

std::string WorkFolder(const Context& c, const AwSettingsRecord& s) {
  std::string f = s.temp_folder ? s.temp_folder : "";
  if (f.empty()) {
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    f = std::string(tmp) + "KIV authoring";
  }
  (void)c;
  if (f.back() != '\\') f += '\\';
  return f;
}

bool SetLibrarySettings(Context& c, const AwSettingsRecord& s, const std::string& work) {
  dvd_engine_settings d;
  c.engine(nullptr, BCDVD_GET_DEFAULTS, reinterpret_cast<uintptr_t>(&d), static_cast<uintptr_t>(c.disc_type));
  d.tv_system = c.tv_standard == 1 ? 1 : 0;
  d.video_type = s.video_type;
  d.audio_type = s.audio_type;
  d.relaxed_standards = s.standards_relaxed;
  d.aspect_ratio = s.aspect_ratio;
  d.region_mask = s.regions_mask;
  d.delete_temp_files = s.delete_temp_files;
  d.work_folder = work.c_str();
  d.vcd_flag = s.disc_type_flag;
  return c.engine(c.handle, BCDVD_SET_SETTINGS, reinterpret_cast<uintptr_t>(&d), 0) == 0;
}

bool AddDvdProject(Context& c, int template_index, const std::string& work, Staging* st) {
  if (c.templates.empty()) {
    Error("No menu templates in the templates folder %s", c.templates_folder.c_str());
    return false;
  }
  if (template_index < 0 || template_index >= static_cast<int>(c.templates.size())) {
    Error("Menu template %d does not exist; there are %d", template_index, static_cast<int>(c.templates.size()));
    return false;
  }
  const MenuTemplate& t = c.templates[template_index];
  if (static_cast<int>(c.files.size()) > kMaxDvdButtons) {
    Error("A disc menu holds %d titles; the disc has %d", kMaxDvdButtons, static_cast<int>(c.files.size()));
    return false;
  }
  const bool pal = c.tv_standard == 1;
  const int width = 720, height = pal ? 576 : 480;
  std::vector<std::string> titles;
  for (const std::string& f : c.files) titles.push_back(TitleOf(f));
  std::vector<uint8_t> picture = DrawMenu(t, titles, width, height);
  char name[64];
  snprintf(name, sizeof name, "~kivmenu%lu.m2v", GetCurrentProcessId());
  const std::string menu_file = work + name;
  st->leftovers.push_back(menu_file);
  std::string why;
  if (picture.empty() || !EncodeMenuVideo(picture, width, height, 4, pal, &DiscwrightLookup, menu_file, &why)) {
    Error("Unable to make the menu video: %s", picture.empty() ? "the menu cannot be drawn" : why.c_str());
    return false;
  }
  MenuRecord m;
  memset(&m, 0, sizeof m);
  m.input_name = menu_file.c_str();
  m.still_flag = 1;
  if (c.engine(c.handle, BCDVD_ADD_MENU, reinterpret_cast<uintptr_t>(&m), 0) != 0) return false;
  std::vector<ButtonRect> rects = LayoutButtons(t, static_cast<int>(c.files.size()), width, height);
  const int n = static_cast<int>(rects.size());
  for (int i = 0; i < n; ++i) {
    ButtonRecord b;
    memset(&b, 0, sizeof b);
    b.type = kButtonVideo;
    b.x_start = rects[i].x0, b.x_end = rects[i].x1, b.y_start = rects[i].y0, b.y_end = rects[i].y1;
    // Neighbours in the grid, numbered from 1; the edges wrap to the ends.
    const int cols = GridFor(t, n).columns;
    b.left = static_cast<uint8_t>((i % cols == 0 ? i : i - 1) + 1);
    b.right = static_cast<uint8_t>((i % cols == cols - 1 || i + 1 >= n ? i : i + 1) + 1);
    b.up = static_cast<uint8_t>((i - cols >= 0 ? i - cols : i) + 1);
    b.down = static_cast<uint8_t>((i + cols < n ? i + cols : i) + 1);
    b.input_name = c.files[i].c_str();
    b.end_action = 1;  // back to the menu
    b.color_set = 1;
    if (c.engine(c.handle, BCDVD_ADD_BUTTON, reinterpret_cast<uintptr_t>(&b), 0) != 0) return false;
  }
  return true;
}

bool AddCdProject(Context& c) {
  if (c.engine(c.handle, BCDVD_ADD_NULL_MENU, 0, 0) != 0) return false;
  for (const std::string& f : c.files) {
    CdButtonRecord b;
    memset(&b, 0, sizeof b);
    b.type = kButtonVideo;
    b.x_start = 0, b.x_end = 15, b.y_start = 0, b.y_end = 15;
    b.input_name = f.c_str();
    if (c.engine(c.handle, BCDVD_ADD_BUTTON, reinterpret_cast<uintptr_t>(&b), 0) != 0) return false;
  }
  return true;
}

void __cdecl BuildProgress(void*, int percent) { ProgressStep(percent); }

// Runs the build; the staging output is gone again unless it succeeded.
bool RunBuild(Context& c, const Staging& st) {
  c.engine(c.handle, BCDVD_SET_PROGRESS_CALLBACK, 0, reinterpret_cast<uintptr_t>(&BuildProgress));
  bool ok = c.engine(c.handle, BCDVD_BUILD, reinterpret_cast<uintptr_t>(st.build_path.c_str()),
                     static_cast<uintptr_t>(st.flags)) == 0;
  c.engine(c.handle, BCDVD_SET_PROGRESS_CALLBACK, 0, 0);
  // A cancel that came after the library's last question still cancels.
  return ok && !Cancelled();
}

bool IsCd(const Context& c) { return c.disc_type != DVD_AUTHOR_DVD; }

// The output itself, after a successful build.
bool Deliver(Context& c, const AwSettingsRecord& s, const Staging& st, const std::string& target,
             const std::string& work) {
  switch (s.output_type) {
    case AW_OUTPUT_FOLDER:
      if (!MoveEntries(st.build_path, target)) {
        Error("Unable to move the disc files into %s", target.c_str());
        return false;
      }
      return true;
    case AW_OUTPUT_IMAGE:
      if (IsCd(c)) {
        const std::string cue = WithoutExtension(st.build_path) + ".cue";
        const std::string final_cue = WithoutExtension(target) + ".cue";
        if (!WriteText(final_cue, RenameCueFile(ReadText(cue), FileNameOf(target)))) {
          Error("Unable to write the CUE sheet %s", final_cue.c_str());
          return false;
        }
      }
      if (!ReplaceFile(st.build_path, target)) {
        Error("Unable to move the disc image to %s", target.c_str());
        return false;
      }
      return true;
    default: {
      if (c.current_writer < 0 || c.current_writer >= static_cast<int>(c.writers.size())) {
        Error("No disc writer is selected");
        return false;
      }
      const Writer& w = c.writers[c.current_writer];
      const uint32_t need = IsCd(c) ? AW_WRITER_CD : AW_WRITER_DVD;
      if (!(w.flags & need)) {
        Error("The writer \"%s\" does not take %s discs", w.name.c_str(), IsCd(c) ? "CD" : "DVD");
        return false;
      }
      const uint32_t bits = IsCd(c) ? kCdSpeedBits : kDvdSpeedBits;
      const uint32_t write = MatchSpeed(IsCd(c) ? c.output.cd_write : c.output.dvd_write, w.write_speeds, bits);
      Info("%s \"%s\" at speed 0x%X (requested 0x%X, the writer has 0x%X)",
           c.output.test_write ? "Test write on" : "Writing to", w.name.c_str(), write,
           IsCd(c) ? c.output.cd_write : c.output.dvd_write, w.write_speeds & bits);
      BurnJob job;
      job.volume_name = c.output.volume_name;
      job.test_write = c.output.test_write;
      job.temp_folder = work;
      if (IsCd(c)) {
        job.parts = {{st.build_path, ".bin"}, {WithoutExtension(st.build_path) + ".cue", ".cue"}};
        job.fix_cue = [](const std::string& cue, const std::string& bin) { return RenameCueFile(cue, bin); };
      } else {
        job.parts = {{st.build_path, ".iso"}};
      }
      std::string written, why;
      if (!BurnImage(w, job, ProgressStep, Cancelled, &written, &why)) {
        if (!why.empty()) Error("%s", why.c_str());
        return false;
      }
      Info(c.output.test_write ? "Test write on \"%s\" verified; nothing was kept" : "Disc written to %s and verified",
           c.output.test_write ? w.name.c_str() : written.c_str());
      return true;
    }
  }
}

Staging PlanStaging(const Context& c, const AwSettingsRecord& s, const std::string& target, const std::string& work) {
  Staging st;
  char stamp[48];
  snprintf(stamp, sizeof stamp, "~kivdisc%lu", GetCurrentProcessId());
  switch (s.output_type) {
    case AW_OUTPUT_FOLDER:
      st.build_path = target + "~kivpart";
      st.flags = DVD_BUILD_FOLDERS;
      st.leftovers.push_back(st.build_path);
      break;
    case AW_OUTPUT_IMAGE:
      st.build_path = target + (IsCd(c) ? "~kivpart.bin" : "~kivpart");
      st.flags = DVD_BUILD_IMAGE;
      break;
    default:
      st.build_path = work + stamp + (IsCd(c) ? ".bin" : ".iso");
      st.flags = DVD_BUILD_IMAGE;
      break;
  }
  if (st.flags == DVD_BUILD_IMAGE) {
    st.leftovers.push_back(st.build_path);
    if (IsCd(c)) st.leftovers.push_back(WithoutExtension(st.build_path) + ".cue");
  }
  return st;
}

}  // namespace

int AuthorAndWrite(Context& c, const AwSettingsRecord& s, int template_index) {
  c.last_settings = s;
  c.last_temp_folder = s.temp_folder ? s.temp_folder : "";
  c.last_settings.temp_folder = nullptr;
  c.have_settings = true;
  if (!c.initialised) {
    Error("The disc type has not been set");
    return 1;
  }
  if (c.files.empty()) {
    Error("No files have been added to the disc");
    return 1;
  }
  std::string target = s.output_target ? s.output_target : "";
  while (s.output_type == AW_OUTPUT_FOLDER && target.size() > 3 && target.back() == '\\') target.pop_back();
  if (s.output_type != AW_OUTPUT_WRITER && target.empty()) {
    Error("No output path has been set");
    return 1;
  }
  if (s.output_type < AW_OUTPUT_FOLDER || s.output_type > AW_OUTPUT_WRITER) {
    Error("Invalid output type %d", s.output_type);
    return 1;
  }
  const std::string work = WorkFolder(c, s);
  if (!MakeFolders(work)) {
    Error("Unable to create the temporary folder %s", work.c_str());
    return 1;
  }
  Staging st = PlanStaging(c, s, target, work);
  for (const std::string& l : st.leftovers) RemoveTree(l);
  if (st.flags == DVD_BUILD_FOLDERS && !MakeFolders(st.build_path)) {
    Error("Unable to create the folder %s", st.build_path.c_str());
    return 1;
  }
  ProgressBegin();
  ProgressStage(0, s.output_type == AW_OUTPUT_WRITER ? 60 : 100);
  c.engine(c.handle, BCDVD_CLEAR_PROJECT, 0, 0);
  bool ok = SetLibrarySettings(c, s, work);
  ok = ok && (c.disc_type == DVD_AUTHOR_DVD ? AddDvdProject(c, template_index, work, &st) : AddCdProject(c));
  ok = ok && RunBuild(c, st);
  if (ok) {
    ProgressStage(s.output_type == AW_OUTPUT_WRITER ? 60 : 100, 100);
    ok = Deliver(c, s, st, target, work);
  }
  c.engine(c.handle, BCDVD_CLEAR_PROJECT, 0, 0);
  for (const std::string& l : st.leftovers) RemoveTree(l);
  ProgressEnd();
  return ok ? 0 : 1;
}

int BuildInto(Context& c, const char* path, int mode, int template_index) {
  AwSettingsRecord s;
  if (c.have_settings) {
    s = c.last_settings;
  } else {
    memset(&s, 0, sizeof s);
    s.video_type = c.disc_type == DVD_AUTHOR_VCD ? 0 : 2;
    s.audio_type = 2;
    s.always_one = 1;
    s.standards_relaxed = 1;
    s.regions_mask = c.disc_type == DVD_AUTHOR_DVD ? 63 : 0;
    s.delete_temp_files = 1;
    s.disc_type_flag = c.disc_type == DVD_AUTHOR_VCD ? 1 : 0;
  }
  const std::string temp = c.last_temp_folder;
  s.temp_folder = temp.c_str();
  s.output_type = mode == DVD_BUILD_IMAGE ? AW_OUTPUT_IMAGE : AW_OUTPUT_FOLDER;
  s.output_target = path;
  AwSettingsRecord keep = c.last_settings;
  bool had = c.have_settings;
  int r = AuthorAndWrite(c, s, template_index);
  c.last_settings = keep;
  c.have_settings = had;
  c.last_temp_folder = temp;
  return r;
}

}  // namespace kiv::authwright
