// The archive's engine objects on real recordings: ffmpeg's (with ffprobe's
// facts as the reference) and one of our system encoder. The facts a film
// entry reads, the media detector's duration, the frame grab against
// ffmpeg's decode of the same picture, and the thumbnail pass.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "engine/core/tests/temp_folder.h"
#include "engine/library/archive/archive_store.h"
#include "engine/library/archive/film_entry.h"
#include "engine/library/archive/shelf.h"
#include "engine_state.h"
#include "station_recording.h"

namespace {

using kiv::engine::FilmEntry;
using kiv::engine::Shelf;

// Drive Z: is Wine's usual mapping of the Unix root, so the streams folder is reached by an
// absolute path with its slashes turned: "/data/streams" and "still.mpg" give
// "Z:\data\streams\still.mpg".
std::string StreamFile(const std::string& name) {
  std::string s = "Z:";
  for (const char* c = KIV_ARCHIVE_STREAMS; *c; ++c) s += *c == '/' ? '\\' : *c;
  return s + "\\" + name;
}

// ffprobe's key=value lines.
std::map<std::string, std::string> Probe(const std::string& name) {
  std::map<std::string, std::string> facts;
  std::ifstream f(StreamFile(name + ".probe"));
  std::string line;
  while (std::getline(f, line)) {
    // Cut at the first equals sign, so a value may hold more of them. Lines without one are
    // skipped, and a file that cannot be opened gives an empty map, which the caller has to check.
    size_t eq = line.find('=');
    if (eq != std::string::npos) facts[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return facts;
}

// Turns a fraction such as "30000/1001" into 29.97. The text must contain the slash.
double Rate(const std::string& fraction) {
  size_t slash = fraction.find('/');
  return std::atof(fraction.substr(0, slash).c_str()) / std::atof(fraction.substr(slash + 1).c_str());
}

class ArchiveMediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // S_OK exactly: S_FALSE would mean that COM was already initialised on this thread, for
    // example by a test that did not balance its CoInitialize.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    kiv::SetHostPath(kivtest::ProgramFolder() + "Kiv.exe");
  }
  void TearDown() override { CoUninitialize(); }
  // Tests work on a copy in their own folder, because the thumbnail pass writes .bmp files beside
  // the recordings. A failed copy is reported, but the path is still returned.
  std::string Copy(const std::string& stream, const std::string& name) {
    std::string to = folder_.Join(name);
    EXPECT_TRUE(CopyFileA(StreamFile(stream).c_str(), to.c_str(), FALSE)) << stream;
    return to;
  }
  kivtest::TempFolder folder_;
};

TEST_F(ArchiveMediaTest, FactsOfFfmpegRecordingsAgreeWithFfprobe) {
  // Wine's AVI splitter needs the 32-bit GStreamer "good" plugins, which the
  // test machine does not have: the AVI's duration is not checked here.
  struct Case {
    const char* stream;
    // 1 or 2 for the MPEG version, -1 when the header is not recognised.
    LONG type;
    bool duration;
  } cases[] = {
      {"pal_mpeg2.mpg", 2, true}, {"ntsc_mpeg1.mpg", 1, true}, {"mpeg1_ps2.mpg", 1, true},
      {"still.mpg", 1, true},     {"clip.avi", -1, false},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> probe = Probe(c.stream);
    // Stops here because std::stoull below throws on the empty string that a missing key yields.
    ASSERT_FALSE(probe.empty()) << c.stream;
    FilmEntry entry(Copy(c.stream, c.stream), nullptr);
    EXPECT_EQ(entry.GetSize(), std::stoull(probe["size"])) << c.stream;
    EXPECT_NE(entry.GetCreationTime(), 0u) << c.stream;
    EXPECT_EQ(entry.GetMpegType(), c.type) << c.stream;
    // Starts at -1 so that a zero found later must have been written by GetFrameSize.
    LONG w = -1, h = -1;
    entry.GetFrameSize(&w, &h);
    const double rate = Rate(probe["r_frame_rate"]);
    if (c.type > 0) {
      EXPECT_EQ(w, std::stol(probe["width"])) << c.stream;
      EXPECT_EQ(h, std::stol(probe["height"])) << c.stream;
      EXPECT_NEAR(entry.GetFrameRate(), rate, 0.001) << c.stream;
    } else {
      // Not a program stream: nothing read from the header.
      EXPECT_EQ(w, 0) << c.stream;
      EXPECT_EQ(entry.GetFrameRate(), 0.0) << c.stream;
    }
    // Has to come before GetDurationDs, which runs the detector and leaves its result for
    // GetDuration to return.
    EXPECT_EQ(entry.GetDuration(), 0.0) << c.stream << ": unknown before the detector ran";
    if (!c.duration) continue;
    const double ds = entry.GetDurationDs();
    // The tolerance is one frame: 0.04 s at 25 frames per second.
    EXPECT_NEAR(ds, std::atof(probe["duration"].c_str()), 1.0 / rate) << c.stream;
    EXPECT_EQ(entry.GetDuration(), ds) << c.stream;
  }
}

TEST_F(ArchiveMediaTest, FactsOfOurEncodersRecording) {
  const std::string path = folder_.Join("station.mpeg");
  std::string why;
  ASSERT_TRUE(kiv::muxpress::test::RecordStation(503250000, 2.0, path, &why)) << why;
  FilmEntry entry(path, nullptr);
  EXPECT_EQ(entry.GetMpegType(), 2);
  LONG w = 0, h = 0;
  entry.GetFrameSize(&w, &h);
  EXPECT_EQ(w, kiv::muxpress::test::kStationWidth);
  EXPECT_EQ(h, kiv::muxpress::test::kStationHeight);
  EXPECT_EQ(entry.GetFrameRate(), 25.0);
  // One frame at 25 per second is 0.04 s.
  EXPECT_NEAR(entry.GetDurationDs(), 2.0, 0.04);
}

// Each damaged file must give the "unknown" values, not an error or a crash. The truncated one
// keeps a good beginning and the headless one loses just its first byte, so neither a valid start
// alone nor valid data further in is enough to be recognised.
TEST_F(ArchiveMediaTest, DamagedFilesAreNotRecognised) {
  std::string pal = kivtest::ReadBytes(StreamFile("pal_mpeg2.mpg"));
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty.mpeg", ""},
      {"truncated.mpeg", pal.substr(0, 4000)},
      {"garbage.mpg", std::string(20000, '\x5A')},
      {"headless.mpeg", pal.substr(1, 20000)},
  };
  for (const Case& c : cases) {
    kivtest::WriteBytes(folder_.Join(c.name), c.bytes);
    FilmEntry entry(folder_.Join(c.name), nullptr);
    EXPECT_EQ(entry.GetMpegType(), -1) << c.name;
    LONG w = -1, h = -1;
    entry.GetFrameSize(&w, &h);
    EXPECT_EQ(w, 0) << c.name;
    EXPECT_EQ(entry.GetFrameRate(), 0.0) << c.name;
    EXPECT_EQ(entry.GetSize(), c.bytes.size()) << c.name;
    entry.GetDurationDs();  // whatever the detector makes of it, no crash
    BYTE* bitmap = nullptr;
    ULONG size = 0;
    HRESULT hr = entry.GrabFrame(&bitmap, &size);
    // The caller owns the grabbed bitmap and frees it with the COM allocator.
    if (bitmap) CoTaskMemFree(bitmap);
    // 54 bytes are the two BMP headers, 14 + 40, so a successful grab gives either nothing or
    // headers followed by pixels.
    EXPECT_TRUE(FAILED(hr) || size == 0 || size > 54) << c.name;
  }
  FilmEntry missing(folder_.Join("missing.mpeg"), nullptr);
  EXPECT_EQ(missing.ReadMpegHeader(), E_FAIL);
  EXPECT_EQ(missing.GetSize(), 0u);
  EXPECT_EQ(missing.GetDurationDs(), 0.0);
}

// Peak signal-to-noise ratio of two equal-sized byte images, in dB.
double Psnr(const BYTE* a, const BYTE* b, size_t n) {
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    double d = double(a[i]) - double(b[i]);
    sum += d * d;
  }
  // Equal images have no error to divide by; 99 stands for a perfect match and passes any
  // threshold used here.
  if (sum == 0) return 99.0;
  return 10.0 * std::log10(255.0 * 255.0 / (sum / double(n)));
}

TEST_F(ArchiveMediaTest, GrabFrameMatchesFfmpegsDecodeOfTheStill) {
  FilmEntry entry(Copy("still.mpg", "still.mpg"), nullptr);
  BYTE* bitmap = nullptr;
  ULONG size = 0;
  ASSERT_EQ(entry.GrabFrame(&bitmap, &size), S_OK);
  // S_OK alone does not promise a picture, so the pointer is checked before it is read.
  ASSERT_NE(bitmap, nullptr) << "a picture within the wait";
  // A row is 352 * 3 = 1056 bytes, a multiple of 4, so the BMP has no row padding and the pixels
  // take 304128 bytes.
  const size_t pixels = 352 * 288 * 3;
  ASSERT_EQ(size, 54 + pixels);
  EXPECT_EQ(bitmap[0], 'B');
  EXPECT_EQ(bitmap[1], 'M');
  std::string reference = kivtest::ReadBytes(StreamFile("still.bgr"));
  // Psnr reads the same number of bytes from both buffers, so a shorter reference would be read
  // past its end.
  ASSERT_EQ(reference.size(), pixels);
  // 35 dB allows a mean square error of about 20.6, roughly 4.5 levels of 255 per byte. Bytes are
  // compared in place, so both images need the same row and colour order.
  EXPECT_GE(Psnr(bitmap + 54, reinterpret_cast<const BYTE*>(reference.data()), pixels), 35.0);
  CoTaskMemFree(bitmap);

  FilmEntry avi(Copy("clip.avi", "clip.avi"), nullptr);
  bitmap = nullptr;
  size = 0;
  EXPECT_EQ(avi.GrabFrame(&bitmap, &size), E_UNEXPECTED);
  EXPECT_EQ(bitmap, nullptr);
  // The null pointer is reported even for a recording that would be refused with E_UNEXPECTED.
  EXPECT_EQ(avi.GrabFrame(nullptr, &size), E_POINTER);
}

TEST_F(ArchiveMediaTest, ThumbnailsForTheMpegRecordingsOnly) {
  for (const char* s : {"pal_mpeg2.mpg", "ntsc_mpeg1.mpg", "still.mpg", "clip.avi"}) Copy(s, s);
  Shelf shelf(folder_.path(), "");
  ASSERT_EQ(shelf.Refresh(), S_OK);
  // The AVI counts as an entry of the shelf although it gets no thumbnail.
  ASSERT_EQ(shelf.GetFilmEntryCount(), 4);
  ASSERT_EQ(shelf.MakeThumbnails(), S_OK);
  for (const char* s : {"pal_mpeg2", "ntsc_mpeg1", "still"}) {
    std::string bmp = kivtest::ReadBytes(folder_.Join(std::string(s) + ".bmp"));
    // 48 * 3 = 144 bytes a row needs no padding, so the file has 54 + 5760 = 5814 bytes.
    ASSERT_EQ(bmp.size(), 54u + 48 * 40 * 3) << s;
    // Width and height follow the 14-byte file header and the 4-byte size field: offsets 18 and
    // 22.
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(bmp.data() + 18), 48) << s;
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(bmp.data() + 22), 40) << s;
    // A picture, not an empty image.
    int lit = 0;
    // Counts non-zero colour bytes, not pixels, out of 5760.
    for (size_t i = 54; i < bmp.size(); ++i) lit += bmp[i] != 0;
    EXPECT_GT(lit, 1000) << s;
  }
  EXPECT_FALSE(kivtest::Exists(folder_.Join("clip.bmp")));
}

}  // namespace
