#include "ini_parser.h"

#include <stdlib.h>

#include "file_system.h"

namespace kiv {

namespace {

bool HoldsLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// key=value written as a line that reads back as a section header.
bool ReadsAsHeader(const std::string& key, const std::string& value) {
  return !key.empty() && key.front() == '[' && !value.empty() && value.back() == ']';
}

}  // namespace

int ParseLeadingInt(const std::string& text) {
  // strtol is atoi without its undefined overflow; long is 32 bits on both
  // targets.
  return static_cast<int>(strtol(text.c_str(), nullptr, 10));
}

IniParser::IniParser(const std::string& path) : path_(path) {}

IniParser::~IniParser() = default;

bool IniParser::Load() {
  std::string data;
  switch (ReadWholeFile(path_, &data)) {
    case ReadResult::kMissing:
      return false;
    case ReadResult::kUnopenable:
      error_ = "Unable to open ini file.";
      return false;
    case ReadResult::kOk:
      break;
  }
  Parse(data);
  return true;
}

void IniParser::Parse(const std::string& data) {
  int current = -1;
  size_t start = 0;
  while (start < data.size()) {
    size_t lf = data.find('\n', start);
    size_t end = lf == std::string::npos ? data.size() : lf;
    size_t next = lf == std::string::npos ? data.size() : lf + 1;
    if (lf != std::string::npos && end > start && data[end - 1] == '\r') --end;
    ParseLine(data.substr(start, end - start), &current);
    start = next;
  }
}

void IniParser::ParseLine(const std::string& line, int* current) {
  if (line.empty()) return;
  if (line.front() == '[' && line.back() == ']') {
    size_t b = line.find_first_not_of('[');
    size_t e = line.find_last_not_of(']');
    std::string name = b == std::string::npos || e == std::string::npos || e < b
                           ? std::string()
                           : line.substr(b, e - b + 1);
    int found = FindSection(name);
    *current = found >= 0 ? found : AddSection(name);
    return;
  }
  if (*current < 0) {
    int found = FindSection("");
    *current = found >= 0 ? found : AddSection("");
  }
  Section& sec = sections_[*current];
  size_t eq = line.find('=');
  if (eq == std::string::npos) {
    sec.entries.push_back(Entry{std::string(), line, false});
    return;
  }
  std::string key = line.substr(0, eq);
  std::string value = line.substr(eq + 1);
  int k = FindKey(*current, key);
  if (k >= 0)
    sec.entries[k].value = value;
  else
    sec.entries.push_back(Entry{key, value, true});
}

std::string IniParser::Serialize() const {
  std::string out;
  for (const Section& sec : sections_) {
    if (sec.entries.empty()) continue;
    out += "[" + sec.name + "]\r\n";
    for (const Entry& e : sec.entries) {
      if (e.is_key)
        out += e.key + "=" + e.value + "\r\n";
      else
        out += e.value + "\r\n";
    }
    out += "\r\n";
  }
  return out;
}

HRESULT IniParser::Save() const { return WriteFileReplacing(path_, Serialize()); }

int IniParser::FindSection(const std::string& name) const {
  for (size_t i = 0; i < sections_.size(); ++i)
    if (sections_[i].name == name) return static_cast<int>(i);
  return -1;
}

int IniParser::FindKey(int section, const std::string& key) const {
  if (section < 0 || section >= static_cast<int>(sections_.size())) return -1;
  const std::vector<Entry>& entries = sections_[section].entries;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].is_key && entries[i].key == key) return static_cast<int>(i);
  return -1;
}

std::string IniParser::GetValue(const std::string& section, const std::string& key) {
  int s = FindSection(section);
  if (s < 0) {
    error_ = "Unable to locate specified key.";
    return std::string();
  }
  int k = FindKey(s, key);
  if (k < 0) {
    error_ = "Unable to locate specified value.";
    return std::string();
  }
  return sections_[s].entries[k].value;
}

int IniParser::GetIntValue(const std::string& section, const std::string& key) {
  return ParseLeadingInt(GetValue(section, key));
}

bool IniParser::SetValue(const std::string& section, const std::string& key,
                         const std::string& value, bool create) {
  if (HoldsLineBreak(section) || HoldsLineBreak(key) || HoldsLineBreak(value)) return false;
  if (ReadsAsHeader(key, value)) return false;
  int s = FindSection(section);
  if (s < 0) {
    if (!create) return false;
    s = AddSection(section);
  }
  int k = FindKey(s, key);
  if (k < 0) {
    if (!create) return false;
    sections_[s].entries.push_back(Entry{key, value, true});
    return true;
  }
  sections_[s].entries[k].value = value;
  return true;
}

bool IniParser::SetIntValue(const std::string& section, const std::string& key, int value,
                            bool create) {
  return SetValue(section, key, std::to_string(value), create);
}

int IniParser::AddSection(const std::string& name) {
  sections_.push_back(Section{name, {}});
  return static_cast<int>(sections_.size()) - 1;
}

}  // namespace kiv
