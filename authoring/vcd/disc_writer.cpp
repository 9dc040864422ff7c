/*
 * Puts a laid-out disc's control files on disk and describes the finished set to the image writer.
 * The layout's reserved size, place.bytes, drives both: a file with 0 bytes is skipped, another is
 * padded or cut to exactly that length, and image_job_for passes on the same counts. For a folder
 * tree make_disc_folders has to run before write_control_files, which makes no folders itself.
 * Failures are reported through the services and returned as 1.
 */
#include "disc_writer.h"

#include <string.h>

#include <filesystem>
#include <system_error>

#include "disc_streams.h"

namespace vcd {

namespace {

struct WriteMessages {
  const char* open;
  const char* write;
};

// Picks by the layout's name, which can carry a folder part, so "lot" and "psd" are searched for
// anywhere and cover their ext variants too. A name that matches no test falls through to the
// SCANDATA texts, so a new control file needs its own test above them.
WriteMessages messages_for(DiscKind kind, const ControlFile& f) {
  std::string n = f.name;
  if (n.rfind("info.", 0) == 0) return {"INFO:Unable to open file %s for writing", "INFO:Unable to write the INFO data to file %s"};
  if (n.rfind("entries.", 0) == 0)
    return {"ENTRIES:Unable to open file %s for writing", "ENTRIES:Unable to write the ENTRIES data to file %s"};
  if (n.find("lot") != std::string::npos)
    return {"LOT:Unable to open file %s for writing", "LOT:Unable to write the LOT data to file %s"};
  if (n.find("psd") != std::string::npos)
    return {"PSD:Unable to open file %s for writing", "PSD:Unable to write the PSD selection header to file %s"};
  if (n == "search.dat")
    return {"SEARCH:Unable to open file %s for writing", "SEARCH:Unable to write the SEARCH_HDR data to file %s"};
  if (n == "tracks.svd")
    return {"TRACKS:Unable to open file %s for writing", "TRACKS:Unable to write the header to file %s"};
  if (kind == DISC_SVCD)
    return {"SVCD_SCANDATA:Unable to open file %s for writing",
            "SVCD_SCANDATA:Unable to write the SVCD SCANDATA HDR to file %s"};
  return {"VCD_SCANDATA:Unable to open file %s for writing", "VCD_SCANDATA:Unable to write the VCD SCANDATA HDR to file %s"};
}

std::string base_name(const char* name) {
  const char* slash = strrchr(name, '\\');
  return slash ? slash + 1 : name;
}

}  // namespace

int make_disc_folders(const DiscServices& services, DiscKind kind, const std::string& folder) {
  const char* svcd[] = {"svcd", "mpeg2", "segment", "ext"};
  const char* vcd[] = {"vcd", "mpegav", "segment", "ext"};
  for (const char* sub : kind == DISC_SVCD ? svcd : vcd) {
    std::string path = native_path((folder + sub).c_str());
    std::error_code ec;
    std::filesystem::create_directory(path, ec);
    // The outcome is judged by this test alone, because create_directory also returns false for a
    // folder that already exists. A plain file of that name still fails.
    if (!std::filesystem::is_directory(path, ec)) {
      services.err("Unable to create the %s directory in the output directory %s", sub, folder.c_str());
      return 1;
    }
  }
  return 0;
}

std::string control_file_path(DiscKind kind, const ControlFile& file, const std::string& folder, bool tree) {
  std::string name = base_name(file.name);
  if (!tree) return folder + name;
  // SCANDATA is tested by name because it belongs in ext even when its name has no folder part.
  bool in_ext = strchr(file.name, '\\') != nullptr || name == "scandata.dat";
  return folder + (in_ext ? "ext\\" : kind == DISC_SVCD ? "svcd\\" : "vcd\\") + name;
}

int write_control_files(const DiscServices& services, DiscKind kind, const DiscFiles& files,
                        const std::string& folder, bool tree) {
  const ControlFile* list[] = {&files.info,  &files.entries, &files.lot,    &files.psd,     &files.search,
                               &files.tracks, &files.lot_x,  &files.psd_x, &files.scandata};
  for (const ControlFile* f : list) {
    if (!f->place.bytes) continue;
    WriteMessages m = messages_for(kind, *f);
    std::string path = control_file_path(kind, *f, folder, tree);
    bufstream_t* bs = services.create(path.c_str(), 65536);
    if (!bs) {
      services.err(m.open, path.c_str());
      return 1;
    }
    // The reserved size: sectors for the fixed files, the exact count for SCANDATA.
    std::vector<uint8_t> data = f->data;
    data.resize(f->place.bytes, 0);
    bool ok = put_bytes(bs, data.data(), static_cast<uint32_t>(data.size()));
    // The stream is closed on both paths; the second argument passes on whether the write failed.
    close_bufstream(&bs, ok ? 0 : 1);
    if (!ok) {
      services.err(m.write, path.c_str());
      return 1;
    }
  }
  return 0;
}

ImageJob image_job_for(const Disc& disc, const DiscFiles& files, const std::string& work_folder,
                       const std::string& output_name) {
  ImageJob job;
  job.kind = disc.kind;
  job.work_folder = work_folder;
  job.output_name = output_name;
  job.info = files.info.place.bytes;
  job.entries = files.entries.place.bytes;
  job.lot = files.lot.place.bytes;
  job.psd = files.psd.place.bytes;
  job.search = files.search.place.bytes;
  job.tracks = files.tracks.place.bytes;
  job.lot_x = files.lot_x.place.bytes;
  job.psd_x = files.psd_x.place.bytes;
  job.scandata = files.scandata.place.bytes;
  // Sizes go back from sectors to bytes at 2324 each, the divisor svcd_multiplex_item used, so 150
  // sectors become 348600 bytes.
  for (const SegmentItem& s : disc.segments) job.segments.push_back({s.sectors * 2324, s.units()});
  for (const Track& t : disc.tracks) job.track_bytes.push_back(t.sectors * 2324);
  return job;
}

}  // namespace vcd
