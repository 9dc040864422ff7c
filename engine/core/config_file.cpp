#include "config_file.h"

#include <ctype.h>
#include <string.h>

#include <exception>

#include "file_system.h"
#include "path_utils.h"

namespace kiv {

ConfigFile::ConfigFile(const std::string& path) {
  std::string clean = StripQuotes(path);
  PreparePathForWrite(clean, true);
  parser_ = std::make_unique<IniParser>(clean);
}

ConfigFile::~ConfigFile() { Save(); }

HRESULT ConfigFile::Load() { return parser_->Load() ? S_OK : E_FAIL; }

HRESULT ConfigFile::Save() {
  if (!dirty_ || parser_->path().empty()) return S_OK;
  HRESULT hr = parser_->Save();
  if (SUCCEEDED(hr)) dirty_ = 0;
  return hr;
}

bool ConfigFile::Lookup(const std::string& section, const std::string& key, std::string* value) {
  parser_->ClearError();
  *value = parser_->GetValue(section, key);
  return parser_->error().empty();
}

std::string ConfigFile::GetString(const std::string& section, const std::string& key,
                                  const std::string& def) {
  std::string value;
  return Lookup(section, key, &value) ? value : def;
}

int ConfigFile::GetInt(const std::string& section, const std::string& key, int def) {
  std::string value;
  return Lookup(section, key, &value) ? ParseLeadingInt(value) : def;
}

size_t ConfigFile::GetBinary(const std::string& section, const std::string& key, void* buffer,
                             size_t size) {
  std::string text;
  if (!Lookup(section, key, &text)) return 0;
  if (text.size() % 2 != 0) return 0;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  if (size) memset(out, 0, size);
  auto digit = [](char c, int* v) {
    unsigned char u = static_cast<unsigned char>(toupper(static_cast<unsigned char>(c)));
    if (u < 0x30 || u > 0x46) return false;
    *v = u <= '9' ? u - '0' : (u >= 'A' ? u - 'A' + 10 : 0);
    return true;
  };
  size_t n = 0;
  size_t pos = 0;
  while (n < size && pos < text.size()) {
    int hi, lo;
    if (!digit(text[pos], &hi)) break;
    out[n] = static_cast<uint8_t>(hi << 4);
    if (pos + 1 >= text.size() || !digit(text[pos + 1], &lo)) break;
    out[n] = static_cast<uint8_t>((hi << 4) | lo);
    ++n;
    pos += 2;
  }
  return n;
}

bool ConfigFile::PutString(const std::string& section, const std::string& key,
                           const std::string& value, bool create) {
  dirty_ = 1;
  return parser_->SetValue(section, key, value, create);
}

bool ConfigFile::PutInt(const std::string& section, const std::string& key, int value,
                        bool create) {
  dirty_ = 1;
  return parser_->SetIntValue(section, key, value, create);
}

bool ConfigFile::PutBinary(const std::string& section, const std::string& key,
                           const void* buffer, size_t size, bool create) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  try {
    text.resize(size * 2);
  } catch (const std::exception&) {
    return false;
  }
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  for (size_t i = 0; i < size; ++i) {
    text[2 * i] = kHex[in[i] >> 4];
    text[2 * i + 1] = kHex[in[i] & 0xF];
  }
  return PutString(section, key, text, create);
}

ConfigFile* OpenConfigFile(const std::string& path) {
  try {
    return new ConfigFile(path);
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace kiv
