// The COM faces of the encoder presets: Presets (the recorder's list, handed
// out by the recorder) and Preset (one preset, made by Presets or by a task
// object). Neither is creatable. A Preset refers to its engine preset by its
// live handle, so a preset that was deleted (a task's, replaced) is noticed
// rather than reached: every member then answers E_FAIL.
#ifndef KIV_ENGINE_LIBRARY_PRESETS_PRESET_OBJECTS_H
#define KIV_ENGINE_LIBRARY_PRESETS_PRESET_OBJECTS_H

#include <cstdint>

#include "kivcore.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "preset.h"
#include "preset_list.h"

namespace kiv::engine {

// What Presets reads through: the recorder's engine object. It must outlive
// the Presets object it is given to (the recorder cuts it off first).
class PresetsOwner {
 public:
  virtual ~PresetsOwner() = default;
  virtual PresetList* GetPresetList() const = 0;
  // Makes the preset the recorder's current one.
  virtual HRESULT SetPreset(Preset* preset) = 0;
  // The capture graph's preset in the list, -1 without one.
  virtual long GetCurrentPresetIndex() = 0;
};

class Presets;

class PresetObject : public com::ObjectBase, public com::Dual<IPreset> {
 public:
  explicit PresetObject(IUnknown* outer) : ObjectBase(outer) {}
  ~PresetObject() override;
  KIV_DELEGATING_IUNKNOWN
  // The preset and the Presets object that made it (one reference kept;
  // null for a task's preset).
  void Attach(Preset* preset, Presets* owner);

  // E_POINTER for a null out, then E_FAIL without a live preset, unless
  // noted.
  STDMETHODIMP get_Caption(BSTR* pVal) override;
  STDMETHODIMP put_Caption(BSTR value) override;
  STDMETHODIMP get_Performance(LONG* pVal) override;
  STDMETHODIMP put_Performance(LONG value) override;
  // E_NOTIMPL.
  STDMETHODIMP GetFrameSize(LONG IsPAL, LONG* plWidth, LONG* plHeight) override;
  // E_FAIL without an owner (a task's preset); else S_OK whatever the
  // recorder answered.
  STDMETHODIMP Assign() override;
  // get: E_FAIL before E_POINTER. put: E_FAIL unless the preset's frame size
  // is editable.
  STDMETHODIMP get_FrameWidth(LONG* pVal) override;
  STDMETHODIMP put_FrameWidth(LONG value) override;
  STDMETHODIMP get_FrameBothFields(LONG* pVal) override;
  STDMETHODIMP put_FrameBothFields(LONG value) override;
  STDMETHODIMP get_CanBeCustomized(LONG* pVal) override;
  STDMETHODIMP get_Handle(LONG* pVal) override;
  // The preset's dialog: E_FAIL for the plain kinds; the custom MPEG preset
  // sends its encoder's pages to the Owner window, the AVI preset opens the
  // compressor's dialog.
  STDMETHODIMP DisplayEncoderDialog(LONG Index, LONG Owner, LONG lTvStandard) override;
  STDMETHODIMP get_Flags(LONG* pVal) override;
  STDMETHODIMP get_CompressionType(LONG* pVal) override;

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;

 private:
  Preset* Live() const;

  uint32_t handle_ = 0;
  Presets* owner_ = nullptr;
};

class Presets : public com::ObjectBase, public com::Dual<IPresets> {
 public:
  explicit Presets(IUnknown* outer) : ObjectBase(outer) {}
  KIV_DELEGATING_IUNKNOWN
  void Attach(PresetsOwner* owner) { owner_ = owner; }
  PresetsOwner* owner() const { return owner_; }

  // E_POINTER for a null out; E_FAIL without the recorder or its list.
  STDMETHODIMP get_Count(LONG* pVal) override;
  // E_INVALIDARG outside 0 ... Count-1; a new Preset owned by this object.
  STDMETHODIMP get_Item(LONG Index, IPreset** pVal) override;
  STDMETHODIMP get_CurrentIndex(LONG* pVal) override;

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;

 private:
  PresetsOwner* owner_ = nullptr;
};

// New objects for the client. E_POINTER for a null out.
HRESULT NewPresets(PresetsOwner* owner, IPresets** out);
// owner may be null (a task's preset: Assign answers E_FAIL).
HRESULT NewPreset(Preset* preset, Presets* owner, IPreset** out);

}  // namespace kiv::engine

#endif
