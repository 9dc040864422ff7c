/*
 * Lets a user choose the encoder's stream type, video format, bit rates, motion search and output
 * buffering. Activation loads the filter's parameters, and Fill shows them with the working copy
 * work_. OnCommand and OnSlider carry each edit back, and OnApplyChanges sends the result to the
 * filter. Rates and motion search have fill methods of their own, so a change can redraw just its
 * part. The fill methods raise filling_ while they set controls, which keeps the text they write
 * from being taken for typing.
 */
#include "general_page.h"

#include <commctrl.h>
#include <stdio.h>

#include "vidcodec_entries.h"
#include "video_formats.h"
#include "video_page_ids.h"

CUnknown* GeneralPage::CreateInstance(IUnknown* outer, HRESULT* phr) {
  auto* page = new (std::nothrow) GeneralPage(outer);
  if (!page) *phr = E_OUTOFMEMORY;
  return page;
}

GeneralPage::GeneralPage(IUnknown* outer)
    : VideoPageBase(L"General Properties", outer, IDD_GENERAL_PAGE, IDS_GENERAL_TITLE) {}

HRESULT GeneralPage::OnConnect(IUnknown* object) {
  HRESULT hr = VideoPageBase::OnConnect(object);
  // The range is not read from the filter, so each connect starts at 15, while a later activation
  // keeps the user's choice.
  if (SUCCEEDED(hr)) search_range_ = 15;
  return hr;
}

HRESULT GeneralPage::OnActivate() {
  ActivateCommon();
  LONG v = 0;
  if (SUCCEEDED(params_->GetParam(BC_PARAM_OUTPUT_BUFFER_SIZE, &v))) buffer_size_ = v;
  v = 0;
  if (SUCCEEDED(params_->GetParam(BC_PARAM_SEND_BUFFER_ON_FRAME, &v))) send_on_frame_ = v != 0;
  HWND dlg = window();
  // The slider ranges match the limits 15 and 31 that OnCommand applies to typed values.
  SendDlgItemMessageW(dlg, IDC_LEVEL_SLIDER, TBM_SETRANGE, TRUE, MAKELPARAM(0, 15));
  SendDlgItemMessageW(dlg, IDC_RANGE_SLIDER, TBM_SETRANGE, TRUE, MAKELPARAM(0, 31));
  Fill();
  return S_OK;
}

void GeneralPage::Fill() {
  HWND dlg = window();
  filling_ = true;
  CheckRadioButton(dlg, IDC_TYPE_FIRST, IDC_TYPE_FIRST + 4, IDC_TYPE_FIRST + work_.mpeg_type);
  // A type outside 0 to 4 has no button of its own, so all five are cleared.
  if (work_.mpeg_type < 0 || work_.mpeg_type > 4)
    for (int i = 0; i < 5; ++i) CheckDlgButton(dlg, IDC_TYPE_FIRST + i, BST_UNCHECKED);
  CheckRadioButton(dlg, IDC_PAL, IDC_NTSC, work_.video_format == VIDEO_FORMAT_NTSC ? IDC_NTSC : IDC_PAL);
  SetEditValue(IDC_BUFFER_EDIT, buffer_size_);
  CheckDlgButton(dlg, IDC_SEND_ON_FRAME, send_on_frame_ ? BST_CHECKED : BST_UNCHECKED);
  // Lowered here because FillRates and FillSearch raise and lower the flag themselves.
  filling_ = false;
  FillRates();
  FillSearch();
  UpdateEnabling();
}

void GeneralPage::FillRates() {
  HWND dlg = window();
  filling_ = true;
  bool constant = work_.rate_mode == 1;
  work_.field_829 = 0;  // cleared whenever the rates are shown
  CheckRadioButton(dlg, IDC_VARIABLE, IDC_CONSTANT, constant ? IDC_CONSTANT : IDC_VARIABLE);
  char text[128] = "";
  LoadStringA(module(), constant ? IDS_BITRATE : IDS_AVERAGE, text, sizeof text);
  SetDlgItemTextA(dlg, IDC_RATE_LABEL, text);
  // Shown in thousands with the remainder cut: 1150999 appears as 1150.
  SetEditValue(IDC_RATE_EDIT, static_cast<long>((constant ? work_.bit_rate : work_.avg_bit_rate) / 1000));
  SetEditValue(IDC_MAX_EDIT, static_cast<long>(work_.max_bit_rate / 1000));
  int show = constant ? SW_HIDE : SW_SHOW;
  ShowWindow(Item(IDC_MAX_EDIT), show);
  ShowWindow(Item(IDC_MAX_LABEL), show);
  ShowWindow(Item(IDC_MAX_UNIT), show);
  BitRateRange range = {};
  char format[128] = "";
  LoadStringA(module(), IDS_BITRATE_GROUP, format, sizeof format);
  // The resource string is the format, so it must take two int arguments, which the casts supply.
  // A type with no known range leaves the group without a caption.
  if (BitRateRangeForType(work_.mpeg_type, &range))
    snprintf(text, sizeof text, format, static_cast<int>(range.minimum / 1000), static_cast<int>(range.maximum / 1000));
  else
    text[0] = 0;
  SetDlgItemTextA(dlg, IDC_RATE_GROUP, text);
  filling_ = false;
}

void GeneralPage::FillSearch() {
  HWND dlg = window();
  filling_ = true;
  // motion_search holds the level above a half-pel bit: 13 gives level 6 with half-pel on, and the
  // handlers rebuild it as 6 * 2 + 1.
  search_level_ = work_.motion_search >> 1;
  halfpel_ = (work_.motion_search & 1) != 0;
  SendDlgItemMessageW(dlg, IDC_LEVEL_SLIDER, TBM_SETPOS, TRUE, search_level_);
  SetEditValue(IDC_LEVEL_EDIT, search_level_);
  CheckDlgButton(dlg, IDC_HALFPEL, halfpel_ ? BST_CHECKED : BST_UNCHECKED);
  SendDlgItemMessageW(dlg, IDC_RANGE_SLIDER, TBM_SETPOS, TRUE, search_range_);
  SetEditValue(IDC_RANGE_EDIT, search_range_);
  SetDlgItemTextA(dlg, IDC_RANGE_TEXT, SearchRangeText(work_).c_str());
  filling_ = false;
}

// The result depends on the source size and the video format as well as state_, so this runs again
// after a change of type or format.
void GeneralPage::UpdateEnabling() {
  GeneralEnabling e = GeneralPageEnabling(state_, work_.source_width, work_.source_height,
                                          ModeOfFormat(work_.video_format));
  Enable(IDC_TYPE_GROUP, e.type_group);
  for (int i = 0; i < 5; ++i) Enable(IDC_TYPE_FIRST + i, e.type_radio[i]);
  Enable(IDC_BUFFER_EDIT, e.buffer);
  Enable(IDC_SEND_ON_FRAME, e.send_on_frame);
  static const int kOthers[] = {IDC_PAL,        IDC_NTSC,       IDC_VARIABLE,     IDC_CONSTANT,   IDC_RATE_EDIT,
                                IDC_MAX_EDIT,   IDC_LEVEL_SLIDER, IDC_LEVEL_EDIT, IDC_HALFPEL,    IDC_RANGE_SLIDER,
                                IDC_RANGE_EDIT, IDC_RATE_GROUP};
  for (int id : kOthers) Enable(id, e.others);
}

// Loads the defaults of the chosen type for the current video format, which replaces earlier edits
// in work_ such as the rates; only the source size is carried over. The defaults go into a
// separate copy first, so a failed call leaves work_ untouched. The buffer size, the send flag and
// the search range are page members and stay as they are.
void GeneralPage::ChooseType(int type) {
  VideoEncoderSettings fresh = {};
  if (FAILED(settings_->GetDefaultSettings(type, ModeOfFormat(work_.video_format), reinterpret_cast<BYTE*>(&fresh))))
    return;
  fresh.source_width = work_.source_width;
  fresh.source_height = work_.source_height;
  work_ = fresh;
  FillRates();
  FillSearch();
  UpdateEnabling();
}

void GeneralPage::OnCommand(int id, int code) {
  HWND dlg = window();
  bool clicked = code == BN_CLICKED;
  if (id >= IDC_TYPE_FIRST && id <= IDC_TYPE_FIRST + 4 && clicked) {
    ChooseType(id - IDC_TYPE_FIRST);
  } else if ((id == IDC_PAL || id == IDC_NTSC) && clicked) {
    work_.video_format = id == IDC_PAL ? VIDEO_FORMAT_PAL : VIDEO_FORMAT_NTSC;
    UpdateEnabling();
  } else if ((id == IDC_VARIABLE || id == IDC_CONSTANT) && clicked) {
    work_.rate_mode = id == IDC_CONSTANT ? 1 : 0;
    FillRates();
  } else if ((id == IDC_RATE_EDIT || id == IDC_MAX_EDIT) && (code == EN_CHANGE || code == EN_KILLFOCUS)) {
    BitRateField field = id == IDC_MAX_EDIT ? kMaximumRate : work_.rate_mode == 1 ? kConstantRate : kAverageRate;
    if (code == EN_CHANGE) {
      if (filling_) return;
      EditBitRate(&work_, field, EditValue(id));
    } else {
      FillRates();  // shows the clamped values once the user leaves the edit
      // EN_CHANGE has already reported the edit, so leaving it only redraws.
      return;
    }
  } else if (id == IDC_HALFPEL && clicked) {
    halfpel_ = IsDlgButtonChecked(dlg, IDC_HALFPEL) == BST_CHECKED;
    work_.motion_search = static_cast<uint8_t>(search_level_ * 2 + (halfpel_ ? 1 : 0));
  } else if ((id == IDC_LEVEL_EDIT || id == IDC_RANGE_EDIT) && code == EN_CHANGE) {
    if (filling_) return;
    long v = EditValue(id);
    bool level = id == IDC_LEVEL_EDIT;
    long top = level ? 15 : 31;
    v = v < 0 ? 0 : v > top ? top : v;
    // Moving a slider by message sends no WM_HSCROLL, so OnSlider is called directly. It also
    // calls Changed, which is why this branch returns.
    SendDlgItemMessageW(dlg, level ? IDC_LEVEL_SLIDER : IDC_RANGE_SLIDER, TBM_SETPOS, TRUE, v);
    OnSlider(Item(level ? IDC_LEVEL_SLIDER : IDC_RANGE_SLIDER));
    return;
  } else if (id == IDC_BUFFER_EDIT && code == EN_CHANGE) {
    if (filling_) return;
    buffer_size_ = EditValue(id);
  } else if (id == IDC_SEND_ON_FRAME && clicked) {
    send_on_frame_ = IsDlgButtonChecked(dlg, IDC_SEND_ON_FRAME) == BST_CHECKED;
  } else {
    return;
  }
  Changed();
}

void GeneralPage::OnSlider(HWND slider) {
  int pos = static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0));
  if (slider == Item(IDC_LEVEL_SLIDER)) {
    search_level_ = pos;
    work_.motion_search = static_cast<uint8_t>(search_level_ * 2 + (halfpel_ ? 1 : 0));
    SetEditValue(IDC_LEVEL_EDIT, pos);
  } else if (slider == Item(IDC_RANGE_SLIDER)) {
    search_range_ = pos;
    // Without a codec the range is only remembered and motion_search keeps its value.
    if (const VidcodecEntries* codec = Vidcodec()) codec->performance(&work_, 2, search_range_, 0);
    FillSearch();  // the codec may have changed the level and half-pel bits too
  } else {
    return;
  }
  Changed();
}

INT_PTR GeneralPage::OnReceiveMessage(HWND, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND) {
    OnCommand(LOWORD(wp), HIWORD(wp));
    return TRUE;
  }
  // lp is the slider's window; it is zero for a window's own scroll bar, which has no control to
  // read.
  if (msg == WM_HSCROLL && lp) {
    if (!filling_) OnSlider(reinterpret_cast<HWND>(lp));
    return TRUE;
  }
  return FALSE;
}

HRESULT GeneralPage::OnApplyChanges() {
  HRESULT hr = settings_->SetSettings(reinterpret_cast<const BYTE*>(&work_));
  // The filter refuses a new buffer size while its output is connected;
  // an unchanged size is not written, so that it does not fail the apply.
  LONG current = 0;
  // A failed read counts as a difference, so the write is still tried.
  if (FAILED(params_->GetParam(BC_PARAM_OUTPUT_BUFFER_SIZE, &current)) || current != buffer_size_)
    hr = FirstFailure(hr, params_->SetParam(BC_PARAM_OUTPUT_BUFFER_SIZE, buffer_size_));
  hr = FirstFailure(hr, params_->SetParam(BC_PARAM_SEND_BUFFER_ON_FRAME, send_on_frame_ ? 1 : 0));
  return FinishApply(hr);
}
