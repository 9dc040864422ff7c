/*
 * Creates the preset objects once in the constructor, then passes index lookups and settings calls
 * on to them.
 */
#include "preset_list.h"

namespace kiv {

PresetList::PresetList() {
  static const struct {
    uint32_t type;
    int custom;
  } kPresets[] = {{1, 0}, {3, 0}, {4, 0}, {2, 1}, {kPresetTypeAvi, 1}};
  for (const auto& p : kPresets) {
    Preset* preset = CreatePreset(p.type, p.custom);
    if (!preset) continue;
    // Taken before the insertion, so the index equals the slot the preset lands in: if type 3
    // cannot be made, type 4 gets index 1.
    preset->set_index(int32_t(items_.size()));
    items_.emplace_back(preset);
  }
}

Preset* PresetList::GetItem(long index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return items_[size_t(index)].get();
}

HRESULT PresetList::LoadSettings(ConfigFile* config) {
  for (auto& p : items_) p->LoadSettings(config);
  return S_OK;
}

HRESULT PresetList::SaveSettings(ConfigFile* config) {
  for (auto& p : items_) p->SaveSettings(config);
  return S_OK;
}

}  // namespace kiv
