// Fuzz target: indexing and cutting arbitrary bytes, and damaged versions of
// a small valid recording, through the cutter with a memory output.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "codectest.h"
#include "cut_harness.h"
#include "cutter.h"
#include "damage.h"
#include "mpegparse/byte_source.h"
#include "video_defaults.h"

namespace {

using kiv::test::Bytes;

const Bytes& Base() {
  static const Bytes base = [] {
    kiv::test::TempDir dir;
    std::string path = dir.Path("base.m2v");
    // Small and short: each input decodes and encodes every kept picture.
    kiv::test::MakeOwnRecording(path, 32, 16, 5, true, false);
    return kiv::test::ReadFile(path);
  }();
  return base;
}

void Cut(const uint8_t* data, size_t size, uint8_t pattern) {
  VideoEncoderSettings s;
  kiv::video::FillDefaults(s, VIDEO_TYPE_MPEG2, VIDEO_MODE_PAL);
  kiv::rateshift::Cutter cutter(nullptr, s);
  kiv::test::MemorySink sink;
  cutter.AttachOutput(sink.stream());
  auto src = std::make_unique<kiv::mpeg::MemorySource>(data, size);
  if (cutter.AttachSource(std::move(src), 0) != 0) return;
  const auto& info = cutter.index().info();
  // Decoding and encoding large pictures or long streams only costs time
  // here: the paths are the same for a few small pictures.
  if (info.width * info.height > 64 * 48 || cutter.index().display_count() > 12) return;
  for (uint32_t d = 0; d < cutter.index().display_count(); ++d)
    if ((pattern >> (d % 8)) & 1) cutter.Put(static_cast<int32_t>(d));
  cutter.Finish(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Cut(data, size, size > 0 ? data[0] : 0xff);
  // The input as patches (two position bytes, one value) on a valid recording.
  Bytes s = Base();
  for (size_t i = 0; i + 2 < size; i += 3) s[(size_t(data[i]) << 8 | data[i + 1]) % s.size()] = data[i + 2];
  if (size > 0 && (data[0] & 1)) s.resize(s.size() * data[size - 1] / 256);
  Cut(s.data(), s.size(), size > 1 ? data[1] : 0xff);
  return 0;
}
