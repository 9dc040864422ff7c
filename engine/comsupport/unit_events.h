// The event side that the unit objects with media reports share (player,
// cutter, archive, file processor): the _ICommonEvents and _IDsEvents points
// of the object's connection-point container and the listener through which
// its engine object reports to them. Derive from it beside com::ObjectBase
// and pass the controlling unknown.
#pragma once
#include "engine/comsupport/event_listener.h"
#include "kivcore.h"
#include "platform/com/connection_point.h"

namespace kiv::engine {

class UnitEvents : public com::ConnectionPointContainer {
 protected:
  explicit UnitEvents(IUnknown* controlling)
      : common_(controlling, this, IID__ICommonEvents),
        ds_(controlling, this, IID__IDsEvents),
        listener_(&common_, &ds_) {
    AddPoint(&common_);
    AddPoint(&ds_);
  }

  EventListener* listener() { return &listener_; }

  // Deletes an engine object that reports to listener(), unhooked first so
  // that nothing reports while it goes; the pointer is null afterwards.
  template <class T>
  static void DeleteReporter(T*& object) {
    if (!object) return;
    object->SetListener(nullptr);
    delete object;
    object = nullptr;
  }

 private:
  com::ConnectionPoint common_;
  com::ConnectionPoint ds_;
  EventListener listener_;
};

}  // namespace kiv::engine
