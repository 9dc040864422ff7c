// Root of the engine's internal classes (engine objects, ini files, device
// enumerators, media-type holders): a flags word that subclasses set in their
// constructors and nothing else changes.
#ifndef KIV_ENGINE_CORE_FLAGGED_OBJECT_H
#define KIV_ENGINE_CORE_FLAGGED_OBJECT_H

#include <stdint.h>

namespace kiv {

class FlaggedObject {
 public:
  FlaggedObject() = default;
  FlaggedObject(const FlaggedObject&) = delete;
  FlaggedObject& operator=(const FlaggedObject&) = delete;
  virtual ~FlaggedObject() = default;

  virtual uint32_t GetFlags() const { return flags_; }

 protected:
  uint32_t flags_ = 0;
};

}  // namespace kiv

#endif
