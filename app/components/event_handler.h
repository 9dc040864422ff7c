// The engine event bridge: a component that connects two sinks to an engine
// object's _ICommonEvents and _IDsEvents connection points and turns each
// incoming call into its published event. Every handler of every bridge runs
// inside one process-wide critical section, on the thread that raised the
// event (often an engine thread): a handler touches no window; window work
// goes to the GUI thread (forms::Application::Post).
#ifndef KIV_APP_COMPONENTS_EVENT_HANDLER_H
#define KIV_APP_COMPONENTS_EVENT_HANDLER_H

#include <ocidl.h>

#include <functional>

#include "app/components/globals.h"
#include "platform/forms/component.h"

namespace kiv::app {

class TKivEventHandler;

class CEventsHandler : public _ICommonEvents {
 public:
  explicit CEventsHandler(TKivEventHandler* owner) : owner_(owner) {}
  virtual ~CEventsHandler() = default;
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP OnStateChange(long State) override;
  STDMETHODIMP OnProgressBegin(long Begin, long End, long Pos) override;
  STDMETHODIMP OnProgress(long Pos) override;
  STDMETHODIMP OnProgressEnd() override;
  STDMETHODIMP OnError(long hr, BSTR Message) override;
  STDMETHODIMP OnInfo(BSTR Message) override;
  STDMETHODIMP OnWarning(BSTR Message) override;

 private:
  TKivEventHandler* owner_;
};

class CDsEventsHandler : public _IDsEvents {
 public:
  explicit CDsEventsHandler(TKivEventHandler* owner) : owner_(owner) {}
  virtual ~CDsEventsHandler() = default;
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP OnDsMeidaEvent(long lEventCode, long lParam1, long lParam2) override;

 private:
  TKivEventHandler* owner_;
};

class TKivEventHandler : public forms::Component {
 public:
  explicit TKivEventHandler(forms::Component* owner);
  ~TKivEventHandler() override;

  // Connects to obj's points (an earlier connection is dropped first).
  // E_POINTER for null; the container query's failure; else the result of
  // the _IDsEvents step (its FindConnectionPoint or Advise).
  virtual HRESULT Activate(IUnknown* obj);
  // Unadvises and releases both points; always 0.
  virtual HRESULT Deactivate();

  std::function<void(TKivEventHandler*, long state)> OnStateChange;
  std::function<void(TKivEventHandler*, long begin, long end, long pos)> OnProgressBegin;
  std::function<void(TKivEventHandler*, long pos, HRESULT& hr)> OnProgress;
  std::function<void(TKivEventHandler*)> OnProgressEnd;
  std::function<void(TKivEventHandler*, long code, long param1, long param2)> OnDsMediaEvent;
  std::function<void(TKivEventHandler*, const std::string& text)> OnInfo;
  std::function<void(TKivEventHandler*, const std::string& text)> OnWarning;
  std::function<void(TKivEventHandler*, long hr, const std::string& text)> OnError;

 private:
  DWORD common_cookie_ = 0, media_cookie_ = 0;
  IConnectionPoint* common_point_ = nullptr;
  IConnectionPoint* media_point_ = nullptr;
  CEventsHandler* common_sink_;
  CDsEventsHandler* media_sink_;
};

// Runs fn inside the bridge's process-wide lock (what every sink does). A
// handler that raises leaves the lock released and makes the sink answer
// E_FAIL; the exception goes no further.
HRESULT RunInEventLock(const std::function<void()>& fn);

}  // namespace kiv::app

#endif
