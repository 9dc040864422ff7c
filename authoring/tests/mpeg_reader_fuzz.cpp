// Fuzz target: any bytes as an MPEG input, with a selection, buffer size and
// read size taken from the first bytes. The reader must end, never fault, and
// never deliver more bytes than the file has.
#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "mpeg_reader.h"
#include "ps_builder.h"
#include "test_util.h"

using namespace dw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static dwtest::ScratchDir* dir = dwtest::NewMemoryScratchDir();
  // The scratch folder is the work folder: the context lives as long as the
  // process and would otherwise leave a folder of its own behind.
  static dvd_engine_context* ctx = dwtest::NewContextWithSettings(DVD_AUTHOR_DVD, dir->Path("").c_str());
  if (size < 4) return 0;
  dwtest::g_printed.Clear();  // the messages of earlier inputs would pile up
  // Replayed disc files are long: their first 8 KiB are plenty.
  if (size > 0x2000) size = 0x2000;
  static const uint32_t kStreams[] = {0x1E0, 0x1C0, 0x1BD, 0x1E1};
  static const uint32_t kSubs[] = {0, 0x80, 0xA0, 0x20, 0x81, 0x50};
  // The selection comes from the input's size, so a file that begins like a
  // real stream is used as it is; other inputs are recipes.
  const uint32_t h = (uint32_t)size * 2654435761u;
  const uint8_t sel = uint8_t(h >> 24), sizes = uint8_t(h >> 16), chunk_code = uint8_t(h >> 8);
  std::string path = dir->Path("fuzz.mpg");
  std::vector<uint8_t> file(data, data + size);
  if (data[0] != 0) {
    // A recipe for a program stream, so packets and packs with plausible
    // headers (and damage) are common.
    dwtest::PsBuilder ps;
    static const uint32_t kIds[] = {0x1E0, 0x1C0, 0x1BD, 0x1E1, 0x1BB, 0x1BE};
    for (size_t i = 0; i + 2 < file.size();) {
      uint8_t op = file[i], len = file[i + 1];
      i += 2;
      std::vector<uint8_t> payload(file.begin() + i, file.begin() + std::min(file.size(), i + len));
      i += payload.size();
      switch (op % 6) {
        case 0: ps.Pack1(); break;
        case 1: ps.Pack2(); break;
        case 2: ps.Pes1(kIds[(op >> 3) % 6], payload, (op >> 5) % 18); break;
        case 3: ps.Pes2(kIds[(op >> 3) % 6], payload, {uint8_t(0x20 + (op & 0xE0))}); break;
        case 4: ps.Pes2(kIds[(op >> 3) % 6], payload); break;
        default: ps.Raw(payload); break;
      }
    }
    file = ps.bytes;
  }
  dwtest::WriteFile(path, file);
  MpegReader r{};
  r.container = sel % 3;
  r.stream_id = kStreams[(sel >> 2) % 4];
  r.substream_id = r.stream_id == 0x1BD ? kSubs[(sel >> 4) % 6] : 0;
  r.buffer_size = 16u + 37u * sizes;
  if (mpeg_reader_open(ctx, &r, path.c_str()) != 0) abort();
  const uint32_t chunk = 1 + chunk_code % 64;
  std::vector<uint8_t> buf(chunk);
  size_t total = 0;
  uint32_t got;
  while ((got = mpeg_reader_read(&r, buf.data(), chunk)) > 0) {
    if (got > chunk) abort();
    total += got;
    if (total > file.size()) abort();
  }
  if (!r.end && !r.error) abort();  // a read of 0 means the stream ended or failed
  mpeg_reader_close(ctx, &r);
  return 0;
}
