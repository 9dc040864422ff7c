// The recorder's fixed list of encoder presets: VCD, SVCD, DVD, the custom
// MPEG preset and the AVI preset, in that order (a preset that cannot be made
// is left out and the later ones move up).
#ifndef KIV_ENGINE_LIBRARY_PRESETS_PRESET_LIST_H
#define KIV_ENGINE_LIBRARY_PRESETS_PRESET_LIST_H

#include <memory>
#include <vector>

#include "preset.h"

namespace kiv {

class PresetList : public EngineObject {
 public:
  PresetList();

  // Null for an index outside 0 .. count - 1; the list keeps ownership.
  Preset* GetItem(long index) const;
  long GetCount() const { return long(items_.size()); }
  // Every preset's load / save with the same file, in list order; S_OK.
  HRESULT LoadSettings(ConfigFile* config) override;
  HRESULT SaveSettings(ConfigFile* config) override;

 private:
  std::vector<std::unique_ptr<Preset>> items_;
};

}  // namespace kiv

#endif
