#include "launcher/ini/launcher_ini_data.h"

#include <stdio.h>
#include <stdlib.h>

#include "launcher/fs/text_file.h"

namespace {
constexpr size_t kMaxLine = 2047;
}

bool CLauncherIniData::ReadFile() {
  std::string text;
  switch (TextFileRead(path_, &text)) {
    case TextFileResult::kMissing: return false;
    case TextFileResult::kUnreadable: error_ = "Unable to open ini file."; return false;
    case TextFileResult::kOk: break;
  }
  Parse(text);
  return true;
}

void CLauncherIniData::Parse(const std::string& text) {
  std::string section;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) eol = text.size();
    std::string line = text.substr(pos, eol - pos);
    pos = eol + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Longer lines are cut; the rest of such a line is not read as a new line.
    if (line.size() > kMaxLine) line.resize(kMaxLine);
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']') {
      size_t b = line.find_first_not_of('[');
      size_t e = line.find_last_not_of(']');
      section = (b == std::string::npos || e == std::string::npos || e < b)
                    ? std::string()
                    : line.substr(b, e - b + 1);
      AddSection(section);
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      SetValue(section, std::string(), line.substr(1), true);
    } else {
      SetValue(section, line.substr(0, eq), line.substr(eq + 1), true);
    }
  }
}

std::string CLauncherIniData::Serialize() const {
  std::string out;
  for (size_t i = 0; i < sections_.size(); ++i) {
    const Section& s = sections_[i];
    if (s.names.empty()) continue;
    out += "[" + section_names_[i] + "]\r\n";
    for (size_t k = 0; k < s.names.size(); ++k) out += s.names[k] + "=" + s.values[k] + "\r\n";
    out += "\r\n";
  }
  return out;
}

void CLauncherIniData::WriteFile() const { TextFileReplace(path_, Serialize()); }

std::string CLauncherIniData::GetValue(const std::string& section, const std::string& name) {
  const int s = FindSection(section);
  if (s < 0) {
    error_ = "Unable to locate specified key.";
    return std::string();
  }
  const int k = FindKey(s, name);
  if (k < 0) {
    error_ = "Unable to locate specified value.";
    return std::string();
  }
  return sections_[s].values[k];
}

int CLauncherIniData::GetValueI(const std::string& section, const std::string& name) {
  return atoi(GetValue(section, name).c_str());
}

bool CLauncherIniData::SetValue(const std::string& section, const std::string& name,
                                const std::string& value, bool create) {
  int s = FindSection(section);
  if (s < 0) {
    if (!create) return false;
    s = AddSection(section);
  }
  int k = FindKey(s, name);
  if (k < 0) {
    if (!create) return false;
    sections_[s].names.push_back(name);
    sections_[s].values.emplace_back();
    k = static_cast<int>(sections_[s].names.size()) - 1;
  }
  sections_[s].values[k] = value;
  return true;
}

bool CLauncherIniData::SetValueI(const std::string& section, const std::string& name, int value,
                                 bool create) {
  char buf[16];
  snprintf(buf, sizeof buf, "%d", value);
  return SetValue(section, name, buf, create);
}

int CLauncherIniData::AddSection(const std::string& name) {
  const int s = FindSection(name);
  if (s >= 0) return s;
  section_names_.push_back(name);
  sections_.emplace_back();
  return static_cast<int>(sections_.size()) - 1;
}

int CLauncherIniData::FindSection(const std::string& name) const {
  for (size_t i = 0; i < section_names_.size(); ++i)
    if (section_names_[i] == name) return static_cast<int>(i);
  return -1;
}

int CLauncherIniData::FindKey(int section, const std::string& name) const {
  if (section < 0 || section >= static_cast<int>(sections_.size())) return -1;
  const Section& s = sections_[section];
  for (size_t i = 0; i < s.names.size(); ++i)
    if (s.names[i] == name) return static_cast<int>(i);
  return -1;
}
