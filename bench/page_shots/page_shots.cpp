// Opens each encoder filter's property pages in the system's property frame
// (OleCreatePropertyFrame), shows every page in turn and saves what the
// screen shows of the frame as a BMP file: <folder>\<filter>-<n>.bmp. Every
// control is shown enabled (the pages' enabling override).
//
//   page_shots.exe <folder>
//
// The filters must be registered. The pictures are read from the screen, so
// the program needs a real display (scripts/page_screenshots.sh gives it
// one under Xvfb). Exit code 0 when every page was saved.
#include <windows.h>
#include <commctrl.h>
#include <ocidl.h>
#include <olectl.h>
#include <prsht.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "encoder_config.h"

namespace {

struct Job {
  std::wstring folder;
  std::wstring name;
  ULONG pages = 0;
  DWORD process = 0;
  int saved = 0;
};

bool SaveBmp(const std::wstring& path, HDC source, int x, int y, int w, int h) {
  HDC memory = CreateCompatibleDC(source);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = h;  // bottom-up, as BMP files store it
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) {
    DeleteDC(memory);
    return false;
  }
  HGDIOBJ old = SelectObject(memory, bitmap);
  BOOL copied = BitBlt(memory, 0, 0, w, h, source, x, y, SRCCOPY);
  GdiFlush();
  DWORD stride = (static_cast<DWORD>(w) * 3 + 3) & ~3u;
  DWORD image = stride * static_cast<DWORD>(h);
  BITMAPFILEHEADER fh = {};
  fh.bfType = 0x4D42;  // "BM"
  fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
  fh.bfSize = fh.bfOffBits + image;
  bool ok = false;
  FILE* f = copied ? _wfopen(path.c_str(), L"wb") : nullptr;
  if (f) {
    ok = fwrite(&fh, sizeof fh, 1, f) == 1 && fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f) == 1 &&
         fwrite(bits, 1, image, f) == image;
    ok = fclose(f) == 0 && ok;
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  return ok;
}

BOOL CALLBACK FindFrame(HWND wnd, LPARAM lp) {
  auto* found = reinterpret_cast<std::pair<DWORD, HWND>*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(wnd, &pid);
  if (pid == found->first && IsWindowVisible(wnd) && FindWindowExW(wnd, nullptr, WC_TABCONTROLW, nullptr)) {
    found->second = wnd;
    return FALSE;
  }
  return TRUE;
}

// Waits for the frame, saves each page, then closes the frame.
DWORD WINAPI Photographer(void* arg) {
  Job* job = static_cast<Job*>(arg);
  std::pair<DWORD, HWND> found(job->process, nullptr);
  for (int i = 0; i < 100 && !found.second; ++i) {
    Sleep(100);
    EnumWindows(FindFrame, reinterpret_cast<LPARAM>(&found));
  }
  HWND frame = found.second;
  if (!frame) {
    fwprintf(stderr, L"page_shots: no property frame for %ls\n", job->name.c_str());
    return 1;
  }
  SetWindowPos(frame, HWND_TOP, 10, 10, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(frame);
  for (ULONG n = 0; n < job->pages; ++n) {
    SendMessageW(frame, PSM_SETCURSEL, n, 0);
    Sleep(700);  // let the page and its controls paint
    RECT r;
    GetWindowRect(frame, &r);
    HDC screen = GetDC(nullptr);
    wchar_t file[64];
    swprintf(file, 64, L"%ls-%lu.bmp", job->name.c_str(), n + 1);
    std::wstring path = job->folder + L"\\" + file;
    if (SaveBmp(path, screen, r.left, r.top, r.right - r.left, r.bottom - r.top)) {
      ++job->saved;
      wprintf(L"%ls\n", path.c_str());
    } else {
      fwprintf(stderr, L"page_shots: could not save %ls\n", path.c_str());
    }
    ReleaseDC(nullptr, screen);
  }
  PostMessageW(frame, WM_COMMAND, IDCANCEL, 0);
  return 0;
}

// Sets the pages' enabling override (parameter 80 = 1), so that the
// pictures show every control enabled although no input is connected.
template <class Params>
void EnableEveryControl(IUnknown* filter, const IID& iid) {
  Params* params = nullptr;
  if (FAILED(filter->QueryInterface(iid, reinterpret_cast<void**>(&params)))) return;
  params->SetParam(BC_PARAM_USER_VALUE, 1);
  params->Release();
}

// Opens the filter's pages in a frame and saves them; the count saved.
int ShootFilter(const CLSID& clsid, const wchar_t* name, const std::wstring& folder, bool video) {
  IUnknown* filter = nullptr;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&filter));
  if (FAILED(hr)) {
    fwprintf(stderr, L"page_shots: %ls is not registered (0x%08lx)\n", name, static_cast<unsigned long>(hr));
    return 0;
  }
  if (video)
    EnableEveryControl<IBcVideoEncoderParams>(filter, IID_IBcVideoEncoderParams);
  else
    EnableEveryControl<IBcAudioEncoderParams>(filter, IID_IBcAudioEncoderParams);
  ISpecifyPropertyPages* specify = nullptr;
  CAUUID pages = {};
  hr = filter->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&specify));
  if (SUCCEEDED(hr)) {
    hr = specify->GetPages(&pages);
    specify->Release();
  }
  int saved = 0;
  if (SUCCEEDED(hr)) {
    Job job;
    job.folder = folder;
    job.name = name;
    job.pages = pages.cElems;
    job.process = GetCurrentProcessId();
    HANDLE thread = CreateThread(nullptr, 0, Photographer, &job, 0, nullptr);
    hr = OleCreatePropertyFrame(nullptr, 0, 0, name, 1, &filter, pages.cElems, pages.pElems, 0x409, 0, nullptr);
    if (thread) {
      WaitForSingleObject(thread, 30000);
      CloseHandle(thread);
    }
    if (FAILED(hr))
      fwprintf(stderr, L"page_shots: OleCreatePropertyFrame for %ls: 0x%08lx\n", name, static_cast<unsigned long>(hr));
    saved = job.saved;
    CoTaskMemFree(pages.pElems);
  }
  filter->Release();
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: page_shots <folder>\n");
    return 2;
  }
  wchar_t folder[MAX_PATH];
  if (!MultiByteToWideChar(CP_ACP, 0, argv[1], -1, folder, MAX_PATH)) return 2;
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&classes);
  if (FAILED(OleInitialize(nullptr))) return 1;
  int expected = 3;  // two video pages, one audio page
  int saved = ShootFilter(CLSID_BcMpegVideoEncoder, L"Vidpress", folder, true);
  saved += ShootFilter(CLSID_BcMpegAudioEncoder, L"Audpress", folder, false);
  OleUninitialize();
  return saved == expected ? 0 : 1;
}
