#include "app/forms/snapshot_view.h"

#include <dshow.h>

#include <cstring>

#include "app/components/form_placement.h"
#include "app/components/globals.h"
#include "app/forms/windows.h"
#include "app/components/small_components.h"
#include "app/forms/snapshot_image.h"
#include "platform/forms/layout.h"
#include "platform/skins/skins.h"

namespace kiv::app {
namespace {

const forms::ControlDef kLayout[] = {
    {forms::Make<forms::Panel>, "pBottom", nullptr, 0, 0, 343, 30, "", 0, forms::kAlignBottom, "Panel"},
    {forms::Make<forms::SpeedButton>, "sbSave", "pBottom", 4, 4, 60, 22, "Save"},
    {forms::Make<forms::SpeedButton>, "sbClipboardCopy", "pBottom", 68, 4, 60, 22, "Copy"},
    {forms::Make<forms::Panel>, "ScrollBox", nullptr, 0, 0, 343, 237, "", 0, forms::kAlignClient},
    {forms::Make<forms::Image>, "Image", "ScrollBox", 0, 0, 343, 237},
};

// The DIB part of a .bmp file image: the information header and the pixels.
bool DibOf(const std::vector<uint8_t>& image, const BITMAPINFOHEADER** header, const uint8_t** pixels) {
  if (image.size() < kBmpPixelOffset || image[0] != 'B' || image[1] != 'M') return false;
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(image.data() + 14);
  if (h->biSize != 40 || h->biBitCount != 24 || h->biWidth < 1 || h->biHeight < 1) return false;
  if (BmpImageSize(h->biWidth, h->biHeight) != image.size()) return false;
  *header = h;
  *pixels = image.data() + kBmpPixelOffset;
  return true;
}

}  // namespace

HRESULT GrabSnapshot(IRecorder* recorder, std::vector<uint8_t>* image) {
  if (!recorder || !image) return E_POINTER;
  LONG size = 0;
  HRESULT hr = recorder->GrabFrame(&size, nullptr, nullptr);
  if (FAILED(hr)) return hr;
  if (size <= 0) return E_FAIL;
  std::vector<uint8_t> frame(static_cast<size_t>(size));
  AM_MEDIA_TYPE mt = {};
  hr = recorder->GrabFrame(&size, reinterpret_cast<LONG*>(frame.data()), reinterpret_cast<_AMMediaType*>(&mt));
  if (FAILED(hr)) return hr;
  hr = E_FAIL;
  if (IsEqualGUID(mt.formattype, FORMAT_VideoInfo) && mt.pbFormat && mt.cbFormat >= sizeof(VIDEOINFOHEADER)) {
    const BITMAPINFOHEADER& bih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->bmiHeader;
    const int32_t w = bih.biWidth, h = bih.biHeight < 0 ? -bih.biHeight : bih.biHeight;
    const size_t got = static_cast<size_t>(size) < frame.size() ? static_cast<size_t>(size) : frame.size();
    if (bih.biCompression == MAKEFOURCC('Y', 'U', 'Y', '2') && ConvertYuy2ToBmp(frame.data(), got, image, w, h))
      hr = S_OK;
    else if (bih.biCompression == MAKEFOURCC('U', 'Y', 'V', 'Y') && ConvertUyvyToBmp(frame.data(), got, image, w, h))
      hr = S_OK;
  }
  CoTaskMemFree(mt.pbFormat);
  if (mt.pUnk) mt.pUnk->Release();
  return hr;
}

TfKivSnapshotView::TfKivSnapshotView(forms::Component* owner) : forms::Form(owner, "TfKivSnapshotView") {
  SetName("fKivSnapshotView");
  new skins::SkinForm(this, "Dialog");
  forms::BuildLayout(*this, kLayout);
  ScrollBox = Find<forms::Panel>("ScrollBox");
  pBottom = Find<forms::Panel>("pBottom");
  Image = Find<forms::Image>("Image");
  sbSave = Find<forms::SpeedButton>("sbSave");
  sbClipboardCopy = Find<forms::SpeedButton>("sbClipboardCopy");
  auto* move = new TqoMoveForm(this);
  move->SetParent(ScrollBox);
  move->SetAlign(forms::Align::kClient);
  sbSave->OnClick = [this](forms::Control*) { sbSaveClick(); };
  sbClipboardCopy->OnClick = [this](forms::Control*) { sbClipboardCopyClick(); };
  SavePictureDialog.default_ext = "bmp";
  SavePictureDialog.file_name = "snapshot";
  SavePictureDialog.filter = ".BMP Files|*.bmp";
  SavePictureDialog.initial_dir = ".";
  RunSaveDialog = [this](forms::SaveDialog& d) { return d.Execute(Handle()); };
  OnClose = [](forms::Form*, forms::CloseAction& action) { action = forms::CloseAction::kFree; };
  OnCanResize = [this](forms::Form*, int& w, int& h, bool&) {
    if (!Visible() || !HasPicture()) return;
    const SIZE s = Image->BitmapSize();
    const int max_w = s.cx + Width() - ScrollBox->Width(), max_h = s.cy + Height() - ScrollBox->Height();
    if (w > max_w) w = max_w;
    if (h > max_h) h = max_h;
    if (w < 200) w = 200;
    if (h < 256) h = 256;
  };
  auto* placement = new TFormPlacement(this);
  placement->CompanyName = "Brindlecast";
  placement->RestoreSize = true;
  SetClientSize(343, 267);
  Create();
  SetKeyPreview(true);
  OnKeyDown = [](forms::Form*, WORD& key, int shift) { ForwardKeyToMain(key, shift); };
  ApplyLanguage();
}

TfKivSnapshotView::~TfKivSnapshotView() { RaiseDestroy(); }

void TfKivSnapshotView::ApplyLanguage() {
  SetCaption(Localize(2300, "SNAPSHOT"));
  sbClipboardCopy->SetHint(Localize(2301, "Copy current snapshot to the Windows clipboard"));
  sbSave->SetHint(Localize(2302, "Save image to file"));
  SavePictureDialog.title = Localize(2303, "Save snapshot to file");
}

bool TfKivSnapshotView::SetPicture(const std::vector<uint8_t>& image) {
  const BITMAPINFOHEADER* header = nullptr;
  const uint8_t* pixels = nullptr;
  if (!DibOf(image, &header, &pixels)) return false;
  HDC screen = GetDC(nullptr);
  HBITMAP bmp = CreateDIBitmap(screen, header, CBM_INIT, pixels, reinterpret_cast<const BITMAPINFO*>(header),
                               DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (!bmp) return false;
  image_ = image;
  Image->SetBounds(0, 0, header->biWidth, header->biHeight);
  Image->SetBitmap(bmp);
  return true;
}

void TfKivSnapshotView::sbSaveClick() {
  if (!HasPicture() || !RunSaveDialog || !RunSaveDialog(SavePictureDialog)) return;
  if (SaveBmpFile(SavePictureDialog.file_name, image_)) Close();
}

void TfKivSnapshotView::sbClipboardCopyClick() {
  const BITMAPINFOHEADER* header = nullptr;
  const uint8_t* pixels = nullptr;
  if (!HasPicture() || !DibOf(image_, &header, &pixels)) return;
  // The DIB: the information header and the pixels, as the file holds them.
  const size_t dib_size = image_.size() - 14;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, dib_size);
  if (!memory) return;
  std::memcpy(GlobalLock(memory), image_.data() + 14, dib_size);
  GlobalUnlock(memory);
  if (!OpenClipboard(Handle())) {
    GlobalFree(memory);
    return;
  }
  EmptyClipboard();
  if (!SetClipboardData(CF_DIB, memory)) GlobalFree(memory);
  CloseClipboard();
}

}  // namespace kiv::app
