/*
 * Turns the context's DVD project into a finished disc. DvdBuild checks the state and the
 * parameters, then a Build object copies the project into a title set job, has the job planned,
 * and multiplexes the intro, the titles and the menus into the work folder. Each item's file names
 * and measurements go back into the job, from which build_dvd_title_set makes the output. Stages
 * signal failure by returning false, which stops those after it, and the temporary files are ended
 * in either case.
 */
#include "dvd_build.h"

#include <stdio.h>
#include <string.h>
#include <time.h>

#include <string>
#include <vector>

#include "analysis.h"
#include "build_support.h"
#include "dvd_project.h"
#include "dvd_title_set.h"
#include "item_mux.h"
#include "menu_subpicture.h"

namespace dw {

// The overall_cb pair comes from BCDVD_SET_PROGRESS_CALLBACK, the other entries from the resource
// callback, so a client can have both kinds of progress report.
DiscServices DvdDiscServices(dvd_engine_context* ctx) {
  DiscServices s;
  s.err_printf = ctx->svc.err_printf;
  s.inf_printf = ctx->svc.inf_printf;
  s.prg_printf = ctx->svc.prg_printf;
  s.overall_prg = ctx->svc.overall_prg;
  s.yield = ctx->svc.yield;
  s.overall_cb = ctx->progress_callback;
  s.overall_user = ctx->progress_user;
  return s;
}

DvdVideoInfo DvdVideoOf(const VideoInfo& v) {
  DvdVideoInfo d;
  d.mpeg2 = v.mpeg2 != 0;
  d.width = v.width;
  d.height = v.height;
  d.frame_ticks = static_cast<uint32_t>(v.frame_duration);
  d.pulldown = v.pulldown;
  d.frame_rate_code = v.frame_rate_code;
  return d;
}

DvdAudioInfo DvdAudioOf(const AudioInfo& a, uint8_t project_audio_type) {
  DvdAudioInfo d;
  // Audio can be off on either side: project audio type 0 and an item marked kAudioNone both give
  // format 0. Rate and channels still get usable values, 48000 and 2 where the source has none.
  d.format = project_audio_type != 0 && a.format != kAudioNone ? a.format : 0;
  d.sample_rate = a.sample_rate ? a.sample_rate : 48000;
  // Re-encoded and decoded audio keeps the source's channels; MPEG audio has at most two.
  d.channels = a.channels ? a.channels : 2;
  return d;
}

namespace {

bool Empty(const char* s) { return !s || !*s; }

// State of one build, shared by its stages. describe must run first, as the others read job and
// menus.
struct Build {
  dvd_engine_context* ctx;
  DiscServices svc;
  DvdTitleSetJob job;
  std::string work;
  // Per entry of job.menus and their buttons: the project records behind them.
  std::vector<DvdProjectMenu*> menus;
  uint32_t last_sectors = 0;  // of the item multiplexed last

  std::string temp(const std::string& name, bool* ok) {
    std::string path = work + name;
    // The path is registered before anything is written to it, so a partly written file is covered
    // too. ok is only ever set to false, which lets several calls share one flag that the caller
    // starts as true.
    if (AddTempFile(ctx, path.c_str()) != 0) *ok = false;
    return path;
  }

  // The project as the title set's stages see it, before any item exists.
  void describe(const char* output, uint32_t flags) {
    const dvd_engine_settings& s = ctx->settings;
    job.disc.pal = s.tv_system != 0;  // 1 and 2 are PAL; automatic was resolved by the first analysis
    job.disc.aspect = s.aspect_ratio;
    job.disc.audio_type = s.audio_type;
    job.disc.region_mask = s.region_mask;
    job.work_folder = work;
    job.output_name = output;
    job.flags = flags;
    job.delete_temporary = s.delete_temp_files != 0;
    // The items multiplexed here are deleted with the other temporary files.
    job.move_items = s.delete_temp_files != 0;
    const ImageIdentifiers& id = ctx->dvd.image;
    job.image_ids = DiscImageIds{id.system,    id.volume,         id.volume_set,    id.publisher,         id.preparer,
                                 id.application, id.copyright_file, id.abstract_file, id.bibliographic_file};
    job.build_time = time(nullptr);
    job.null_menu = ctx->null_menu != 0;
    job.has_intro = DvdIntro(ctx) != nullptr;
    if (DvdIntro(ctx)) job.intro_end_action = DvdIntro(ctx)->caller.end_action;
    for (uint32_t k = 0; k < ctx->menu_count; ++k) {
      DvdProjectMenu* pm = DvdMenuAt(ctx, k);
      menus.push_back(pm);
      DvdMenu m;
      m.still = pm->still != 0;
      memcpy(m.palette.data(), pm->palette, 64);
      memcpy(m.colours, pm->colours, 48);
      for (uint32_t b = 0; b < pm->button_count; ++b) {
        const DvdProjectButton* pb = pm->buttons[b];
        const dvd_button_record& r = pb->caller;
        DvdButton db;
        db.type = static_cast<uint32_t>(r.type);
        db.area.x_start = static_cast<uint32_t>(r.x_start);
        db.area.x_end = static_cast<uint32_t>(r.x_end);
        db.area.y_start = static_cast<uint32_t>(r.y_start);
        db.area.y_end = static_cast<uint32_t>(r.y_end);
        db.area.left = r.left, db.area.right = r.right, db.area.up = r.up, db.area.down = r.down;
        // A record that leaves the colour set at 0 gets set 1.
        db.area.colour_set = r.colour_set ? r.colour_set : 1;
        db.area.auto_action = r.auto_action;
        db.chapter_frame = r.chapter_frame;
        db.target_menu = r.target_menu;
        db.end_action = r.end_action;
        memcpy(db.palette.data(), r.palette, 64);
        // Buttons of all types are added, so index b means the same button here and in the project
        // record; titles relies on that.
        m.buttons.push_back(db);
      }
      job.menus.push_back(m);
    }
    // menus[0] exists, because DvdBuild refuses a project without menus before run is called.
    if (job.null_menu) memcpy(job.empty_menu_palette.data(), menus[0]->palette, 64);
    // The lambda keeps this pointer while job is itself a member, so the Build object must not be
    // copied or moved from here on.
    job.step_done = [this] { StepDone(ctx); };
    job.steps_total = &ctx->steps_total;
    job.steps_done = &ctx->steps_done;
  }

  // Chapter frames of each title rise from the title's start: a chapter at
  // frame 0 or at or before the one before it would make a cell without
  // pictures.
  bool check_chapters() {
    // Neither variable is reset between menus, so a title's chapters may continue on the next
    // menu. Chapters at 300, 900 and 900 fail at the third, since 900 <= 900; a chapter at 0 fails
    // at once, as previous starts at 0. Chapter buttons before the first video button are passed
    // over.
    bool in_title = false;
    uint32_t previous = 0;
    for (const DvdMenu& m : job.menus)
      for (const DvdButton& b : m.buttons) {
        if (b.type == BUTTON_VIDEO) {
          in_title = true;
          previous = 0;
        } else if (b.type == BUTTON_CHAPTER && in_title) {
          if (b.chapter_frame <= previous) {
            ctx->svc.err_printf("Chapter frame number (%d) must lie after the previous chapter start (%d)",
                                static_cast<int>(b.chapter_frame), static_cast<int>(previous));
            return false;
          }
          previous = b.chapter_frame;
        }
      }
    return true;
  }

  // Multiplexes one item into `name` of the work folder.
  bool multiplex(ItemMuxJob& mj, const std::string& name, DvdItem& item) {
    bool ok = true;
    mj.vob_path = temp(name + ".vob", &ok);
    mj.index_path = temp(name + ".rlb", &ok);
    if (!ok) return false;
    ItemMuxResult r;
    if (MultiplexItem(ctx, mj, &r) != 0) return false;
    // Kept for titles and menu_items, which add it to their running start sector.
    last_sectors = r.sectors;
    // How many continuation files there are is known only after multiplexing, so they are
    // registered here and not with the first two.
    for (const std::string& part : r.continued)
      if (AddTempFile(ctx, part.c_str()) != 0) return false;
    item.vob = mj.vob_path;
    item.continued = r.continued;
    item.points = r.points;
    item.pictures = r.pictures;
    item.video = DvdVideoOf(mj.video);
    item.audio = DvdAudioOf(mj.audio, ctx->settings.audio_type);
    return true;
  }

  // A black picture alone: the empty intro and the empty menu.
  bool black_item(const std::string& name, bool last, DvdItem& item) {
    bool ok = true;
    std::string es = temp(name + ".m2v", &ok);
    if (!ok) return false;
    ItemMuxJob mj;
    if (WriteBlackPicture(ctx, es.c_str(), &mj.video) != 0) return false;
    // Points into es, which therefore has to live until multiplex returns.
    mj.video_name = es.c_str();
    mj.item = 1;
    mj.last_item = last;
    return multiplex(mj, name, item);
  }

  // Callers run MakeSilence on the audio record first; an item that is silent gets no audio file
  // name.
  static const char* AudioName(const char* audio_name, const AudioInfo& a) {
    return a.silent ? nullptr : audio_name;
  }

  bool intro() {
    DvdProjectIntro* in = DvdIntro(ctx);
    if (!in) {
      ctx->svc.inf_printf("Processing empty intro...");
      return black_item("vmgm_01", true, job.intro);
    }
    ctx->svc.inf_printf("Processing intro...");
    ItemMuxJob mj;
    mj.video_name = in->input_name;
    mj.video = in->video;
    mj.audio = in->audio;
    // Works on the job's copy of the audio record, so the assignment above must come first.
    if (MakeSilence(ctx, &mj.audio) != 0) return false;
    mj.audio_name = AudioName(in->audio_name, mj.audio);
    mj.item = 1;
    mj.last_item = true;
    if (!multiplex(mj, "vmgm_01", job.intro)) return false;
    StepDone(ctx);
    return true;
  }

  bool titles() {
    uint32_t t = 0, running = 0;
    // The video buttons are counted beforehand because the multiplexer must be told which title is
    // the last.
    uint32_t count = 0;
    for (const DvdMenu& m : job.menus)
      for (const DvdButton& b : m.buttons) count += b.type == BUTTON_VIDEO;
    for (size_t k = 0; k < job.menus.size(); ++k) {
      DvdMenu& m = job.menus[k];
      for (size_t b = 0; b < m.buttons.size(); ++b) {
        if (m.buttons[b].type != BUTTON_VIDEO) continue;
        DvdProjectButton* pb = menus[k]->buttons[b];
        ItemMuxJob mj;
        mj.video_name = pb->input_name;
        mj.video = pb->video;
        mj.audio = pb->audio;
        if (MakeSilence(ctx, &mj.audio) != 0) return false;
        mj.audio_name = AudioName(pb->audio_name, mj.audio);
        // Titles are numbered from 1 straight through all menus, not afresh for each menu.
        mj.item = ++t;
        // Sum of the sectors of the titles before this one: after titles of 1000 and 2500 sectors,
        // the third starts at 3500.
        mj.first_sector = running;
        mj.last_item = t == count;
        // The chapter buttons that follow, up to the next video button.
        bool done = false;
        // Starts just after this button and at index 0 in later menus. If menu 1 holds a video and
        // a chapter at 300, and menu 2 a chapter at 900 and then a video, the first title gets 300
        // and 900. This is the same grouping that check_chapters tested.
        for (size_t kk = k; kk < job.menus.size() && !done; ++kk) {
          const DvdMenu& mm = job.menus[kk];
          for (size_t bb = kk == k ? b + 1 : 0; bb < mm.buttons.size() && !done; ++bb) {
            if (mm.buttons[bb].type == BUTTON_VIDEO) done = true;
            else if (mm.buttons[bb].type == BUTTON_CHAPTER) mj.chapter_frames.push_back(mm.buttons[bb].chapter_frame);
          }
        }
        char name[16];
        // Title 3 becomes vts_03, to which multiplex adds .vob and .rlb.
        snprintf(name, sizeof name, "vts_%02u", t);
        if (!multiplex(mj, name, m.buttons[b].title)) return false;
        running += last_sectors;
        StepDone(ctx);
      }
    }
    return true;
  }

  bool menu_items() {
    // An empty menu needs only the black picture: no subpicture, no highlight and no counted step.
    if (job.null_menu) {
      ctx->svc.inf_printf("Processing empty vtsm...");
      return black_item("vtsm_01", true, job.empty_menu);
    }
    // Menu sectors are counted from 0 again, apart from those of the titles.
    uint32_t running = 0;
    const uint32_t m = static_cast<uint32_t>(job.menus.size());
    for (uint32_t n = 1; n <= m; ++n) {
      DvdMenu& menu = job.menus[n - 1];
      DvdProjectMenu* pm = menus[n - 1];
      std::vector<MenuButton> areas;
      for (const DvdButton& b : menu.buttons) areas.push_back(b.area);
      const uint32_t w = pm->video.width, h = pm->video.height;
      // Declared outside the if because mask may point into it until the subpicture is encoded.
      std::vector<uint8_t> drawn;
      const uint8_t* mask = pm->mask;
      // The project's own mask is used only when it is both flagged and present; otherwise one is
      // drawn from the button areas.
      if (!pm->mask_flag || !mask) {
        drawn = draw_button_mask(w, h, areas);
        mask = drawn.data();
      }
      std::array<uint8_t, 4> colours, contrasts;
      memcpy(colours.data(), pm->sp_colours, 4);
      memcpy(contrasts.data(), pm->sp_contrasts, 4);
      std::vector<uint8_t> unit = encode_subpicture_unit(mask, w, h, colours, contrasts);
      // An empty result is the encoder's sign of failure.
      if (unit.empty()) {
        ctx->svc.err_printf("Unable to encode the subpicture of menu %d: its button mask is too detailed",
                            static_cast<int>(n));
        return false;
      }
      std::array<uint8_t, kHighlightSize> hli = build_highlight(areas, menu.colours);
      ItemMuxJob mj;
      mj.video_name = pm->input_name;
      mj.video = pm->video;
      mj.audio = pm->audio;
      if (MakeSilence(ctx, &mj.audio) != 0) return false;
      mj.audio_name = AudioName(pm->audio_name, mj.audio);
      mj.item = n;
      mj.first_sector = running;
      mj.last_item = n == m;
      // The job holds bare pointers to hli and unit, so both must outlive the multiplex call
      // below.
      mj.highlight = hli.data();
      mj.still = menu.still;
      mj.subpicture = unit.data();
      mj.subpicture_size = static_cast<uint32_t>(unit.size());
      char name[16];
      snprintf(name, sizeof name, "vtsm_%02u", n);
      if (!multiplex(mj, name, menu.item)) return false;
      running += last_sectors;
      StepDone(ctx);
    }
    return true;
  }

  bool report_files() {
    if ((job.flags & 2) || !ctx->file_callback) return true;
    // The two folders are reported before the files, with a null path to tell them apart. A
    // non-zero answer from the client ends the reporting and makes the build fail.
    for (const char* folder : {"audio_ts", "video_ts"})
      if (ctx->file_callback(ctx->file_user, nullptr, folder, 0) != 0) return false;
    for (const std::string& path : job.written) {
      // Both separators are accepted, and a path without one is reported whole.
      size_t cut = path.find_last_of("\\/");
      std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
      if (ctx->file_callback(ctx->file_user, path.c_str(), name.c_str(), 0) != 0) return false;
    }
    return true;
  }

  int run(const char* output, uint32_t flags) {
    describe(output, flags);
    // Planning and the chapter check come before any encoding, so an unusable project is refused
    // before the long work starts.
    if (plan_dvd_title_set(svc, job) != 0 || !check_chapters()) return 1;
    // With an intro, flag 2, one menu and three videos this gives 1 + 1 + 2 * 3 + 2 = 10. The
    // multiplexing stages report five of them, one per item; the rest are left to job.step_done.
    // Empty items are not counted and report nothing.
    uint32_t steps = (job.has_intro ? 1 : 0) + (flags & 2 ? 1 : 0);
    for (const DvdMenu& m : job.menus)
      for (const DvdButton& b : m.buttons) steps += b.type == BUTTON_VIDEO ? 2 : 0;
    if (!job.null_menu) steps += 2 * static_cast<uint32_t>(job.menus.size());
    BeginSteps(ctx, steps);
    if (!intro() || !titles() || !menu_items()) return 1;
    // Needs the items that the three stages above stored in job, so it cannot move ahead of them.
    if (build_dvd_title_set(svc, job) != 0) return 1;
    return report_files() ? 0 : 1;
  }
};

}  // namespace

int DvdBuild(dvd_engine_context* ctx, uintptr_t output_name, uintptr_t flags) {
  if (!ctx->settings_accepted) {
    ctx->svc.err_printf("Invalid internal state");
    return 1;
  }
  if (ctx->menu_count == 0) {
    ctx->svc.err_printf("No menus have been added");
    return 1;
  }
  // Only a single menu without buttons is refused here; with two or more menus the button counts
  // are not tested.
  if (ctx->menu_count == 1 && DvdMenuAt(ctx, 0)->button_count == 0) {
    ctx->svc.err_printf("No buttons have been added");
    return 1;
  }
  const char* output = reinterpret_cast<const char*>(output_name);
  // Empty also catches null, so strlen gets a real string. The longest name accepted has 2046
  // characters.
  if (Empty(output) || strlen(output) >= 2047) {
    ctx->svc.err_printf("Invalid output_name parameter");
    return 1;
  }
  // The folder tree and the image are both named by the output name: one
  // build cannot make both.
  if ((flags & 3) == 3) {
    ctx->svc.err_printf("Invalid build flags (%u), a folder tree and a disc image need separate builds",
                        static_cast<unsigned>(flags));
    return 1;
  }
  snprintf(ctx->output_name, sizeof ctx->output_name, "%s", output);
  ctx->build_flags = static_cast<uint32_t>(flags);
  // The values follow the order of Build's members, so a member added to the struct in between
  // needs its place here too.
  Build b{ctx, DvdDiscServices(ctx), {}, ctx->work_folder, {}, 0};
  int r = b.run(output, static_cast<uint32_t>(flags));
  // Runs after success and failure alike, so no return may be put between run and this call.
  EndTempFiles(ctx);
  return r;
}

}  // namespace dw
