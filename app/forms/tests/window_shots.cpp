// Screenshots of the film archive, cutter, ad detection and progress windows
// on the engine, for a person to look at: run under Xvfb by
// window_screenshots.sh. Arguments: the output folder, then the program
// folder (for the engine's host path).
#include <filesystem>
#include <fstream>
#include <string>

#include "app/components/globals.h"
#include "app/forms/file_processor.h"
#include "app/forms/film_archive.h"
#include "app/forms/film_cutter.h"
#include "app/forms/tests/seek_counting_cutter.h"
#include "app/forms/tests/window_driver.h"
#include "kiv_one_recording.h"
#include "tests/support/kiv_temp_folder.h"
#include "tests/support/window_shots.h"

using namespace kiv::app;
namespace fs = std::filesystem;

namespace {

// Set from the first argument before any Shot call; Shot adds the backslash.
std::string out;

// Brings the window to the front, forces a full repaint and saves it as a bitmap. A failed save is
// only printed: the run goes on and the exit code does not change.
void Shot(kiv::forms::Form* w, const std::string& name) {
  SetForegroundWindow(w->Handle());
  kiv::test::Pump(200);
  RedrawWindow(w->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  kiv::test::Pump(300);
  bool ok = kiv::test::SaveWindow(w->Handle(), out + "\\" + name + ".bmp");
  std::printf("%s %s\n", ok ? "saved" : "FAILED", name.c_str());
}

// Returns 1 so that main can report and leave in one statement.
int Fail(const char* what) {
  std::printf("FAILED: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Fail("usage: window_shots <out folder> <program folder>");
  out = argv[1];
  test::InitApp();
  CoInitialize(nullptr);
  // Two folders keep the engine's configuration apart from the recordings in the archive root.
  kiv::test::TempFolder root("kivshots-"), config("kivshotscfg-");
  if (FAILED(CoCreateInstance(CLSID_KivComEngine, nullptr, CLSCTX_INPROC_SERVER, IID_IKivComEngine,
                              reinterpret_cast<void**>(&gEngine))))
    return Fail("no engine");
  // The caller owns each BSTR passed in, so it is freed after the call and the variable reused.
  BSTR b = ToBstr(config.Folder() + "\\");
  gEngine->SetConfigRoot(b);
  SysFreeString(b);
  b = ToBstr(std::string(argv[2]) + "\\Kiv.exe");
  gEngine->put_HostAppPath(b);
  SysFreeString(b);
  gEngine->get_FilmArchive(&gFilmArchive);
  b = ToBstr(root.Folder());
  gFilmArchive->put_RootFolder(b);
  SysFreeString(b);
  gFilmArchive->Refresh();
  std::string captured = root.File("Captured video"), why;
  // The chain stops at the first recording that fails, so why holds the reason for that one.
  if (!kiv::muxpress::test::RecordStation(kiv::test::kKivOneHz, 6, captured + "\\News at six.mpeg", &why) ||
      !kiv::muxpress::test::RecordStation(503250000, 4, captured + "\\Weather.mpeg", &why) ||
      !kiv::muxpress::test::RecordStation(503250000, 2, captured + "\\Late film.mpeg", &why))
    return Fail(why.c_str());
  for (const char* s : {"Films", "Series", "Documentaries"}) fs::create_directory(root.File(s));

  // The archive in its three views, then a film playing in its preview.
  OpenFilmArchive();
  TfKivFilmArchive* a = fKivFilmArchive;
  if (!a) return Fail("no archive window");
  a->SetBounds(20, 20, 960, 560);
  for (int i = 0; i < a->lbCategories->Count(); ++i)
    if (a->lbCategories->Item(i).text == "Captured video") a->lbCategories->SetItemIndex(i);
  // The handler is called directly because no mouse click has taken place.
  a->lbCategoriesClick(nullptr);
  struct View { kiv::forms::SpeedButton* button; const char* name; };
  for (View v : {View{a->sbSortDetail, "archive-report"}, View{a->sbSortList, "archive-list"},
                 View{a->sbSortTumb, "archive-icons"}}) {
    v.button->MouseClick();
    Shot(a, v.name);
  }
  a->sbSortDetail->MouseClick();
  for (int i = 0; i < a->lvFilms->Count(); ++i) {
    bool news = a->lvFilms->Item(i)->caption == "News at six";
    // Called for every row, so any earlier selection is cleared and just the one film stays
    // selected.
    a->lvFilms->SetSelected(i, news);
    if (news) a->lvFilms->SetFocusedRow(i);
  }
  kiv::test::Pump(400);  // the buttons follow the selection
  a->aPreviewPlay->Execute();
  kiv::test::Pump(1500);
  Shot(a, "archive-preview");
  std::printf("archive done\n");
  delete fKivFilmArchive;
  std::printf("archive closed\n");

  // The cutter on a recording with an advertisement break: the detection
  // window while it runs, the cutter with the ranges, the cut's progress.
  constexpr int kSeconds = 40;
  std::string rec = root.File("KIV ONE.mpeg");
  if (!kiv::test::RecordKivOne(kSeconds, rec, &why)) return Fail(why.c_str());
  // The real factory must be fetched before the wrapper is registered under the same class id;
  // afterwards the lookup would find the wrapper itself.
  IClassFactory* real = nullptr;
  if (FAILED(CoGetClassObject(CLSID_MpegCutter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                              reinterpret_cast<void**>(&real))))
    return Fail("no cutter class");
  test::CutterFactory factory(real);
  DWORD cookie = 0;
  CoRegisterClassObject(CLSID_MpegCutter, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
  std::printf("recorded\n");
  // Created without an owner, so it is deleted by hand below.
  auto* cutter = new TfKivCutter(nullptr);
  cutter->SetBounds(40, 20, 720, 600);
  if (FAILED(cutter->OpenFile(rec))) return Fail("the cutter did not open the recording");
  cutter->ShowForm();
  kiv::test::Pump(300);
  Shot(cutter, "cutter-open");
  // Queued before the action starts, since the modal window keeps Execute from returning.
  // Detection may finish and close the window during the pumping, hence the check of the pointer.
  test::AnswerWindow("TfKivFileProcessor", [](HWND) {
    kiv::test::Pump(1200);
    if (fKivFileProcessor) Shot(fKivFileProcessor, "ad-detection");
  });
  cutter->aFilesRunAdDetector->Execute();
  // A range marked by hand, one being marked, and a moment of playback.
  struct Step { int frame; kiv::forms::Action* action; };
  for (Step s : {Step{150, cutter->aTimeLineSetCutStartPosition}, Step{200, cutter->aTimeLineSetCutEndPosition},
                 Step{930, cutter->aTimeLineSetCutStartPosition}}) {
    // The action marks the current position, so the seek has to be carried out first. Frames 150
    // to 200 make a finished range, while the one begun at 930 stays open for the picture.
    cutter->tbPosition->SetPosition(s.frame);
    kiv::test::Pump(250);  // the deferred seek
    s.action->Execute();
  }
  cutter->aPlaybackRun->Execute();
  kiv::test::Pump(800);
  cutter->aPlaybackStop->Execute();
  Shot(cutter, "cutter-ranges");
  // Drops the open range from frame 930 before the result is saved.
  cutter->aTimeLineCancelCurrentCut->Execute();
  cutter->SaveDialog.file_name = root.File("KIV ONE-clean.mpeg");
  // Message boxes share this window class, so a dialog is accepted only if it has one of the two
  // controls. Answering false keeps the request waiting for a later window. The command is posted,
  // so the callback returns before the dialog closes.
  test::AnswerWindowWhen("#32770", [](HWND dialog) {
    if (!GetDlgItem(dialog, 0x47C) && !GetDlgItem(dialog, 0x480)) return false;
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    return true;
  });
  // Must also be queued before the save, whose progress window exists only while the action runs.
  test::AnswerWindow("TfKivProgress", [cutter](HWND) { Shot(cutter->Progress, "progress"); });
  cutter->aFilesSaveResult->Execute();
  // The order matters: the cutter goes before its factory is revoked, and the interfaces are
  // released before COM is shut down.
  delete cutter;
  CoRevokeClassObject(cookie);
  ReleaseAndClear(gFilmArchive);
  ReleaseAndClear(gEngine);
  CoUninitialize();
  return 0;
}
