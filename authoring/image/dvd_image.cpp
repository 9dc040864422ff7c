/*
 * Builds a disc image that offers the same files through ISO 9660 and UDF, in one pass from sector
 * 0 upwards. dvd_image_layout first fixes the sector of each file, so the descriptors ImageWriter
 * writes ahead of the data can already name it. The descriptor methods fill one shared sector
 * buffer and emit it, and written serves as the current position. The fixed sector and block
 * numbers are right only while write_all and udf_tree keep their order. If the first title VOB was
 * taken over, its data already lies in the image and the writer steps over it.
 */
#include "dvd_image.h"

#include <string.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "disc_streams.h"
#include "iso_fields.h"
#include "udf_fields.h"

// Only three identifiers are set; the rest stay empty and come out as blank fields.
DiscImageIds dvd_image_ids() {
  DiscImageIds ids;
  ids.volume = "DVDVOLUME";
  ids.volume_set = "DVDVOLUME";
  ids.application = "BRINDLECAST DVD AUTHORING APPLICATION";
  return ids;
}

namespace {

constexpr uint32_t kSector = 2048;
constexpr uint32_t P = DvdImageLayout::kPartition;
// The three ISO directories take one sector each, right behind the path tables at 257 and 258 and
// right below the partition at 262.
constexpr uint32_t kIsoRoot = 259, kIsoAudio = 260, kIsoVideo = 261;
// Must stay a multiple of kSector: then only the last chunk of a file can need padding, and no gap
// appears in the middle of its data.
constexpr uint32_t kChunk = 32768;
// Blocks in which a taken-over title's data is moved inside the image.
constexpr uint32_t kMoveBlock = 1u << 20;
const char* const kImplementation = "*BC DVD Authoring";

// Rounds up: 2048 bytes give 1 sector, 2049 give 2, and 0 give 0, so an empty file takes no space
// in the image.
uint32_t sectors_of(uint64_t bytes) { return static_cast<uint32_t>((bytes + kSector - 1) / kSector); }

}  // namespace

// The entry index is the common key of names, sizes and first_sector, and it also selects the
// file's UDF file entry; data_order only changes where the data lies. The sizes come from the job,
// so they must match the files that are copied later.
DvdImageLayout dvd_image_layout(const DvdImageJob& job) {
  DvdImageLayout l;
  const size_t n = job.title_vobs.size();
  l.file_count = static_cast<uint32_t>(6 + n);
  l.names = {"VIDEO_TS.BUP", "VIDEO_TS.IFO", "VIDEO_TS.VOB", "VTS_01_0.BUP", "VTS_01_0.IFO", "VTS_01_0.VOB"};
  l.sizes = {job.video_ts_bup, job.video_ts_ifo, job.video_ts_vob, job.vts_bup, job.vts_ifo, job.vts_menu_vob};
  for (size_t k = 0; k < n; ++k) {
    l.names.push_back("VTS_01_" + std::to_string(k + 1) + ".VOB");
    l.sizes.push_back(job.title_vobs[k]);
  }
  // Data order: video_ts.ifo, .vob, .bup, vts_01_0.ifo, vts_01_0.vob, the
  // title VOBs, vts_01_0.bup (each backup far from its information file).
  l.data_order = {1, 2, 0, 4, 5};
  for (size_t k = 0; k < n; ++k) l.data_order.push_back(static_cast<uint32_t>(6 + k));
  l.data_order.push_back(3);
  l.first_sector.assign(l.file_count, 0);
  // Blocks 0 to 7 of the partition hold the file set descriptor, its terminator and the entries
  // and contents of the three directories; one file entry per file follows. With one title VOB
  // there are 7 files, so the data starts at 262 + 8 + 7 = 277.
  uint32_t next = P + 8 + l.file_count;
  for (uint32_t e : l.data_order) {
    l.first_sector[e] = next;
    next += sectors_of(l.sizes[e]);
  }
  // The closing anchor takes the first sector behind the data, so its number is also the count of
  // sectors before it.
  l.last_anchor = next;
  return l;
}

namespace {

struct ImageWriter {
  const DiscServices& svc;
  DvdImageJob& job;
  DvdImageLayout layout;
  time_t now;
  bufstream_t* out = nullptr;
  // The image file itself when the first title VOB was taken over (its
  // data already in place); out is then not used.
  FILE* direct = nullptr;
  // Index of the entry whose data is already in place; -1 matches no entry, so each file is
  // copied.
  int taken_entry = -1;
  // Counts the sectors passed over in a taken-over title as well as those really written, so it
  // stays equal to the position in the image.
  uint32_t written = 0;  // sectors
  // Scratch for one sector, shared by the descriptor methods: each has to emit its contents before
  // the next one clears them.
  uint8_t sector[kSector];

  // The time is read once, so the ISO and UDF dates and the volume set identifier agree however
  // long the writing takes.
  ImageWriter(const DiscServices& s, DvdImageJob& j) : svc(s), job(j), layout(dvd_image_layout(j)) {
    now = j.build_time ? j.build_time : time(nullptr);
  }

  uint32_t total() const { return layout.last_anchor + 1; }
  // Turns an image sector into a partition block, the unit UDF uses inside the partition: sector
  // 277 becomes block 15. The argument must not lie below P.
  uint32_t lb(uint32_t absolute) const { return absolute - P; }
  uint32_t file_entry_block(uint32_t entry) const { return 8 + entry; }

  // All image bytes except the moved title data go through here, to whichever of the two outputs
  // is in use. bytes has to be a whole number of sectors, since written advances by bytes /
  // kSector; a short write reports the bytes that are missing.
  bool put(const uint8_t* data, uint32_t bytes) {
    uint32_t done = direct ? static_cast<uint32_t>(fwrite(data, 1, bytes, direct)) : out->write_bytes(out, data, bytes);
    if (done != bytes) {
      svc.err("Cannot write %d bytes to image file %s", static_cast<int>(bytes - done), job.output_name.c_str());
      return false;
    }
    written += bytes / kSector;
    return true;
  }
  bool emit() { return put(sector, kSector); }
  void clear() { memset(sector, 0, kSector); }
  // Fills up to, but not including, target and does nothing when the position is already there.
  // The zeros must really be written, not seeked over: after a takeover the start of the image
  // still holds old title data.
  bool zeros_until(uint32_t target) {
    clear();
    while (written < target)
      if (!emit()) return false;
    return true;
  }

  // ---- ISO 9660
  // One directory record; returns its length. id_len 1 with byte 0 or 1 for
  // "." and "..". extra: the 6 zero bytes behind records inside directories.
  uint32_t dir_record(uint8_t* p, const uint8_t* id, uint32_t id_len, uint32_t extent, uint32_t length, bool dir,
                      bool extra) {
    // The 6 extra bytes make a "." record 33 + 1 + 6 = 40 bytes long and a 14-character name such
    // as VIDEO_TS.IFO;1 33 + 14 + 1 + 6 = 54.
    return iso_directory_record(p, id, id_len, extent, length, dir, now, extra ? 6 : 0);
  }
  uint32_t dot_record(uint8_t* p, uint8_t which, uint32_t extent) {
    return dir_record(p, &which, 1, extent, kSector, true, true);
  }
  uint32_t named_record(uint8_t* p, const std::string& name, uint32_t extent, uint32_t length, bool dir) {
    return dir_record(p, reinterpret_cast<const uint8_t*>(name.data()), static_cast<uint32_t>(name.size()), extent,
                      length, dir, true);
  }

  bool iso_pvd() {
    const DiscImageIds& ids = job.ids;
    IsoVolumeFields f = {};
    f.system_id = ids.system.c_str();
    f.volume_id = ids.volume.c_str();
    f.volume_blocks = total();
    // The three path table records add up to this: 10 bytes for the root, 8 + 1 and a pad byte,
    // and 16 for each of the two directories.
    f.path_table_bytes = 42;
    f.path_table_le = 257;
    f.path_table_be = 258;
    f.root_extent = kIsoRoot;
    f.volume_set_id = ids.volume_set.c_str();
    f.publisher_id = ids.publisher.c_str();
    f.preparer_id = ids.preparer.c_str();
    f.application_id = ids.application.c_str();
    f.copyright_file = ids.copyright.c_str();
    f.abstract_file = ids.abstract_file.c_str();
    f.bibliographic_file = ids.biblio_file.c_str();
    f.created = now;
    iso_primary_volume_descriptor(sector, f);
    // Has to follow the descriptor call, which zeroes the whole sector first.
    memset(sector + 883, ' ', 512);  // application use
    return emit();
  }

  bool iso_terminator() {
    iso_volume_set_terminator(sector);
    return emit();
  }

  // Writes one entry of the volume recognition sequence; the type byte stays 0 from clear. The
  // three entries sit in sectors 18 to 20, directly behind the ISO descriptors, where a UDF reader
  // looks for them.
  bool volume_structure(const char* id) {
    clear();
    memcpy(sector + 1, id, 5);
    sector[6] = 1;
    return emit();
  }

  // The same table is written once in each byte order, as ISO 9660 asks. The order of the entries
  // matters: the root is number 1, and the parent field of all three records refers to that
  // number.
  bool path_table(bool big_endian) {
    clear();
    uint8_t* p = sector;
    struct Entry {
      const char* id;
      uint32_t extent;
    } entries[] = {{"", kIsoRoot}, {"AUDIO_TS", kIsoAudio}, {"VIDEO_TS", kIsoVideo}};
    for (const Entry& e : entries) {
      // The root's identifier is a single zero byte, so its length is 1 although the string is
      // empty; clear has already supplied the byte.
      uint8_t len = static_cast<uint8_t>(e.id[0] ? strlen(e.id) : 1);
      p[0] = len;
      p[1] = 0;
      if (big_endian) {
        put_be32(p + 2, e.extent);
        put_be16(p + 6, 1);
      } else {
        put_le32(p + 2, e.extent);
        put_le16(p + 6, 1);
      }
      if (e.id[0]) memcpy(p + 8, e.id, len);
      // Records start on even offsets, so an odd identifier length is followed by one pad byte.
      p += 8 + len + (len & 1);
    }
    return emit();
  }

  // Writes the root, AUDIO_TS and VIDEO_TS in the order of their fixed sectors 259 to 261. The
  // ".." records name the root, and the root's own ".." names itself.
  bool iso_directories() {
    clear();
    uint8_t* p = sector;
    p += dot_record(p, 0, kIsoRoot);
    p += dot_record(p, 1, kIsoRoot);
    p += named_record(p, "AUDIO_TS", kIsoAudio, kSector, true);
    named_record(p, "VIDEO_TS", kIsoVideo, kSector, true);
    if (!emit()) return false;

    clear();
    p = sector;
    p += dot_record(p, 0, kIsoAudio);
    dot_record(p, 1, kIsoRoot);
    if (!emit()) return false;

    clear();
    p = sector;
    p += dot_record(p, 0, kIsoVideo);
    p += dot_record(p, 1, kIsoRoot);
    for (uint32_t e = 0; e < layout.file_count; ++e) {
      // ISO gets the length rounded up to whole sectors, while the UDF file entry keeps the exact
      // one: a file of 2049 bytes shows as 4096 here.
      uint32_t padded = sectors_of(layout.sizes[e]) * kSector;
      p += named_record(p, layout.names[e] + ";1", layout.first_sector[e], padded, false);
    }
    return emit();
  }

  // ---- UDF volume structures
  std::string volume_set_id() const {
    struct tm t = local_tm(now);
    uint32_t packed = (static_cast<uint32_t>(t.tm_year + 1900 - 1960) << 25) |
                      (static_cast<uint32_t>(t.tm_mon + 1) << 21) | (static_cast<uint32_t>(t.tm_mday) << 16) |
                      (static_cast<uint32_t>(t.tm_hour) << 11) | (static_cast<uint32_t>(t.tm_min) << 5) |
                      static_cast<uint32_t>(t.tm_sec / 2);
    char hex[12];
    snprintf(hex, sizeof hex, "%08x", packed);
    return std::string(hex) + "        " + job.ids.volume;
  }

  // As in the other UDF descriptors, at must be the sector being written, since the tag records
  // its own location. udf_tag comes last because the tag carries a CRC of the descriptor's
  // contents.
  bool udf_pvd(uint32_t at) {
    clear();
    uint8_t* d = sector;
    put_le32(d + 16, 0);
    put_le32(d + 20, 0);
    udf_dstring(d + 24, 32, job.ids.volume.c_str());
    put_le16(d + 56, 1);
    put_le16(d + 58, 1);
    put_le16(d + 60, 2);
    put_le16(d + 62, 2);
    put_le32(d + 64, 1);
    put_le32(d + 68, 1);
    udf_dstring(d + 72, 128, volume_set_id().c_str());
    udf_charspec(d + 200);
    udf_charspec(d + 264);
    udf_regid(d + 344, "");
    udf_timestamp(d + 376, now);
    udf_regid(d + 388, kImplementation);
    udf_tag(d, UDF_TAG_PVD, at, 496);
    return emit();
  }

  bool udf_iuvd(uint32_t at) {
    clear();
    uint8_t* d = sector;
    put_le32(d + 16, 1);
    udf_regid(d + 20, "*UDF LV Info", 0, UDF_REVISION);
    uint8_t* iu = d + 52;
    udf_charspec(iu);
    udf_dstring(iu + 64, 128, job.ids.volume.c_str());
    // Skips the three 36-byte information strings behind the volume name, which stay zero.
    udf_regid(iu + 64 + 128 + 3 * 36, kImplementation);
    udf_tag(d, UDF_TAG_IUVD, at, 496);
    return emit();
  }

  bool udf_pd(uint32_t at) {
    clear();
    uint8_t* d = sector;
    put_le32(d + 16, 2);
    put_le16(d + 20, 1);
    put_le16(d + 22, 0);
    udf_regid(d + 24, "+NSR02", 2);
    put_le32(d + 184, 1);
    put_le32(d + 188, P);
    // The partition ends just before the closing anchor, which therefore lies outside it.
    put_le32(d + 192, layout.last_anchor - P);
    udf_regid(d + 196, kImplementation);
    udf_tag(d, UDF_TAG_PD, at, 496);
    return emit();
  }

  bool udf_lvd(uint32_t at) {
    clear();
    uint8_t* d = sector;
    put_le32(d + 16, 3);
    udf_charspec(d + 20);
    udf_dstring(d + 84, 128, job.ids.volume.c_str());
    put_le32(d + 212, kSector);
    udf_regid(d + 216, "*OSTA UDF Compliant", 0, UDF_REVISION, 3);
    // 4096 bytes are two blocks: the descriptor itself and the terminating descriptor that
    // udf_tree writes in block 1.
    put_le32(d + 248, 4096);  // file set descriptor: long_ad, block 0 of partition 0
    put_le32(d + 252, 0);
    put_le16(d + 256, 0);
    put_le32(d + 264, 6);
    put_le32(d + 268, 1);
    udf_regid(d + 272, kImplementation);
    // The integrity extent, again two sectors: the descriptor at 64 and its terminator at 65,
    // which write_all has to keep there.
    put_le32(d + 432, 4096);
    put_le32(d + 436, 64);
    // A type 1 partition map of 6 bytes, which ties partition reference 0 to the partition
    // numbered 0 in udf_pd.
    d[440] = 1;
    d[441] = 6;
    put_le16(d + 442, 1);
    put_le16(d + 444, 0);
    udf_tag(d, UDF_TAG_LVD, at, 430);
    return emit();
  }

  // States that there is no unallocated space: with a count of 0 the descriptor ends after 24
  // bytes, 8 of them behind the 16-byte tag.
  bool udf_usd(uint32_t at) {
    clear();
    put_le32(sector + 16, 4);
    put_le32(sector + 20, 0);
    udf_tag(sector, UDF_TAG_USD, at, 8);
    return emit();
  }

  bool udf_td(uint32_t at) {
    clear();
    udf_tag(sector, UDF_TAG_TD, at, 496);
    return emit();
  }

  // Writes six descriptors into six consecutive sectors, with sequence numbers 0 to 4 on the first
  // five. It runs for sector 32 and again for 48, so that a reader can fall back on the second
  // copy.
  bool volume_sequence(uint32_t first) {
    return udf_pvd(first) && udf_iuvd(first + 1) && udf_pd(first + 2) && udf_lvd(first + 3) &&
           udf_usd(first + 4) && udf_td(first + 5);
  }

  bool udf_lvid() {
    clear();
    uint8_t* d = sector;
    udf_timestamp(d + 16, now);
    put_le32(d + 28, 1);
    // The next free unique id. The files use 24 + entry, so with 7 files the last one has 30 and
    // this field holds 31.
    put_le64(d + 40, layout.file_count + 24);
    put_le32(d + 72, 1);
    put_le32(d + 76, 46);
    put_le32(d + 80, 0);
    // Size of the partition in blocks; it has to equal the length given in udf_pd. The field
    // before it says that no block is free.
    put_le32(d + 84, layout.last_anchor - P);
    uint8_t* iu = d + 88;
    udf_regid(iu, kImplementation);
    put_le32(iu + 32, layout.file_count);
    // The directories: the root, AUDIO_TS and VIDEO_TS.
    put_le32(iu + 36, 3);
    put_le16(iu + 40, UDF_REVISION);
    put_le16(iu + 42, UDF_REVISION);
    put_le16(iu + 44, UDF_REVISION);
    udf_tag(d, UDF_TAG_LVID, 64, 118);
    return emit();
  }

  // Both anchors point to the same two descriptor sequences, each 32768 bytes or 16 sectors long,
  // at sectors 32 and 48. Only the tag differs, as it records the anchor's own sector.
  bool anchor(uint32_t at) {
    clear();
    put_le32(sector + 16, 32768);
    put_le32(sector + 20, 32);
    put_le32(sector + 24, 32768);
    put_le32(sector + 28, 48);
    udf_tag(sector, UDF_TAG_ANCHOR, at, 496);
    return emit();
  }

  // ---- UDF file system inside the partition
  bool fsd() {
    clear();
    uint8_t* d = sector;
    udf_timestamp(d + 16, now);
    put_le16(d + 28, 3);
    put_le16(d + 30, 3);
    put_le32(d + 32, 1);
    put_le32(d + 36, 1);
    udf_charspec(d + 48);
    udf_dstring(d + 112, 128, job.ids.volume.c_str());
    udf_charspec(d + 240);
    udf_dstring(d + 304, 32, job.ids.volume.c_str());
    put_le32(d + 400, kSector);
    // Block 2 is the file entry of the root directory, the start of the whole tree.
    put_le32(d + 404, 2);
    udf_regid(d + 416, "*OSTA UDF Compliant", 0, UDF_REVISION, 3);
    udf_tag(d, UDF_TAG_FSD, 0, 496);
    return emit();
  }

  // Implementation-use extended attribute at p; returns its length.
  static uint32_t impl_attribute(uint8_t* p, const char* id, uint32_t length, uint32_t iu_length) {
    memset(p, 0, length);
    put_le32(p, 2048);
    p[4] = 1;
    put_le32(p + 8, length);
    put_le32(p + 12, iu_length);
    udf_regid(p + 16, id, 0, UDF_REVISION);
    // The checksum covers the 48 header bytes before it, so it can be taken only once the lengths
    // and the identifier are in place.
    uint32_t sum = 0;
    for (int i = 0; i < 48; ++i) sum += p[i];
    put_le16(p + 48, static_cast<uint16_t>(sum));
    return length;
  }

  // Describes one file or directory whose data is a single run starting at data_block. Attributes
  // come first and the allocation descriptor right behind them, so ea_length also decides where a
  // reader finds the data.
  bool file_entry(uint32_t block, bool directory, bool root, uint64_t size, uint32_t data_block, uint64_t unique) {
    clear();
    uint8_t* d = sector;
    put_le32(d + 16, 0);
    put_le16(d + 20, 4);
    put_le16(d + 22, 0);
    put_le16(d + 24, 1);
    d[27] = directory ? 4 : 5;
    put_le16(d + 34, 0x0230);
    put_le32(d + 36, 0xFFFFFFFFu);
    put_le32(d + 40, 0xFFFFFFFFu);
    put_le32(d + 44, directory ? 0x14A5 : 0x1084);
    // Counts the identifiers that lead to this entry. The root has three: its own parent entry and
    // those of AUDIO_TS and VIDEO_TS.
    put_le16(d + 48, root ? 3 : 1);
    put_le64(d + 56, size);
    put_le64(d + 64, sectors_of(size));
    udf_timestamp(d + 72, now);
    udf_timestamp(d + 84, now);
    udf_timestamp(d + 96, now);
    put_le32(d + 108, 1);
    udf_regid(d + 128, kImplementation);
    put_le64(d + 160, unique);
    // 132 is the 24-byte header plus attributes of 52 and 56 bytes. The root has 24 + 52 + 106 +
    // 88 = 270, rounded up to a multiple of 4.
    uint32_t ea_length = root ? 272 : 132;
    put_le32(d + 168, ea_length);
    put_le32(d + 172, 8);
    uint8_t* ea = d + 176;
    put_le32(ea + 16, 24);
    put_le32(ea + 20, ea_length);
    udf_tag(ea, UDF_TAG_EAHD, block, 8);
    uint32_t at = 24;
    at += impl_attribute(ea + at, "*UDF FreeEASpace", 52, 4);
    if (root) {
      at += impl_attribute(ea + at, "*UDF Mac VolumeInfo", 106, 58);
      impl_attribute(ea + at, "*UDF Mac FinderInfo", 88, 40);
    } else {
      impl_attribute(ea + at, "*UDF DVD CGMS Info", 56, 8);
    }
    uint8_t* ad = ea + ea_length;
    // One short allocation descriptor covers the whole file. Its length field has 30 bits for the
    // size, the top two being the extent type, so a file must stay below 1 GiB.
    put_le32(ad, static_cast<uint32_t>(size));
    put_le32(ad + 4, data_block);
    // The bytes behind the 16-byte tag up to the end of the allocation descriptor: 176 + 272 + 8 -
    // 16 = 440 for the root and 176 + 132 + 8 - 16 = 300 otherwise.
    udf_tag(d, UDF_TAG_FE, block, static_cast<uint16_t>(root ? 440 : 300));
    return emit();
  }

  // File identifier descriptor at p in the directory data of block; returns
  // its length. name null: the parent entry.
  static uint32_t fid(uint8_t* p, uint32_t block, const char* name, uint8_t characteristics, uint32_t icb_block) {
    uint32_t name_len = name ? static_cast<uint32_t>(strlen(name)) : 0;
    // One byte more than the name, for the compression id in front of it; the parent entry has
    // neither.
    uint32_t l_fi = name ? name_len + 1 : 0;
    // Rounds up to a multiple of 4: 40 bytes for the parent entry, 48 for AUDIO_TS and 52 for a
    // 12-character file name.
    uint32_t len = (38 + l_fi + 3) & ~3u;
    memset(p, 0, len);
    put_le16(p + 16, 1);
    p[18] = characteristics;
    p[19] = static_cast<uint8_t>(l_fi);
    put_le32(p + 20, kSector);
    put_le32(p + 24, icb_block);
    put_le16(p + 28, 0);
    put_le16(p + 36, 0);
    if (name) {
      p[38] = 8;
      memcpy(p + 39, name, name_len);
    }
    udf_tag(p, UDF_TAG_FID, block, static_cast<uint16_t>(24 + name_len));
    return len;
  }

  // Must equal what fid produces in udf_tree: 40 for the parent entry and 52 per file. A
  // 13-character name also gives 52, so VTS_01_10.VOB fits the formula.
  uint32_t video_dir_size() const { return 40 + 52 * layout.file_count; }

  // Writes the partition's blocks in ascending order, each block number passed being the block now
  // due. Directory entries come before the contents they point to: 2 and 3 for the root, 4 and 6
  // for AUDIO_TS, 5 and 7 for VIDEO_TS. The file entries then fill the space up to the first data
  // sector.
  bool udf_tree() {
    if (!fsd() || !udf_td(1)) return false;
    // 136 is the root's content: a parent entry of 40 bytes and two of 48.
    if (!file_entry(2, true, true, 136, 3, 0)) return false;
    clear();
    uint8_t* p = sector;
    p += fid(p, 3, nullptr, 10, 2);
    p += fid(p, 3, "AUDIO_TS", 2, 4);
    fid(p, 3, "VIDEO_TS", 2, 5);
    if (!emit()) return false;
    if (!file_entry(4, true, false, 40, 6, 20)) return false;
    if (!file_entry(5, true, false, video_dir_size(), 7, 21)) return false;
    clear();
    fid(sector, 6, nullptr, 10, 2);
    if (!emit()) return false;
    clear();
    p = sector;
    p += fid(p, 7, nullptr, 10, 2);
    for (uint32_t e = 0; e < layout.file_count; ++e)
      p += fid(p, 7, layout.names[e].c_str(), 0, file_entry_block(e));
    if (!emit()) return false;
    for (uint32_t e = 0; e < layout.file_count; ++e)
      if (!file_entry(file_entry_block(e), false, false, layout.sizes[e], lb(layout.first_sector[e]), 24 + e))
        return false;
    return true;
  }

  // ---- file data
  std::string source_path(uint32_t entry) const {
    std::string lower = layout.names[entry];
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return job.work_folder + lower;
  }

  // Progress of the file being written, each time the image passes a
  // multiple of 5000 sectors.
  void progress(const std::string& lower, uint32_t chunk_sectors) {
    // written grows in steps of chunk_sectors, so the remainder is below one step just after a
    // multiple is passed: with 16-sector chunks 4992 is silent and 5008 reports, as 8 < 16.
    if (written % 5000 < chunk_sectors) {
      int percent = static_cast<int>(static_cast<uint64_t>(written) * 100 / total());
      if (svc.prg_printf) svc.prg_printf(percent, "Writing file %s into ISO image: %d%% done", lower.c_str(), percent);
      int steps = job.steps_total > 0 ? job.steps_total : 1;
      // The share of this step plus the steps already done, in whole percent: with 3 steps and 1
      // done, half an image gives 16 + 33 = 49.
      svc.overall(static_cast<int>((100 / steps) * static_cast<uint64_t>(written) / total()) +
                  100 * job.steps_done / steps);
    }
  }

  // The taken-over title's data is in place: the image passes over it with
  // the progress and cancellation checks of a copy in kChunk pieces.
  int pass_taken(uint32_t entry) {
    const std::string lower = source_path(entry).substr(job.work_folder.size());
    for (uint64_t left = layout.sizes[entry]; left > 0;) {
      uint32_t want = left > kChunk ? kChunk : static_cast<uint32_t>(left);
      uint32_t chunk_sectors = sectors_of(want);
      written += chunk_sectors;
      left -= want;
      progress(lower, chunk_sectors);
      if (svc.cancelled()) return 1;
    }
    // Nothing was written in the loop, so the file position still lies before the title; without
    // this seek the next file would overwrite it.
    if (!seek_native(direct, uint64_t{written} * kSector)) {
      svc.err("Cannot write %d bytes to image file %s", static_cast<int>(kSector), job.output_name.c_str());
      return 1;
    }
    return 0;
  }

  // Copies exactly the size the layout was made with: extra bytes in the source are ignored, and a
  // shorter source is a read error. Returns 1 on failure or cancellation.
  int copy_file(uint32_t entry) {
    uint64_t size = layout.sizes[entry];
    // An empty file has no sectors in the layout, so its source is not even opened and need not
    // exist.
    if (size == 0) return 0;
    if (static_cast<int>(entry) == taken_entry) return pass_taken(entry);
    std::string path = source_path(entry);
    std::string lower = path.substr(job.work_folder.size());
    bufstream_t* in = svc.open(path.c_str(), 65536);
    if (!in) {
      svc.err("Cannot open source file %s", path.c_str());
      return 1;
    }
    static thread_local uint8_t chunk[kChunk];
    uint64_t left = size;
    int result = 0;
    while (left > 0) {
      uint32_t want = left > kChunk ? kChunk : static_cast<uint32_t>(left);
      if (in->write_bytes(in, chunk, want) != want) {
        svc.err("Cannot read from source file %s", path.c_str());
        result = 1;
        break;
      }
      uint32_t padded = sectors_of(want) * kSector;
      // Clears the rest of the last sector, which would otherwise carry bytes of an earlier chunk
      // into the image.
      memset(chunk + want, 0, padded - want);
      if (!put(chunk, padded)) {
        result = 1;
        break;
      }
      left -= want;
      progress(lower, padded / kSector);
      if (svc.cancelled()) {
        result = 1;
        break;
      }
    }
    close_bufstream(&in, 0);
    return result;
  }

  // The first title VOB, a temporary file of whole sectors, becomes the
  // image: renamed to the image's name and its data moved up to its place
  // in the image (from the end down, in large blocks), so that the title is
  // never copied into a second file. 1 taken (direct is the image, at its
  // start), 0 not possible here (nothing changed: the copy follows), -1 a
  // failure or cancellation after the rename (reported).
  int take_first_title() {
    const uint32_t entry = 6;
    // With stream functions supplied by the caller the files may not be plain ones that can be
    // renamed, so the normal copy is used.
    if (!job.take_first_title || svc.open_read || svc.open_write || layout.file_count <= entry) return 0;
    const uint64_t size = layout.sizes[entry];
    if (size == 0 || size % kSector != 0) return 0;
    const std::string title = source_path(entry);
    const std::string from = native_path(title.c_str()), to = native_path(job.output_name.c_str());
    if (from == to) return 0;
    FILE* f = open_native(title.c_str(), "rb");
    if (!f) return 0;
    // The layout rests on the job's size; a file of another length is left to the copy.
    const uint64_t actual = file_size_of(f);
    fclose(f);
    if (actual != size) return 0;
    remove(to.c_str());  // an earlier image; rename does not replace a file everywhere
    if (rename(from.c_str(), to.c_str()) != 0) return 0;
    direct = open_native(job.output_name.c_str(), "r+b");
    if (!direct) {
      // Gives the title its old name back, so that the copy which follows finds its source.
      if (rename(to.c_str(), from.c_str()) == 0) return 0;
      svc.err("Unable to open ISO image file %s", job.output_name.c_str());
      return -1;
    }
    setvbuf(direct, nullptr, _IONBF, 0);  // whole blocks go straight to the file
    // The title's final offset, at least 277 sectors. Since that can be less than the title's
    // length, source and target may overlap.
    const uint64_t shift = uint64_t{layout.first_sector[entry]} * kSector;
    std::vector<uint8_t> block(kMoveBlock);
    // Going down from the end, a block can only land on title bytes that were moved before it or
    // are held in memory. Starting at the front would overwrite data not yet read. The seeks are
    // also what C requires between reading and writing one stream.
    for (uint64_t end = size; end > 0;) {
      const uint32_t n = end > kMoveBlock ? kMoveBlock : static_cast<uint32_t>(end);
      const uint64_t at = end - n;
      if (!seek_native(direct, at) || fread(block.data(), 1, n, direct) != n) {
        svc.err("Cannot read from source file %s", title.c_str());
        return -1;
      }
      if (!seek_native(direct, at + shift) || fwrite(block.data(), 1, n, direct) != n) {
        svc.err("Cannot write %d bytes to image file %s", static_cast<int>(n), job.output_name.c_str());
        return -1;
      }
      end = at;
      if (svc.cancelled()) return -1;
    }
    // The descriptors are written from sector 0 over what remains of the title at its old place.
    if (!seek_native(direct, 0)) {
      svc.err("Cannot write %d bytes to image file %s", static_cast<int>(kSector), job.output_name.c_str());
      return -1;
    }
    taken_entry = static_cast<int>(entry);
    return 1;
  }

  // Opens a new image only when no title was taken over. After a failed takeover nothing more is
  // written, but direct is still closed here.
  int run() {
    const int taken = take_first_title();
    int result = taken < 0 ? 1 : 0;
    if (taken == 0) {
      out = svc.create(job.output_name.c_str(), 65536);
      if (!out) {
        svc.err("Unable to open ISO image file %s", job.output_name.c_str());
        return 1;
      }
    }
    if (result == 0) result = write_all();
    if (out) close_bufstream(&out, result);
    if (direct) fclose(direct);
    direct = nullptr;
    return result;
  }

  // Each step relies on the position the previous one left. After the anchor at 256 the path
  // tables, the directories and the partition follow without gaps, so a sector added or dropped
  // there would shift everything the descriptors point to.
  int write_all() {
    if (!zeros_until(16) || !iso_pvd() || !iso_terminator() || !volume_structure("BEA01") ||
        !volume_structure("NSR02") || !volume_structure("TEA01"))
      return 1;
    if (!zeros_until(32) || !volume_sequence(32) || !zeros_until(48) || !volume_sequence(48)) return 1;
    if (!zeros_until(64) || !udf_lvid() || !udf_td(65)) return 1;
    if (!zeros_until(256) || !anchor(256) || !path_table(false) || !path_table(true) || !iso_directories())
      return 1;
    if (!udf_tree()) return 1;
    for (uint32_t e : layout.data_order)
      if (copy_file(e)) return 1;
    // Checks that the data ended where the layout put the closing anchor, whose sector number is
    // already in the descriptors.
    if (written != layout.last_anchor) return 1;
    return anchor(layout.last_anchor) ? 0 : 1;
  }
};

}  // namespace

// The writer refers to job, so it gets its own scope and is gone before the job is cleared. Paths,
// build time and step counts survive; sizes, identifiers and the takeover flag must be set again
// for another image.
int write_dvd_image(const DiscServices& services, DvdImageJob& job) {
  int result;
  {
    ImageWriter w(services, job);
    result = w.run();
  }
  job.video_ts_ifo = job.video_ts_vob = job.video_ts_bup = 0;
  job.vts_ifo = job.vts_menu_vob = job.vts_bup = 0;
  job.title_vobs.clear();
  job.ids = DiscImageIds{};
  job.take_first_title = false;
  return result;
}
