#include "engine/comsupport/event_listener.h"

#include "platform/com/strings.h"

namespace kiv::engine {

HRESULT EventListener::OnState(LONG state, kiv::EngineObject*) {
  if (!common_) return S_OK;
  return common_->Fire<_ICommonEvents>([state](_ICommonEvents* s) { return s->OnStateChange(state); });
}

HRESULT EventListener::OnDsEvent(LONG code, LONG param1, LONG param2, kiv::EngineObject*) {
  if (!ds_) return S_OK;
  return ds_->Fire<_IDsEvents>(
      [=](_IDsEvents* s) { return s->OnDsMeidaEvent(code, param1, param2); });
}

HRESULT EventListener::OnMessage(LONG kind, const char* text, kiv::EngineObject*) {
  if (!common_) return S_OK;
  BSTR message = com::BstrFromAnsi(text ? text : "");
  if (!message) return E_OUTOFMEMORY;
  HRESULT hr;
  switch (kiv::MessageEventForKind(kind)) {
    case kiv::MessageEvent::kInfo:
      hr = common_->Fire<_ICommonEvents>([message](_ICommonEvents* s) { return s->OnInfo(message); });
      break;
    case kiv::MessageEvent::kWarning:
      hr = common_->Fire<_ICommonEvents>([message](_ICommonEvents* s) { return s->OnWarning(message); });
      break;
    default:
      hr = common_->Fire<_ICommonEvents>(
          [kind, message](_ICommonEvents* s) { return s->OnError(kind, message); });
      break;
  }
  SysFreeString(message);
  return hr;
}

HRESULT EventListener::OnProgress(LONG begin, LONG end, LONG pos, kiv::EngineObject*) {
  if (!common_) return S_OK;
  switch (kiv::ProgressEventFor(begin, end, pos)) {
    case kiv::ProgressEvent::kBegin:
      return common_->Fire<_ICommonEvents>(
          [=](_ICommonEvents* s) { return s->OnProgressBegin(begin, end, pos); });
    case kiv::ProgressEvent::kProgress:
      return common_->Fire<_ICommonEvents>([pos](_ICommonEvents* s) { return s->OnProgress(pos); });
    case kiv::ProgressEvent::kEnd:
    default:
      return common_->Fire<_ICommonEvents>([](_ICommonEvents* s) { return s->OnProgressEnd(); });
  }
}

}  // namespace kiv::engine
