#include "cd_sector.h"

#include <string.h>

namespace {

struct Tables {
  uint32_t edc[256];
  // edc8[k][i]: the register after byte i and k zero bytes more, so that
  // eight bytes go in one step (the same register as byte by byte).
  uint32_t edc8[8][256];
  uint8_t f[256];  // multiplication by alpha in GF(2^8), x^8 + x^4 + x^3 + x^2 + 1
  uint8_t b[256];  // inverse of x -> x ^ f[x]
  Tables() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t e = i;
      for (int k = 0; k < 8; ++k) e = (e >> 1) ^ ((e & 1) ? 0xD8018001u : 0);
      edc[i] = e;
      uint32_t j = (i << 1) ^ ((i & 0x80) ? 0x11D : 0);
      f[i] = static_cast<uint8_t>(j);
      b[i ^ j] = static_cast<uint8_t>(i);
    }
    for (uint32_t i = 0; i < 256; ++i) {
      edc8[0][i] = edc[i];
      for (int k = 1; k < 8; ++k) edc8[k][i] = (edc8[k - 1][i] >> 8) ^ edc[edc8[k - 1][i] & 0xFF];
    }
  }
};

const Tables& tables() {
  static const Tables t;
  return t;
}

// One parity pass of the product code. The 16-bit words of the region are
// handled as two byte planes (major & 1); each codeword walks minor_count
// bytes with the given step, wrapping around the region.
void parity_block(const uint8_t* src, uint32_t major_count, uint32_t minor_count, uint32_t major_mult,
                  uint32_t minor_inc, uint8_t* dest) {
  const Tables& t = tables();
  uint32_t size = major_count * minor_count;
  for (uint32_t major = 0; major < major_count; ++major) {
    uint32_t index = (major >> 1) * major_mult + (major & 1);
    uint8_t a = 0, b = 0;
    for (uint32_t minor = 0; minor < minor_count; ++minor) {
      uint8_t v = src[index];
      index += minor_inc;
      if (index >= size) index -= size;
      a ^= v;
      b ^= v;
      a = t.f[a];
    }
    a = t.b[t.f[a] ^ b];
    dest[major] = a;
    dest[major + major_count] = a ^ b;
  }
}

const uint8_t kSync[12] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};

struct KindInfo {
  uint32_t capacity;
  uint8_t file, channel, submode, coding;
};
// Subheaders by sector kind (file, channel, submode, coding information).
const KindInfo kKinds[3] = {
    {CD_FORM1_DATA, 0, 0, 0x08, 0x00},  // data, Form 1
    {CD_FORM2_DATA, 1, 1, 0x62, 0x80},  // Form 2, real time, video
    {0, 0, 0, 0x20, 0x00},              // Form 2 padding
};

bool has_sequence_end(const uint8_t* p, uint32_t n) {
  // Each B7 with 00 00 01 before it, all four inside the piece.
  if (n < 4) return false;
  for (const uint8_t *at = p + 3, *end = p + n; at < end; ++at) {
    at = static_cast<const uint8_t*>(memchr(at, 0xB7, static_cast<size_t>(end - at)));
    if (!at) return false;
    if (at[-1] == 1 && at[-2] == 0 && at[-3] == 0) return true;
  }
  return false;
}

uint32_t load_le32(const uint8_t* p) {
  return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

uint8_t to_bcd(uint32_t v) { return static_cast<uint8_t>((v / 10) * 16 + v % 10); }

void msf_address(uint8_t out[4], uint32_t address) {
  out[0] = to_bcd(address / 4500);
  out[1] = to_bcd((address / 75) % 60);
  out[2] = to_bcd(address % 75);
  out[3] = 2;
}

uint32_t cd_edc(const uint8_t* buffer, int first, int last) {
  const Tables& t = tables();
  uint32_t edc = 0;
  int i = first;
  for (; i + 7 <= last; i += 8) {
    const uint32_t a = edc ^ load_le32(buffer + i), b = load_le32(buffer + i + 4);
    edc = t.edc8[7][a & 0xFF] ^ t.edc8[6][(a >> 8) & 0xFF] ^ t.edc8[5][(a >> 16) & 0xFF] ^ t.edc8[4][a >> 24] ^
          t.edc8[3][b & 0xFF] ^ t.edc8[2][(b >> 8) & 0xFF] ^ t.edc8[1][(b >> 16) & 0xFF] ^ t.edc8[0][b >> 24];
  }
  for (; i <= last; ++i) edc = (edc >> 8) ^ t.edc[(edc ^ buffer[i]) & 0xFF];
  return edc;
}

void cd_compute_parity(uint8_t sector[CD_RAW_SECTOR]) {
  parity_block(sector + 12, 86, 24, 2, 86, sector + 2076);
  parity_block(sector + 12, 52, 43, 86, 88, sector + 2248);
}

static void put_edc(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void build_cd_sector(uint8_t out[CD_RAW_SECTOR], uint32_t address, int kind, const uint8_t* data, uint32_t n,
                     uint8_t extra_submode) {
  const KindInfo& k = kKinds[kind];
  memset(out, 0, CD_RAW_SECTOR);
  memcpy(out, kSync, sizeof kSync);
  uint8_t sub[4] = {k.file, k.channel, static_cast<uint8_t>(k.submode | extra_submode), k.coding};
  memcpy(out + 16, sub, 4);
  memcpy(out + 20, sub, 4);
  if (n > k.capacity) n = k.capacity;
  if (n) memcpy(out + 24, data, n);
  msf_address(out + 12, address);
  if (kind == CD_SECTOR_DATA) {
    put_edc(out + 2072, cd_edc(out, 16, 2071));
    memset(out + 12, 0, 4);  // Mode 2 parity is computed with a zero header
    cd_compute_parity(out);
    msf_address(out + 12, address);
  } else {
    put_edc(out + 2348, cd_edc(out, 16, 2347));
  }
}

int CdImageWriter::write_sectors(const uint8_t* data, int count, int kind, bool last) {
  if (kind < CD_SECTOR_DATA || kind > CD_SECTOR_PADDING) {
    if (services) services->err("Invalid sector type %d", kind);
    return 1;
  }
  uint32_t capacity = kKinds[kind].capacity;
  uint32_t total;
  if (kind == CD_SECTOR_PADDING) {
    total = 1;
  } else {
    if (count <= 0) return 0;
    total = (static_cast<uint32_t>(count) + capacity - 1) / capacity;
  }
  uint8_t sector[CD_RAW_SECTOR];
  for (uint32_t i = 0; i < total; ++i) {
    uint32_t n = 0;
    const uint8_t* piece = nullptr;
    if (kind != CD_SECTOR_PADDING) {
      piece = data + i * capacity;
      n = static_cast<uint32_t>(count) - i * capacity;
      if (n > capacity) n = capacity;
    }
    uint8_t extra = 0;
    if (kind == CD_SECTOR_MPEG && has_sequence_end(piece, n)) extra |= 0x01;
    if (last && i + 1 == total && kind != CD_SECTOR_PADDING) extra |= 0x80;
    build_cd_sector(sector, sectors_written + CD_ADDRESS_BASE, kind, piece, n, extra);
    if (!out || out->write_bytes(out, sector, CD_RAW_SECTOR) != CD_RAW_SECTOR) {
      if (services) services->err("Cannot write sector to image file %s", output_name.c_str());
      return 1;
    }
    ++sectors_written;
  }
  return 0;
}
