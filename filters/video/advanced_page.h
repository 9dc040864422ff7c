// The Advanced page of the video encoder (dialog 102): GOP structure, field
// encoding, deinterlacing, aspect ratio, noise sensitivity, line filtering
// and cropping.
//
// The line-filter flag is bit 9 of BC_PARAM_FRAME_VALUE: the page reads it when it
// connects and on activation, and Apply writes the bit back into that parameter
// (keeping its other bits) after the working copy (SetSettings) and the crop
// BC_PARAM_MAX_WIDTH and BC_PARAM_MAX_HEIGHT. Every write is attempted; the first failure is
// returned to the frame and the page stays dirty.
#ifndef KIV_FILTERS_VIDEO_ADVANCED_PAGE_H
#define KIV_FILTERS_VIDEO_ADVANCED_PAGE_H

#include "video_page_base.h"

class AdvancedPage : public VideoPageBase {
 public:
  static CUnknown* CreateInstance(IUnknown* outer, HRESULT* phr);
  explicit AdvancedPage(IUnknown* outer);

  static constexpr LONG kLineFilterBit = 1 << 9;

 protected:
  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnActivate() override;
  HRESULT OnApplyChanges() override;
  INT_PTR OnReceiveMessage(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void Fill();
  void FillGop();
  void OnCommand(int id, int code);
  void FillCombo(int id, int first_string, int count, int selected);

  long horizontal_crop_ = 0;
  long vertical_crop_ = 0;
  bool line_filter_ = false;
};

#endif
