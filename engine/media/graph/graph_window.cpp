// GraphBase: the video window, the screen-saver and power suspension,
// running and stopping, positions.
#include "graph_base.h"

#include <uuids.h>

#include "localized_text.h"
#include "messages.h"

namespace kiv {
namespace {

// WS_CHILD | WS_CLIPSIBLINGS.
constexpr long kChildVideoStyle = 0x44000000;
constexpr EXECUTION_STATE kKeepDisplayOn = ES_CONTINUOUS | ES_USER_PRESENT | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED;

template <typename T>
void ReleaseSlot(T*& p) {
  if (p) {
    p->Release();
    p = nullptr;
  }
}

// Switches the seeking time format to format unless it is current.
HRESULT UseTimeFormat(IMediaSeeking* seeking, const GUID& format) {
  GUID current = GUID_NULL;
  HRESULT hr = seeking->GetTimeFormat(&current);
  if (SUCCEEDED(hr) && IsEqualGUID(current, format)) return S_OK;
  return seeking->SetTimeFormat(&format);
}

}  // namespace

void GraphBase::ReplaceMediaSeeking(IMediaSeeking* seeking) {
  if (seeking) seeking->AddRef();
  ReleaseSlot(media_seeking_);
  media_seeking_ = seeking;
}

void GraphBase::ReleaseVideoWindow() { ReleaseSlot(video_window_); }

HRESULT GraphBase::InitVideoWindow() {
  if (!graph_builder_) return E_UNEXPECTED;
  ReleaseSlot(video_window_);
  HRESULT hr = graph_builder_->QueryInterface(IID_IVideoWindow, reinterpret_cast<void**>(&video_window_));
  if (FAILED(hr)) {
    video_window_ = nullptr;
    return hr;
  }
  video_window_->put_AutoShow(kOaFalse);
  if (parent_window_) {
    video_window_->put_WindowStyle(kChildVideoStyle);
    video_window_->put_Owner(reinterpret_cast<OAHWND>(parent_window_));
    video_window_->put_MessageDrain(reinterpret_cast<OAHWND>(parent_window_));
    HandleParentSizeChanged();
    video_window_->put_Visible(GetOwner() != 0 ? kOaTrue : kOaFalse);
  } else {
    video_window_->put_Visible(kOaFalse);
    video_window_->put_Owner(0);
    video_window_->put_MessageDrain(0);
  }
  ReleaseSlot(basic_video_);
  return graph_builder_->QueryInterface(IID_IBasicVideo2, reinterpret_cast<void**>(&basic_video_));
}

HRESULT GraphBase::HandleParentSizeChanged() {
  if (!video_window_) return S_OK;
  OAHWND owner = 0;
  HRESULT hr = video_window_->get_Owner(&owner);
  if (FAILED(hr)) return hr;
  RECT rc;
  if (!GetClientRect(reinterpret_cast<HWND>(owner), &rc)) return S_OK;
  return video_window_->SetWindowPosition(0, 0, rc.right, rc.bottom);
}

HRESULT GraphBase::SetParentHwnd(HWND window) {
  if (window != parent_window_) {
    parent_window_ = window;
    return InitVideoWindow();
  }
  HandleParentSizeChanged();
  return S_OK;
}

HRESULT GraphBase::GetVideoWindowVisible(LONG* visible) {
  if (!visible) return E_POINTER;
  if (!video_window_) {
    *visible = 0;
    return S_OK;
  }
  long v = kOaFalse;
  HRESULT hr = video_window_->get_Visible(&v);
  *visible = v;
  return hr;
}

HRESULT GraphBase::SetVideoWindowVisible(LONG visible) {
  if (!video_window_) return S_OK;
  long current = kOaFalse;
  HRESULT hr = video_window_->get_Visible(&current);
  if (FAILED(hr) || current == visible) return hr;
  hr = video_window_->put_Visible(visible);
  if (visible == kOaTrue && !screen_saver_suspended_) {
    screen_saver_.Suspend();
    SetThreadExecutionState(kKeepDisplayOn);
    screen_saver_suspended_ = 1;
  }
  return hr;
}

HRESULT GraphBase::HideCursor(LONG hide) {
  if (!video_window_) return E_FAIL;
  return video_window_->HideCursor(hide);
}

HRESULT GraphBase::GetTrueWindowSize(LONG* width, LONG* height) {
  if (!basic_video_) return E_FAIL;
  if (!width || !height) return E_POINTER;
  long value = 0;
  HRESULT hr = basic_video_->get_VideoHeight(&value);
  if (FAILED(hr)) return hr;
  *height = value;
  value = 0;
  hr = basic_video_->get_VideoWidth(&value);
  if (SUCCEEDED(hr)) *width = value;
  return hr;
}

HRESULT GraphBase::BeforeRun() { return S_OK; }

HRESULT GraphBase::Run() {
  if (!media_control_) return E_FAIL;
  HRESULT hr = InitVideoWindow();
  if (FAILED(hr))
    Error(hr, LocalizedText(msg::kInitVideoWindowError));
  else
    Info(LocalizedText(msg::kVideoWindowInitialized));
  hr = BeforeRun();
  if (FAILED(hr)) return hr;
  return media_control_->Run();
}

HRESULT GraphBase::Pause() {
  if (!media_control_) return E_FAIL;
  return media_control_->Pause();
}

HRESULT GraphBase::Stop() {
  SetThreadExecutionState(ES_CONTINUOUS);
  if (screen_saver_suspended_) {
    screen_saver_.Resume(false);
    screen_saver_suspended_ = 0;
  }
  if (media_control_) media_control_->Stop();
  return ReleaseGraph();
}

LONG GraphBase::GetDuration() {
  if (!media_seeking_ || FAILED(UseTimeFormat(media_seeking_, TIME_FORMAT_MEDIA_TIME))) return 0;
  LONGLONG duration = 0;
  if (FAILED(media_seeking_->GetDuration(&duration))) return 0;
  return static_cast<LONG>(duration / 10000);
}

LONG GraphBase::GetPosition() {
  if (!media_seeking_ || FAILED(UseTimeFormat(media_seeking_, TIME_FORMAT_MEDIA_TIME))) return 0;
  LONGLONG position = 0;
  if (FAILED(media_seeking_->GetCurrentPosition(&position))) return 0;
  return static_cast<LONG>(position / 10000);
}

LONG GraphBase::GetPositionFrames() {
  if (!media_seeking_ || FAILED(UseTimeFormat(media_seeking_, TIME_FORMAT_FRAME))) return -1;
  LONGLONG frame = 0;
  if (FAILED(media_seeking_->GetCurrentPosition(&frame))) return -1;
  return static_cast<LONG>(frame);
}

HRESULT GraphBase::GetBytePosition(LONGLONG* position) {
  if (!position) return E_POINTER;
  if (!media_seeking_) return E_UNEXPECTED;
  GUID format = GUID_NULL;
  HRESULT hr = media_seeking_->GetTimeFormat(&format);
  if (FAILED(hr)) return hr;
  if (!IsEqualGUID(format, TIME_FORMAT_BYTE)) return S_OK;
  return media_seeking_->GetCurrentPosition(position);
}

HRESULT GraphBase::SetPreviewDeinterlace(LONG value) {
  preview_deinterlace_ = value;
  return S_OK;
}

LONG GraphBase::GetPreviewDeinterlace() { return preview_deinterlace_; }

}  // namespace kiv
