// The listener that an event-carrying COM wrapper sets on its engine objects:
// it turns each report into an event on the wrapper's connection points.
//   OnState           -> _ICommonEvents::OnStateChange
//   OnDsEvent         -> _IDsEvents::OnDsMeidaEvent (S_OK and dropped without
//                        a _IDsEvents point)
//   OnMessage kind 0  -> OnInfo, kind 1 -> OnWarning, other -> OnError(kind)
//                        (the text as a BSTR that lives for the call)
//   OnProgress        -> pos <= begin OnProgressBegin, begin < pos < end
//                        OnProgress, pos >= end OnProgressEnd
// Each report's result is the event's: that of the last sink called, S_OK
// with none. Runs on the reporting thread. The points are not owned and must
// outlive the listener's use.
#pragma once
#include "engine_listener.h"
#include "kivcore.h"
#include "platform/com/connection_point.h"

namespace kiv::engine {

class EventListener : public kiv::EngineListener {
 public:
  // common: the _ICommonEvents point; ds: the _IDsEvents point or null.
  EventListener(com::ConnectionPoint* common, com::ConnectionPoint* ds) : common_(common), ds_(ds) {}
  virtual ~EventListener() = default;

  HRESULT OnState(LONG state, kiv::EngineObject* sender) override;
  HRESULT OnDsEvent(LONG code, LONG param1, LONG param2, kiv::EngineObject* sender) override;
  HRESULT OnMessage(LONG kind, const char* text, kiv::EngineObject* sender) override;
  HRESULT OnProgress(LONG begin, LONG end, LONG pos, kiv::EngineObject* sender) override;

 private:
  com::ConnectionPoint* common_;
  com::ConnectionPoint* ds_;
};

}  // namespace kiv::engine
