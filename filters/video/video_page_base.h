// What the General and the Advanced page of the video encoder share: the
// filter's interfaces, the working copy of the settings block that both pages
// publish through the filter's page settings, the filter state read on
// activation, the common texts, and the reporting of a failed apply.
#ifndef KIV_FILTERS_VIDEO_PAGE_BASE_H
#define KIV_FILTERS_VIDEO_PAGE_BASE_H

#include "dshow/proppage.h"
#include "dshow/sdk.h"
#include "encoder_config.h"
#include "video_page_rules.h"
#include "video_settings.h"

class VideoPageBase : public CBasePropertyPage {
 protected:
  VideoPageBase(const wchar_t* name, IUnknown* outer, int dialog_id, int title_id);

  // E_POINTER for null; E_NOINTERFACE unless the object has the three
  // settings interfaces (IMediaFilter is optional). Copies the filter's
  // settings into the working copy and publishes it.
  HRESULT OnConnect(IUnknown* object) override;
  // E_UNEXPECTED when not connected; releases every interface.
  HRESULT OnDisconnect() override;

  // The common texts, the working copy from the page settings and the state.
  void ActivateCommon();
  // Publishes the working copy and marks the page dirty.
  void Changed();
  // Ends an apply: the first failure goes back to the frame, and the page
  // stays dirty and tells its site again so that Apply stays available.
  HRESULT FinishApply(HRESULT first_failure);
  // Enables or disables a control of the dialog.
  void Enable(int id, bool on);
  // Integer value of an edit control (0 when empty or not a number).
  long EditValue(int id);
  void SetEditValue(int id, long value);
  // A combo box of the dialog.
  HWND Item(int id) { return GetDlgItem(window(), id); }

  IBcVideoEncoderSettings* settings_ = nullptr;
  IBcVideoEncoderParams* params_ = nullptr;
  IBcVideoEncoderSettings2* page_settings_ = nullptr;
  IMediaFilter* media_filter_ = nullptr;
  VideoEncoderSettings work_ = {};
  PageState state_ = {};
  // Set while the page fills its own controls, so that their notifications
  // are not taken for the user's changes.
  bool filling_ = false;

 private:
  void ReadState();
};

// The first failure of a, then b (S_OK when both succeed).
inline HRESULT FirstFailure(HRESULT a, HRESULT b) { return FAILED(a) ? a : b; }

#endif
