// The information files VIDEO_TS.IFO (VMGI) and VTS_01_0.IFO (VTSI) with
// their backups: tables computed into bytes first, placed one per sector run,
// then written twice.
#ifndef KIV_AUTHORING_IFO_TABLES_H
#define KIV_AUTHORING_IFO_TABLES_H

#include <stdint.h>

#include <string>
#include <vector>

#include "disc_services.h"
#include "dvd_media.h"
#include "pgc.h"

// What the build hands over once the VOB files exist.
struct DvdIfoInput {
  DvdDiscFormat disc;
  bool has_intro = false;
  DvdVideoInfo default_video;  // the project's default (the intro's when there is one)
  DvdAudioInfo intro_audio;
  DvdPgcEntry first_play;      // number 0
  std::vector<DvdPgcEntry> vmgm;    // the intro PGC of the video manager menu
  std::vector<DvdPgcEntry> menus;   // title set menu PGCs
  std::vector<DvdPgcEntry> titles;  // title PGCs
  uint32_t vmgm_sectors = 0;   // VIDEO_TS.VOB
  uint32_t vtsm_sectors = 0;   // VTS_01_0.VOB
  uint32_t title_sectors = 0;  // all title VOB files
  // Index side files with the access points of each VOB set.
  std::string vmgm_index, vtsm_index, vts_index;
};

struct IfoTable {
  std::string name;  // quoted in the write message
  std::vector<uint8_t> bytes;
  uint32_t sector = 0;
};

struct IfoFile {
  const char* prefix = "";  // "VMGI" or "VTSI"
  std::vector<IfoTable> tables;  // the management table first
  uint32_t sectors = 0;          // I
};

// Builds the title set's information. 0, or 1 after one message.
int build_vtsi(const DiscServices& services, const DvdIfoInput& in, IfoFile& out);
// Builds the video manager's information; needs the VTSI (its attributes).
int build_vmgi(const DiscServices& services, const DvdIfoInput& in, const IfoFile& vtsi, IfoFile& out);
// Writes the file (each table padded to its sector boundary). 0, or 1.
int write_ifo(const DiscServices& services, const IfoFile& file, const std::string& path);

// Helpers shared by the two builders.
namespace ifo {
void be16(uint8_t* p, uint32_t v);
void be32(uint8_t* p, uint32_t v);
// Assigns each table its sector (the management table at 0) and the file size.
void place(IfoFile& file);
// PGC information unit table of a menu domain: one language unit "en".
std::vector<uint8_t> pgci_ut(const std::vector<DvdPgcEntry>& pgcs, uint8_t entry_category, bool pal);
// Cell address table over the PGCs (VOB id = position from 1).
std::vector<uint8_t> c_adt(const std::vector<DvdPgcEntry>& pgcs);
// VOBU address map from an index side file; 0, or 1 after a message with
// the prefix.
int vobu_admap(const DiscServices& services, const std::string& path, const char* prefix, bool short_open_message,
               std::vector<uint8_t>& out);
}  // namespace ifo

#endif
