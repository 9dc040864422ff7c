// The audio encoder's property page (dialog 102): mode, layer, bit rate,
// CRC and the accepted input frequencies.
//
// Apply writes the working copy (SetSettings) and the frequency mask
// (parameter 1, only when it differs from the filter's); both writes are
// attempted, the first failure is returned to the frame and the page stays
// dirty.
#ifndef KIV_FILTERS_AUDIO_PAGE_H
#define KIV_FILTERS_AUDIO_PAGE_H

#include "audio_page_rules.h"
#include "audio_settings.h"
#include "dshow/proppage.h"
#include "dshow/sdk.h"
#include "encoder_config.h"

class AudioPage : public CBasePropertyPage {
 public:
  static CUnknown* CreateInstance(IUnknown* outer, HRESULT* phr);
  explicit AudioPage(IUnknown* outer);

 protected:
  // E_POINTER for null; E_NOINTERFACE without both settings interfaces.
  HRESULT OnConnect(IUnknown* object) override;
  // E_UNEXPECTED when not connected.
  HRESULT OnDisconnect() override;
  HRESULT OnActivate() override;
  HRESULT OnApplyChanges() override;
  INT_PTR OnReceiveMessage(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void ReadState();
  void Fill();
  void FillBitRates();
  void UpdateEnabling();
  void OnCommand(int id, int code);

  IBcAudioEncoderSettings* settings_ = nullptr;
  IBcAudioEncoderParams* params_ = nullptr;
  IMediaFilter* media_filter_ = nullptr;
  AudioEncoderSettings work_ = {};
  bool input_connected_ = false;
  bool running_ = true;
  int rate_ = 0, bits_ = 0, channels_ = 0;  // of a PCM input; 0 when unknown
  long override_value_ = 0;
  bool hz32000_ = true, hz44100_ = true, hz48000_ = true;
  bool filling_ = false;
};

#endif
