// Screenshots of the film archive for a person to look at (run by
// scripts/archive_screenshots.sh under Xvfb, with the X11 driver):
//   archive_shots <recording> <folder>
// puts the recording on the capture shelf of a scratch archive, previews it
// standing on its first picture in a window through the registered engine
// and saves that window as preview.bmp, then makes the shelf's thumbnails
// and copies the recording's one as thumbnail.bmp. Exit code 0 when both
// were saved.
#include <windows.h>
#include <objbase.h>
#include <uuids.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "archive_test_support.h"
#include "window_shots.h"
#include "bitmap_image.h"
#include "engine/library/archive/shelf.h"
#include "engine_state.h"
#include "audio_sink_factory.h"

namespace {

using kiv::test::Bstr;
using kiv::test::Pump;
using kiv::test::SaveWindow;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: archive_shots <recording> <folder>\n");
    return 2;
  }
  const std::string recording = argv[1], out = argv[2];
  CoInitialize(nullptr);
  kiv::test::AudioSinkFactory factory;
  DWORD cookie = 0;
  CoRegisterClassObject(CLSID_DSoundRender, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
  int result = 1;
  {
    kivtest::TempFolder root;
    const std::string name = recording.substr(recording.find_last_of("\\/") + 1);
    const std::string copy = root.Join("Captured video\\" + name);
    IKivComEngine* engine = nullptr;
    IFilmArchive* archive = nullptr;
    IArchiveShelf* shelf = nullptr;
    IFilmBox* box = nullptr;
    HWND window = CreateWindowExA(0, "STATIC", "Film archive preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                                  360, 320, nullptr, nullptr, nullptr, nullptr);
    LONG w = 0, h = 0;
    HRESULT hr = CoCreateInstance(CLSID_KivComEngine, nullptr, CLSCTX_INPROC_SERVER, IID_IKivComEngine,
                                  reinterpret_cast<void**>(&engine));
    if (SUCCEEDED(hr)) hr = engine->put_HostAppPath(Bstr((kivtest::ProgramFolder() + "Kiv.exe").c_str()));
    if (SUCCEEDED(hr)) hr = engine->get_FilmArchive(&archive);
    if (SUCCEEDED(hr)) hr = archive->put_RootFolder(Bstr(root.path().c_str()));
    if (SUCCEEDED(hr)) hr = archive->Refresh();
    if (SUCCEEDED(hr)) hr = CopyFileA(recording.c_str(), copy.c_str(), FALSE) ? S_OK : E_FAIL;
    if (SUCCEEDED(hr)) hr = archive->get_Shelf(0, &shelf);
    if (SUCCEEDED(hr)) hr = shelf->Refresh();
    if (SUCCEEDED(hr)) hr = shelf->get_FilmBox(0, &box);
    if (SUCCEEDED(hr)) hr = archive->put_PreviewParentHwnd(static_cast<LONG>(reinterpret_cast<LONG_PTR>(window)));
    if (SUCCEEDED(hr)) hr = archive->PreviewStatic(box, &w, &h);
    printf("preview %08lx, %ldx%ld\n", static_cast<unsigned long>(hr), w, h);
    Pump(1500);
    bool saved = SUCCEEDED(hr) && SaveWindow(window, out + "\\preview.bmp");
    if (archive) archive->StopPreview();

    kiv::SetHostPath(kivtest::ProgramFolder() + "Kiv.exe");
    kiv::engine::Shelf thumbs(root.Join("Captured video"), "");
    thumbs.Refresh();
    HRESULT made = thumbs.MakeThumbnails();
    std::string thumbnail = kivtest::ReadBytes(copy.substr(0, copy.rfind('.')) + ".bmp");
    printf("thumbnails %08lx, %u bytes\n", static_cast<unsigned long>(made), static_cast<unsigned>(thumbnail.size()));
    if (!thumbnail.empty()) kivtest::WriteBytes(out + "\\thumbnail.bmp", thumbnail);
    result = saved && !thumbnail.empty() ? 0 : 1;

    if (box) box->Release();
    if (shelf) shelf->Release();
    if (archive) archive->Release();
    if (engine) engine->Release();
    DestroyWindow(window);
  }
  CoRevokeClassObject(cookie);
  CoUninitialize();
  return result;
}
