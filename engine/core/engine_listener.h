// The one receiver of an engine object's reports. The COM wrappers implement
// it and turn each report into an event of their connection points. Every
// operation runs on the reporting thread and returns the event's result.
#ifndef KIV_ENGINE_CORE_ENGINE_LISTENER_H
#define KIV_ENGINE_CORE_ENGINE_LISTENER_H

#include "kivtypes.h"

namespace kiv {

class EngineObject;

// Message kinds of OnMessage: any other value is an error whose kind is its
// HRESULT.
constexpr LONG kMessageInfo = 0;
constexpr LONG kMessageWarning = 1;

class EngineListener {
 public:
  // The sender's media state changed (a DsStateType bit set).
  virtual HRESULT OnState(LONG state, EngineObject* sender) = 0;
  // A DirectShow media event of a graph.
  virtual HRESULT OnDsEvent(LONG code, LONG param1, LONG param2, EngineObject* sender) = 0;
  // A message: kMessageInfo, kMessageWarning, or an error HRESULT.
  virtual HRESULT OnMessage(LONG kind, const char* text, EngineObject* sender) = 0;
  // Progress: pos <= begin opens it, begin < pos < end advances it, pos >= end
  // closes it.
  virtual HRESULT OnProgress(LONG begin, LONG end, LONG pos, EngineObject* sender) = 0;

 protected:
  ~EngineListener() = default;
};

// Which _ICommonEvents event a report becomes.
enum class MessageEvent { kInfo, kWarning, kError };
MessageEvent MessageEventForKind(LONG kind);

enum class ProgressEvent { kBegin, kProgress, kEnd };
ProgressEvent ProgressEventFor(LONG begin, LONG end, LONG pos);

}  // namespace kiv

#endif
