// The engine's byte streams in MB/s: the pipe pair (a producer writing
// 64 KiB blocks, a consumer reading them) and the file stream (2 KiB packs
// into a file), each against plain memcpy / fwrite of the same bytes.
//   bench_streams folder megabytes
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <string>
#include <vector>

#include "file_bufstream.h"
#include "pipe_bufstream.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string folder = argv[1];
  // Widened before the shift, so sizes from 4096 MB up do not overflow 32 bits.
  const uint64_t total = uint64_t(atoi(argv[2])) << 20;
  std::vector<uint8_t> block(65536), out(65536);
  for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i * 31);

  kiv::PipePair* pipe = kiv::open_pipe_bufstream(0x200000, 0x1001);
  auto t0 = std::chrono::steady_clock::now();
  // One thread plays both sides in turn. Each 4096-byte piece is read back before the next is
  // written, so the pipe never holds more than one and neither side has to wait for the other.
  for (uint64_t done = 0; done < total; done += 4096) {
    bufstream_t* w = &pipe->writer;
    bufstream_t* r = &pipe->reader;
    if (w->write_bytes(w, block.data(), 4096) != 4096) return 1;
    // On the reading end write_bytes works the other way round: it fills the given buffer from the
    // pipe.
    if (r->write_bytes(r, out.data(), 4096) != 4096) return 1;
  }
  const double pipe_s = Seconds(t0);
  kiv::close_pipe_bufstream(pipe);
  t0 = std::chrono::steady_clock::now();
  // The yardstick does two copies per piece, matching the pipe's one in and one out. The second
  // copy changes block, so each round works on the result of the previous one.
  for (uint64_t done = 0; done < total; done += 4096) {
    memcpy(out.data(), block.data(), 4096);
    memcpy(block.data() + 8, out.data(), 4096 - 8);
  }
  const double copy_s = Seconds(t0);

  const std::string path = folder + "/bench_stream.bin";
  bufstream_t* fs = kiv::open_file_bufstream(path.c_str(), 0x40000, nullptr);
  if (!fs) return 1;
  t0 = std::chrono::steady_clock::now();
  for (uint64_t done = 0; done < total; done += 2048) {
    uint8_t* p = fs->get_write_ptr(fs, 2048);
    if (!p) return 1;
    memcpy(p, block.data(), 2048);
    fs->commit(fs, 2048);
  }
  // Closing belongs to the measured time, so data still buffered counts; the fwrite run below
  // includes its fclose likewise. It also has to come before that run, which rewrites the same
  // path.
  if (!kiv::close_file_bufstream(&fs)) return 1;
  const double file_s = Seconds(t0);
  FILE* f = fopen(path.c_str(), "wb");
  t0 = std::chrono::steady_clock::now();
  for (uint64_t done = 0; done < total; done += 2048) fwrite(block.data(), 1, 2048, f);
  fclose(f);
  const double fwrite_s = Seconds(t0);
  remove(path.c_str());
  const double mb = double(total) / (1 << 20);
  // The ratio is yardstick time over stream time: 0.5 s against 1.0 s prints 0.50, half the speed
  // of plain copying.
  printf("pipe pair   %8.0f MB/s   (two memcpy %8.0f MB/s, ratio %.2f)\n", mb / pipe_s, mb / copy_s, copy_s / pipe_s);
  printf("file stream %8.0f MB/s   (fwrite     %8.0f MB/s, ratio %.2f)\n", mb / file_s, mb / fwrite_s, fwrite_s / file_s);
  return 0;
}
