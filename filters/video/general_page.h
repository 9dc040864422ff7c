// The General page of the video encoder (dialog 101): MPEG type, video
// format, bit rates, motion search and the output buffer.
//
// Apply writes the working copy (SetSettings), then parameters 128 (output
// buffer size, only when it differs from the filter's) and 129 (send frame
// when ready). Every write is attempted; the first failure is returned to the
// frame and the page stays dirty.
#ifndef KIV_FILTERS_VIDEO_GENERAL_PAGE_H
#define KIV_FILTERS_VIDEO_GENERAL_PAGE_H

#include "video_page_base.h"

class GeneralPage : public VideoPageBase {
 public:
  static CUnknown* CreateInstance(IUnknown* outer, HRESULT* phr);
  explicit GeneralPage(IUnknown* outer);

 protected:
  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnActivate() override;
  HRESULT OnApplyChanges() override;
  INT_PTR OnReceiveMessage(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void Fill();
  void FillRates();
  void FillSearch();
  void UpdateEnabling();
  void ChooseType(int type);
  void OnCommand(int id, int code);
  void OnSlider(HWND slider);

  int search_range_ = 15;
  int search_level_ = 0;
  bool halfpel_ = false;
  long buffer_size_ = 0;
  bool send_on_frame_ = false;
};

#endif
