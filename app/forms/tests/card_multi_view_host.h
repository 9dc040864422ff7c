// What the main window gives the multi-channel view, over the recorder with
// the test card: the card's grabbed picture, and the mute button, preview,
// presets and the channel window's selection as counters a test reads.
// Shared by the view's tests and the screenshot tool.
#ifndef KIV_APP_FORMS_TESTS_CARD_MULTI_VIEW_HOST_H
#define KIV_APP_FORMS_TESTS_CARD_MULTI_VIEW_HOST_H

#include <windows.h>

#include <cstring>
#include <vector>

#include "app/forms/multi_view.h"
#include "app/forms/snapshot_view.h"

namespace kiv::app::test {

class CardMultiViewHost : public TKivMultiViewHost {
 public:
  CardMultiViewHost(IRecorder* recorder, IChannels* channels) : recorder_(recorder), channels_(channels) {}
  bool MuteDown() override { return mute_down; }
  void ClickMute() override {
    mute_down = !mute_down;
    ++mute_clicks;
  }
  HRESULT GrabSnapshot(HBITMAP* bitmap) override {
    std::vector<uint8_t> image;
    HRESULT hr = kiv::app::GrabSnapshot(recorder_, &image);
    if (FAILED(hr)) return hr;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(image.data() + sizeof(BITMAPFILEHEADER));
    const auto* file = reinterpret_cast<const BITMAPFILEHEADER*>(image.data());
    void* bits = nullptr;
    *bitmap = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!*bitmap) return E_FAIL;
    memcpy(bits, image.data() + file->bfOffBits, image.size() - file->bfOffBits);
    ++grabs;
    return S_OK;
  }
  void HidePreview() override { preview_shown = false; }
  void ShowPreview() override { preview_shown = true; }
  void PreviewVideoSize(int* w, int* h) override { *w = video_w, *h = video_h; }
  void ActivatePreset(int index) override { presets.push_back(index); }
  IChannel* SelectedChannel() override {
    IChannel* c = nullptr;
    return SUCCEEDED(channels_->get_Item(selected, &c)) ? c : nullptr;
  }
  void ShowCurrentChannel() override { ++current_shown; }

  bool mute_down = false, preview_shown = true;
  int mute_clicks = 0, grabs = 0, current_shown = 0, selected = 0;
  int video_w = 720, video_h = 576;
  std::vector<int> presets;

 private:
  IRecorder* recorder_;
  IChannels* channels_;
};

}  // namespace kiv::app::test

#endif
