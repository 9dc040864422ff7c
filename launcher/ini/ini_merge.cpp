#include "launcher/ini/ini_merge.h"

namespace {

struct Line {
  size_t begin, end;  // the line's text, without its line end
  size_t next;        // start of the next line
};

std::vector<Line> SplitLines(const std::string& text) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    const size_t next = eol == std::string::npos ? text.size() : eol + 1;
    if (eol == std::string::npos) eol = text.size();
    size_t end = eol;
    if (end > pos && text[end - 1] == '\r') --end;
    lines.push_back({pos, end, next});
    pos = next;
  }
  return lines;
}

// The section a line starts, or false when it is no section line.
bool SectionName(const std::string& line, std::string* name) {
  if (line.empty() || line.front() != '[' || line.back() != ']') return false;
  const size_t b = line.find_first_not_of('[');
  const size_t e = line.find_last_not_of(']');
  *name = (b == std::string::npos || e == std::string::npos || e < b) ? std::string()
                                                                      : line.substr(b, e - b + 1);
  return true;
}

}  // namespace

std::string IniMergeSection(const std::string& text, const std::string& section,
                            const std::vector<std::pair<std::string, std::string>>& entries) {
  const bool crlf = text.find("\r\n") != std::string::npos || text.find('\n') == std::string::npos;
  const std::string nl = crlf ? "\r\n" : "\n";
  const std::vector<Line> lines = SplitLines(text);

  // Find the section and the names it holds.
  int first = -1, last = -1;  // the section's line and its last non-empty line
  std::vector<std::string> present;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string line = text.substr(lines[i].begin, lines[i].end - lines[i].begin);
    std::string name;
    if (SectionName(line, &name)) {
      if (first >= 0) break;
      if (name == section) first = last = static_cast<int>(i);
      continue;
    }
    if (first < 0 || line.empty()) continue;
    last = static_cast<int>(i);
    const size_t eq = line.find('=');
    present.push_back(eq == std::string::npos ? std::string() : line.substr(0, eq));
  }

  std::string added;
  for (const auto& e : entries) {
    bool have = false;
    for (const std::string& p : present) have = have || p == e.first;
    if (have) continue;
    present.push_back(e.first);
    added += e.first + "=" + e.second + nl;
  }
  if (added.empty()) return text;

  if (first < 0) {
    std::string out = text;
    if (!out.empty() && out.back() != '\n') out += nl;
    if (!out.empty()) out += nl;
    return out + "[" + section + "]" + nl + added;
  }
  const Line& after = lines[last];
  std::string out = text.substr(0, after.end);
  if (after.next == after.end) {
    // The section's last line is the text's last line and has no line end.
    return out + nl + added;
  }
  return out + text.substr(after.end, after.next - after.end) + added + text.substr(after.next);
}
