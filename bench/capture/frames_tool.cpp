// Writes the test card's KIV ONE pictures as raw YUY2 frames (704x576, PAL)
// for the capture benchmark's ffmpeg run: frames_tool <count> <file>.
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "picture.h"

int main(int argc, char** argv) {
  const int count = argc > 1 ? atoi(argv[1]) : 500;
  FILE* out = fopen(argc > 2 ? argv[2] : "frames.yuy2", "wb");
  if (!out) return 1;
  card::PictureGenerator gen;
  const card::FrameFormat f{card::PixelFormat::kYUY2, 704, 576};
  std::vector<uint8_t> frame(card::FrameBytes(f));
  for (int i = 0; i < count; ++i) {
    gen.Render(card::DescribeScene(card::Source::kTuner, 175250000, i * 400000LL), f, frame.data());
    fwrite(frame.data(), 1, frame.size(), out);
  }
  fclose(out);
  return 0;
}
