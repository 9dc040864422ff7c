// Connection points for event sources.
//
// A ConnectionPoint lives inside its source object and shares its lifetime:
// AddRef and Release go to the source's controlling unknown. Sinks are held in
// a list of slots; an unadvised slot stays empty so that cookies stay valid.
// Firing works on a snapshot of the list taken under the lock, with a reference
// on every sink, so an Advise or Unadvise on another thread never makes the
// firing thread call a released sink. The sink is called directly on the
// firing thread through its vtable.
#pragma once
#include <windows.h>
#include <ocidl.h>

#include <mutex>
#include <vector>

namespace kiv::com {

class ConnectionPoint : public IConnectionPoint {
 public:
  // owner: the controlling unknown of the source (not referenced);
  // container: what GetConnectionPointContainer answers.
  ConnectionPoint(IUnknown* owner, IConnectionPointContainer* container, REFIID iid);
  ~ConnectionPoint();

  // IUnknown: identity is this point, lifetime is the owner's.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  // IConnectionPoint
  STDMETHODIMP GetConnectionInterface(IID* iid) override;
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** out) override;
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
  STDMETHODIMP Unadvise(DWORD cookie) override;
  STDMETHODIMP EnumConnections(IEnumConnections** out) override;

  const IID& Iid() const { return iid_; }

  // The connected sinks as they stand, each with a reference the caller
  // releases (ReleaseSnapshot).
  std::vector<IUnknown*> Snapshot();
  static void ReleaseSnapshot(std::vector<IUnknown*>& sinks);

  // Calls call(sink) for every connected sink in cookie order. The result is
  // that of the last sink called; S_OK when none is connected.
  template <class Sink, class Call>
  HRESULT Fire(Call&& call) {
    std::vector<IUnknown*> sinks = Snapshot();
    HRESULT hr = S_OK;
    for (IUnknown* s : sinks) hr = call(static_cast<Sink*>(s));
    ReleaseSnapshot(sinks);
    return hr;
  }

 private:
  IUnknown* owner_;
  IConnectionPointContainer* container_;
  IID iid_;
  std::mutex lock_;
  std::vector<IUnknown*> slots_;  // already queried for iid_; null = unadvised
};

// IConnectionPointContainer over a fixed set of points. The source object
// derives from it, lists its points with AddPoint in its constructor and
// routes IConnectionPointContainer in its QueryInterface.
class ConnectionPointContainer : public IConnectionPointContainer {
 public:
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** out) override;
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** out) override;

 protected:
  void AddPoint(ConnectionPoint* point) { points_.push_back(point); }

 private:
  std::vector<ConnectionPoint*> points_;
};

}  // namespace kiv::com
