// KivComEngine: the root object a client creates first. It sets the
// process-wide settings, hands out the engine's lists and units and guards the
// screen saver flag for the client.
#pragma once
#include "kivcore.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"

namespace kiv::engine {

class KivComEngine : public com::ObjectBase, public com::Dual<IKivComEngine> {
 public:
  explicit KivComEngine(IUnknown* outer);
  ~KivComEngine() override;

  KIV_DELEGATING_IUNKNOWN

  STDMETHODIMP get_Version(LONG* pVal) override;
  STDMETHODIMP get_VideoDevices(IDevices** pVal) override;
  STDMETHODIMP get_AppDataFolder(BSTR* pVal) override;
  STDMETHODIMP CheckPathValid(BSTR Path) override;
  STDMETHODIMP SetConfigRoot(BSTR ConfigRootFolder) override;
  STDMETHODIMP get_ScreenSaverDisabled(LONG* pVal) override;
  STDMETHODIMP put_ScreenSaverDisabled(LONG value) override;
  STDMETHODIMP get_Scheduler(IScheduler** pVal) override;
  STDMETHODIMP get_FilmArchive(IFilmArchive** pVal) override;
  STDMETHODIMP get_HostAppPath(BSTR* pVal) override;
  STDMETHODIMP put_HostAppPath(BSTR value) override;
  STDMETHODIMP get_HostAppParamStr(BSTR* pVal) override;
  STDMETHODIMP put_HostAppParamStr(BSTR value) override;
  STDMETHODIMP get_Localizer(ILocalizer** pVal) override;
  STDMETHODIMP CreateUnit(UnitKindType Index, IUnit** ppUnit) override;

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;

 private:
  BOOL saved_screen_saver_ = TRUE;  // as the system reported it at creation
};

}  // namespace kiv::engine
