/*
 * Turns a job of menus, buttons and video items into the VOB and information files of a DVD, and
 * into a disc image when asked. Planning comes first: it numbers the chapters, derives the titles
 * from the video buttons and stores a command in the buttons that lead somewhere. The manager,
 * title and menu domains then each write a sector index, join their VOBs and record sizes and
 * program chains in one shared table input. The information files are built from that input, so
 * they follow all three domains. The image step comes last because it needs every size.
 */
#include "dvd_title_set.h"

#include <stdio.h>

#include <filesystem>

#include "disc_streams.h"
#include "ifo_tables.h"
#include "nav_commands.h"

namespace {

// One title: its video button and the frames of the chapter buttons that follow it. The pointer
// refers into the job's menus, so those vectors must not be resized while a plan is in use.
struct TitlePlan {
  const DvdButton* video = nullptr;
  std::vector<uint32_t> chapter_frames;
};

uint32_t file_sectors(const std::string& path) {
  FILE* f = open_native(path.c_str(), "rb");
  if (!f) return 0;
  uint64_t size = file_size_of(f);
  fclose(f);
  // Whole 2048-byte sectors only: 5000 bytes count as 2, and a file below 2048 bytes gives 0,
  // which callers treat like a file that can't be opened.
  return static_cast<uint32_t>(size / 2048);
}

// Sectors of an item over its VOB and follow-on files; 0 when one is missing.
uint32_t item_sectors(const DvdItem& item) {
  uint32_t total = file_sectors(item.vob);
  for (const std::string& part : item.continued) {
    uint32_t n = file_sectors(part);
    if (n == 0 || total == 0) return 0;
    total += n;
  }
  return total;
}

// Writes one 16-byte record per access point: four 32-bit words, low byte first whatever the
// host's byte order. Byte 5, for example, is bits 8 to 15 of the picture number. After a failed
// write the loop writes no more, but the stream is still closed before the error is reported.
bool write_index(const DiscServices& svc, const std::string& path, const std::vector<AccessPoint>& points) {
  bufstream_t* out = svc.create(path.c_str(), 65536);
  if (!out) {
    svc.err("Unable to open file %s for writing", path.c_str());
    return false;
  }
  bool ok = true;
  for (const AccessPoint& p : points) {
    uint8_t r[16];
    const uint32_t w[4] = {p.sector, p.picture, p.item, p.extra};
    for (int i = 0; i < 16; ++i) r[i] = static_cast<uint8_t>(w[i / 4] >> (8 * (i % 4)));
    ok = ok && put_bytes(out, r, 16);
  }
  close_bufstream(&out, 0);
  if (!ok) svc.err("Unable to write to file %s", path.c_str());
  return ok;
}

// One cell over a whole item that starts at `first` in its VOB set.
DvdCell whole_item_cell(const DvdItem& item, uint32_t first, uint32_t sectors) {
  DvdCell c;
  c.pictures = item.pictures;
  c.first_sector = first;
  c.last_sector = first + (sectors ? sectors - 1 : 0);
  // Access points count sectors from the start of their item and must be in rising order, since
  // the last one is taken as the start of the final VOBU. With first 1000, 50 sectors and a last
  // point at 40, the cell ends at 1049 and its last VOBU starts at 1040.
  c.last_vobu_start = first + (item.points.empty() ? 0 : item.points.back().sector);
  return c;
}

// Creates the last path level only, so the parent must exist. An existing folder counts as
// success, and failures come back as false instead of an exception.
bool make_folder(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p(native_path(path.c_str()));
  if (std::filesystem::is_directory(p, ec)) return true;
  return std::filesystem::create_directory(p, ec);
}

struct Builder {
  const DiscServices& svc;
  DvdTitleSetJob& job;
  // Paths that the destructor removes. Everything in the work folder has to be listed here,
  // including the output of a join that failed.
  std::vector<std::string> temporary;
  std::vector<TitlePlan> titles;
  std::string dest;  // folder of the disc files
  DvdIfoInput ifo;
  // One highlight block per menu, in menu order. The join receives bare pointers into these
  // arrays, so they have to stay in place until it returns.
  std::vector<std::array<uint8_t, kHighlightSize>> highlights;

  bool bad(const char* message) {
    svc.err("%s", message);
    return false;
  }

  // Checks the menus and gives buttons their commands. It also applies to a job with a null menu,
  // because the titles come from the video buttons either way.
  bool plan() {
    if (job.menus.empty()) return bad("No menus have been added");
    if (job.menus.size() == 1 && job.menus[0].buttons.empty()) return bad("No buttons have been added");
    uint32_t chapter = 0;
    const size_t menu_count = job.menus.size();
    for (size_t n = 0; n < menu_count; ++n) {
      DvdMenu& menu = job.menus[n];
      if (menu.buttons.size() > kMaxButtons) return bad("Too many buttons on a menu, at most 36");
      for (size_t k = 0; k < menu.buttons.size(); ++k) {
        DvdButton& b = menu.buttons[k];
        // Clearing the flag first lets a job be planned repeatedly with the same result, and
        // leaves buttons of other types without a command.
        b.area.has_command = false;
        if (b.type == BUTTON_MENU) {
          // A player stops at a jump to a menu the disc does not have.
          if (b.target_menu < 1 || b.target_menu > menu_count) {
            svc.err("Button %u of menu %u leads to menu %u, but the disc has menus 1 .. %u only",
                    static_cast<unsigned>(k + 1), static_cast<unsigned>(n + 1), static_cast<unsigned>(b.target_menu),
                    static_cast<unsigned>(menu_count));
            return false;
          }
          b.area.has_command = true;
          // Holds the 1-based target menu number; unlike a chapter button, this one gets no jump
          // of its own.
          b.area.command = navcmd::set_register0(b.target_menu);
          continue;
        }
        if (b.type != BUTTON_VIDEO && b.type != BUTTON_CHAPTER) continue;
        // Video and chapter buttons share one count that runs across all menus. Buttons in the
        // order video, chapter, chapter, video become chapters 1 to 4, where 1 to 3 belong to
        // title 1 and 4 starts title 2. The limit keeps the number within the 8-bit command
        // operand.
        if (++chapter > 255) return bad("Too many chapters, at most 255 video and chapter buttons");
        if (b.type == BUTTON_VIDEO) {
          titles.push_back({&b, {}});
        } else {
          // A chapter button belongs to the nearest video button before it, possibly on an earlier
          // menu, so it can't come first.
          if (titles.empty()) return bad("Internal error, pgc not aligned to video button");
          titles.back().chapter_frames.push_back(b.chapter_frame);
        }
        b.area.has_command = true;
        b.area.command = navcmd::jump_chapter(static_cast<uint8_t>(chapter));
      }
    }
    if (titles.empty()) return bad("No titles have been added: the disc needs a video button");
    return true;
  }

  // Chooses where the disc files go. With bit 0 of the flags they are the result and go to
  // video_ts under the output folder; without it they go to the work folder and count as
  // temporary. File names are appended directly to the work folder, so it must end in a separator.
  bool folders() {
    if (job.output_name.empty() || job.output_name.size() >= 2047) return bad("Invalid output_name parameter");
    if (!(job.flags & 1)) {
      dest = job.work_folder;
      return true;
    }
    std::string root = job.output_name;
    if (root.back() != '\\') root += '\\';
    if (!make_folder(root + "video_ts")) {
      svc.err("Unable to create the video_ts directory in the output directory %s", root.c_str());
      return false;
    }
    if (!make_folder(root + "audio_ts")) {
      svc.err("Unable to create the audio_ts directory in the output directory %s", root.c_str());
      return false;
    }
    dest = root + "video_ts\\";
    return true;
  }

  std::string file(const char* name) {
    std::string path = dest + name;
    if (!(job.flags & 1)) temporary.push_back(path);
    return path;
  }
  // Index files go through here and are temporary even when the disc files are kept. The path is
  // listed before the file exists, so a failed write is cleaned up too.
  std::string temp(const char* name) {
    temporary.push_back(job.work_folder + name);
    return temporary.back();
  }

  // Lays the titles end to end in one sector range and builds a program chain for each. Titles of
  // 100 and 50 sectors get 0 to 99 and 100 to 149.
  bool title_domain() {
    std::vector<AccessPoint> points;
    std::vector<std::string> inputs;
    uint32_t running = 0;
    uint16_t count = static_cast<uint16_t>(titles.size());
    for (uint16_t t = 1; t <= count; ++t) {
      const DvdButton& b = *titles[t - 1].video;
      const DvdItem& item = b.title;
      uint32_t sectors = item_sectors(item);
      if (sectors == 0) {
        svc.err("Unable to open file %s for reading", item.vob.c_str());
        return false;
      }
      DvdPgcEntry pgc;
      pgc.number = t;
      pgc.audio = job.disc.audio_type != 0;
      pgc.palette = b.palette;
      pgc.video = item.video;
      pgc.audio_info = item.audio;
      // Next and previous wrap round: of three titles, the third leads to the first and the first
      // goes back to the third.
      pgc.next = t == count ? 1 : t + 1;
      pgc.previous = t == 1 ? count : t - 1;
      pgc.cells.push_back(whole_item_cell(item, running, sectors));
      std::vector<AccessPoint> shifted;
      for (AccessPoint p : item.points) {
        // From here on the points count from the start of the whole title set, matching the cell,
        // which already starts at the running sector.
        p.sector += running;
        p.item = t;
        shifted.push_back(p);
      }
      if (split_title_cells(svc, pgc, t, titles[t - 1].chapter_frames, shifted)) return false;
      // End actions come after the split into chapters, so that the still lands on the title's
      // last cell. Any value other than 1 to 3 adds nothing.
      if (b.end_action == 1) pgc.post.push_back(navcmd::call_root_menu());
      if (b.end_action == 2) pgc.post.push_back(navcmd::link_cell1());
      if (b.end_action == 3) pgc.cells.back().still = 255;
      pgc.first_sector = running;
      pgc.last_sector = running + sectors - 1;
      points.insert(points.end(), shifted.begin(), shifted.end());
      inputs.push_back(item.vob);
      inputs.insert(inputs.end(), item.continued.begin(), item.continued.end());
      running += sectors;
      ifo.titles.push_back(std::move(pgc));
    }
    ifo.vts_index = temp("vts.rlb");
    if (!write_index(svc, ifo.vts_index, points)) return false;
    VobJoin join;
    join.folder = dest;
    join.max_sectors = job.max_vob_sectors;
    join.move_inputs = job.move_items;
    if (join_title_vobs(svc, inputs, join)) {
      // Files finished before the failure are still listed, so the destructor can remove them from
      // the work folder.
      if (!(job.flags & 1)) temporary.insert(temporary.end(), join.outputs.begin(), join.outputs.end());
      return false;
    }
    ifo.title_sectors = running;
    for (size_t t = 0; t < titles.size(); ++t) step();
    for (size_t k = 0; k < join.outputs.size(); ++k) {
      if (!(job.flags & 1)) temporary.push_back(join.outputs[k]);
      title_files.push_back(join.outputs[k]);
      title_sizes.push_back(join.sizes[k]);
    }
    return true;
  }
  std::vector<std::string> title_files;
  // Sizes parallel to title_files; the image step takes them over.
  std::vector<uint64_t> title_sizes;

  void step() {
    if (job.step_done) job.step_done();
  }

  // The null menu's domain: one PGC whose pre-command starts title 1.
  bool empty_menu_domain() {
    const DvdItem& item = job.empty_menu;
    uint32_t sectors = file_sectors(item.vob);
    if (sectors == 0) {
      svc.err("Unable to open file %s for reading", item.vob.c_str());
      return false;
    }
    DvdPgcEntry pgc;
    pgc.number = 1;
    pgc.palette = job.empty_menu_palette;
    pgc.video = item.video;
    // No button is needed here: entering the menu goes straight to chapter 1, which is where the
    // first title starts.
    pgc.pre.push_back(navcmd::jump_chapter(1));
    DvdCell cell = whole_item_cell(item, 0, sectors);
    cell.still = 255;
    pgc.cells.push_back(cell);
    pgc.last_sector = sectors - 1;
    ifo.menus.push_back(pgc);
    std::vector<std::string> outputs;
    const bool ok = single_item_vob(item, "vtsm.rlb", &ifo.vtsm_index, "vts_01_0.vob",
                                    "Post processing VTSM file #%d: %d%% done ...", &outputs);
    ifo.vtsm_sectors = sectors;
    menu_file = outputs.empty() ? "" : outputs[0];
    return ok;
  }

  // The index of one item (its access points counted as item 1) into a
  // temporary file, and the item's VOB copied into dest under vob_name.
  // true when both succeeded.
  bool single_item_vob(const DvdItem& item, const char* index_name, std::string* index_path, const char* vob_name,
                       const char* progress_label, std::vector<std::string>* outputs) {
    std::vector<AccessPoint> points = item.points;
    // The index holds a single item, so the sectors need no shift, unlike in the title and menu
    // loops.
    for (AccessPoint& p : points) p.item = 1;
    *index_path = temp(index_name);
    if (!write_index(svc, *index_path, points)) return false;
    VobJoin join;
    join.folder = dest;
    join.single_name = vob_name;
    join.max_sectors = job.max_vob_sectors;
    join.move_inputs = job.move_items;
    join.progress_label = progress_label;
    // Joins the item's main VOB alone. Callers measure it with file_sectors for the same reason,
    // so follow-on files count in neither place.
    int r = join_title_vobs(svc, {item.vob}, join);
    if (!(job.flags & 1)) temporary.insert(temporary.end(), join.outputs.begin(), join.outputs.end());
    *outputs = join.outputs;
    return r == 0;
  }

  // Places the menus one after another as the title loop does, with one program chain per menu
  // numbered from 1.
  bool menu_domain() {
    if (job.null_menu) return empty_menu_domain();
    std::vector<AccessPoint> points;
    std::vector<std::string> inputs;
    uint32_t running = 0;
    const uint32_t m = static_cast<uint32_t>(job.menus.size());
    highlights.reserve(m);
    for (uint32_t n = 1; n <= m; ++n) {
      const DvdMenu& menu = job.menus[n - 1];
      uint32_t sectors = file_sectors(menu.item.vob);
      if (sectors == 0) {
        svc.err("Unable to open file %s for reading", menu.item.vob.c_str());
        return false;
      }
      DvdPgcEntry pgc;
      pgc.number = static_cast<uint16_t>(n);
      pgc.audio = job.disc.audio_type != 0;
      pgc.subpicture = true;
      pgc.palette = menu.palette;
      pgc.video = menu.item.video;
      pgc.audio_info = menu.item.audio;
      // Each menu but the last starts with a chain command carrying its own number.
      if (n < m) pgc.pre.push_back(navcmd::menu_chain(static_cast<uint8_t>(n)));
      DvdCell cell = whole_item_cell(menu.item, running, sectors);
      // A still menu holds on its cell, while a moving one repeats through a post-command.
      if (menu.still) {
        cell.still = 255;
      } else {
        pgc.post.push_back(navcmd::link_cell1());
      }
      pgc.cells.push_back(cell);
      pgc.first_sector = running;
      pgc.last_sector = running + sectors - 1;
      for (AccessPoint p : menu.item.points) {
        p.sector += running;
        p.item = n;
        points.push_back(p);
      }
      std::vector<MenuButton> areas;
      // The areas carry the commands that plan() stored, so planning must come before the
      // highlights are built.
      for (const DvdButton& b : menu.buttons) areas.push_back(b.area);
      highlights.push_back(build_highlight(areas, menu.colours));
      inputs.push_back(menu.item.vob);
      running += sectors;
      ifo.menus.push_back(std::move(pgc));
    }
    ifo.vtsm_index = temp("vtsm.rlb");
    if (!write_index(svc, ifo.vtsm_index, points)) return false;
    VobJoin join;
    join.folder = dest;
    join.single_name = "vts_01_0.vob";
    join.max_sectors = job.max_vob_sectors;
    join.move_inputs = job.move_items;
    join.progress_label = "Post processing VTSM file #%d: %d%% done ...";
    for (const auto& h : highlights) join.highlights.push_back(h.data());
    int r = join_title_vobs(svc, inputs, join);
    if (!(job.flags & 1)) temporary.insert(temporary.end(), join.outputs.begin(), join.outputs.end());
    ifo.vtsm_sectors = running;
    menu_file = join.outputs.empty() ? "" : join.outputs[0];
    if (r == 0)
      for (uint32_t n = 0; n < m; ++n) step();
    return r == 0;
  }
  std::string menu_file;

  // Sets up first play and the intro. The intro VOB is required even without an intro, because
  // video_ts.vob is made from it and its video properties serve as the default.
  bool manager_domain() {
    const DvdItem& intro = job.intro;
    uint32_t sectors = file_sectors(intro.vob);
    if (sectors == 0) {
      svc.err("Unable to open file %s for reading", intro.vob.c_str());
      return false;
    }
    ifo.first_play.number = 0;
    ifo.first_play.pictures = intro.pictures;
    ifo.first_play.video = intro.video;
    // Register 0 is set to 1 before the jump, so the menus start with a known value in it.
    ifo.first_play.pre = {navcmd::set_register0_to_1(),
                          job.has_intro ? navcmd::jump_vmgm_title_menu() : navcmd::jump_vts1_root_menu()};
    DvdPgcEntry pgc;
    pgc.number = 1;
    pgc.audio = job.disc.audio_type != 0 && job.has_intro && intro.audio.format != 0;
    pgc.video = intro.video;
    pgc.audio_info = intro.audio;
    DvdCell cell = whole_item_cell(intro, 0, sectors);
    if (job.has_intro && job.intro_end_action == 1) pgc.post.push_back(navcmd::jump_vts1_root_menu());
    if (job.has_intro && job.intro_end_action == 2) pgc.post.push_back(navcmd::link_cell1());
    // The still must be set before the push below, which stores a copy of the cell.
    if (job.has_intro && job.intro_end_action == 3) cell.still = 255;
    pgc.cells.push_back(cell);
    pgc.last_sector = sectors - 1;
    ifo.vmgm.push_back(pgc);
    std::vector<std::string> outputs;
    const bool ok = single_item_vob(intro, "vmgm.rlb", &ifo.vmgm_index, "video_ts.vob",
                                    "Post processing VMGM file #%d: %d%% done ...", &outputs);
    ifo.vmgm_sectors = sectors;
    ifo.has_intro = job.has_intro;
    ifo.default_video = intro.video;
    ifo.intro_audio = intro.audio;
    return ok;
  }

  bool information_files(std::string paths[4]) {
    IfoFile vtsi, vmgi;
    // The manager's tables take the finished title set tables as input, so this order is fixed.
    if (build_vtsi(svc, ifo, vtsi) || build_vmgi(svc, ifo, vtsi, vmgi)) return false;
    const char* names[4] = {"vts_01_0.ifo", "vts_01_0.bup", "video_ts.ifo", "video_ts.bup"};
    for (int k = 0; k < 4; ++k) {
      paths[k] = file(names[k]);
      // Each .bup is written from the same tables as its .ifo: the first two names get the title
      // set, the last two the manager.
      if (write_ifo(svc, k < 2 ? vtsi : vmgi, paths[k])) return false;
    }
    ifo_sizes[0] = uint64_t{vtsi.sectors} * 2048;
    ifo_sizes[1] = uint64_t{vmgi.sectors} * 2048;
    return true;
  }
  // Bytes of one information file: index 0 for the title set, 1 for the manager.
  uint64_t ifo_sizes[2] = {0, 0};

  bool image() {
    DvdImageJob img;
    // The image is assembled from the files just written, wherever folders() placed them.
    img.work_folder = dest;
    img.output_name = job.output_name;
    img.video_ts_ifo = img.video_ts_bup = ifo_sizes[1];
    img.vts_ifo = img.vts_bup = ifo_sizes[0];
    img.video_ts_vob = uint64_t{ifo.vmgm_sectors} * 2048;
    img.vts_menu_vob = uint64_t{ifo.vtsm_sectors} * 2048;
    img.title_vobs = title_sizes;
    // The title VOBs are temporary files here: the image may take the first
    // one over when they go at the end anyway.
    img.take_first_title = job.delete_temporary && !(job.flags & 1);
    img.ids = job.image_ids;
    img.build_time = job.build_time;
    if (job.steps_total && job.steps_done) {
      img.steps_total = static_cast<int>(*job.steps_total);
      img.steps_done = static_cast<int>(*job.steps_done);
    }
    if (write_dvd_image(svc, img) != 0) return false;
    step();
    return true;
  }

  // Returns 0 on success and 1 on failure. The list of written files is filled only at the end, so
  // a failed run leaves it empty.
  int run() {
    job.written.clear();
    ifo = DvdIfoInput{};
    ifo.disc = job.disc;
    if (!plan() || !folders()) return 1;
    if (!manager_domain() || !title_domain() || !menu_domain()) return 1;
    std::string ifos[4];
    if (!information_files(ifos)) return 1;
    if (job.flags & 2) {
      if (!image()) return 1;
      job.written.push_back(job.output_name);
      return 0;
    }
    job.written.push_back(dest + "video_ts.vob");
    job.written.insert(job.written.end(), title_files.begin(), title_files.end());
    job.written.push_back(menu_file);
    for (const std::string& p : ifos) job.written.push_back(p);
    return 0;
  }

  // Runs on success and failure alike. Results of remove are ignored, since a listed file may
  // never have been created or may already be gone.
  ~Builder() {
    if (!job.delete_temporary) return;
    for (const std::string& p : temporary) remove(native_path(p.c_str()).c_str());
  }
};

}  // namespace

// Checks the job and stores the button commands in it without creating files. A later build plans
// again from scratch.
int plan_dvd_title_set(const DiscServices& services, DvdTitleSetJob& job) {
  Builder b{services, job};
  return b.plan() ? 0 : 1;
}

int build_dvd_title_set(const DiscServices& services, DvdTitleSetJob& job) {
  Builder b{services, job};
  return b.run();
}
