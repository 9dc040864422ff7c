// Player: the player unit behind IKivComEngine::CreateUnit(ukPlayer). A thin
// COM face over one PlaybackGraph, which it owns from Construct to its last
// release; the graph's reports become _ICommonEvents / _IDsEvents events on
// the reporting thread (the client's, or the graph's event thread for media
// events and ticks). Not creatable by CLSID; takes no lock.
#pragma once
#include "engine/comsupport/unit_events.h"
#include "kivcore.h"
#include "platform/com/connection_point.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"

namespace kiv {
class PlaybackGraph;
}

namespace kiv::engine {

class Player : public com::ObjectBase,
               public com::Dual<IPlayer>,
               public IUnit,
               public UnitEvents {
 public:
  explicit Player(IUnknown* outer);
  ~Player() override;

  KIV_DELEGATING_IUNKNOWN

  // Creates the graph and names it "KIV Player"; E_FAIL without graph.
  HRESULT Construct() override;

  // IUnit
  STDMETHODIMP get_Caption(BSTR* pVal) override;
  STDMETHODIMP SaveSettings() override;
  STDMETHODIMP LoadSettings() override;

  // IUnitDs
  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;
  STDMETHODIMP get_ParentHwnd(LONG* pVal) override;
  STDMETHODIMP put_ParentHwnd(LONG value) override;
  STDMETHODIMP HandleParentSizeChanged() override;
  STDMETHODIMP get_StateDs(DsStateType* pVal) override;
  STDMETHODIMP get_VideoWindowVisible(LONG* pVal) override;
  STDMETHODIMP put_VideoWindowVisible(LONG value) override;
  STDMETHODIMP QueryGraphInterface(GUID* riid, void** ppvObject) override;
  STDMETHODIMP GetTrueWindowSize(LONG* Width, LONG* Height) override;
  STDMETHODIMP get_Position(LONG* pVal) override;
  STDMETHODIMP put_Position(LONG value) override;
  STDMETHODIMP Continue() override;
  STDMETHODIMP HideCursor(LONG HideCursor) override;

  // IPlayer
  STDMETHODIMP OpenFileName(BSTR FileName) override;
  STDMETHODIMP Close() override;
  STDMETHODIMP get_PlaybackRate(double* pVal) override;
  STDMETHODIMP put_PlaybackRate(double value) override;
  STDMETHODIMP get_BreakAudio(LONG* pVal) override;
  STDMETHODIMP put_BreakAudio(LONG value) override;
  STDMETHODIMP StepNextFrame() override;
  STDMETHODIMP StepPreviousFrame() override;
  STDMETHODIMP get_PreviewDeinterlace(LONG* pVal) override;
  STDMETHODIMP put_PreviewDeinterlace(LONG value) override;

  // For engine code and tests: the graph (null before Construct).
  kiv::PlaybackGraph* graph() const { return graph_; }

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;

 private:
  kiv::PlaybackGraph* graph_ = nullptr;
};

}  // namespace kiv::engine
