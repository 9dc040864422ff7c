/*
 * Moves the encoder's advanced settings between the filter and a dialog. Activation loads the crop
 * values and the line-filter flag into members beside the working copy work_, and Fill shows both.
 * OnCommand takes each edit back into them and reports it through Changed, and OnApplyChanges
 * writes them to the filter. Setting an edit's text from code raises the same notification as
 * typing, so filling_ is true while controls are filled and OnCommand ignores what arrives
 * meanwhile.
 */
#include "advanced_page.h"

#include <commctrl.h>
#include <stdio.h>

#include "video_page_ids.h"

CUnknown* AdvancedPage::CreateInstance(IUnknown* outer, HRESULT* phr) {
  auto* page = new (std::nothrow) AdvancedPage(outer);
  if (!page) *phr = E_OUTOFMEMORY;
  return page;
}

AdvancedPage::AdvancedPage(IUnknown* outer)
    : VideoPageBase(L"Advanced Properties", outer, IDD_ADVANCED_PAGE, IDS_ADVANCED_TITLE) {}

// params_ is used only once the base class has connected. A failed read is not an error here: the
// flag keeps its value and the connect succeeds.
HRESULT AdvancedPage::OnConnect(IUnknown* object) {
  HRESULT hr = VideoPageBase::OnConnect(object);
  if (FAILED(hr)) return hr;
  // The flag comes from the filter; writing it before reading it would clear
  // a bit the filter has set.
  LONG v = 0;
  if (SUCCEEDED(params_->GetParam(BC_PARAM_FRAME_VALUE, &v))) line_filter_ = (v & kLineFilterBit) != 0;
  return S_OK;
}

// A read that fails leaves its member as it was. The spin ranges repeat the limits that OnCommand
// clamps to (32767, 31, 720 and 576), so the two must change together.
HRESULT AdvancedPage::OnActivate() {
  ActivateCommon();
  LONG v = 0;
  if (SUCCEEDED(params_->GetParam(BC_PARAM_MAX_WIDTH, &v))) horizontal_crop_ = v;
  v = 0;
  if (SUCCEEDED(params_->GetParam(BC_PARAM_MAX_HEIGHT, &v))) vertical_crop_ = v;
  v = 0;
  if (SUCCEEDED(params_->GetParam(BC_PARAM_FRAME_VALUE, &v))) line_filter_ = (v & kLineFilterBit) != 0;
  HWND dlg = window();
  SendDlgItemMessageW(dlg, IDC_CLOSED_SPIN, UDM_SETRANGE32, 0, 32767);
  SendDlgItemMessageW(dlg, IDC_NOISE_SPIN, UDM_SETRANGE32, 0, 31);
  SendDlgItemMessageW(dlg, IDC_HCROP_SPIN, UDM_SETRANGE32, 0, 720);
  SendDlgItemMessageW(dlg, IDC_VCROP_SPIN, UDM_SETRANGE32, 0, 576);
  Fill();
  bool on = AdvancedPageEnabled(state_);
  static const int kControls[] = {IDC_IFRAME_COMBO,  IDC_PFRAME_COMBO, IDC_CLOSED_EDIT,       IDC_CLOSED_SPIN,
                                  IDC_FIELD_COMBO,   IDC_ASPECT_COMBO, IDC_DEINTERLACE_COMBO, IDC_NOISE_EDIT,
                                  IDC_NOISE_SPIN,    IDC_LINE_FILTER,  IDC_HCROP_EDIT,        IDC_HCROP_SPIN,
                                  IDC_VCROP_EDIT,    IDC_VCROP_SPIN};
  for (int id : kControls) Enable(id, on);
  return S_OK;
}

// Entry i shows string first_string + i, so those ids must be consecutive. A string that does not
// load still adds an entry, which keeps later indexes in step, and a selected index outside the
// list leaves the combo without a selection.
void AdvancedPage::FillCombo(int id, int first_string, int count, int selected) {
  HWND combo = Item(id);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; ++i) {
    wchar_t text[128] = L"";
    LoadStringW(module(), static_cast<UINT>(first_string + i), text, 128);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// Brings the anchor distance into range first, because the I-frame distance is fitted to it and
// both lists depend on it. With top 3, a stored 5 becomes 3 and selects entry 2. The corrected
// values stay in work_, so Apply sends what is shown.
void AdvancedPage::FillGop() {
  filling_ = true;
  int m = work_.anchor_distance;
  int top = MaxPFrameDistance(work_.mpeg_type, work_.profile);
  if (m < 1) m = 1;
  if (m > top) m = top;
  work_.anchor_distance = m;
  work_.gop_size = FitIFrameDistance(work_.gop_size, m);
  HWND p = Item(IDC_PFRAME_COMBO);
  SendMessageW(p, CB_RESETCONTENT, 0, 0);
  for (int i = 1; i <= top; ++i) {
    wchar_t text[8];
    swprintf(text, 8, L"%d", i);
    SendMessageW(p, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  SendMessageW(p, CB_SETCURSEL, static_cast<WPARAM>(m - 1), 0);
  HWND i_combo = Item(IDC_IFRAME_COMBO);
  SendMessageW(i_combo, CB_RESETCONTENT, 0, 0);
  int selected = -1, index = 0;
  for (int n : IFrameChoices(m)) {
    wchar_t text[8];
    swprintf(text, 8, L"%d", n);
    SendMessageW(i_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (n == work_.gop_size) selected = index;
    ++index;
  }
  SendMessageW(i_combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  SetDlgItemTextA(window(), IDC_STRUCTURE, GopStructureText(work_.gop_size, m).c_str());
  filling_ = false;
}

void AdvancedPage::Fill() {
  HWND dlg = window();
  work_.aspect_ratio_code = FixAspectRatio(work_.mpeg_type, work_.aspect_ratio_code);
  work_.deinterlace = FixDeinterlace(work_.deinterlace);
  FillGop();
  // Raised only now because FillGop lowers the flag before it returns.
  filling_ = true;
  bool mpeg1 = IsMpeg1Type(work_.mpeg_type);
  FillCombo(IDC_FIELD_COMBO, IDS_FIELD_FIRST, mpeg1 ? 1 : 3, mpeg1 ? 0 : ShownFieldEncoding(work_));
  FillCombo(IDC_DEINTERLACE_COMBO, IDS_DEINTERLACE_FIRST, 3, work_.deinterlace);
  // Aspect codes count from 1 and combo entries from 0: code 3 selects entry 2, and OnCommand adds
  // the 1 back.
  FillCombo(IDC_ASPECT_COMBO, mpeg1 ? IDS_PEL_ASPECT_FIRST : IDS_ASPECT_FIRST, AspectRatioCount(work_.mpeg_type),
            work_.aspect_ratio_code - 1);
  SetEditValue(IDC_CLOSED_EDIT, work_.closed_gop_interval);
  SetEditValue(IDC_NOISE_EDIT, work_.noise_sensitivity);
  SetEditValue(IDC_HCROP_EDIT, horizontal_crop_);
  SetEditValue(IDC_VCROP_EDIT, vertical_crop_);
  CheckDlgButton(dlg, IDC_LINE_FILTER, line_filter_ ? BST_CHECKED : BST_UNCHECKED);
  filling_ = false;
}

namespace {

long Clamp(long v, long low, long high) { return v < low ? low : v > high ? high : v; }

}  // namespace

void AdvancedPage::OnCommand(int id, int code) {
  if (filling_) return;
  // Only the combo cases use this index; it is -1 when nothing is selected, and they return before
  // using it.
  int sel = static_cast<int>(SendMessageW(Item(id), CB_GETCURSEL, 0, 0));
  switch (id) {
    case IDC_IFRAME_COMBO:
    case IDC_PFRAME_COMBO:
      if (code != CBN_SELCHANGE || sel < 0) return;
      // The I-frame entry number indexes the list FillGop built, so IFrameChoices must be given
      // the same anchor distance as there. A new anchor distance can also move gop_size, hence the
      // refill of both combos.
      if (id == IDC_PFRAME_COMBO)
        work_.anchor_distance = sel + 1;
      else
        work_.gop_size = IFrameChoices(work_.anchor_distance)[static_cast<size_t>(sel)];
      FillGop();
      break;
    case IDC_FIELD_COMBO:
      if (code != CBN_SELCHANGE || sel < 0) return;
      ApplyFieldEncoding(&work_, sel);
      break;
    case IDC_DEINTERLACE_COMBO:
      if (code != CBN_SELCHANGE || sel < 0) return;
      work_.deinterlace = sel;
      break;
    case IDC_ASPECT_COMBO:
      if (code != CBN_SELCHANGE || sel < 0) return;
      work_.aspect_ratio_code = sel + 1;
      break;
    case IDC_CLOSED_EDIT:
      if (code != EN_CHANGE) return;
      work_.closed_gop_interval = Clamp(EditValue(id), 0, 32767);
      break;
    case IDC_NOISE_EDIT:
      if (code != EN_CHANGE) return;
      // An entry of 40 is stored as 31; the text in the edit is not rewritten here.
      work_.noise_sensitivity = Clamp(EditValue(id), 0, 31);
      break;
    case IDC_HCROP_EDIT:
      if (code != EN_CHANGE) return;
      horizontal_crop_ = Clamp(EditValue(id), 0, 720);
      break;
    case IDC_VCROP_EDIT:
      if (code != EN_CHANGE) return;
      vertical_crop_ = Clamp(EditValue(id), 0, 576);
      break;
    case IDC_LINE_FILTER:
      if (code != BN_CLICKED) return;
      line_filter_ = IsDlgButtonChecked(window(), IDC_LINE_FILTER) == BST_CHECKED;
      break;
    default:
      return;
  }
  Changed();
}

INT_PTR AdvancedPage::OnReceiveMessage(HWND, UINT msg, WPARAM wp, LPARAM) {
  if (msg != WM_COMMAND) return FALSE;
  OnCommand(LOWORD(wp), HIWORD(wp));
  return TRUE;
}

HRESULT AdvancedPage::OnApplyChanges() {
  HRESULT hr = settings_->SetSettings(reinterpret_cast<const BYTE*>(&work_));
  hr = FirstFailure(hr, params_->SetParam(BC_PARAM_MAX_WIDTH, horizontal_crop_));
  hr = FirstFailure(hr, params_->SetParam(BC_PARAM_MAX_HEIGHT, vertical_crop_));
  LONG value = 0;
  // Read afresh so that other bits changed since activation survive: 0x203 with the filter off is
  // written as 0x003. If the read fails, this parameter is not written, since its other bits are
  // unknown.
  HRESULT read = params_->GetParam(BC_PARAM_FRAME_VALUE, &value);
  if (SUCCEEDED(read)) {
    value = line_filter_ ? (value | kLineFilterBit) : (value & ~kLineFilterBit);
    hr = FirstFailure(hr, params_->SetParam(BC_PARAM_FRAME_VALUE, value));
  } else {
    hr = FirstFailure(hr, read);
  }
  return FinishApply(hr);
}
