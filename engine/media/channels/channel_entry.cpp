/*
 * Copies one channel, makes up its display name and moves its fields to and from a ConfigFile. The
 * index selects the section, so it has to be set before loading or saving; with a negative one
 * both do nothing and still return S_OK. Both directions use the same keys, so a new field needs a
 * line in each, and one in Assign.
 */
#include "channel_entry.h"

#include <stdio.h>

#include "path_utils.h"

namespace kiv {

ChannelEntry::ChannelEntry() = default;

void ChannelEntry::Assign(ChannelEntry& other) {
  index = other.index;
  value = other.value;
  type = other.type;
  brightness = other.brightness;
  contrast = other.contrast;
  hue = other.hue;
  saturation = other.saturation;
  standard = other.standard;
  id = other.id;
  category = other.category;
  // The base class's GetName gives the bare caption. The override would turn the made-up name of
  // an uncaptioned channel into a fixed caption on the copy.
  SetName(other.EngineObject::GetName());
}

std::string ChannelEntry::GetName() {
  std::string caption = EngineObject::GetName();
  if (!caption.empty()) return caption;
  static const char kLetters[] = "CAFM";
  // Type indexes the letters and anything outside 0 to 3 gives '?': value 5 with type 1 reads
  // "Channel 5 (A)".
  char letter = type >= 0 && type < 4 ? kLetters[type] : '?';
  char text[48];
  snprintf(text, sizeof text, "Channel %d (%c)", static_cast<int>(value), letter);
  return text;
}

std::string ChannelEntry::SectionName(int32_t index) {
  char text[24];
  // Three digits are the minimum, not a limit: 7 gives "channel007" and 1000 gives "channel1000".
  snprintf(text, sizeof text, "channel%03d", static_cast<int>(index));
  return text;
}

HRESULT ChannelEntry::LoadSettings(ConfigFile* config) {
  if (index < 0 || !config) return S_OK;
  const std::string s = SectionName(index);
  value = config->GetInt(s, "Value", 1);
  // A section without "Type" becomes kChannelNone, which ChannelList::LoadEntries then drops.
  type = config->GetInt(s, "Type", kChannelNone);
  brightness = config->GetInt(s, "Brightness", 0);
  contrast = config->GetInt(s, "Contrast", 0);
  hue = config->GetInt(s, "Hue", 0);
  saturation = config->GetInt(s, "Saturation", 0);
  standard = config->GetInt(s, "avStandart", 0);
  id = static_cast<uint32_t>(config->GetInt(s, "Id", 0));
  // An id of 0 counts as none. The new id reaches the file only with the next save.
  if (id == 0) id = MakeUniqueId();
  SetName(config->GetString(s, "Caption", ""));
  category = config->GetString(s, "Category", "");
  return S_OK;
}

HRESULT ChannelEntry::SaveSettings(ConfigFile* config) {
  if (index < 0 || !config) return S_OK;
  const std::string s = SectionName(index);
  config->PutInt(s, "Value", value, true);
  config->PutInt(s, "Type", type, true);
  config->PutInt(s, "Brightness", brightness, true);
  config->PutInt(s, "Contrast", contrast, true);
  config->PutInt(s, "Hue", hue, true);
  config->PutInt(s, "Saturation", saturation, true);
  config->PutInt(s, "avStandart", standard, true);
  config->PutInt(s, "Id", static_cast<int>(id), true);
  config->PutString(s, "Caption", GetName(), true);
  config->PutString(s, "Category", category, true);
  return S_OK;
}

}  // namespace kiv
