/*
 * Translates COM calls into calls on one owned SdkCutter: BSTR paths become ANSI strings, and a
 * CutList object is resolved to the engine's own range list. Construct has to succeed before the
 * calls can work; without a cutter they return E_FAIL. The cutter's results are passed back
 * unchanged, while the property getters check the out pointer first and store the cutter's answer
 * through it.
 */
#include "mpeg_cutter_object.h"

#include <new>

#include "engine/comsupport/handle_table.h"
#include "engine/library/cutlist/cut_range_list.h"
#include "platform/com/strings.h"
#include "sdk_cutter.h"

namespace kiv::engine {

MpegCutter::MpegCutter(IUnknown* outer) : ObjectBase(outer), UnitEvents(ControllingUnknown()) {}

// Its preview graph with it.
MpegCutter::~MpegCutter() { DeleteReporter(cutter_); }

HRESULT MpegCutter::Construct() {
  cutter_ = new (std::nothrow) kiv::SdkCutter();
  if (!cutter_) return E_FAIL;
  // Connected before a client call can reach the cutter, so that its first reports already become
  // events.
  cutter_->SetListener(listener());
  return S_OK;
}

HRESULT MpegCutter::QueryInterfaceFor(REFIID riid, void** ppv) {
  return com::QueryFromTable(riid, ppv, {
      com::Entry<IMpegCutter>(this),
      com::EntryAs<IDispatch, IMpegCutter>(this),
      com::Entry<IConnectionPointContainer>(this),
  });
}

STDMETHODIMP MpegCutter::CutOut(BSTR SourceFile, BSTR DestinationFile, BSTR CutListFile) {
  if (!cutter_) return E_FAIL;
  return cutter_->CutOut(com::AnsiFromBstr(SourceFile), com::AnsiFromBstr(DestinationFile),
                         com::AnsiFromBstr(CutListFile));
}

STDMETHODIMP MpegCutter::CutOut2(BSTR SourceFile, BSTR DestinationFile, ICutList* CutList) {
  // The list is checked before the cutter, so a bad list gives E_POINTER even when there is no
  // cutter.
  if (!CutList) return E_POINTER;
  LONG handle = 0;
  if (FAILED(CutList->get_Handle(&handle)) || handle == 0) return E_POINTER;
  CutRangeList* list = ResolveHandleAs<CutRangeList>(uint32_t(handle), HandleKind::CutList);
  if (!list) return E_POINTER;
  if (!cutter_) return E_FAIL;
  // The list is only lent for this call, which returns when the cut is over; nothing here takes
  // ownership of it.
  return cutter_->CutOut2(com::AnsiFromBstr(SourceFile), com::AnsiFromBstr(DestinationFile), list);
}

STDMETHODIMP MpegCutter::get_FramesCount(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!cutter_) return E_FAIL;
  *pVal = cutter_->GetFramesCount();
  return S_OK;
}

// Without a preview this still returns S_OK, with -1 as the position.
STDMETHODIMP MpegCutter::get_PositionF(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!cutter_) return E_FAIL;
  *pVal = cutter_->GetPositionF();
  return S_OK;
}

STDMETHODIMP MpegCutter::put_PositionF(LONG value) { return cutter_ ? cutter_->SetPositionF(value) : E_FAIL; }

STDMETHODIMP MpegCutter::EnablePreview(BSTR FileName, LONG PreviewOwnerHWND) {
  if (!cutter_) return E_FAIL;
  // Going through LONG_PTR sign-extends the value in a 64-bit process, as Windows expects of
  // 32-bit window handles: 0x80001234 becomes 0xFFFFFFFF80001234.
  return cutter_->EnablePreview(com::AnsiFromBstr(FileName),
                                reinterpret_cast<HWND>(static_cast<LONG_PTR>(PreviewOwnerHWND)));
}

STDMETHODIMP MpegCutter::DisablePreview() { return cutter_ ? cutter_->DisablePreview() : E_FAIL; }

STDMETHODIMP MpegCutter::GetTrueFrameSize(LONG* plWidth, LONG* plHeight) {
  return cutter_ ? cutter_->GetTrueFrameSize(plWidth, plHeight) : E_FAIL;
}

// The cutter's method returns nothing, so S_OK comes back even when no preview is open.
STDMETHODIMP MpegCutter::AdjustPreview() {
  if (!cutter_) return E_FAIL;
  cutter_->AdjustPreview();
  return S_OK;
}

STDMETHODIMP MpegCutter::PlayPreview() { return cutter_ ? cutter_->PlayPreview() : E_FAIL; }
STDMETHODIMP MpegCutter::StopPreview() { return cutter_ ? cutter_->StopPreview() : E_FAIL; }

STDMETHODIMP MpegCutter::get_TimePerFrame(INT64* pVal) {
  if (!pVal) return E_POINTER;
  if (!cutter_) return E_FAIL;
  *pVal = cutter_->GetTimePerFrame();
  return S_OK;
}

STDMETHODIMP MpegCutter::SetPreviewMute(LONG bMute) { return cutter_ ? cutter_->SetPreviewMute(bMute) : E_FAIL; }

STDMETHODIMP MpegCutter::CheckFileValid(BSTR FilePath) {
  return cutter_ ? cutter_->CheckFileValid(com::AnsiFromBstr(FilePath)) : E_FAIL;
}

}  // namespace kiv::engine
