// The configuration window's Record sheet: the preset, its performance and
// frame size, the TV standard's heights, ADVANCED and the ad detector's
// black-border check. Each operation takes the controls it works on, so the
// first-run wizard runs the same logic over its own lists.
#include "app/forms/config.h"

namespace kiv::app {
namespace {

// The list's entries carry their IPreset in the object slot. The pointer is lent: it comes back
// without an added reference, and the callers below do not release it. Null covers a missing list,
// an index out of range such as -1 for no selection, and an entry without an object.
IPreset* PresetOf(const forms::ComboBox* list, int index) {
  return list && index >= 0 && index < list->Count() ? static_cast<IPreset*>(list->Item(index).object) : nullptr;
}
IPreset* SelectedPreset(const forms::ComboBox* list) { return list ? PresetOf(list, list->ItemIndex()) : nullptr; }

}  // namespace

// The fill call returns the index of the current preset. An index outside the list falls back to
// the first entry, and an empty list stays without a selection.
void TfKivRearWall::LoadPresets() {
  const long current = host_ ? host_->FillPresetList(cbCapturePreset) : FillPresetList(gRecorder, cbCapturePreset);
  if (current >= 0 && current < cbCapturePreset->Count()) cbCapturePreset->SetItemIndex(int(current));
  else if (cbCapturePreset->Count() > 0) cbCapturePreset->SetItemIndex(0);
}

void TfKivRearWall::cbCapturePresetChange() {
  ApplyPreset(cbCapturePreset, tbPresetPerformance, cbTvStandard, sbPresetAdvanced, cbSize);
}

// Fills the dependent controls from the selected preset. While settings load, Assign is skipped
// but the controls are still filled.
void TfKivRearWall::ApplyPreset(forms::ComboBox* presets, forms::TrackBar* performance, forms::ComboBox* standards,
                                forms::SpeedButton* advanced, forms::ComboBox* sizes) {
  if (presets->Count() == 0) return;
  if (presets->ItemIndex() < 0) presets->SetItemIndex(0);
  IPreset* preset = SelectedPreset(presets);
  performance->SetEnabled(preset != nullptr);
  // The engine makes the preset its current one; a refused one leaves the controls.
  if (preset && (FLoadingSettings || SUCCEEDED(preset->Assign()))) {
    long flags = 0, level = 0, both = 0, width = 0;
    preset->get_Flags(&flags);
    UpdatePreviewSize();
    if (SUCCEEDED(preset->get_Performance(&level))) performance->SetPosition(int(level));
    preset->get_CompressionType(&FCompressionType);
    // Has to follow get_CompressionType, because it overrides the enabling done above for every
    // preset.
    if (FCompressionType == kCompressionAvi) performance->SetEnabled(false);
    preset->get_FrameBothFields(&both);
    preset->get_FrameWidth(&width);
    ShowSizes(sizes, PlanSizeList({.flags = flags,
                                   .compression = FCompressionType,
                                   .width = width,
                                   .both_fields = both != 0,
                                   .is525 = Is525LineStandard(standards)}));
    sizes->Invalidate();
    advanced->SetEnabled((flags & kPresetHasEncoderSettings) != 0);
  }
  // Also reached after a refused preset; FCompressionType then still holds the type read before.
  if (host_) host_->UpdateAdDetectorButton(FCompressionType);
}

void TfKivRearWall::ShowSizes(forms::ComboBox* sizes, const SizeListPlan& plan) {
  sizes->Clear();
  for (const std::string& s : plan.items) sizes->Add(s);
  sizes->SetEnabled(plan.enabled);
  if (plan.selection >= 0) sizes->SetItemIndex(plan.selection);
}

// A negative index means the list's selection. While settings load nothing is assigned and the
// result is success; without a preset it is E_UNEXPECTED.
HRESULT TfKivRearWall::ActivatePreset(int index) {
  if (FLoadingSettings) return 0;
  IPreset* preset = PresetOf(cbCapturePreset, index < 0 ? cbCapturePreset->ItemIndex() : index);
  return preset ? preset->Assign() : E_UNEXPECTED;
}

void TfKivRearWall::cbSizeAllowChange(forms::ComboBox* list, int index, bool& allow) {
  IPreset* preset = SelectedPreset(cbCapturePreset);
  long flags = 0;
  // Each failure refuses the change: no preset, an index out of range, unreadable flags. With
  // flags 0x12 "352x240" is let through and "720x480" is not, since 720 needs the 0x20 bit.
  allow = preset && index >= 0 && index < list->Count() && SUCCEEDED(preset->get_Flags(&flags)) &&
          SizeAllowed(flags, list->Item(index).text);
}

// Returns 1, a success code, when settings are loading or no size is selected, and 0 when there is
// no preset.
HRESULT TfKivRearWall::ApplyFrameSize(forms::ComboBox* sizes, forms::ComboBox* presets) {
  if (FLoadingSettings || sizes->ItemIndex() < 0) return 1;
  IPreset* preset = SelectedPreset(presets);
  if (!preset) return 0;
  int width = 0, height = 0;
  if (!ParseFrameSize(sizes->Item(sizes->ItemIndex()).text, &width, &height))
    throw forms::Error("Unable to get new image size!");
  preset->put_FrameWidth(width);
  // The height is not stored as a number, only as one field or both. Under 525 lines "720x480"
  // gives 1, because 480 is above the field height of 240, and "352x240" gives 0.
  preset->put_FrameBothFields(BothFieldsFor(height, Is525LineStandard(cbTvStandard)) ? 1 : 0);
  // Follows both writes, so the preset is made current with its new shape.
  const HRESULT hr = preset->Assign();
  UpdatePreviewSize();
  return hr;
}

void TfKivRearWall::tbPresetPerformanceChange() {
  // Slider positions set while settings load must not be written back into the preset.
  if (FLoadingSettings) return;
  if (IPreset* preset = SelectedPreset(cbCapturePreset)) preset->put_Performance(tbPresetPerformance->Position());
}

// Only a missing recorder is an error. Without video controls or a selected standard it returns
// S_OK and leaves the sizes as they are.
HRESULT TfKivRearWall::ApplyTvStandard(forms::ComboBox* standards, forms::ComboBox* sizes) {
  if (!gRecorder) return E_FAIL;
  IVideoControls* controls = nullptr;
  if (FAILED(gRecorder->get_VideoControls(&controls)) || !controls) return S_OK;
  if (standards->ItemIndex() < 0) {
    controls->Release();
    return S_OK;
  }
  // The object slot holds the standard's numeric value here, not a pointer to anything.
  const long value = reinterpret_cast<long>(standards->Item(standards->ItemIndex()).object);
  // Loading skips only this write; the heights below are still brought in line with the standard.
  if (!FLoadingSettings) controls->put_TvStandard(value);
  controls->Release();
  for (int i = 0; i < sizes->Count(); ++i) {
    const std::string& old = sizes->Item(i).text;
    // With PAL B (0x10) "720x480" becomes "720x576" and "352x240" becomes "352x288". An entry that
    // already fits comes back equal and is skipped.
    const std::string text = RewriteHeight(old, value);
    if (text == old) continue;
    sizes->SetItemText(i, text);
    ApplyFrameSize(sizes, cbCapturePreset);
  }
  return S_OK;
}

HRESULT TfKivRearWall::ShowEncoderDialog(forms::ComboBox* presets) {
  IPreset* preset = SelectedPreset(presets);
  if (!preset) return E_FAIL;
  const int s = cbTvStandard->ItemIndex();
  // Without a selected standard the dialog gets 0.
  const long standard = s >= 0 ? reinterpret_cast<long>(cbTvStandard->Item(s).object) : 0;
  preset->DisplayEncoderDialog(-1, static_cast<LONG>(reinterpret_cast<LONG_PTR>(Handle())), standard);
  // Starts as null so that SysFreeString below has nothing to free when get_Caption fails. The
  // caption is read again because the dialog may have changed it.
  BSTR caption = nullptr;
  if (SUCCEEDED(preset->get_Caption(&caption))) {
    presets->SetItemText(presets->ItemIndex(), FromBstr(caption));
    presets->Invalidate();
  }
  SysFreeString(caption);
  return S_OK;
}

void TfKivRearWall::cbBordersClick() {
  seBordersThreshold->SetEnabled(cbBorders->Checked());
  if (gRecorder) gRecorder->put_BorderCheck(cbBorders->Checked() ? 1 : 0);
}

void TfKivRearWall::seBordersThresholdChange(const std::string& text, bool& allow) {
  int value = 0;
  // Empty text is allowed so the field can be cleared while typing, but it is not sent to the
  // recorder as a threshold.
  allow = forms::SpinEdit::ParseInt(text, &value) || text.empty();
  if (allow && !text.empty() && gRecorder) gRecorder->put_BorderThreshold(value);
}

}  // namespace kiv::app
