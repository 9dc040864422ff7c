/*
 * Reads the list of image writers and copies the files of a disc image into a writer's folder.
 * BurnImage adds up the sizes, looks for one name that is free for all parts, and sends each part
 * through CopyAndVerify, which counts bytes written and bytes read back in one running total. A
 * failure or cancel during the copies ends in a common clean-up that deletes the files begun so
 * far. The speed masks are only matched here; they have no effect on the copying.
 */
#include "writers.h"

#include <windows.h>
#include <shlobj.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>

#include "authwright_api.h"
#include "file_ops.h"

namespace kiv::authwright {
namespace {

// Bytes per read, and so also the distance between two progress reports and two checks for a
// cancel.
constexpr size_t kChunk = 1 << 20;

std::string DefaultFolder() {
  char docs[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, docs))) GetTempPathA(MAX_PATH, docs);
  std::string s = docs;
  // GetTempPath ends its result with a backslash, while SHGetFolderPath normally does not.
  if (!s.empty() && s.back() != '\\') s += '\\';
  return s + "KIV discs";
}

Writer DefaultWriter() {
  Writer w;
  w.name = "KIV image writer";
  w.flags = AW_WRITER_CD | AW_WRITER_DVD | AW_WRITER_IMAGE_FILE;
  w.folder = DefaultFolder();
  // Every bit of kCdSpeedBits and kDvdSpeedBits.
  w.write_speeds = 0x00F03FFF;
  w.rewrite_speeds = 0x00300FF0;
  return w;
}

// A missing key and an empty value both come back as an empty string; longer values are cut at
// 1023 characters.
std::string Read(const std::string& file, const std::string& section, const char* key) {
  char buf[1024];
  GetPrivateProfileStringA(section.c_str(), key, "", buf, sizeof buf, file.c_str());
  return buf;
}

uint32_t ReadMask(const std::string& file, const std::string& section, const char* key, uint32_t fallback) {
  std::string s = Read(file, section, key);
  if (s.empty()) return fallback;
  char* end = nullptr;
  // Base 0 goes by the prefix: 0x14 is 20, 12 is 12, and 010 is octal 8. Text after the number, as
  // in "12x", makes the whole value count as unreadable and gives the fallback.
  unsigned long v = strtoul(s.c_str(), &end, 0);
  return end && *end == 0 ? static_cast<uint32_t>(v) : fallback;
}


// A file name from a volume label: characters that would make it another
// path are replaced.
std::string SafeName(const std::string& label) {
  std::string s;
  for (char c : label) s += (c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
                             c == '>' || c == '|' || static_cast<unsigned char>(c) < 32)
                                ? '_'
                                : c;
  while (!s.empty() && (s.back() == ' ' || s.back() == '.')) s.pop_back();
  while (!s.empty() && s.front() == '.') s.erase(s.begin());
  return s.empty() ? std::string("KIVDISC") : s;
}

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

// The size in bytes, or -1 when the file can't be looked up, which keeps a missing file apart from
// an empty one.
long long SizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA a;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a)) return -1;
  return (static_cast<long long>(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
}

}  // namespace

std::vector<Writer> LoadWriters() {
  std::string file;
  char env[MAX_PATH];
  // The result is 0 when the variable is unset and the needed size when the buffer is too small;
  // either way the file beside the library is used.
  DWORD n = GetEnvironmentVariableA("KIV_AUTHWRIGHT_WRITERS", env, sizeof env);
  file = n > 0 && n < sizeof env ? std::string(env) : LibraryFolder() + "Authwright.ini";
  std::vector<Writer> out;
  if (!PathExists(file)) {
    out.push_back(DefaultWriter());
    return out;
  }
  int count = static_cast<int>(GetPrivateProfileIntA("Writers", "Count", 0, file.c_str()));
  // Sections count from 1, and those above 32 are not read. A file that exists but names no writer
  // gives an empty list, not the default writer.
  for (int i = 1; i <= count && i <= 32; ++i) {
    const std::string section = "Writer" + std::to_string(i);
    Writer w;
    w.name = Read(file, section, "Name");
    if (w.name.empty()) continue;
    std::string media = Read(file, section, "Media");
    for (char& c : media) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    w.flags = AW_WRITER_IMAGE_FILE;
    if (media.find("CD") != std::string::npos) w.flags |= AW_WRITER_CD;
    if (media.find("DVD") != std::string::npos) w.flags |= AW_WRITER_DVD;
    w.folder = Read(file, section, "Folder");
    // Closing backslashes are dropped because BurnImage adds its own; a root such as "D:\" is
    // three characters long and stays whole.
    if (w.folder.empty()) w.folder = DefaultFolder();
    while (w.folder.size() > 3 && w.folder.back() == '\\') w.folder.pop_back();
    w.write_speeds = ReadMask(file, section, "WriteSpeeds", 0);
    w.rewrite_speeds = ReadMask(file, section, "ReWriteSpeeds", 0);
    out.push_back(w);
  }
  return out;
}

// Later bits overwrite earlier ones: 0x14 gives 0x4 first and then 0x10. The loop ends when the
// shift pushes the bit out and b becomes 0.
uint32_t HighestBit(uint32_t v) {
  uint32_t bit = 0;
  for (uint32_t b = 1; b != 0; b <<= 1)
    if (v & b) bit = b;
  return bit;
}

uint32_t MatchSpeed(uint32_t requested, uint32_t set, uint32_t media_bits) {
  // A request with several matching bits is returned with all of them, not cut down to one.
  if (requested & set & media_bits) return requested & set & media_bits;
  return HighestBit(set & media_bits);
}

namespace {

// Copies src to dst, then reads dst back against src. Progress covers
// [from, to) of the job by bytes.
bool CopyAndVerify(const std::string& src, const std::string& dst, long long* done, long long total,
                   const std::function<void(int)>& progress, const std::function<bool()>& cancelled,
                   std::string* why) {
  std::vector<char> a(kChunk), b(kChunk);
  auto report = [&](long long bytes) {
    *done += bytes;
    progress(total > 0 ? static_cast<int>(*done * 100 / total) : 100);
  };
  {
    // The files of the first pass live in this inner block, so both are closed before the copy is
    // opened again for reading.
    File in(fopen(src.c_str(), "rb"));
    File out(fopen(dst.c_str(), "wb"));
    if (!in || !out) {
      *why = "Unable to open " + (in ? dst : src);
      return false;
    }
    size_t n;
    while ((n = fread(a.data(), 1, a.size(), in.get())) > 0) {
      if (fwrite(a.data(), 1, n, out.get()) != n) {
        *why = "Unable to write " + dst;
        return false;
      }
      report(static_cast<long long>(n));
      // *why stays empty here, which is how the caller tells a cancel from an error.
      if (cancelled()) return false;
    }
    // The last buffered bytes may fail only on closing, so that result is checked. release() takes
    // the handle away from the File, which would otherwise close it a second time.
    if (ferror(in.get()) || fclose(out.release()) != 0) {
      *why = "Unable to write " + dst;
      return false;
    }
  }
  File in(fopen(src.c_str(), "rb"));
  File back(fopen(dst.c_str(), "rb"));
  if (!in || !back) {
    *why = "Unable to read back " + dst;
    return false;
  }
  for (;;) {
    size_t n = fread(a.data(), 1, a.size(), in.get());
    size_t m = fread(b.data(), 1, b.size(), back.get());
    // Both sides are read in equal chunks, so a copy of another length shows up as n != m.
    if (n != m || memcmp(a.data(), b.data(), n) != 0) {
      *why = "Verification failed: " + dst + " differs from the disc image";
      return false;
    }
    // Tested after the comparison, so that extra bytes at the end of the copy are still noticed.
    if (n == 0) break;
    report(static_cast<long long>(n));
    if (cancelled()) return false;
  }
  return true;
}

}  // namespace

bool BurnImage(const Writer& w, const BurnJob& job, const std::function<void(int)>& progress,
               const std::function<bool()>& cancelled, std::string* written, std::string* why) {
  why->clear();
  long long total = 0;
  for (const ImagePart& p : job.parts) {
    long long size = SizeOf(p.source);
    if (size < 0) {
      *why = "Unable to open " + p.source;
      return false;
    }
    total += 2 * size;  // written, then read back
  }
  std::string folder = job.test_write ? job.temp_folder : w.folder + "\\";
  if (!job.test_write) {
    // Creates missing parent folders too. A folder that is already there is reported as an error
    // code, which is accepted below.
    int r = SHCreateDirectoryExA(nullptr, w.folder.c_str(), nullptr);
    if (r != ERROR_SUCCESS && r != ERROR_ALREADY_EXISTS && r != ERROR_FILE_EXISTS) {
      *why = "Unable to create the writer's folder " + w.folder;
      return false;
    }
  }
  // The first stem whose names are all free.
  const std::string base = job.test_write ? "~kivtestwrite" : SafeName(job.volume_name);
  std::string stem;
  for (int n = 1; n < 10000 && stem.empty(); ++n) {
    std::string candidate = n == 1 ? base : base + " (" + std::to_string(n) + ")";
    bool free = true;
    // The parts share one stem: if HOLIDAY.bin is free but HOLIDAY.cue is taken, both move on to
    // "HOLIDAY (2)".
    for (const ImagePart& p : job.parts) free = free && !PathExists(folder + candidate + p.extension);
    if (free) stem = candidate;
  }
  if (stem.empty()) {
    *why = "No free name for " + base + " in " + folder;
    return false;
  }
  std::vector<std::string> made;
  long long done = 0;
  bool ok = true;
  for (const ImagePart& p : job.parts) {
    const std::string dst = folder + stem + p.extension;
    // Noted before the copy starts, so that a half-written file is deleted as well.
    made.push_back(dst);
    std::string source = p.source;
    std::string fixed;
    if (p.extension == ".cue" && job.fix_cue) {
      // The sheet names the data file as written: a fixed copy goes out.
      const std::string text = ReadText(p.source);
      const std::string sheet = job.fix_cue(text, stem + ".bin");
      fixed = p.source + ".fixed";
      ok = WriteText(fixed, sheet);
      source = fixed;
      // The new sheet may differ in length from the one measured above. Five bytes more add 10 to
      // the total, once for writing and once for reading back, and progress still ends at 100.
      total += 2 * static_cast<long long>(sheet.size()) - 2 * static_cast<long long>(text.size());
      if (!ok) *why = "Unable to write " + fixed;
    }
    ok = ok && CopyAndVerify(source, dst, &done, total, progress, cancelled, why);
    // The temporary sheet goes whether or not its copy succeeded.
    if (!fixed.empty()) DeleteFileA(fixed.c_str());
    if (!ok) break;
  }
  if (!ok || job.test_write) {
    for (const std::string& m : made) DeleteFileA(m.c_str());
  }
  if (ok && written) *written = folder + stem;
  return ok;
}

}  // namespace kiv::authwright
