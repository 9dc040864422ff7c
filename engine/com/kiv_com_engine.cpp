/*
 * Serves as the client's entry into the engine: it makes child objects on request and passes
 * process-wide settings on to the engine core. The object's own state is the screen saver flag,
 * read in the constructor and written back in the destructor, so its lifetime brackets what the
 * client changes. Child objects are created without an outer object, and the creation result goes
 * straight back to the client.
 */
#include "kiv_com_engine.h"

#include "engine/library/archive/archive_objects.h"
#include "engine/library/tasks/task_objects.h"
#include "engine/media/devices/device_objects.h"
#include "engine_state.h"
#include "file_system.h"
#include "language_manager.h"
#include "localizer.h"
#include "path_utils.h"
#include "player_object.h"
#include "recorder_object.h"
#include "platform/com/strings.h"
#include "process_state.h"

namespace kiv::engine {

KivComEngine::KivComEngine(IUnknown* outer) : ObjectBase(outer) {
  // If the system cannot report the flag, TRUE is assumed, so the destructor then leaves the
  // screen saver switched on.
  if (!SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &saved_screen_saver_, 0)) saved_screen_saver_ = TRUE;
}

KivComEngine::~KivComEngine() {
  // Give the client back the screen saver it had before it used this engine.
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, saved_screen_saver_ ? TRUE : FALSE, nullptr, SPIF_SENDCHANGE);
}

HRESULT KivComEngine::QueryInterfaceFor(REFIID riid, void** ppv) {
  return com::QueryFromTable(riid, ppv, {
      com::Entry<IKivComEngine>(this),
      com::EntryAs<IDispatch, IKivComEngine>(this),
  });
}

STDMETHODIMP KivComEngine::get_Version(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0x101;
  return S_OK;
}

STDMETHODIMP KivComEngine::get_VideoDevices(IDevices** pVal) {
  if (!pVal) return E_POINTER;
  return com::CreateInstance<VideoDevices>(nullptr, IID_IDevices, reinterpret_cast<void**>(pVal));
}

// The pointer is neither checked nor written, so even a null one gets E_NOTIMPL. The two HostApp
// getters behave alike.
STDMETHODIMP KivComEngine::get_AppDataFolder(BSTR*) { return E_NOTIMPL; }

STDMETHODIMP KivComEngine::CheckPathValid(BSTR Path) {
  return PreparePathForWrite(com::AnsiFromBstr(Path), true);
}

STDMETHODIMP KivComEngine::SetConfigRoot(BSTR ConfigRootFolder) {
  SetConfigRootRaw(com::AnsiFromBstr(ConfigRootFolder));
  return S_OK;
}

STDMETHODIMP KivComEngine::get_ScreenSaverDisabled(LONG* pVal) {
  if (!pVal) return E_POINTER;
  // The query's result is not checked; the preset TRUE makes a failed query read as 0, not
  // disabled.
  BOOL active = TRUE;
  SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
  *pVal = active ? 0 : 1;
  return S_OK;
}

STDMETHODIMP KivComEngine::put_ScreenSaverDisabled(LONG value) {
  // The sense is inverted: 0 switches the screen saver on, any other value switches it off. This
  // is a system-wide setting, and SPIF_SENDCHANGE announces the change to other programs.
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, value == 0 ? TRUE : FALSE, nullptr, SPIF_SENDCHANGE);
  return S_OK;
}

STDMETHODIMP KivComEngine::get_Scheduler(IScheduler** pVal) {
  if (!pVal) return E_POINTER;
  // A new scheduler, reading the task store anew, on every read.
  return com::CreateInstance<Scheduler>(nullptr, IID_IScheduler, reinterpret_cast<void**>(pVal));
}

STDMETHODIMP KivComEngine::get_FilmArchive(IFilmArchive** pVal) {
  if (!pVal) return E_POINTER;
  // A new archive, with a store of its own, on every read.
  return com::CreateInstance<FilmArchive>(nullptr, IID_IFilmArchive, reinterpret_cast<void**>(pVal));
}

STDMETHODIMP KivComEngine::get_HostAppPath(BSTR*) { return E_NOTIMPL; }

STDMETHODIMP KivComEngine::put_HostAppPath(BSTR value) {
  std::string path = com::AnsiFromBstr(value);
  // "locales" is appended without a separator, so PathFolder has to keep the trailing backslash:
  // C:\Prog\Kiv.exe leads to C:\Prog\locales.
  SetHostAppPath(path);
  // The language files lie in "locales" beside the host program.
  GetLanguageManager().LoadHostLanguages(PathFolder(path) + "locales", CommonIniPath());
  return S_OK;
}

STDMETHODIMP KivComEngine::get_HostAppParamStr(BSTR*) { return E_NOTIMPL; }

STDMETHODIMP KivComEngine::put_HostAppParamStr(BSTR value) {
  SetHostAppParamStr(com::AnsiFromBstr(value));
  return S_OK;
}

STDMETHODIMP KivComEngine::get_Localizer(ILocalizer** pVal) {
  if (!pVal) return E_POINTER;
  return com::CreateInstance<Localizer>(nullptr, IID_ILocalizer, reinterpret_cast<void**>(pVal));
}

// A known kind has its out-pointer cleared before creation starts; an unknown kind returns E_FAIL
// and leaves the caller's variable as it was.
STDMETHODIMP KivComEngine::CreateUnit(UnitKindType Index, IUnit** ppUnit) {
  if (!ppUnit) return E_POINTER;
  switch (Index) {
    case ukRecorder:
      *ppUnit = nullptr;
      return com::CreateInstance<Recorder>(nullptr, IID_IUnit, reinterpret_cast<void**>(ppUnit));
    case ukPlayer:
      *ppUnit = nullptr;
      return com::CreateInstance<Player>(nullptr, IID_IUnit, reinterpret_cast<void**>(ppUnit));
    default:
      return E_FAIL;
  }
}

}  // namespace kiv::engine
