/*
 * Ties a property page to the encoder filter and keeps a working copy of the settings in step with
 * the copy the pages share. OnConnect takes the interfaces and seeds that shared copy;
 * ActivateCommon reloads it and has ReadState note the filter's state. Changed publishes edits
 * unless the page is filling its own controls.
 */
#include "video_page_base.h"

#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>

#include "module_version.h"
#include "page_helpers.h"
#include "video_formats.h"
#include "video_page_ids.h"

namespace {

// Nulling the caller's own pointer is what lets OnDisconnect recognise a page that is no longer
// connected.
template <class T>
void ReleaseAndClear(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

}  // namespace

VideoPageBase::VideoPageBase(const wchar_t* name, IUnknown* outer, int dialog_id, int title_id)
    : CBasePropertyPage(name, outer, PagesModule(), dialog_id, title_id) {
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&classes);  // the sliders and spin buttons of the dialogs
}

HRESULT VideoPageBase::OnConnect(IUnknown* object) {
  if (!object) return E_POINTER;
  if (FAILED(object->QueryInterface(IID_IBcVideoEncoderSettings, reinterpret_cast<void**>(&settings_))) ||
      FAILED(object->QueryInterface(IID_IBcVideoEncoderParams, reinterpret_cast<void**>(&params_))) ||
      FAILED(object->QueryInterface(IID_IBcVideoEncoderSettings2, reinterpret_cast<void**>(&page_settings_))))
    return E_NOINTERFACE;  // the base disconnects, which releases what was taken
  if (FAILED(object->QueryInterface(IID_IMediaFilter, reinterpret_cast<void**>(&media_filter_))))
    media_filter_ = nullptr;
  // Activation reads the page settings, not the filter's settings, so they must be seeded here
  // first.
  settings_->GetSettings(reinterpret_cast<BYTE*>(&work_));
  page_settings_->SetPageSettings(reinterpret_cast<const BYTE*>(&work_));
  return S_OK;
}

HRESULT VideoPageBase::OnDisconnect() {
  // Fails only when all three are null, so a connect that stopped halfway still has its interfaces
  // released.
  if (!settings_ && !params_ && !page_settings_) return E_UNEXPECTED;
  ReleaseAndClear(settings_);
  ReleaseAndClear(params_);
  ReleaseAndClear(page_settings_);
  ReleaseAndClear(media_filter_);
  return S_OK;
}

void VideoPageBase::ReadState() {
  state_ = {};
  LONG v = 0;
  if (params_ && SUCCEEDED(params_->GetParam(BC_PARAM_INPUT_CONNECTED, &v))) state_.input_connected = v != 0;
  IBaseFilter* filter = nullptr;
  if (settings_ && SUCCEEDED(settings_->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter)))) {
    state_.output_connected = IsPinConnected(filter, PINDIR_OUTPUT);
    filter->Release();
  }
  // Running is assumed until the filter reports State_Stopped, so a paused filter, a failed query
  // or a missing IMediaFilter also counts as running.
  state_.running = true;
  FILTER_STATE fs = State_Running;
  if (media_filter_ && SUCCEEDED(media_filter_->GetState(1000, &fs)) && fs == State_Stopped) state_.running = false;
  v = 0;
  if (params_ && SUCCEEDED(params_->GetParam(BC_PARAM_USER_VALUE, &v))) state_.override_value = v;
}

void VideoPageBase::ActivateCommon() {
  HWND dlg = window();
  ShowModuleVersion(GetDlgItem(dlg, IDC_VERSION), IDS_VERSION_FORMAT);
  SetDlgItemTextA(dlg, IDC_COMPANY, "Brindlecast AG");
  // The other page may have published changes meanwhile, so the copy is reloaded before the text
  // below uses it.
  if (page_settings_) page_settings_->GetPageSettings(reinterpret_cast<BYTE*>(&work_));
  char format[128] = "", text[192] = "";
  LoadStringA(module(), IDS_INPUT_INFO, format, sizeof format);
  snprintf(text, sizeof text, format, static_cast<int>(work_.source_width), static_cast<int>(work_.source_height),
           RateForCode(work_.frame_rate_code));
  SetDlgItemTextA(dlg, IDC_INPUT_INFO, text);
  ReadState();
}

void VideoPageBase::Changed() {
  if (filling_) return;
  if (page_settings_) page_settings_->SetPageSettings(reinterpret_cast<const BYTE*>(&work_));
  SetDirty();
}

HRESULT VideoPageBase::FinishApply(HRESULT first_failure) {
  if (SUCCEEDED(first_failure)) return S_OK;
  if (site_) site_->OnStatusChange(PROPPAGESTATUS_DIRTY);
  return first_failure;
}

void VideoPageBase::Enable(int id, bool on) {
  HWND item = GetDlgItem(window(), id);
  if (item) EnableWindow(item, on ? TRUE : FALSE);
}

// Parsing stops at the first character that is no digit, so "12x" gives 12.
long VideoPageBase::EditValue(int id) {
  char text[32] = "";
  GetDlgItemTextA(window(), id, text, sizeof text);
  return strtol(text, nullptr, 10);
}

void VideoPageBase::SetEditValue(int id, long value) {
  char text[32];
  snprintf(text, sizeof text, "%ld", value);
  // Setting the text makes the edit control notify the dialog before the call returns. Restoring
  // the old flag, not false, keeps it set when the caller is itself filling the page.
  bool was = filling_;
  filling_ = true;
  SetDlgItemTextA(window(), id, text);
  filling_ = was;
}
