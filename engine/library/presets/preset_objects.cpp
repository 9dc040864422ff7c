/*
 * Puts the engine's presets behind COM interfaces. NewPresets makes the list object and ties it to
 * the recorder; its get_Item makes a new wrapper on each successful call, and that wrapper keeps a
 * reference to the list so that Assign can reach the recorder through it. A wrapper stores a
 * handle instead of a pointer and resolves it again whenever a call needs the preset.
 */
#include "preset_objects.h"

#include "engine/comsupport/handle_table.h"
#include "platform/com/strings.h"

namespace kiv::engine {

namespace {

// Writes the value for a live preset: E_FAIL first, then E_POINTER.
template <class Get>
HRESULT ReadLive(Preset* preset, LONG* out, Get get) {
  if (!preset) return E_FAIL;
  if (!out) return E_POINTER;
  *out = LONG(get(preset));
  return S_OK;
}

}  // namespace

// Preset

PresetObject::~PresetObject() {
  if (owner_) owner_->Release();
}

void PresetObject::Attach(Preset* preset, Presets* owner) {
  // The handle is the preset's address as a 32-bit number; 0 means no preset, which Live answers
  // without a lookup.
  handle_ = preset ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(preset)) : 0;
  // The new owner is referenced before the old one is released, so attaching the same owner again
  // cannot drop its last reference in between.
  if (owner) owner->AddRef();
  if (owner_) owner_->Release();
  owner_ = owner;
}

Preset* PresetObject::Live() const { return handle_ ? ResolveHandleAs<Preset>(handle_, HandleKind::Preset) : nullptr; }

HRESULT PresetObject::QueryInterfaceFor(REFIID riid, void** ppv) {
  return com::QueryFromTable(riid, ppv, {
      com::Entry<IPreset>(this),
      com::EntryAs<IDispatch, IPreset>(this),
  });
}

STDMETHODIMP PresetObject::get_Caption(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  Preset* p = Live();
  if (!p) return E_FAIL;
  return com::ReturnString(p->GetName(), pVal);
}

STDMETHODIMP PresetObject::put_Caption(BSTR value) {
  Preset* p = Live();
  if (!p) return E_FAIL;
  p->SetName(com::AnsiFromBstr(value));
  return S_OK;
}

STDMETHODIMP PresetObject::get_Performance(LONG* pVal) {
  // Tested ahead of ReadLive, which would answer E_FAIL first if the preset were gone as well.
  if (!pVal) return E_POINTER;
  return ReadLive(Live(), pVal, [](Preset* p) { return p->GetPerformance(); });
}

STDMETHODIMP PresetObject::put_Performance(LONG value) {
  Preset* p = Live();
  if (!p) return E_FAIL;
  // A negative level is the lowest one.
  p->SetPerformance(value < 0 ? 0 : uint32_t(value));
  return S_OK;
}

STDMETHODIMP PresetObject::GetFrameSize(LONG, LONG*, LONG*) { return E_NOTIMPL; }

STDMETHODIMP PresetObject::Assign() {
  Preset* p = Live();
  // Any link may be missing: the Presets object, its recorder once that has been detached, or the
  // preset itself.
  if (!owner_ || !owner_->owner() || !p) return E_FAIL;
  owner_->owner()->SetPreset(p);
  return S_OK;
}

STDMETHODIMP PresetObject::get_FrameWidth(LONG* pVal) {
  return ReadLive(Live(), pVal, [](Preset* p) { return p->frame_width(); });
}

STDMETHODIMP PresetObject::put_FrameWidth(LONG value) {
  Preset* p = Live();
  // The sign is tested before the cast, since -1 would otherwise reach the preset as 4294967295.
  if (!p || value < 0) return E_FAIL;
  return p->SetFrameWidth(uint32_t(value));
}

STDMETHODIMP PresetObject::get_FrameBothFields(LONG* pVal) {
  return ReadLive(Live(), pVal, [](Preset* p) { return p->both_fields(); });
}

STDMETHODIMP PresetObject::put_FrameBothFields(LONG value) {
  Preset* p = Live();
  if (!p) return E_FAIL;
  // Any nonzero value counts as set, so the COM true value -1 arrives as 1.
  return p->SetFrameBothFields(value ? 1 : 0);
}

STDMETHODIMP PresetObject::get_CanBeCustomized(LONG* pVal) {
  return ReadLive(Live(), pVal, [](Preset* p) { return p->HasEncoderSettings() ? 1 : 0; });
}

STDMETHODIMP PresetObject::get_Handle(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!Live()) return E_FAIL;
  *pVal = LONG(handle_);
  return S_OK;
}

STDMETHODIMP PresetObject::DisplayEncoderDialog(LONG Index, LONG Owner, LONG lTvStandard) {
  Preset* p = Live();
  if (!p) return E_FAIL;
  // Window handles have 32 significant bits, so one passed as a LONG and widened here is still
  // valid in a 64-bit process.
  return p->DisplayEncoderDialog(Index, reinterpret_cast<HWND>(static_cast<LONG_PTR>(Owner)), lTvStandard);
}

STDMETHODIMP PresetObject::get_Flags(LONG* pVal) {
  return ReadLive(Live(), pVal, [](Preset* p) { return p->GetFlags(); });
}

STDMETHODIMP PresetObject::get_CompressionType(LONG* pVal) {
  return ReadLive(Live(), pVal, [](Preset* p) { return p->GetCompressionType(); });
}

// Presets

HRESULT Presets::QueryInterfaceFor(REFIID riid, void** ppv) {
  return com::QueryFromTable(riid, ppv, {
      com::Entry<IPresets>(this),
      com::EntryAs<IDispatch, IPresets>(this),
  });
}

STDMETHODIMP Presets::get_Count(LONG* pVal) {
  if (!pVal) return E_POINTER;
  PresetList* list = owner_ ? owner_->GetPresetList() : nullptr;
  if (!list) return E_FAIL;
  *pVal = list->GetCount();
  return S_OK;
}

STDMETHODIMP Presets::get_Item(LONG Index, IPreset** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  PresetList* list = owner_ ? owner_->GetPresetList() : nullptr;
  if (!list) return E_FAIL;
  // Refused here because GetItem's null would otherwise end up in a wrapper with handle 0 whose
  // creation succeeds.
  if (Index < 0 || Index >= list->GetCount()) return E_INVALIDARG;
  return NewPreset(list->GetItem(Index), this, pVal);
}

STDMETHODIMP Presets::get_CurrentIndex(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!owner_) return E_FAIL;
  *pVal = owner_->GetCurrentPresetIndex();
  return S_OK;
}

// Makers

HRESULT NewPresets(PresetsOwner* owner, IPresets** out) {
  if (!out) return E_POINTER;
  HRESULT hr = com::CreateInstance<Presets>(nullptr, IID_IPresets, reinterpret_cast<void**>(out));
  // The recorder is kept as a plain pointer without a reference, unlike the counted owner of a
  // PresetObject.
  if (SUCCEEDED(hr)) static_cast<Presets*>(*out)->Attach(owner);
  return hr;
}

HRESULT NewPreset(Preset* preset, Presets* owner, IPreset** out) {
  if (!out) return E_POINTER;
  HRESULT hr = com::CreateInstance<PresetObject>(nullptr, IID_IPreset, reinterpret_cast<void**>(out));
  if (SUCCEEDED(hr)) static_cast<PresetObject*>(*out)->Attach(preset, owner);
  return hr;
}

}  // namespace kiv::engine
