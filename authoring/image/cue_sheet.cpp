/*
 * Writes the text sheet that describes a raw image's tracks, placed beside the image under the
 * same base name. The output name is split at its last separator: the whole path decides where the
 * sheet goes, while only the file name is checked and quoted inside it. Track starts arrive as
 * addresses with a 150-sector offset and are turned into positions within the image file. The
 * lines are collected first and then written one by one, stopping at the first failure.
 */
#include "cue_sheet.h"

#include <stdio.h>
#include <string.h>

#include "disc_streams.h"

namespace {
// Start of the file name: after the last backslash or slash.
size_t name_start(const std::string& path) {
  size_t sep = path.find_last_of("\\/");
  return sep == std::string::npos ? 0 : sep + 1;
}
}  // namespace

std::string cue_sheet_path(const std::string& output_name) {
  // Only a dot inside the file name starts an extension, not one in a folder.
  size_t dot = output_name.rfind('.');
  // For "C:\v1.2\disc" the last dot is at 5 but the name starts at 8, so nothing is cut and ".cue"
  // is appended.
  bool extension = dot != std::string::npos && dot >= name_start(output_name);
  return (extension ? output_name.substr(0, dot) : output_name) + ".cue";
}

bool cue_file_name_ok(const std::string& output_name) {
  return output_name.find_first_of("\"\r\n", name_start(output_name)) == std::string::npos;
}

namespace {
// Decimal minutes, seconds and frames at 75 sectors per second: 4650 becomes "01:02:00".
std::string msf_text(uint32_t sector) {
  char t[16];
  snprintf(t, sizeof t, "%02u:%02u:%02u", sector / 4500, (sector / 75) % 60, sector % 75);
  return t;
}
}  // namespace

int write_cue_sheet(const DiscServices& services, const std::string& output_name,
                    const std::vector<uint32_t>& track_starts) {
  std::string path = cue_sheet_path(output_name);
  // Checked before the stream is created, so a refused name does not create or truncate a sheet.
  if (!cue_file_name_ok(output_name)) {
    services.err("Invalid image file name for a CUE sheet %s", output_name.c_str());
    return 1;
  }
  bufstream_t* bs = services.create(path.c_str(), 65536);
  if (!bs) {
    services.err("Unable to open CUE file %s", path.c_str());
    return 1;
  }
  std::string file = output_name.substr(name_start(output_name));
  std::vector<std::string> lines;
  lines.push_back("FILE \"" + file + "\" BINARY");
  lines.push_back("  TRACK 01 MODE2/2352");
  lines.push_back("    FLAGS DCP");
  lines.push_back("    INDEX 01 00:00:00");
  int track = 2;
  for (uint32_t start : track_starts) {
    char head[32];
    snprintf(head, sizeof head, "  TRACK %02d MODE2/2352", track++);
    // A start of 600 gives INDEX 01 at sector 450 (00:06:00) and INDEX 00 at 300 (00:04:00). The
    // tests keep the unsigned subtractions from wrapping for small starts.
    uint32_t first = start >= 150 ? start - 150 : 0;
    uint32_t pregap = first >= 150 ? first - 150 : 0;
    lines.push_back(head);
    lines.push_back("    FLAGS DCP");
    lines.push_back("    INDEX 00 " + msf_text(pregap));
    lines.push_back("    INDEX 01 " + msf_text(first));
  }
  int result = 0;
  for (std::string& line : lines) {
    line += "\r\n";
    if (!put_bytes(bs, line.data(), static_cast<uint32_t>(line.size()))) {
      services.err("Unable to write to CUE file %s", path.c_str());
      result = 1;
      break;
    }
  }
  close_bufstream(&bs, 0);
  return result;
}
