/*
 * Turns COM calls on the player into calls on the single PlaybackGraph in graph_. Construct has to
 * succeed first: while graph_ is null, the calls that need it answer E_FAIL. Property getters test
 * the out pointer before the graph, so a null pointer gives E_POINTER either way. Reports travel
 * in the other direction, from the graph to the listener that Construct attaches.
 */
#include "player_object.h"

#include "playback_graph.h"
#include "platform/com/strings.h"

namespace kiv::engine {

namespace {
constexpr char kPlayerName[] = "KIV Player";
}

// ObjectBase is declared as the first base, so it is already built when ControllingUnknown() is
// called for UnitEvents. Moving UnitEvents ahead of it in the class would break this.
Player::Player(IUnknown* outer) : ObjectBase(outer), UnitEvents(ControllingUnknown()) {}

// Stops and destroys its filter graph.
Player::~Player() { DeleteReporter(graph_); }

// Call once: a second call would overwrite graph_ without deleting the first graph. On failure
// graph_ stays null, and the destructor hands that null to DeleteReporter.
HRESULT Player::Construct() {
  graph_ = kiv::NewPlayerGraph();
  if (!graph_) return E_FAIL;
  graph_->SetListener(listener());
  graph_->SetName(kPlayerName);
  return S_OK;
}

HRESULT Player::QueryInterfaceFor(REFIID riid, void** ppv) {
  // IUnitDs is only the base part of IPlayer: it is not answered on its own.
  return com::QueryFromTable(riid, ppv, {
      com::Entry<IPlayer>(this),
      com::EntryAs<IDispatch, IPlayer>(this),
      com::Entry<IUnit>(this),
      com::Entry<IConnectionPointContainer>(this),
  });
}

// IUnit

STDMETHODIMP Player::get_Caption(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  if (!graph_) return E_FAIL;
  return com::ReturnString(graph_->GetName(), pVal);
}

STDMETHODIMP Player::SaveSettings() {
  if (!graph_) return E_FAIL;
  // WriteConfig's outcome is not passed on, so S_OK tells the client only that there was a graph
  // to ask.
  graph_->WriteConfig();
  return S_OK;
}

STDMETHODIMP Player::LoadSettings() {
  if (!graph_) return E_FAIL;
  graph_->ReadConfig();
  return S_OK;
}

// IUnitDs

STDMETHODIMP Player::Stop() {
  if (!graph_) return E_FAIL;
  graph_->Stop();
  return S_OK;
}

// The graph's own HRESULT goes back unchanged, so clients should test it with SUCCEEDED rather
// than compare it with S_OK.
STDMETHODIMP Player::Pause() { return graph_ ? graph_->Pause() : E_FAIL; }

STDMETHODIMP Player::get_ParentHwnd(LONG* pVal) {
  if (!pVal) return E_POINTER;
  return E_NOTIMPL;
}

STDMETHODIMP Player::put_ParentHwnd(LONG value) {
  if (!graph_) return E_FAIL;
  // The LONG is widened with its sign to pointer size before it becomes a handle; in a 64-bit
  // build -2 becomes 0xFFFFFFFFFFFFFFFE.
  return graph_->SetParentHwnd(reinterpret_cast<HWND>(static_cast<LONG_PTR>(value)));
}

STDMETHODIMP Player::HandleParentSizeChanged() {
  if (!graph_) return E_FAIL;
  graph_->HandleParentSizeChanged();
  return S_OK;
}

// The value is a set of bits, not one choice: a paused player reports dsStatePlay | dsStatePause.
STDMETHODIMP Player::get_StateDs(DsStateType* pVal) {
  if (!pVal) return E_POINTER;
  if (!graph_) return E_FAIL;
  *pVal = static_cast<DsStateType>(graph_->state());
  return S_OK;
}

STDMETHODIMP Player::get_VideoWindowVisible(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!graph_) return E_FAIL;
  return graph_->GetVideoWindowVisible(pVal);
}

STDMETHODIMP Player::put_VideoWindowVisible(LONG value) {
  return graph_ ? graph_->SetVideoWindowVisible(value) : E_FAIL;
}

STDMETHODIMP Player::QueryGraphInterface(GUID* riid, void** ppvObject) {
  if (!graph_) return E_FAIL;
  if (!riid) return E_POINTER;  // the graph takes the IID by reference
  return graph_->QueryGraphInterface(*riid, ppvObject);
}

STDMETHODIMP Player::GetTrueWindowSize(LONG* Width, LONG* Height) {
  return graph_ ? graph_->GetTrueWindowSize(Width, Height) : E_FAIL;
}

STDMETHODIMP Player::get_Position(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!graph_) return E_FAIL;
  *pVal = graph_->GetPosition();
  return S_OK;
}

STDMETHODIMP Player::put_Position(LONG value) { return graph_ ? graph_->SetPosition(value) : E_FAIL; }

STDMETHODIMP Player::Continue() { return graph_ ? graph_->Continue() : E_FAIL; }

STDMETHODIMP Player::HideCursor(LONG HideCursor) { return graph_ ? graph_->HideCursor(HideCursor) : E_FAIL; }

// IPlayer

STDMETHODIMP Player::OpenFileName(BSTR FileName) {
  if (!graph_) return E_FAIL;
  return graph_->OpenFileName(com::AnsiFromBstr(FileName), 1);
}

STDMETHODIMP Player::Close() { return graph_ ? graph_->Close() : E_FAIL; }

STDMETHODIMP Player::get_PlaybackRate(double* pVal) {
  if (!pVal) return E_POINTER;
  if (!graph_) return E_FAIL;
  *pVal = graph_->GetPlaybackRate();
  return S_OK;
}

// May change more than the rate: after 2.0 the player test reads get_BreakAudio as 1, after 0.0 as
// 0.
STDMETHODIMP Player::put_PlaybackRate(double value) { return graph_ ? graph_->SetPlaybackRate(value) : E_FAIL; }

STDMETHODIMP Player::get_BreakAudio(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!graph_) return E_FAIL;
  *pVal = graph_->break_audio();
  return S_OK;
}

STDMETHODIMP Player::put_BreakAudio(LONG value) { return graph_ ? graph_->SetBreakAudio(value) : E_FAIL; }

STDMETHODIMP Player::StepNextFrame() { return graph_ ? graph_->StepNextFrame() : E_FAIL; }

STDMETHODIMP Player::StepPreviousFrame() { return graph_ ? graph_->StepPreviousFrame() : E_FAIL; }

STDMETHODIMP Player::get_PreviewDeinterlace(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!graph_) return E_FAIL;
  *pVal = graph_->GetPreviewDeinterlace();
  return S_OK;
}

STDMETHODIMP Player::put_PreviewDeinterlace(LONG value) {
  return graph_ ? graph_->SetPreviewDeinterlace(value) : E_FAIL;
}

}  // namespace kiv::engine
