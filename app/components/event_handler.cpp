#include "app/components/event_handler.h"

namespace kiv::app {
namespace {

// The one lock of all engine event handlers.
struct EventLock {
  CRITICAL_SECTION cs;
  EventLock() { InitializeCriticalSection(&cs); }
  ~EventLock() { DeleteCriticalSection(&cs); }
};
EventLock g_lock;

template <class Itf>
HRESULT QueryOwn(Itf* self, REFIID own, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, own) || IsEqualIID(riid, IID_IUnknown)) {
    *ppv = self;
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

}  // namespace

HRESULT RunInEventLock(const std::function<void()>& fn) {
  EnterCriticalSection(&g_lock.cs);
  HRESULT hr = S_OK;
  try {
    fn();
  } catch (...) {
    hr = E_FAIL;
  }
  LeaveCriticalSection(&g_lock.cs);
  return hr;
}

STDMETHODIMP CEventsHandler::QueryInterface(REFIID riid, void** ppv) {
  return QueryOwn(this, IID__ICommonEvents, riid, ppv);
}

STDMETHODIMP CEventsHandler::OnStateChange(long State) {
  return RunInEventLock([&] {
    if (owner_->OnStateChange) owner_->OnStateChange(owner_, State);
  });
}

STDMETHODIMP CEventsHandler::OnProgressBegin(long Begin, long End, long Pos) {
  return RunInEventLock([&] {
    if (owner_->OnProgressBegin) owner_->OnProgressBegin(owner_, Begin, End, Pos);
  });
}

STDMETHODIMP CEventsHandler::OnProgress(long Pos) {
  HRESULT answer = S_OK;
  HRESULT hr = RunInEventLock([&] {
    if (owner_->OnProgress) owner_->OnProgress(owner_, Pos, answer);
  });
  return FAILED(hr) ? hr : answer;
}

STDMETHODIMP CEventsHandler::OnProgressEnd() {
  return RunInEventLock([&] {
    if (owner_->OnProgressEnd) owner_->OnProgressEnd(owner_);
  });
}

STDMETHODIMP CEventsHandler::OnError(long hr, BSTR Message) {
  return RunInEventLock([&] {
    if (owner_->OnError) owner_->OnError(owner_, hr, FromBstr(Message));
  });
}

STDMETHODIMP CEventsHandler::OnInfo(BSTR Message) {
  return RunInEventLock([&] {
    if (owner_->OnInfo) owner_->OnInfo(owner_, FromBstr(Message));
  });
}

STDMETHODIMP CEventsHandler::OnWarning(BSTR Message) {
  return RunInEventLock([&] {
    if (owner_->OnWarning) owner_->OnWarning(owner_, FromBstr(Message));
  });
}

STDMETHODIMP CDsEventsHandler::QueryInterface(REFIID riid, void** ppv) {
  return QueryOwn(this, IID__IDsEvents, riid, ppv);
}

STDMETHODIMP CDsEventsHandler::OnDsMeidaEvent(long lEventCode, long lParam1, long lParam2) {
  return RunInEventLock([&] {
    if (owner_->OnDsMediaEvent) owner_->OnDsMediaEvent(owner_, lEventCode, lParam1, lParam2);
  });
}

TKivEventHandler::TKivEventHandler(forms::Component* owner)
    : forms::Component(owner), common_sink_(new CEventsHandler(this)), media_sink_(new CDsEventsHandler(this)) {}

TKivEventHandler::~TKivEventHandler() {
  Deactivate();
  delete common_sink_;
  delete media_sink_;
}

HRESULT TKivEventHandler::Activate(IUnknown* obj) {
  if (!obj) return E_POINTER;
  Deactivate();
  IConnectionPointContainer* cpc = nullptr;
  HRESULT hr = obj->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc));
  if (FAILED(hr)) return hr;
  if (FAILED(cpc->FindConnectionPoint(IID__ICommonEvents, &common_point_)))
    common_point_ = nullptr;
  else if (FAILED(common_point_->Advise(common_sink_, &common_cookie_)))
    ReleaseAndClear(common_point_);
  hr = cpc->FindConnectionPoint(IID__IDsEvents, &media_point_);
  if (SUCCEEDED(hr)) {
    hr = media_point_->Advise(media_sink_, &media_cookie_);
    if (FAILED(hr)) ReleaseAndClear(media_point_);
  } else {
    media_point_ = nullptr;
  }
  cpc->Release();
  return hr;
}

HRESULT TKivEventHandler::Deactivate() {
  if (common_point_) {
    common_point_->Unadvise(common_cookie_);
    ReleaseAndClear(common_point_);
  }
  if (media_point_) {
    media_point_->Unadvise(media_cookie_);
    ReleaseAndClear(media_point_);
  }
  return 0;
}

}  // namespace kiv::app
