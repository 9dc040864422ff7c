/*
 * Cuts a title into cells at chapter frames and joins title VOBs into the numbered files of a
 * title set. read_access_points loads points of the kind split_title_cells searches for the sector
 * of a chapter; join_title_vobs works apart from them and either renames its one input or copies
 * sector by sector. These three return 0 for success and 1 for failure, and a cancelled join also
 * returns 1.
 */
#include "title_chapters.h"

#include <stdio.h>

#include <string.h>

#include "disc_streams.h"
#include "menu_subpicture.h"

bool is_navigation_pack(const uint8_t* p) {
  // The start codes are looked for at fixed offsets, so p must hold at least 45 bytes; byte 44 is
  // the first one after the third packet's length field.
  static const uint8_t pack[4] = {0, 0, 1, 0xBA}, system[4] = {0, 0, 1, 0xBB}, pci[4] = {0, 0, 1, 0xBF};
  return memcmp(p, pack, 4) == 0 && memcmp(p + 14, system, 4) == 0 && memcmp(p + 38, pci, 4) == 0 && p[44] == 0;
}

int read_access_points(const DiscServices& services, const std::string& path, std::vector<AccessPoint>& out) {
  out.clear();
  FILE* f = open_native(path.c_str(), "rb");
  if (!f) {
    services.err("Unable to open file %s for reading", path.c_str());
    return 1;
  }
  uint64_t size = file_size_of(f);
  uint8_t r[16];
  // An empty file passes as zero records; a size that is no multiple of 16 is refused before any
  // read.
  bool ok = size % 16 == 0;
  for (uint64_t k = 0; ok && k < size / 16; ++k) {
    if (fread(r, 1, 16, f) != 16) {
      ok = false;
      break;
    }
    auto word = [&](int i) {
      // Bytes are assembled low byte first, whatever the host's order. The top byte is made
      // unsigned before its shift because 0x80 or more would not fit a signed int there.
      return r[4 * i] | r[4 * i + 1] << 8 | r[4 * i + 2] << 16 | static_cast<uint32_t>(r[4 * i + 3]) << 24;
    };
    out.push_back({word(0), word(1), word(2), word(3)});
  }
  fclose(f);
  if (!ok) {
    services.err("Unable to read from file %s", path.c_str());
    return 1;
  }
  return 0;
}

int split_title_cells(const DiscServices& services, DvdPgcEntry& title, uint32_t item,
                      const std::vector<uint32_t>& chapter_frames, const std::vector<AccessPoint>& points) {
  if (title.cells.empty()) return 1;
  // The cuts are made on this copy and title is assigned only after the last chapter, so a refused
  // chapter leaves it as it was.
  std::vector<DvdCell> cells = title.cells;
  uint32_t total = 0;
  for (const DvdCell& c : cells) total += c.pictures;
  uint32_t cell_first_frame = 0, previous = 0;
  for (uint32_t frame : chapter_frames) {
    if (frame > total) {
      services.err("Chapter frame number (%d) is out of range, 0 .. %d", static_cast<int>(frame),
                   static_cast<int>(total));
      return 1;
    }
    if (frame <= previous) {
      services.err("Chapter frame number (%d) must lie after the previous chapter start (%d)",
                   static_cast<int>(frame), static_cast<int>(previous));
      return 1;
    }
    DvdCell& cur = cells.back();
    const AccessPoint* before = nullptr;
    const AccessPoint* at = nullptr;
    // The search stops at the item's first point at or after the frame, so its points must be in
    // picture order. before ends up as the point just ahead of that one.
    for (const AccessPoint& p : points) {
      if (p.item != item) continue;
      if (p.picture >= frame) {
        at = &p;
        break;
      }
      before = &p;
    }
    // The cut must fall inside the last cell and behind its first sector, and the point before it
    // must lie in that cell too, because it becomes the start of the shortened cell's last VOBU.
    if (!at || at->sector <= cur.first_sector || at->sector > cur.last_sector || !before ||
        before->sector < cur.first_sector) {
      services.err("Chapter frame number (%d) has no access point of its own", static_cast<int>(frame));
      return 1;
    }
    DvdCell next = cur;
    next.first_sector = at->sector;
    // Must be computed before cur.pictures changes. With 120 pictures and chapters at 24 and 60,
    // the rest is 96 after the first cut and 96 - 36 = 60 after the second.
    next.pictures = cur.pictures - (frame - cell_first_frame);
    next.still = cur.still;
    cur.last_vobu_start = before->sector;
    cur.last_sector = at->sector - 1;
    cur.pictures = frame - cell_first_frame;
    cur.still = 0;
    // May reallocate the vector and so invalidate the reference cur, which must not be used after
    // this.
    cells.push_back(next);
    cell_first_frame = frame;
    previous = frame;
  }
  title.cells = std::move(cells);
  return 0;
}

namespace {

constexpr uint32_t kSector = 2048;

// The join of one input that the copy would leave unchanged, as a rename:
// 1 done, 0 not possible here (nothing changed, the copy follows), -1
// cancelled after the rename.
int move_single_input(const DiscServices& services, const std::vector<std::string>& inputs, VobJoin& join) {
  if (!join.move_inputs || inputs.size() != 1 || services.open_read || services.open_write) return 0;
  if (!join.highlights.empty() && join.highlights[0]) return 0;
  FILE* f = open_native(inputs[0].c_str(), "rb");
  if (!f) return 0;
  const uint64_t size = file_size_of(f);
  fclose(f);
  if (size == 0 || size % kSector != 0 || size / kSector > join.max_sectors) return 0;
  const std::string path = join.folder + (join.single_name.empty() ? "vts_01_1.vob" : join.single_name);
  const std::string from = native_path(inputs[0].c_str()), to = native_path(path.c_str());
  // The remove below would otherwise delete the input itself.
  if (from == to) return 0;
  remove(to.c_str());  // a file of an earlier build; rename does not replace one everywhere
  if (rename(from.c_str(), to.c_str()) != 0) return 0;
  services.inf("Post processing video file %s...", inputs[0].c_str());
  join.outputs.push_back(path);
  join.sizes.push_back(size);
  if (services.prg_printf) services.prg_printf(100, join.progress_label, 1, 100);
  return services.cancelled() ? -1 : 1;
}

}  // namespace

int join_title_vobs(const DiscServices& services, const std::vector<std::string>& inputs, VobJoin& join) {
  join.sizes.clear();
  join.outputs.clear();
  if (const int moved = move_single_input(services, inputs, join)) return moved > 0 ? 0 : 1;
  bufstream_t* out = nullptr;
  uint32_t in_file = 0;  // sectors in the current output
  auto open_next = [&]() -> bool {
    if (out) {
      join.sizes.back() = uint64_t{in_file} * kSector;
      close_bufstream(&out, 0);
    }
    size_t number = join.outputs.size() + 1;
    // single_name allows one file only, since a second would get the same path.
    if (number > 9 || (!join.single_name.empty() && number > 1)) {
      services.err("Title set too large for a disc: more than nine title VOB files");
      return false;
    }
    std::string path =
        join.folder + (join.single_name.empty() ? "vts_01_" + std::to_string(number) + ".vob" : join.single_name);
    out = services.create(path.c_str(), 65536);
    if (!out) {
      services.err("Unable to open file %s for writing", path.c_str());
      return false;
    }
    join.outputs.push_back(path);
    join.sizes.push_back(0);
    in_file = 0;
    return true;
  };
  int result = open_next() ? 0 : 1;
  uint8_t sector[kSector];
  for (size_t t = 0; result == 0 && t < inputs.size(); ++t) {
    services.inf("Post processing video file %s...", inputs[t].c_str());
    bufstream_t* in = services.open(inputs[t].c_str(), 65536);
    if (!in) {
      services.err("Unable to open file %s for reading", inputs[t].c_str());
      result = 1;
      break;
    }
    uint64_t size = 0;
    in->aux_info(in, 0, AUX_GET_FILE_SIZE, &size, 8);
    // Bytes past the last whole sector are not copied.
    uint64_t total = size / kSector, done = 0;
    int last_percent = -1;
    while (done < total) {
      if (in->write_bytes(in, sector, kSector) != kSector) break;
      const uint8_t* hli = t < join.highlights.size() ? join.highlights[t] : nullptr;
      if (hli && is_navigation_pack(sector)) memcpy(sector + kHighlightOffset, hli, kHighlightSize);
      // Checked before the write, so a new file is opened only when a sector is waiting: 5 sectors
      // with a limit of 5 make one file, 7 make files of 5 and 2.
      if (in_file >= join.max_sectors && !open_next()) {
        result = 1;
        break;
      }
      if (out->write_bytes(out, sector, kSector) != kSector) {
        services.err("Unable to write %d bytes to file %s", static_cast<int>(kSector), join.outputs.back().c_str());
        result = 1;
        break;
      }
      ++in_file;
      ++done;
      int percent = static_cast<int>(done * 100 / total);
      if (percent != last_percent) {
        last_percent = percent;
        if (services.prg_printf)
          services.prg_printf(percent, join.progress_label, static_cast<int>(t + 1), percent);
      }
      if (services.cancelled()) {
        result = 1;
        break;
      }
    }
    close_bufstream(&in, 0);
  }
  if (out) {
    // Also reached after a failed write or a cancel, so the last size still counts the sectors
    // written to that file.
    join.sizes.back() = uint64_t{in_file} * kSector;
    close_bufstream(&out, result);
  }
  return result;
}
