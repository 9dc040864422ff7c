/*
 * Turns program chain entries and index side files into big-endian table bytes, lays tables out on
 * 2048-byte sectors and writes them to a file. The table functions return finished bytes, place
 * assigns the sectors, and write_ifo then pads each table by the same rounding, so the sectors
 * place assigned hold in the file.
 */
#include "ifo_tables.h"

#include <stdio.h>
#include <string.h>

#include "disc_streams.h"

namespace ifo {

void be16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
void be32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

void place(IfoFile& file) {
  uint32_t sector = 0;
  // Sizes round up: 2048 bytes take one sector, 2049 take two. An empty table takes none and
  // shares its sector with the next one.
  for (IfoTable& t : file.tables) {
    t.sector = sector;
    sector += static_cast<uint32_t>((t.bytes.size() + 2047) / 2048);
  }
  file.sectors = sector;
}

std::vector<uint8_t> pgci_ut(const std::vector<DvdPgcEntry>& pgcs, uint8_t entry_category, bool pal) {
  std::vector<uint8_t> unit(8 + 8 * pgcs.size(), 0);
  be16(unit.data(), static_cast<uint32_t>(pgcs.size()));
  for (size_t k = 0; k < pgcs.size(); ++k) {
    std::vector<uint8_t> pgc = build_pgc(pgcs[k], pal);
    // This pointer is used up before the insert below, which may move the vector's storage.
    uint8_t* srp = unit.data() + 8 + 8 * k;
    srp[0] = pgcs[k].number == 1 ? entry_category : 0;
    // The offset counts from the start of the language unit and is its size before the append;
    // with two PGCs the first lands at 8 + 16 = 24.
    be32(srp + 4, static_cast<uint32_t>(unit.size()));
    unit.insert(unit.end(), pgc.begin(), pgc.end());
  }
  be32(unit.data() + 4, static_cast<uint32_t>(unit.size() - 1));
  std::vector<uint8_t> out(16, 0);
  be16(out.data(), 1);
  out[8] = 'e';
  out[9] = 'n';
  out[11] = 0x80;
  be32(out.data() + 12, 16);
  out.insert(out.end(), unit.begin(), unit.end());
  // End addresses name the last byte, not the size, hence the minus one.
  be32(out.data() + 4, static_cast<uint32_t>(out.size() - 1));
  return out;
}

std::vector<uint8_t> c_adt(const std::vector<DvdPgcEntry>& pgcs) {
  std::vector<uint8_t> out(8, 0);
  be16(out.data(), static_cast<uint32_t>(pgcs.size()));
  for (size_t k = 0; k < pgcs.size(); ++k) {
    for (size_t c = 0; c < pgcs[k].cells.size(); ++c) {
      uint8_t e[12] = {};
      // Each cell gets a 12-byte entry, so one PGC with two cells gives 8 + 24 = 32 bytes and the
      // end address 31.
      be16(e, static_cast<uint32_t>(k + 1));
      e[2] = static_cast<uint8_t>(c + 1);
      be32(e + 4, pgcs[k].cells[c].first_sector);
      be32(e + 8, pgcs[k].cells[c].last_sector);
      out.insert(out.end(), e, e + 12);
    }
  }
  be32(out.data() + 4, static_cast<uint32_t>(out.size() - 1));
  return out;
}

int vobu_admap(const DiscServices& services, const std::string& path, const char* prefix, bool short_open_message,
               std::vector<uint8_t>& out) {
  FILE* f = open_native(path.c_str(), "rb");
  if (!f) {
    if (short_open_message)
      services.err("%s:Unable to open file %s", prefix, path.c_str());
    else
      services.err("%s:Unable to open file %s for reading", prefix, path.c_str());
    return 1;
  }
  uint64_t size = file_size_of(f);
  // The file must be a non-empty run of 16-byte records.
  if (size == 0 || size % 16 != 0 || size > 0x7FFFFFF0u) {
    fclose(f);
    services.err("%s:Invalid file size for file %s", prefix, path.c_str());
    return 1;
  }
  std::vector<uint8_t> records(static_cast<size_t>(size));
  bool ok = fread(records.data(), 1, records.size(), f) == records.size();
  fclose(f);
  if (!ok) {
    services.err("%s:Unable to read from file %s", prefix, path.c_str());
    return 1;
  }
  size_t n = records.size() / 16;
  // Filled only after a complete read, so a failure leaves out untouched. Three records give 4 +
  // 12 = 16 bytes and the end address 15.
  out.assign(4 + 4 * n, 0);
  be32(out.data(), static_cast<uint32_t>(4 + 4 * n - 1));
  for (size_t k = 0; k < n; ++k) {
    const uint8_t* r = records.data() + 16 * k;
    // The side file stores the sector little-endian in a record's first four bytes. The cast keeps
    // a high top byte from being shifted into the sign of an int.
    uint32_t sector = r[0] | r[1] << 8 | r[2] << 16 | static_cast<uint32_t>(r[3]) << 24;
    be32(out.data() + 4 + 4 * k, sector);
  }
  return 0;
}

}  // namespace ifo

int write_ifo(const DiscServices& services, const IfoFile& file, const std::string& path) {
  const bool vmgi = strcmp(file.prefix, "VMGI") == 0;
  bufstream_t* out = services.create(path.c_str(), 65536);
  if (!out) {
    services.err("%s:Unable to open file %s for writing", file.prefix, path.c_str());
    return 1;
  }
  static const uint8_t zeros[2048] = {};
  int result = 0;
  for (const IfoTable& t : file.tables) {
    if (!put_bytes(out, t.bytes.data(), static_cast<uint32_t>(t.bytes.size()))) {
      if (vmgi)
        services.err("VMGI:Unable to write the %s to file %s for writing", t.name.c_str(), path.c_str());
      else
        services.err("VTSI:Unable to write the %s to file %s", t.name.c_str(), path.c_str());
      result = 1;
      break;
    }
    // The outer modulo turns a padding of 2048 into 0 when a table already ends on a boundary.
    uint32_t pad = static_cast<uint32_t>((2048 - t.bytes.size() % 2048) % 2048);
    if (!put_bytes(out, zeros, pad)) {
      services.err("Unable to write %d bytes to the output file", static_cast<int>(pad));
      result = 1;
      break;
    }
  }
  close_bufstream(&out, result);
  return result;
}
