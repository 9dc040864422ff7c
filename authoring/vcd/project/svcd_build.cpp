// The SVCD and VCD build: multiplex every menu that is a segment item and
// every video button's track, place the chapters, lay out the disc, write
// the control files, and then either write the CD image or report the folder
// tree to the caller's file callback.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "analysis.h"
#include "build_support.h"
#include "disc_layout.h"
#include "disc_streams.h"
#include "disc_writer.h"
#include "project.h"
#include "svcd_mux.h"
#include "svcd_project.h"
#include "sysfile.h"
#include "vcd_image.h"

namespace dw {

namespace {

using vcd::DiscKind;

// The item and track formats take one unsigned number, and IndexPath relies on their extensions
// being three letters long.
struct Names {
  const char* control_dir;  // "svcd" / "vcd"
  const char* track_dir;    // "mpeg2" / "mpegav"
  const char* item;         // "item%04u.mpg" / ".dat"
  const char* track;        // "avseq%02u.mpg" / ".dat"
};
const Names kSvcdNames = {"svcd", "mpeg2", "item%04u.mpg", "avseq%02u.mpg"};
const Names kVcdNames = {"vcd", "mpegav", "item%04u.dat", "avseq%02u.dat"};

std::string Format(const char* format, unsigned n) {
  char text[32];
  snprintf(text, sizeof text, format, n);
  return text;
}

// An empty folder comes back as the separator alone.
std::string WithSeparator(const char* folder) {
  std::string s = folder;
  if (s.empty() || !IsPathSep(s.back())) s += kPathSep;
  return s;
}

DiscServices ServicesOf(dvd_engine_context* ctx) {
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

// Pulldown values other than 1 and 2 become 0, so the layout sees no pulldown for them.
vcd::Timing TimingOf(const VideoInfo& v) {
  vcd::Timing t;
  t.frame_duration = uint32_t(v.frame_duration);
  t.frame_rate_code = int(v.frame_rate_code);
  t.pulldown = v.pulldown == 1 || v.pulldown == 2 ? int(v.pulldown) : 0;
  return t;
}

vcd::Area AreaOf(const int32_t a[4]) { return {a[0], a[1], a[2], a[3]}; }

// One build's working state: the disc description, the multiplexed files and
// their places live only while the build runs, so a project can be built
// again.
class Build {
 public:
  Build(dvd_engine_context* ctx, DiscKind kind)
      : ctx_(ctx), kind_(kind), names_(kind == vcd::DISC_VCD ? kVcdNames : kSvcdNames), svc_(ServicesOf(ctx)) {}

  // The temporary files are ended after success and failure alike, and only once Steps has written
  // the image or made its file callbacks, which still use them.
  int Run() {
    int result = Steps();
    EndTempFiles(ctx_);
    return result;
  }

 private:
  // With neither bit set the files go to the work folder as temporary files, as for an image, and
  // are reported to the callback.
  bool Tree() const { return ctx_->build_flags & 1; }
  bool Image() const { return ctx_->build_flags & 2; }
  // This has to stay the same test as with_audio in svcd_multiplex_item; otherwise the layout
  // would describe a menu as having sound when its stream has none, or the reverse.
  bool WithAudio(const SvcdMenu& m) const {
    return ctx_->settings.audio_type != 0 && !m.still && m.audio.format != kAudioNone;
  }

  // Where a multiplexed file goes: the tree's folder, or the work folder as
  // a temporary file.
  int StreamPath(const char* dir, const std::string& name, std::string* out) {
    if (Tree()) {
      *out = output_ + dir + kPathSep + name;
      return 0;
    }
    *out = ctx_->work_folder + name;
    return AddTempFile(ctx_, out->c_str());
  }

  // Swaps the last three letters, so "avseq01.mpg" gives "avseq01.rlb". The index is a temporary
  // file in the work folder even when the streams go to the tree.
  int IndexPath(const std::string& stream_name, std::string* out) {
    *out = ctx_->work_folder + stream_name.substr(0, stream_name.size() - 3) + "rlb";
    return AddTempFile(ctx_, out->c_str());
  }

  int Steps() {
    output_ = Tree() ? WithSeparator(ctx_->output_name) : std::string();
    // The project's menus: those before a null menu become segment items.
    std::vector<SvcdMenu*> menus;
    for (uint32_t i = 0; i < ctx_->menu_count; i++) menus.push_back(SvcdMenuAt(ctx_, i));
    // Segment items are the leading menus up to the first null menu: two menus, a null menu and
    // another menu give 2. When the project itself is set to a null menu, the count stops at 1 at
    // the latest.
    uint32_t segment_count = 0, video_buttons = 0;
    while (segment_count < menus.size() && !menus[segment_count]->null_menu &&
           !(ctx_->null_menu && segment_count > 0))
      segment_count++;
    for (SvcdMenu* m : menus)
      for (uint32_t b = 0; b < m->button_count; b++) video_buttons += m->buttons[b]->type == SVCD_BUTTON_VIDEO;
    // Checked before anything is multiplexed, so a project with too many tracks fails without
    // leaving stream files.
    if (video_buttons > vcd::kMaxTracks) {
      ctx_->svc.err_printf("Too many tracks (%u), a disc holds at most %u", video_buttons, unsigned(vcd::kMaxTracks));
      return 1;
    }
    for (SvcdMenu* m : menus) {
      if (!m->null_menu && MakeSilence(ctx_, &m->audio)) return 1;
      for (uint32_t b = 0; b < m->button_count; b++)
        if (m->buttons[b]->type == SVCD_BUTTON_VIDEO && MakeSilence(ctx_, &m->buttons[b]->audio)) return 1;
    }
    // Two menus, three video buttons and an image make 2 + 3 + 1 = 6 steps. A project-wide null
    // menu counts one menu, since at most one is multiplexed then.
    BeginSteps(ctx_, (ctx_->null_menu ? 1 : uint32_t(menus.size())) + video_buttons + (Image() ? 1 : 0));

    disc_.kind = kind_;
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&ctx_->settings);
    disc_.tv_type = ctx_->settings.tv_system;
    disc_.info_flags = ctx_->settings.region_mask;
    // Read by byte offset, not by field name: changing the layout of the settings record ahead of
    // byte 21 changes what this picks up.
    disc_.custom_nav = raw[21] != 0;
    disc_.extended_psd = ctx_->settings.vcd_flag != 0;
    disc_.has_audio = ctx_->settings.audio_type != 0;
    disc_.null_menu = ctx_->null_menu != 0;
    // The layout gets the menus that have no segment item as well, in project order.
    for (SvcdMenu* m : menus) disc_.menus.push_back(MenuOf(*m));

    // Segments and tracks come before the layout because it works from their sector counts,
    // pictures and indexes. The layout gets disc_ by pointer, and the first_sector values that
    // ReportFiles sends are read from it afterwards.
    if (SegmentItems(menus, segment_count) || Tracks(menus)) return 1;
    vcd::DiscFiles files;
    std::string error;
    if (vcd::lay_out_disc(&disc_, &files, &error)) {
      ctx_->svc.err_printf("%s", error.c_str());
      return 1;
    }
    const std::string control_folder = Tree() ? output_ : std::string(ctx_->work_folder);
    if (!Tree()) {
      // Registered first, so that a write failing half-way leaves nothing.
      const vcd::ControlFile* all[] = {&files.info,   &files.entries, &files.lot,   &files.psd,     &files.search,
                                       &files.tracks, &files.lot_x,   &files.psd_x, &files.scandata};
      for (const vcd::ControlFile* f : all)
        if (f->place.bytes &&
            AddTempFile(ctx_, vcd::control_file_path(kind_, *f, control_folder, false).c_str()))
          return 1;
    }
    if (vcd::write_control_files(svc_, kind_, files, control_folder, Tree())) return 1;
    if (Image()) {
      // BuildEntry refuses tree and image together, so here the streams and control files lie flat
      // in the work folder, as the job expects.
      vcd::ImageJob job = vcd::image_job_for(disc_, files, ctx_->work_folder, ctx_->output_name);
      const ImageIdentifiers& ids = ctx_->vcd.image;
      job.custom_ids = true;
      job.system_id = ids.system;
      job.volume_id = ids.volume;
      job.volume_set_id = ids.volume_set;
      job.preparer_id = ids.preparer;
      // The image writer gets the project's step counters so that its progress can continue from
      // the multiplexed items; StepDone then counts the image itself.
      job.steps = int(ctx_->steps_total);
      job.step = int(ctx_->steps_done);
      if (vcd::write_vcd_image(svc_, job, nullptr)) return 1;
      StepDone(ctx_);
      return 0;
    }
    return ReportFiles(files, control_folder);
  }

  vcd::Menu MenuOf(const SvcdMenu& m) const {
    vcd::Menu out;
    out.intro = m.intro;
    out.still = m.still;
    out.has_audio = WithAudio(m);
    out.area_flag = m.area_flag;
    for (int k = 0; k < 4; k++) out.areas[k] = AreaOf(m.areas[k]);
    // Copies as many bytes as the layout's array holds, so both target arrays must keep the same
    // element type and length.
    memcpy(out.targets, m.targets, sizeof out.targets);
    out.wait = m.wait;
    out.loop = m.loop;
    out.width = int(m.video.width);
    out.height = int(m.video.height);
    for (uint32_t b = 0; b < m.button_count; b++) {
      const SvcdButton& s = *m.buttons[b];
      vcd::Button button;
      button.chapter = s.type == SVCD_BUTTON_CHAPTER;
      button.area = {s.x_start, s.y_start, s.x_end, s.y_end};
      button.chapter_picture = s.chapter;
      out.buttons.push_back(button);
    }
    return out;
  }

  // Multiplexes the first count menus in order. The item numbers in the file names count units,
  // not menus, while files_ remembers the position in disc_.segments.
  int SegmentItems(const std::vector<SvcdMenu*>& menus, uint32_t count) {
    uint32_t number = 1;
    for (uint32_t i = 0; i < count; i++) {
      SvcdMenu& m = *menus[i];
      const std::string name = Format(names_.item, number);
      std::string path, index;
      if (StreamPath("segment", name, &path) || IndexPath(name, &index)) return 1;
      // The input points into the project's own menu record, and the multiplexer updates the
      // counters in its video and audio info while it runs.
      MuxInput in{m.input_name, m.audio_name, m.still != 0, &m.video, &m.audio, m.hires_name,
                  m.hires_name ? &m.hires_video : nullptr};
      MuxResult r;
      if (svcd_multiplex_item(ctx_, path, index, in, &r)) return 1;
      vcd::SegmentItem item;
      item.sectors = r.sectors;
      item.pictures = r.pictures;
      item.timing = TimingOf(m.video);
      item.index = std::move(r.index);
      // An item of 3 units named item0001 is followed by item0004. The units have to be taken
      // before the item is moved into the list on the next line.
      number += item.units();
      disc_.segments.push_back(std::move(item));
      files_.push_back({name, path, uint32_t(disc_.segments.size() - 1), true});
    }
    return 0;
  }

  // Works in two passes: the first multiplexes the video buttons and collects the chapter buttons
  // that follow each, the second splits the tracks into cells. The list is kept across menus, so a
  // chapter button opening one menu belongs to the last video button of an earlier one.
  int Tracks(const std::vector<SvcdMenu*>& menus) {
    struct Chapters {
      std::string index;
      std::vector<uint32_t> pictures;
    };
    std::vector<Chapters> chapters;
    for (SvcdMenu* m : menus) {
      for (uint32_t b = 0; b < m->button_count; b++) {
        SvcdButton& s = *m->buttons[b];
        if (s.type == SVCD_BUTTON_CHAPTER) {
          // The video button it belonged to may have been removed since.
          if (chapters.empty()) {
            ctx_->svc.err_printf("Invalid chapter button, no video buttons have been specified");
            return 1;
          }
          chapters.back().pictures.push_back(s.chapter);
          continue;
        }
        // Tracks are numbered from 1 through the whole project, so the first file is avseq01
        // whichever menu holds its button.
        const unsigned number = unsigned(disc_.tracks.size() + 1);
        const std::string name = Format(names_.track, number);
        std::string path, index;
        if (StreamPath(names_.track_dir, name, &path) || IndexPath(name, &index)) return 1;
        MuxInput in{s.input_name, s.audio_name, false, &s.video, &s.audio, nullptr, nullptr};
        MuxResult r;
        if (svcd_multiplex_item(ctx_, path, index, in, &r)) return 1;
        vcd::Track track;
        track.sectors = r.sectors;
        track.pictures = r.pictures;
        track.timing = TimingOf(s.video);
        track.index = std::move(r.index);
        // One cell spanning the whole track, starting at sector 0; place_chapters needs it as the
        // cell to split, and a track without chapters keeps it as it is.
        track.cells.push_back({track.pictures, 0});
        disc_.tracks.push_back(std::move(track));
        chapters.push_back({index, {}});
        files_.push_back({name, path, uint32_t(disc_.tracks.size() - 1), false});
      }
    }
    // chapters and disc_.tracks grow together above, one entry per video button, so the same
    // position serves both.
    for (size_t t = 0; t < chapters.size(); t++) {
      vcd::Track& track = disc_.tracks[t];
      if (place_chapters(ctx_, track.index, track.pictures, chapters[t].pictures, chapters[t].index.c_str(),
                         &track.cells))
        return 1;
    }
    return 0;
  }

  // A null path announces a folder by its name. A nonzero answer from the callback becomes 1 and
  // stops the build.
  int Report(const char* path, const char* name, uint32_t sector) {
    if (!ctx_->file_callback) return 0;
    return ctx_->file_callback(ctx_->file_user, path, name, int(sector)) ? 1 : 0;
  }

  // Absent files are passed over, and control files are reported with sector 0.
  int ReportFile(const vcd::ControlFile& f, const std::string& folder) {
    if (!f.place.bytes) return 0;
    std::string path = native_path(vcd::control_file_path(kind_, f, folder, Tree()).c_str());
    const char* slash = strrchr(f.name, '\\');
    return Report(path.c_str(), slash ? slash + 1 : f.name, 0);
  }

  int ReportFiles(const vcd::DiscFiles& f, const std::string& folder) {
    if (!ctx_->file_callback) return 0;
    // The order matters to the receiver: a folder is announced first and its files follow. The
    // chain stops at the first callback that refuses. SCANDATA stands under ext, where
    // control_file_path puts it in the tree.
    if (Report(nullptr, names_.control_dir, 0) || ReportFile(f.info, folder) || ReportFile(f.entries, folder) ||
        ReportFile(f.lot, folder) || ReportFile(f.psd, folder) || ReportFile(f.search, folder) ||
        ReportFile(f.tracks, folder) || Report(nullptr, "ext", 0) || ReportFile(f.lot_x, folder) ||
        ReportFile(f.psd_x, folder) || ReportFile(f.scandata, folder))
      return 1;
    for (bool segment : {true, false}) {
      if (Report(nullptr, segment ? "segment" : names_.track_dir, 0)) return 1;
      for (const StreamFile& s : files_) {
        // files_ holds segments and tracks in one list, so each of the two passes picks its own
        // kind.
        if (s.segment != segment) continue;
        uint32_t sector = segment ? disc_.segments[s.item].first_sector : disc_.tracks[s.item].first_sector;
        if (Report(s.path.c_str(), s.name.c_str(), sector)) return 1;
      }
    }
    return 0;
  }

  // item is a position in disc_.segments when segment is set and in disc_.tracks otherwise.
  struct StreamFile {
    std::string name, path;
    uint32_t item;
    bool segment;
  };

  dvd_engine_context* ctx_;
  DiscKind kind_;
  Names names_;
  DiscServices svc_;
  std::string output_;
  vcd::Disc disc_;
  std::vector<StreamFile> files_;
};

// Checks the state, name and flags before it changes the context or the disk. Each refusal reports
// a message and returns 1.
int BuildEntry(dvd_engine_context* ctx, uintptr_t output_name, uintptr_t flags, DiscKind kind) {
  if (!ctx->settings_accepted) {
    ctx->svc.err_printf("Invalid internal state");
    return 1;
  }
  if (ctx->menu_count == 0) {
    ctx->svc.err_printf("No menus have been added");
    return 1;
  }
  const char* name = reinterpret_cast<const char*>(output_name);
  // The limit leaves room for the separator a tree adds and for the closing zero: if kPathChars
  // were 260, a name of 258 characters would become 259 with the separator and fill 260 with the
  // zero.
  if (!name || !*name || strlen(name) >= kPathChars - 1) {
    ctx->svc.err_printf("Invalid output_name parameter");
    return 1;
  }
  // A folder tree lives under the output name as a folder, an image is the
  // output name itself: one build cannot make both.
  if ((flags & 3) == 3) {
    ctx->svc.err_printf("Invalid build flags (%u), a folder tree and a disc image need separate builds",
                        unsigned(flags));
    return 1;
  }
  strcpy(ctx->output_name, name);
  if (flags & 1) {
    std::string folder = WithSeparator(name);
    if (folder.size() >= kPathChars) {
      ctx->svc.err_printf("Invalid output_name parameter");
      return 1;
    }
    // The name is stored again with its separator, and the folders are made now, because the
    // multiplexer opens its stream files inside them.
    strcpy(ctx->output_name, folder.c_str());
    if (vcd::make_disc_folders(ServicesOf(ctx), kind, folder)) return 1;
  }
  // Has to be set before Run, since Tree and Image read the flags from the context.
  ctx->build_flags = uint32_t(flags);
  Build build(ctx, kind);
  return build.Run();
}

}  // namespace

int svcd_build(dvd_engine_context* ctx, uintptr_t output_name, uintptr_t flags) {
  return BuildEntry(ctx, output_name, flags, vcd::DISC_SVCD);
}

int vcd_build(dvd_engine_context* ctx, uintptr_t output_name, uintptr_t flags) {
  return BuildEntry(ctx, output_name, flags, vcd::DISC_VCD);
}

}  // namespace dw
