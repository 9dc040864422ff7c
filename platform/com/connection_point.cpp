#include "connection_point.h"

#include <olectl.h>

#include "enumerator.h"

namespace kiv::com {

ConnectionPoint::ConnectionPoint(IUnknown* owner, IConnectionPointContainer* container, REFIID iid)
    : owner_(owner), container_(container), iid_(iid) {}

ConnectionPoint::~ConnectionPoint() {
  for (IUnknown* s : slots_)
    if (s) s->Release();
}

STDMETHODIMP ConnectionPoint::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IConnectionPoint)) {
    *ppv = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) ConnectionPoint::AddRef() { return owner_->AddRef(); }
STDMETHODIMP_(ULONG) ConnectionPoint::Release() { return owner_->Release(); }

STDMETHODIMP ConnectionPoint::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = iid_;
  return S_OK;
}

STDMETHODIMP ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
  if (!out) return E_POINTER;
  *out = container_;
  container_->AddRef();
  return S_OK;
}

STDMETHODIMP ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (!cookie) return E_POINTER;
  *cookie = 0;
  if (!sink) return E_POINTER;
  IUnknown* typed = nullptr;
  if (FAILED(sink->QueryInterface(iid_, reinterpret_cast<void**>(&typed))) || !typed)
    return CONNECT_E_CANNOTCONNECT;
  std::lock_guard<std::mutex> guard(lock_);
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i]) {
      slots_[i] = typed;
      *cookie = static_cast<DWORD>(i + 1);
      return S_OK;
    }
  }
  slots_.push_back(typed);
  *cookie = static_cast<DWORD>(slots_.size());
  return S_OK;
}

STDMETHODIMP ConnectionPoint::Unadvise(DWORD cookie) {
  IUnknown* gone = nullptr;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (cookie == 0 || cookie > slots_.size() || !slots_[cookie - 1]) return CONNECT_E_NOCONNECTION;
    gone = slots_[cookie - 1];
    slots_[cookie - 1] = nullptr;
  }
  // Released outside the lock: the sink may call back into the source.
  gone->Release();
  return S_OK;
}

STDMETHODIMP ConnectionPoint::EnumConnections(IEnumConnections** out) {
  if (!out) return E_POINTER;
  std::vector<CONNECTDATA> items;
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i]) items.push_back(CONNECTDATA{slots_[i], static_cast<DWORD>(i + 1)});
    // The enumerator takes its own references while the lock still keeps
    // the sinks alive.
    return Enumerator<IEnumConnections, CONNECTDATA>::Create(items, out);
  }
}

std::vector<IUnknown*> ConnectionPoint::Snapshot() {
  std::vector<IUnknown*> sinks;
  std::lock_guard<std::mutex> guard(lock_);
  sinks.reserve(slots_.size());
  for (IUnknown* s : slots_) {
    if (s) {
      s->AddRef();
      sinks.push_back(s);
    }
  }
  return sinks;
}

void ConnectionPoint::ReleaseSnapshot(std::vector<IUnknown*>& sinks) {
  for (IUnknown* s : sinks) s->Release();
  sinks.clear();
}

STDMETHODIMP ConnectionPointContainer::EnumConnectionPoints(IEnumConnectionPoints** out) {
  if (!out) return E_POINTER;
  std::vector<IConnectionPoint*> items(points_.begin(), points_.end());
  return Enumerator<IEnumConnectionPoints, IConnectionPoint*>::Create(items, out);
}

STDMETHODIMP ConnectionPointContainer::FindConnectionPoint(REFIID iid, IConnectionPoint** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  for (ConnectionPoint* p : points_) {
    if (IsEqualIID(p->Iid(), iid)) {
      p->AddRef();
      *out = p;
      return S_OK;
    }
  }
  return CONNECT_E_NOCONNECTION;
}

}  // namespace kiv::com
