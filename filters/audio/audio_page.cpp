/*
 * Shows the audio filter's settings in a property page and writes them back on apply. OnConnect
 * takes the filter's interfaces and copies its settings into work_; OnActivate reads the
 * connection and running state and fills the controls. OnCommand changes only work_ and the three
 * frequency flags, so the filter sees nothing before OnApplyChanges. While filling_ is set,
 * notifications caused by the page's own filling are not taken for edits.
 */
#include "audio_page.h"

#include <stdio.h>

#include "audio_page_ids.h"
#include "module_version.h"
#include "page_helpers.h"

namespace {

// Clearing the pointer prevents a second release and lets OnDisconnect recognize that nothing is
// held.
template <class T>
void ReleaseAndClear(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// Rate, bits and channels of the filter's connected input when it carries
// PCM audio in a wave format block.
bool InputPcmFormat(IBaseFilter* filter, int* rate, int* bits, int* channels) {
  IEnumPins* pins = nullptr;
  if (!filter || FAILED(filter->EnumPins(&pins))) return false;
  bool found = false;
  IPin* pin = nullptr;
  // Stops at the first input pin that carries PCM. Every pin fetched is released at the end of its
  // pass, the matching one included.
  while (!found && pins->Next(1, &pin, nullptr) == S_OK) {
    PIN_DIRECTION dir;
    AM_MEDIA_TYPE mt = {};
    // ConnectionMediaType fails on a pin that is not connected, so such a pin is skipped with
    // nothing to free.
    if (SUCCEEDED(pin->QueryDirection(&dir)) && dir == PINDIR_INPUT && SUCCEEDED(pin->ConnectionMediaType(&mt))) {
      // WAVEFORMATEX less its 2-byte cbSize is 16 bytes, the size of a plain PCM block, and the
      // three fields read below lie within it.
      if (IsEqualGUID(mt.majortype, MEDIATYPE_Audio) && IsEqualGUID(mt.subtype, MEDIASUBTYPE_PCM) &&
          IsEqualGUID(mt.formattype, FORMAT_WaveFormatEx) && mt.pbFormat && mt.cbFormat >= sizeof(WAVEFORMATEX) - 2) {
        const auto* wf = reinterpret_cast<const WAVEFORMATEX*>(mt.pbFormat);
        *rate = static_cast<int>(wf->nSamplesPerSec);
        *bits = wf->wBitsPerSample;
        *channels = wf->nChannels;
        found = true;
      }
      // ConnectionMediaType hands over the format block and a reference in pUnk; both must be
      // released even when the type did not match.
      if (mt.pbFormat) CoTaskMemFree(mt.pbFormat);
      if (mt.pUnk) mt.pUnk->Release();
    }
    pin->Release();
  }
  pins->Release();
  return found;
}

}  // namespace

CUnknown* AudioPage::CreateInstance(IUnknown* outer, HRESULT* phr) {
  auto* page = new (std::nothrow) AudioPage(outer);
  if (!page) *phr = E_OUTOFMEMORY;
  return page;
}

AudioPage::AudioPage(IUnknown* outer)
    : CBasePropertyPage(L"Audio Properties", outer, PagesModule(), IDD_AUDIO_PAGE, IDS_AUDIO_TITLE) {}

HRESULT AudioPage::OnConnect(IUnknown* object) {
  if (!object) return E_POINTER;
  if (FAILED(object->QueryInterface(IID_IBcAudioEncoderSettings, reinterpret_cast<void**>(&settings_))) ||
      FAILED(object->QueryInterface(IID_IBcAudioEncoderParams, reinterpret_cast<void**>(&params_))))
    return E_NOINTERFACE;  // the base disconnects, which releases what was taken
  // This interface is optional. Without it ReadState cannot see a stopped filter and treats it as
  // running.
  if (FAILED(object->QueryInterface(IID_IMediaFilter, reinterpret_cast<void**>(&media_filter_))))
    media_filter_ = nullptr;
  // From here on the page edits this copy; it is not read again when the page is activated.
  settings_->GetSettings(reinterpret_cast<BYTE*>(&work_));
  return S_OK;
}

HRESULT AudioPage::OnDisconnect() {
  if (!settings_ && !params_) return E_UNEXPECTED;
  ReleaseAndClear(settings_);
  ReleaseAndClear(params_);
  ReleaseAndClear(media_filter_);
  return S_OK;
}

void AudioPage::ReadState() {
  IBaseFilter* filter = nullptr;
  input_connected_ = false;
  // Zero stands for an unknown format: OnActivate then shows no input line.
  rate_ = bits_ = channels_ = 0;
  if (SUCCEEDED(settings_->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter)))) {
    input_connected_ = IsPinConnected(filter, PINDIR_INPUT);
    if (input_connected_) InputPcmFormat(filter, &rate_, &bits_, &channels_);
    filter->Release();
  }
  // Running is assumed until the filter reports the stopped state. A failed query or a timeout
  // after 1000 ms therefore does not count as stopped.
  running_ = true;
  FILTER_STATE fs = State_Running;
  if (media_filter_ && SUCCEEDED(media_filter_->GetState(1000, &fs)) && fs == State_Stopped) running_ = false;
  LONG v = 0;
  override_value_ = SUCCEEDED(params_->GetParam(BC_PARAM_USER_VALUE, &v)) ? v : 0;
  v = 7;
  // The bits are those of FrequencyBit: mask 5 sets the flags for 32000 and 48000. If the query
  // fails, the flags keep their previous values.
  if (SUCCEEDED(params_->GetParam(BC_PARAM_FREQUENCY_MASK, &v))) {
    hz32000_ = (v & 1) != 0;
    hz44100_ = (v & 2) != 0;
    hz48000_ = (v & 4) != 0;
  }
}

HRESULT AudioPage::OnActivate() {
  HWND dlg = window();
  ShowModuleVersion(GetDlgItem(dlg, IDC_VERSION), IDS_VERSION_FORMAT);
  SetDlgItemTextA(dlg, IDC_COMPANY, "Brindlecast AG");
  ReadState();
  char format[160] = "", text[224] = "";
  if (rate_) {
    LoadStringA(module(), IDS_AUDIO_INPUT_INFO, format, sizeof format);
    // The format comes from a string resource, which must contain three integer conversions in the
    // order rate, bits, channels.
    snprintf(text, sizeof text, format, rate_, bits_, channels_);
  }
  // Also done with an empty text, which clears a line left from before.
  SetDlgItemTextA(dlg, IDC_INPUT_INFO, text);
  ShowWindow(GetDlgItem(dlg, IDC_PCM), SW_HIDE);
  Fill();
  return S_OK;
}

void AudioPage::Fill() {
  HWND dlg = window();
  filling_ = true;
  for (int i = 0; i < 4; ++i)
    CheckDlgButton(dlg, IDC_MODE_FIRST + i, work_.mode == i ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dlg, IDC_LAYER1, work_.layer == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dlg, IDC_LAYER2, work_.layer == 2 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dlg, IDC_CRC, work_.error_protection ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dlg, IDC_HZ32000, hz32000_ ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dlg, IDC_HZ44100, hz44100_ ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dlg, IDC_HZ48000, hz48000_ ? BST_CHECKED : BST_UNCHECKED);
  // The guard ends before FillBitRates, which sets and clears it itself; nested inside, it would
  // end the guard too early.
  filling_ = false;
  FillBitRates();
  UpdateEnabling();
}

// The choices depend on layer and channel count, so the list is rebuilt when the layer changes.
void AudioPage::FillBitRates() {
  HWND combo = GetDlgItem(window(), IDC_BITRATE);
  filling_ = true;
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  std::vector<AudioBitRateChoice> choices = AudioBitRateChoices(work_.layer, channels_);
  for (const AudioBitRateChoice& c : choices) {
    wchar_t text[16];
    swprintf(text, 16, L"%d", c.kbps);
    LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // Each entry carries its bit-rate index, because its place in the list need not equal the
    // index. OnCommand reads this value back.
    SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), c.index);
  }
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(AudioBitRatePosition(choices, work_.bitrate_index)), 0);
  filling_ = false;
}

void AudioPage::UpdateEnabling() {
  AudioEnabling e = AudioPageEnabling(input_connected_, running_, channels_, override_value_);
  HWND dlg = window();
  // Only the first three mode buttons are in this group; the fourth is switched by e.mono.
  static const int kMain[] = {IDC_MODE_FIRST, IDC_MODE_FIRST + 1, IDC_MODE_FIRST + 2, IDC_LAYER1,
                              IDC_LAYER2,     IDC_CRC,            IDC_BITRATE};
  for (int id : kMain) EnableWindow(GetDlgItem(dlg, id), e.main);
  EnableWindow(GetDlgItem(dlg, IDC_MODE_FIRST + 3), e.mono);
  for (int id : {IDC_HZ32000, IDC_HZ44100, IDC_HZ48000}) EnableWindow(GetDlgItem(dlg, id), e.frequencies);
}

void AudioPage::OnCommand(int id, int code) {
  // Filling the controls can send notifications, which must not change work_ or mark the page as
  // changed.
  if (filling_) return;
  HWND dlg = window();
  bool checked = IsDlgButtonChecked(dlg, id) == BST_CHECKED;
  if (id >= IDC_MODE_FIRST && id <= IDC_MODE_FIRST + 3 && code == BN_CLICKED) {
    work_.mode = id - IDC_MODE_FIRST;
  } else if ((id == IDC_LAYER1 || id == IDC_LAYER2) && code == BN_CLICKED) {
    work_.layer = id == IDC_LAYER1 ? 1 : 2;
    FillBitRates();
  } else if (id == IDC_CRC && code == BN_CLICKED) {
    work_.error_protection = checked ? 1 : 0;
  } else if (id == IDC_BITRATE && code == CBN_SELCHANGE) {
    LRESULT sel = SendDlgItemMessageW(dlg, IDC_BITRATE, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected; then there is no item data to read.
    if (sel < 0) return;
    work_.bitrate_index = static_cast<int32_t>(SendDlgItemMessageW(dlg, IDC_BITRATE, CB_GETITEMDATA, sel, 0));
  } else if (id == IDC_HZ32000 && code == BN_CLICKED) {
    hz32000_ = checked;
  } else if (id == IDC_HZ44100 && code == BN_CLICKED) {
    hz44100_ = checked;
  } else if (id == IDC_HZ48000 && code == BN_CLICKED) {
    hz48000_ = checked;
  } else {
    // Commands from other controls leave before SetDirty, so they do not mark the page as changed.
    return;
  }
  SetDirty();
}

INT_PTR AudioPage::OnReceiveMessage(HWND, UINT msg, WPARAM wp, LPARAM) {
  if (msg != WM_COMMAND) return FALSE;
  // WM_COMMAND carries the control's id in the low word of wp and the notification code in the
  // high word.
  OnCommand(LOWORD(wp), HIWORD(wp));
  return TRUE;
}

HRESULT AudioPage::OnApplyChanges() {
  // The filter refuses this while it is active. The mask is still tried afterwards, so one part
  // can be applied although the other failed.
  HRESULT hr = settings_->SetSettings(reinterpret_cast<const BYTE*>(&work_));
  // The filter refuses a new mask while its input is connected; an unchanged
  // mask is not written, so that it does not fail the apply.
  LONG mask = FrequencyMask(hz32000_, hz44100_, hz48000_), current = -1;
  // If the current mask cannot be read, the new one is written anyway.
  if (FAILED(params_->GetParam(BC_PARAM_FREQUENCY_MASK, &current)) || current != mask) {
    HRESULT set = params_->SetParam(BC_PARAM_FREQUENCY_MASK, mask);
    // The first failure is the one returned; an error from the mask does not replace one from the
    // settings.
    if (SUCCEEDED(hr)) hr = set;
  }
  if (SUCCEEDED(hr)) return S_OK;
  // Tells the site that the page still holds changes that were not applied.
  if (site_) site_->OnStatusChange(PROPPAGESTATUS_DIRTY);
  return hr;
}
