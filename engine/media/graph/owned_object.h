// OwnedObject: an engine object with one extra word for whoever owns it. The
// graphs and the recorder engine derive from it. The word is 0 after
// construction; the engine itself never sets it, so a graph attaches its
// video window hidden unless a caller has set a non-zero owner word.
#ifndef KIV_ENGINE_MEDIA_GRAPH_OWNED_OBJECT_H
#define KIV_ENGINE_MEDIA_GRAPH_OWNED_OBJECT_H

#include "engine_object.h"

namespace kiv {

class OwnedObject : public EngineObject {
 public:
  OwnedObject() = default;

  // Every owned object keeps its own settings.
  HRESULT LoadSettings(ConfigFile* config) override = 0;
  HRESULT SaveSettings(ConfigFile* config) override = 0;

  // The owner word.
  virtual LONG GetOwner() { return owner_; }
  // Stores the owner word and returns it.
  virtual LONG SetOwner(LONG value) {
    owner_ = value;
    return owner_;
  }

 private:
  LONG owner_ = 0;
};

}  // namespace kiv

#endif
