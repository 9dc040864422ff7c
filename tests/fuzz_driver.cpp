// Stand-alone driver for fuzz targets that define LLVMFuzzerTestOneInput.
// Without arguments it feeds a fixed number of pseudo-random and mutated inputs
// (seeded, so a failure repeats); each argument is a file or a folder of files
// to replay first, and those files also seed the mutations.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

int main(int argc, char** argv) {
  std::vector<std::vector<uint8_t>> seeds;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path p(argv[i]);
    if (std::filesystem::is_directory(p)) {
      for (auto& e : std::filesystem::directory_iterator(p))
        if (e.is_regular_file()) seeds.push_back(ReadAll(e.path()));
    } else if (std::filesystem::is_regular_file(p)) {
      seeds.push_back(ReadAll(p));
    }
  }
  for (auto& s : seeds) LLVMFuzzerTestOneInput(s.data(), s.size());

  const char* env = std::getenv("KIV_FUZZ_RUNS");
  long runs = env ? std::atol(env) : 20000;
  std::mt19937 rng(12345);
  std::vector<uint8_t> buf;
  for (long r = 0; r < runs; ++r) {
    if (!seeds.empty() && (r & 1)) {
      buf = seeds[rng() % seeds.size()];
      size_t flips = 1 + rng() % 8;
      for (size_t k = 0; k < flips && !buf.empty(); ++k) {
        switch (rng() % 3) {
          case 0: buf[rng() % buf.size()] ^= uint8_t(1u << (rng() % 8)); break;
          case 1: buf.resize(rng() % (buf.size() + 1)); break;
          default: buf.insert(buf.begin() + rng() % (buf.size() + 1), uint8_t(rng())); break;
        }
      }
    } else {
      buf.resize(rng() % 4096);
      for (auto& b : buf) b = uint8_t(rng());
    }
    LLVMFuzzerTestOneInput(buf.data(), buf.size());
  }
  std::printf("fuzz: %zu seeds, %ld runs, no fault\n", seeds.size(), runs);
  return 0;
}
