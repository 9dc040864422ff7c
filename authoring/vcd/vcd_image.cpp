/*
 * Lays out a VCD or SVCD image and writes it front to back into one output stream, then hands the
 * track starts to the CUE sheet writer. All placing is done first, in allocate(), because the
 * descriptor, path tables and directories come ahead of the files they point to. write_all() then
 * emits the sectors in that same order, so the two must agree sector for sector. The sector count
 * of the one CdImageWriter also sizes the gap before the segments and drives the progress figures.
 */
#include "vcd_image.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "cd_sector.h"
#include "cue_sheet.h"
#include "iso_fields.h"

namespace vcd {

namespace {

const uint32_t kSector = 2048;

// Units needed to hold a, where 0 needs none: 2049 bytes take 2 sectors of 2048, and 301 sectors
// take 3 units of 150. The sum a + b - 1 has to fit in 32 bits.
uint32_t ceil_div(uint32_t a, uint32_t b) { return (a + b - 1) / b; }

struct Names {
  const char* system;
  const char* volume;
  const char* preparer;
  // The order matches dir_sector[1..4] and the index given to directory(). It is also
  // alphabetical, as the path table and the root directory list the folders in this order.
  const char* dirs[4];  // EXT, track folder, SEGMENT, control folder
  // Indexed like sizes[] in allocate(); a VCD uses only the first four.
  const char* control[6];
  const char* control_src[6];
  const char* item;
  const char* item_src;
  const char* track;
  const char* track_src;
  const char* progress;
};

const Names kVcd = {"CD-RTOS CD-BRIDGE", "VCDVOLUME", "BRINDLECAST VCD AUTHORING APPLICATION",
                    {"EXT", "MPEGAV", "SEGMENT", "VCD"},
                    {"ENTRIES.VCD;1", "INFO.VCD;1", "LOT.VCD;1", "PSD.VCD;1", "", ""},
                    {"entries.vcd", "info.vcd", "lot.vcd", "psd.vcd", "", ""},
                    "ITEM%04d.DAT;1", "item%04d.dat", "AVSEQ%02d.DAT;1", "avseq%02d.dat",
                    "Writing file %s into ISO image: %d%% done"};
const Names kSvcd = {"", "SVCDVOLUME", "BRINDLECAST SVCD AUTHORING APPLICATION",
                     {"EXT", "MPEG2", "SEGMENT", "SVCD"},
                     {"ENTRIES.SVD;1", "INFO.SVD;1", "LOT.SVD;1", "PSD.SVD;1", "SEARCH.DAT;1", "TRACKS.SVD;1"},
                     {"entries.svd", "info.svd", "lot.svd", "psd.svd", "search.dat", "tracks.svd"},
                     "ITEM%04d.MPG;1", "item%04d.mpg", "AVSEQ%02d.MPG;1", "avseq%02d.mpg",
                     "Writing file %s into ISO image: %d%% done ..."};

// One file of the image with its place.
struct Entry {
  std::string iso_name;  // "INFO.SVD;1"
  std::string source;    // full path in the work folder
  uint32_t bytes = 0;
  uint32_t first = 0;
  bool form2 = false;
  // The length stated in the directory counts whole sectors, not source bytes: a Form 1 file of
  // 2049 bytes is recorded as 4096.
  uint32_t recorded() const { return form2 ? ceil_div(bytes, CD_FORM2_DATA) * CD_FORM2_DATA : ceil_div(bytes, kSector) * kSector; }
  uint32_t sectors() const { return form2 ? ceil_div(bytes, CD_FORM2_DATA) : ceil_div(bytes, kSector); }
};

class ImageWriter {
 public:
  // Keeps references to both arguments, so they must outlive the writer.
  ImageWriter(const DiscServices& s, const ImageJob& j) : svc(s), job(j), names(j.kind == DISC_VCD ? kVcd : kSvcd) {}

  int run(std::vector<uint32_t>* track_sectors) {
    // Read once, so that the descriptor and all directory records carry the same time; a nonzero
    // build_time makes that time repeatable.
    now = job.build_time ? job.build_time : time(nullptr);
    allocate();
    bufstream_t* out = svc.create(job.output_name.c_str(), 65536);
    if (!out) {
      svc.err("Unable to open ISO image file %s", job.output_name.c_str());
      return 1;
    }
    w.out = out;
    w.output_name = job.output_name;
    w.services = &svc;
    bool ok = write_all();
    close_bufstream(&out, ok ? 0 : 1);
    if (!ok) return 1;
    std::vector<uint32_t> starts;
    // The CUE sheet gets the image sector plus CD_ADDRESS_BASE, the caller the bare image sector.
    // Both mean the first stream sector, after the pregap. After a failed write *track_sectors is
    // left as it was.
    for (const Entry& t : tracks) starts.push_back(t.first + CD_ADDRESS_BASE);
    if (track_sectors) {
      track_sectors->clear();
      for (const Entry& t : tracks) track_sectors->push_back(t.first);
    }
    write_cue_sheet(svc, job.output_name, starts);
    return 0;
  }

 private:
  const DiscServices& svc;
  const ImageJob& job;
  const Names& names;
  time_t now = 0;
  CdImageWriter w;
  std::vector<Entry> control, ext, segments, tracks;
  std::vector<Entry> before_items, after_items;  // Form 1 files in disc order
  uint32_t dir_sector[5] = {};                    // root, then the four folders
  uint32_t volume_end = 0, total = 0;

  Entry file(const std::string& iso, const std::string& src, uint32_t bytes, bool form2) {
    Entry e;
    e.iso_name = iso;
    e.source = job.work_folder + src;
    e.bytes = bytes;
    e.form2 = form2;
    return e;
  }

  // Sectors 0 to 15 are zero, 16 and 17 hold the descriptors, 18 and 19 the path tables, 20 to 24
  // the directories, and files start at 150. pvd() and write_all() repeat these numbers, so a
  // change here has to be made there too.
  void allocate() {
    bool svcd = job.kind == DISC_SVCD;
    uint32_t sizes[6] = {job.entries, job.info, job.lot, job.psd, job.search, job.tracks};
    // Disc order: INFO, ENTRIES, LOT, PSD, SEARCH, TRACKS; directory order: ENTRIES first.
    int disc_order[6] = {1, 0, 2, 3, 4, 5};
    int count = svcd ? 6 : 4;
    for (int k = 0; k < count; k++) {
      int i = disc_order[k];
      // ENTRIES and INFO (indexes 0 and 1) stay listed even at size 0; the others are dropped. An
      // empty entry takes no sectors, so the next file can share its first sector, yet copy()
      // still has to open its source.
      if (sizes[i] || i < 2) before_items.push_back(file(names.control[i], names.control_src[i], sizes[i], false));
    }
    if (svcd) {
      after_items.push_back(file("SCANDATA.DAT;1", "scandata.dat", job.scandata, false));
    } else {
      if (job.lot_x) after_items.push_back(file("LOT_X.VCD;1", "lot_x.vcd", job.lot_x, false));
      if (job.psd_x) after_items.push_back(file("PSD_X.VCD;1", "psd_x.vcd", job.psd_x, false));
      if (job.scandata) after_items.push_back(file("SCANDATA.DAT;1", "scandata.dat", job.scandata, false));
    }
    uint32_t next = 20;
    for (uint32_t& d : dir_sector) d = next++;
    next = 150;
    for (Entry& e : before_items) {
      e.first = next;
      next += e.sectors();
    }
    // Segments begin on a multiple of 75: control files that end before sector 160 put the first
    // segment at 225. Without segments the remaining files follow directly.
    if (!job.segments.empty()) next = ceil_div(next, 75) * 75;
    uint32_t number = 1;
    for (const SegmentFile& s : job.segments) {
      char iso[32], src[32];
      snprintf(iso, sizeof iso, names.item, number);
      snprintf(src, sizeof src, names.item_src, number);
      Entry e = file(iso, src, s.bytes, true);
      e.first = next;
      // Each segment occupies whole units of 150 sectors, so 301 sectors reserve 450; write_all()
      // fills the remainder.
      next += ceil_div(e.sectors(), 150) * 150;
      segments.push_back(e);
      // File names follow play item numbers, not positions: after ITEM0001 with three numbers
      // comes ITEM0004.
      number += s.numbers;
    }
    for (Entry& e : after_items) {
      e.first = next;
      next += e.sectors();
    }
    // Taken before the tracks are placed, so the block count in the descriptor covers track 1
    // only, while total covers the whole image.
    volume_end = next;
    for (size_t t = 0; t < job.track_bytes.size(); t++) {
      char iso[32], src[32];
      snprintf(iso, sizeof iso, names.track, unsigned(t + 1));
      snprintf(src, sizeof src, names.track_src, unsigned(t + 1));
      // The pregap lies before the recorded start: with volume_end at 600, sectors 600 to 749 are
      // pregap and the first stream starts at 750.
      next += 150;
      Entry e = file(iso, src, job.track_bytes[t], true);
      e.first = next;
      next += e.sectors();
      tracks.push_back(e);
    }
    total = next;
    // Directory contents in name order of the table.
    control = before_items;
    // Only the copy is sorted, because write_all() needs before_items in disc order. The
    // after_items were already added in name order.
    std::sort(control.begin(), control.end(),
              [](const Entry& a, const Entry& b) { return a.iso_name < b.iso_name; });
    ext = after_items;
  }

  // A count of 0 succeeds without writing, as when the control files already end on a multiple of
  // 75.
  bool zero_sectors(uint32_t n, int kind) {
    static const uint8_t zero[CD_FORM1_DATA] = {};
    for (uint32_t i = 0; i < n; i++) {
      int count = kind == CD_SECTOR_PADDING ? 0 : int(CD_FORM1_DATA);
      if (w.write_sectors(zero, count, kind, false)) return false;
    }
    return true;
  }

  bool one_sector(const uint8_t* data, bool last) { return w.write_sectors(data, kSector, CD_SECTOR_DATA, last) == 0; }

  // A directory record with the XA system use field; returns its length.
  uint32_t record(uint8_t* p, const uint8_t* id, uint32_t id_len, uint32_t extent, uint32_t length, bool dir,
                  bool form2) {
    // The last argument reserves 14 bytes at the end of the record, so the XA field is found by
    // counting back from its length, whatever the name's length and padding.
    const uint32_t len = iso_directory_record(p, id, id_len, extent, length, dir, now, 14);
    uint8_t* su = p + len - 14;
    // High byte of the XA attributes: 0x88 for a directory, 0x08 for a Form 1 file, 0x10 for a
    // Form 2 file.
    su[4] = static_cast<uint8_t>((dir ? 0x80 : 0) | (form2 ? 0x10 : 0x08));
    su[6] = 'X';
    su[7] = 'A';
    return len;
  }
  uint32_t dir_record(uint8_t* p, const char* name, uint32_t extent) {
    return record(p, reinterpret_cast<const uint8_t*>(name), uint32_t(strlen(name)), extent, kSector, true, false);
  }
  uint32_t dot_record(uint8_t* p, uint8_t which, uint32_t extent) {
    return record(p, &which, 1, extent, kSector, true, false);
  }
  uint32_t file_record(uint8_t* p, const Entry& e) {
    return record(p, reinterpret_cast<const uint8_t*>(e.iso_name.data()), uint32_t(e.iso_name.size()), e.first,
                  e.recorded(), false, e.form2);
  }

  bool pvd() {
    uint8_t d[kSector];
    IsoVolumeFields f = {};
    f.system_id = job.custom_ids ? job.system_id.c_str() : names.system;
    f.volume_id = job.custom_ids ? job.volume_id.c_str() : names.volume;
    f.volume_blocks = volume_end;
    f.path_table_bytes = 64;
    f.path_table_le = 18;
    f.path_table_be = 19;
    f.root_extent = dir_sector[0];
    f.volume_set_id = job.custom_ids ? job.volume_set_id.c_str() : names.volume;
    f.preparer_id = job.custom_ids ? job.preparer_id.c_str() : names.preparer;
    f.created = now;
    iso_primary_volume_descriptor(d, f);
    memcpy(d + 1024, "CD-XA001", 8);  // the XA mark in the application use field
    return one_sector(d, false);
  }

  bool terminator() {
    uint8_t d[kSector];
    iso_volume_set_terminator(d);
    return one_sector(d, true);
  }

  // The records take 10 bytes for the root and 12, 14, 16 and 12 for the folders, for either disc
  // kind. That makes the 64 bytes stated in pvd(), so renaming a folder may change that figure.
  bool path_table(bool big) {
    uint8_t d[kSector] = {};
    size_t at = 0;
    auto put = [&](const char* id, uint32_t len, uint32_t extent) {
      d[at] = static_cast<uint8_t>(len);
      if (big) put_be32(d + at + 2, extent); else put_le32(d + at + 2, extent);
      // Parent number 1 is the root, which is also its own parent.
      if (big) put_be16(d + at + 6, 1); else put_le16(d + at + 6, 1);
      memcpy(d + at + 8, id, len);
      at += 8 + len + (len & 1);
    };
    put("\0", 1, dir_sector[0]);
    for (int i = 0; i < 4; i++) put(names.dirs[i], uint32_t(strlen(names.dirs[i])), dir_sector[1 + i]);
    return one_sector(d, true);
  }

  bool directory(int which, bool last) {
    uint8_t d[kSector] = {};
    size_t at = 0;
    at += dot_record(d + at, 0, dir_sector[which]);
    // The parent is the root for all five directories, the root itself included.
    at += dot_record(d + at, 1, dir_sector[0]);
    const std::vector<Entry>* list = nullptr;
    if (which == 0) {
      for (int i = 0; i < 4; i++) at += dir_record(d + at, names.dirs[i], dir_sector[1 + i]);
    } else {
      list = which == 1 ? &ext : which == 2 ? &tracks : which == 3 ? &segments : &control;
      for (const Entry& e : *list) {
        // 33 is the fixed part of a record; 15 allows for the 14 XA bytes and a possible pad byte
        // after the name.
        if (at + 33 + e.iso_name.size() + 15 > kSector) break;  // a directory holds one sector
        at += file_record(d + at, e);
      }
    }
    return one_sector(d, last);
  }

  void progress(const std::string& path) {
    size_t slash = path.rfind('\\');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    int percent = total ? int(uint64_t(w.sectors_written) * 100 / total) : 100;
    if (svc.prg_printf) svc.prg_printf(percent, names.progress, name.c_str(), percent);
    int steps = job.steps > 0 ? job.steps : 1;
    double fraction = total ? double(w.sectors_written) / total : 1.0;
    // Each step owns an equal share of the overall bar: with 3 steps, step 1 half done gives 16 +
    // 33 = 49.
    svc.overall(int((100 / steps) * fraction) + 100 * job.step / steps);
  }

  bool copy(const Entry& e) {
    bufstream_t* in = svc.open(e.source.c_str(), 65536);
    if (!in) {
      svc.err("Cannot open source file %s", e.source.c_str());
      return false;
    }
    // Chunks are whole sectors, so only the last write of a file can end in a partly filled one.
    uint32_t chunk = e.form2 ? 16 * CD_FORM2_DATA : 16 * kSector;
    uint32_t per_sector = e.form2 ? CD_FORM2_DATA : kSector;
    int kind = e.form2 ? CD_SECTOR_MPEG : CD_SECTOR_DATA;
    std::vector<uint8_t> buffer(chunk);
    bool ok = true;
    for (uint32_t done = 0; done < e.bytes && ok;) {
      uint32_t want = e.bytes - done < chunk ? e.bytes - done : chunk;
      // On this input stream write_bytes fills the buffer. A source shorter than e.bytes is an
      // error; anything beyond e.bytes is not read.
      if (in->write_bytes(in, buffer.data(), want) != want) {
        svc.err("Cannot read from source file %s", e.source.c_str());
        ok = false;
        break;
      }
      done += want;
      if (w.write_sectors(buffer.data(), int(want), kind, done == e.bytes)) {
        ok = false;
        break;
      }
      // True when this chunk has just passed a multiple of 5000: going from 4992 to 5008 leaves 8,
      // which is below 16.
      if (w.sectors_written % 5000 < want / per_sector) progress(e.source);
      // Asked after every chunk, the last one too, so a late cancel still fails the copy.
      if (svc.cancelled()) ok = false;
    }
    close_bufstream(&in, 0);
    return ok;
  }

  bool write_all() {
    if (!zero_sectors(16, CD_SECTOR_DATA) || !pvd() || !terminator() || !path_table(false) || !path_table(true))
      return false;
    for (int i = 0; i < 5; i++)
      if (!directory(i, i == 4)) return false;
    // Fills sectors 25 to 149, up to where allocate() placed the first file.
    if (!zero_sectors(125, CD_SECTOR_DATA)) return false;
    for (const Entry& e : before_items)
      if (!copy(e)) return false;
    if (!segments.empty()) {
      // An unsigned difference: it holds only while the sectors written so far match the layout
      // from allocate().
      uint32_t gap = segments[0].first - w.sectors_written;
      if (!zero_sectors(gap, CD_SECTOR_DATA)) return false;
    }
    for (const Entry& e : segments) {
      if (!copy(e)) return false;
      uint32_t pad = ceil_div(e.sectors(), 150) * 150 - e.sectors();
      if (!zero_sectors(pad, CD_SECTOR_PADDING)) return false;
    }
    for (const Entry& e : after_items)
      if (!copy(e)) return false;
    for (const Entry& e : tracks) {
      if (!zero_sectors(150, CD_SECTOR_PADDING) || !copy(e)) return false;
    }
    return true;
  }
};

}  // namespace

// Both refusals come before run() creates the output file. track_sectors may be null.
int write_vcd_image(const DiscServices& services, const ImageJob& job, std::vector<uint32_t>* track_sectors) {
  // Refused before any sector is written: the CUE sheet could not describe
  // the image.
  if (job.track_bytes.size() > kMaxTracks) {
    services.err("Too many tracks (%u), a disc holds at most %u", unsigned(job.track_bytes.size()),
                 unsigned(kMaxTracks));
    return 1;
  }
  if (!cue_file_name_ok(job.output_name)) {
    services.err("Invalid image file name for a CUE sheet %s", job.output_name.c_str());
    return 1;
  }
  ImageWriter writer(services, job);
  return writer.run(track_sectors);
}

}  // namespace vcd
