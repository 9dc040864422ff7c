// The wizard on the real engine: opened through the start-up actions, every
// page driven on an archive of ffmpeg films, and the runs for folders, an
// ".iso" image, SVCD and VCD images and the image-file writer, with Cancel
// and the overwrite questions. With KIV_SHOTS_DIR set (scripts/
// author_screenshots.sh, under Xvfb) it saves a picture of every page.
#include <cstring>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>

#include "app/forms/tests/author_test_support.h"
#include "app/forms/author.h"
#include "app/forms/start_actions.h"
#include "platform/skins/skins.h"
#include "tests/support/window_shots.h"

namespace kiv::app {
namespace {

using namespace author;

std::string EnvFolder(const char* name) {
  const char* v = getenv(name);
  std::string s = v ? v : "";
  if (!s.empty() && s[0] == '/') s = "Z:" + s;
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

bool Exists(const std::string& p) { return GetFileAttributesA(p.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The files matching a mask.
int CountFiles(const std::string& mask) {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(mask.c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return 0;
  int n = 0;
  do n += !(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY); while (FindNextFileA(h, &fd));
  FindClose(h);
  return n;
}

using test::PumpUntil;

void Shot(forms::Form* w, const std::string& name) {
  static const std::string dir = EnvFolder("KIV_SHOTS_DIR");
  if (dir.empty()) return;
  w->BringToFront();
  test::Pump(300);
  kiv::test::SaveWindow(w->Handle(), dir + "\\" + name + ".bmp");
}

// Answers the skinned boxes of this process from another thread: each box's
// text is kept and the button of the next answer pressed.
class BoxAnswerer {
 public:
  // shot: a picture of the first box is saved under this name (when shooting).
  explicit BoxAnswerer(std::vector<std::string> answers, std::string shot = "")
      : answers_(std::move(answers)), shot_(std::move(shot)) {
    thread_ = std::thread([this] { Watch(); });
  }
  ~BoxAnswerer() {
    stop_ = true;
    thread_.join();
  }
  std::vector<std::string> Texts() {
    std::lock_guard<std::mutex> g(lock_);
    return texts_;
  }

 private:
  void Watch() {
    size_t next = 0;
    while (!stop_) {
      HWND box = nullptr;
      EnumThreadWindows(gui_thread_, FindBox, reinterpret_cast<LPARAM>(&box));
      if (box && next < answers_.size()) {
        Find f{"", answers_[next], nullptr};
        EnumChildWindows(box, FindParts, reinterpret_cast<LPARAM>(&f));
        if (f.button) {
          const std::string dir = EnvFolder("KIV_SHOTS_DIR");
          if (next == 0 && !shot_.empty() && !dir.empty()) {
            Sleep(500);
            kiv::test::SaveWindow(box, dir + "\\" + shot_ + ".bmp");
          }
          {
            std::lock_guard<std::mutex> g(lock_);
            texts_.push_back(f.text);
          }
          PostMessageA(f.button, BM_CLICK, 0, 0);
          ++next;
          Sleep(200);
        }
      }
      Sleep(20);
    }
  }
  struct Find { std::string text, wanted; HWND button; };
  static BOOL CALLBACK FindBox(HWND h, LPARAM p) {
    char cls[64] = {};
    GetClassNameA(h, cls, sizeof cls);
    if (strcmp(cls, "TKivSkinMessage") == 0 && IsWindowVisible(h)) {
      *reinterpret_cast<HWND*>(p) = h;
      return FALSE;
    }
    return TRUE;
  }
  static BOOL CALLBACK FindParts(HWND c, LPARAM p) {
    auto* f = reinterpret_cast<Find*>(p);
    char cls[32] = {}, text[512] = {};
    GetClassNameA(c, cls, sizeof cls);
    GetWindowTextA(c, text, sizeof text);
    if (_stricmp(cls, "Button") == 0) {
      if (f->wanted == text) f->button = c;
    } else if (_stricmp(cls, "Static") == 0) {
      f->text = text;
    }
    return TRUE;
  }
  DWORD gui_thread_ = GetCurrentThreadId();
  std::vector<std::string> answers_;
  std::string shot_;
  std::vector<std::string> texts_;
  std::mutex lock_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class AuthorWizard : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    CoInitialize(nullptr);
    test::InitAuthorTests();
    ProgramFolder = EnvFolder("KIV_BIN_DIR") + "\\";
    skins::ThemeList::Instance().SetCurrent(0);  // the program's own look
    ASSERT_EQ(CoCreateInstance(CLSID_KivComEngine, nullptr, CLSCTX_INPROC_SERVER, IID_IKivComEngine,
                               reinterpret_cast<void**>(&gEngine)), S_OK);
    ASSERT_EQ(gEngine->get_FilmArchive(&gFilmArchive), S_OK);
    BSTR root = ToBstr(EnvFolder("KIV_AUTHOR_FIXTURES") + "\\archive");
    gFilmArchive->put_RootFolder(root);
    SysFreeString(root);
    gFilmArchive->Refresh();
    out_ = EnvFolder("KIV_TEST_OUT");
    CreateDirectoryA(out_.c_str(), nullptr);
    // One writer of the engine's image-file writer, into our output folder.
    const std::string ini = out_ + "\\writers.ini";
    std::ofstream(ini) << "[Writers]\r\nCount=2\r\n"
                          "[Writer1]\r\nName=KIV image writer\r\nMedia=DVD,CD\r\nFolder=" << out_ << "\\discs\r\n"
                          "WriteSpeeds=0x00300004\r\nReWriteSpeeds=0x00100004\r\n"
                          "[Writer2]\r\nName=Slow CD writer\r\nMedia=CD\r\nFolder=" << out_ << "\\cd\r\n"
                          "WriteSpeeds=0x3\r\nReWriteSpeeds=0x1\r\n";
    SetEnvironmentVariableA("KIV_AUTHWRIGHT_WRITERS", ini.c_str());
    // The configuration's standard: a 625-line one.
    ConfiguredTvStandard = [] { return 0x10L; };  // PAL B
  }
  static void TearDownTestSuite() {
    ReleaseAndClear(gFilmArchive);
    ReleaseAndClear(gEngine);
  }
  void TearDown() override {
    if (fKivAuthor) delete fKivAuthor;
  }

  // Opens the wizard as a user does: the start-up actions, "Prepare and burn
  // CD or DVD", OK.
  TfKivAuthor* OpenThroughStartActions() {
    TfKivStartActions actions(nullptr, true);
    actions.OnShow = [&](forms::Form*) {
      SendMessageA(actions.lbActions->Handle(), LB_SETCURSEL, kStartActionBurnDisc, 0);
      PostMessageA(GetParent(actions.lbActions->Handle()), WM_COMMAND,
                   MAKEWPARAM(GetDlgCtrlID(actions.lbActions->Handle()), LBN_DBLCLK),
                   reinterpret_cast<LPARAM>(actions.lbActions->Handle()));
    };
    EXPECT_EQ(actions.ShowModal(), forms::mrOk);
    EXPECT_EQ(actions.lbActions->Item(actions.SelectedAction()).text, "Prepare and burn CD or DVD");
    EXPECT_TRUE(PerformAuthoringStartAction(nullptr, actions.SelectedAction()));
    EXPECT_FALSE(PerformAuthoringStartAction(nullptr, 0)) << "the other actions are the main window's";
    // The boxes are kept unless a test answers the real ones.
    if (fKivAuthor) fKivAuthor->Inform = [this](const std::string& t) { told_.push_back(t); };
    return fKivAuthor;
  }

  static HTREEITEM Node(TfKivAuthor* w, const std::string& prefix) {
    for (HTREEITEM n : w->FilmNodes())
      if (w->tvFilms->Text(n).rfind(prefix, 0) == 0) return n;
    return nullptr;
  }
  // A left-button click on the node, as the mouse gives it.
  static void ClickNode(TfKivAuthor* w, HTREEITEM n) {
    // TVM_GETITEMRECT takes the item in the rectangle it fills.
    RECT r = {};
    std::memcpy(&r, &n, sizeof n);
    ASSERT_TRUE(SendMessageA(w->tvFilms->Handle(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageA(w->tvFilms->Handle(), WM_LBUTTONUP, 0, at);
    SendMessageA(w->tvFilms->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    test::Pump();
  }
  // Choose the method and target, go to the run page and run.
  void RunTo(TfKivAuthor* w, Method method, const std::string& target) {
    ASSERT_EQ(w->PageIndex(), kSortFiles);
    w->btnNextClick();
    ASSERT_EQ(w->PageIndex(), kAuthoringMethod);
    w->rgAuthoringMethod->SetItemIndex(method);
    w->eTempFolder->SetText(out_ + "\\tmp");
    w->btnNextClick();
    if (method == kBurnDisc) {
      ASSERT_EQ(w->PageIndex(), kRecorderSetup);
    } else {
      ASSERT_EQ(w->PageIndex(), kTargetPath);
      w->eOutPath->SetText(target);
    }
    w->btnNextClick();
    ASSERT_EQ(w->PageIndex(), kBurn);
    w->btnStartAuthoringClick();
    ASSERT_TRUE(PumpUntil([&] { return w->btnClose->Enabled(); }, 120000));
  }
  static std::string LastLog(TfKivAuthor* w) { return w->LogLines().empty() ? "" : w->LogLines().back().text; }
  static std::string AllLog(TfKivAuthor* w) {
    std::string s;
    for (const auto& l : w->LogLines()) s += l.text + "\n";
    return s;
  }
  // Back from the run page to a new project and on to the order page.
  static void NewProject(TfKivAuthor* w, DiscType disc, const std::vector<std::string>& films) {
    w->btnBackClick();
    ASSERT_EQ(w->PageIndex(), kIntro);
    w->rgAuthorType->SetItemIndex(disc);
    w->btnNextClick();
    for (const std::string& f : films) {
      HTREEITEM n = Node(w, f);
      ASSERT_TRUE(n) << f;
      ASSERT_TRUE(w->ChooseNode(n)) << f;
    }
    w->btnNextClick();
  }

  static std::string out_;
  std::vector<std::string> told_;
};
std::string AuthorWizard::out_;

TEST_F(AuthorWizard, DvdFromTheArchiveThroughEveryPage) {
  TfKivAuthor* w = OpenThroughStartActions();
  ASSERT_TRUE(w);
  EXPECT_TRUE(IsWindowVisible(w->Handle()));
  EXPECT_EQ(ShowAuthorWizard(nullptr), w) << "one wizard at a time";
  EXPECT_EQ(w->Caption(), "KIV AUTHORING WIZARD");

  // Intro: DVD and the configured PAL standard, marked as the default.
  EXPECT_EQ(w->PageIndex(), kIntro);
  EXPECT_FALSE(w->btnBack->Enabled());
  EXPECT_EQ(w->rgAuthorType->ItemIndex(), kDvd);
  EXPECT_EQ(w->rgTvStandard->ItemIndex(), kPalSecam);
  EXPECT_EQ(w->rgTvStandard->Button(0)->Caption(), "PAL/SECAM (default)");
  EXPECT_EQ(w->rgTvStandard->Button(1)->Caption(), "NTSC");
  Shot(w, "1-intro");

  // Films: the shelves with their films; only the DVD films may be chosen.
  SendMessageA(w->btnNext->Handle(), BM_CLICK, 0, 0);
  test::Pump();
  ASSERT_EQ(w->PageIndex(), kFilmArchive);
  EXPECT_FALSE(w->btnNext->Enabled()) << "nothing chosen yet";
  EXPECT_EQ(w->lSelectedInfo->Caption(), "0 Kbytes in 0 files");
  HTREEITEM beach = Node(w, "Beach"), alps = Node(w, "Alps"), harbour = Node(w, "Harbour"), quiz = Node(w, "Quiz");
  ASSERT_TRUE(beach && alps && harbour && quiz);
  EXPECT_EQ(w->tvFilms->Text(beach), "Beach (720x576x25.00 MPEG2)");
  EXPECT_EQ(w->tvFilms->Text(harbour), "Harbour (352x288x25.00 MPEG1)");
  EXPECT_EQ(w->tvFilms->State(beach), kStateFree);
  EXPECT_EQ(w->tvFilms->State(alps), kStateFree);
  EXPECT_EQ(w->tvFilms->State(harbour), kStateIncompatible) << "a VCD film is not for a DVD";
  EXPECT_EQ(w->tvFilms->State(quiz), kStateIncompatible) << "an SVCD film is not for a DVD";
  SendMessageA(w->sbExpandAll->Handle(), BM_CLICK, 0, 0);
  test::Pump();
  EXPECT_TRUE(w->tvFilms->Expanded(w->tvFilms->Parent(beach)));

  // Alps by a click, Beach by the space bar; a click on the grey film does nothing.
  ClickNode(w, alps);
  EXPECT_EQ(w->tvFilms->State(alps), kStateChosen);
  ClickNode(w, harbour);
  EXPECT_EQ(w->tvFilms->State(harbour), kStateIncompatible);
  EXPECT_FALSE(w->sbCheck->Enabled());
  w->tvFilms->Select(beach);
  test::Pump();
  EXPECT_TRUE(w->sbCheck->Enabled());
  SendMessageA(w->tvFilms->Handle(), WM_CHAR, ' ', 0);
  EXPECT_EQ(w->tvFilms->State(beach), kStateChosen);
  EXPECT_TRUE(w->sbUncheck->Enabled());
  WIN32_FILE_ATTRIBUTE_DATA a1, a2;
  const std::string shelf = EnvFolder("KIV_AUTHOR_FIXTURES") + "\\archive\\Holiday\\";
  ASSERT_TRUE(GetFileAttributesExA((shelf + "Alps.mpg").c_str(), GetFileExInfoStandard, &a1));
  ASSERT_TRUE(GetFileAttributesExA((shelf + "Beach.mpg").c_str(), GetFileExInfoStandard, &a2));
  const uint64_t kb = a1.nFileSizeLow / 1024 + a2.nFileSizeLow / 1024;
  EXPECT_EQ(w->SelectedKilobytes(), kb);
  EXPECT_EQ(w->lSelectedInfo->Caption(), std::to_string(kb) + " Kbytes in 2 files");
  EXPECT_TRUE(w->btnNext->Enabled());
  Shot(w, "2-films");

  // Order: Alps, Beach as chosen; Beach moved up by the button, then down and
  // up again by drags; each template shows its preview.
  w->btnNextClick();
  ASSERT_EQ(w->PageIndex(), kSortFiles);
  ASSERT_EQ(w->lvFilesToAuthor->Count(), 2);
  EXPECT_EQ(w->lvFilesToAuthor->Text(0), "Alps (720x576x25.00 MPEG2)");
  EXPECT_EQ(w->lvFilesToAuthor->Text(1, 1), std::to_string(a2.nFileSizeLow / 1024));
  w->lvFilesToAuthor->SetSelected(1, true);
  SendMessageA(w->sbSortUp->Handle(), BM_CLICK, 0, 0);
  test::Pump();
  EXPECT_EQ(w->lvFilesToAuthor->Text(0), "Beach (720x576x25.00 MPEG2)");
  EXPECT_TRUE(w->lvFilesToAuthor->Selected(0)) << "the moved row stays selected";
  SendMessageA(w->sbSortUp->Handle(), BM_CLICK, 0, 0);  // the first row cannot go up
  EXPECT_EQ(w->lvFilesToAuthor->Text(0), "Beach (720x576x25.00 MPEG2)");
  w->DragRows(0, -1);  // dropped below the rows
  EXPECT_EQ(w->lvFilesToAuthor->Text(1), "Beach (720x576x25.00 MPEG2)");
  w->DragRows(1, 0);
  EXPECT_EQ(w->lvFilesToAuthor->Text(0), "Beach (720x576x25.00 MPEG2)");
  ASSERT_GE(w->cbMenuTemplate->Count(), 2);
  for (int t = 0; t < w->cbMenuTemplate->Count(); ++t) {
    w->ImagePreview->SetBitmap(nullptr);
    w->cbMenuTemplate->SetItemIndex(t);
    SIZE s = w->ImagePreview->BitmapSize();
    EXPECT_GT(s.cx, 100) << w->cbMenuTemplate->Item(t).text;
    EXPECT_LE(s.cx, w->pImageHolder->Width() - 4) << "fitted into its frame";
    Shot(w, "3-order-template" + std::to_string(t + 1));
  }
  w->cbMenuTemplate->SetItemIndex(0);

  // Back to the films keeps the choice.
  w->btnBackClick();
  EXPECT_EQ(w->PageIndex(), kFilmArchive);
  EXPECT_EQ(w->SelectedCount(), 2);
  w->btnNextClick();
  EXPECT_EQ(w->lvFilesToAuthor->Text(0), "Beach (720x576x25.00 MPEG2)");

  // Method, target, run: the folders.
  const std::string folders = out_ + "\\dvd_folders";
  w->btnNextClick();
  w->eTempFolder->SetText(out_ + "\\tmp");
  Shot(w, "4-method");
  w->btnNextClick();
  ASSERT_EQ(w->PageIndex(), kTargetPath);
  EXPECT_EQ(w->eOutPath->Text(), TfKivAuthor::Stored().targets[TargetIndex(kDvd, kFolders)]);
  w->eOutPath->SetText(folders);
  Shot(w, "5-target");
  w->btnNextClick();
  ASSERT_EQ(w->PageIndex(), kBurn);
  EXPECT_FALSE(w->btnNext->Enabled());
  EXPECT_FALSE(w->btnAbortProcess->Enabled());
  Shot(w, "7-run-ready");
  {
    BoxAnswerer boxes({"OK"}, "8-completed-box");
    w->Inform = [w](const std::string& t) {
      Shot(w, "7-run-finished");
      skins::SkinMessage(w, t, w->Caption(), false, IDI_INFORMATION);
    };
    w->btnStartAuthoringClick();
    ASSERT_TRUE(PumpUntil([&] { return w->btnClose->Enabled(); }, 120000));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Burn process completed"}) << AllLog(w);
  }
  EXPECT_EQ(LastLog(w), "INFO: Burn process completed") << AllLog(w);
  bool engine_info = false;
  for (const auto& l : w->LogLines()) engine_info = engine_info || (l.kind == 0 && l.text != LastLog(w));
  EXPECT_TRUE(engine_info) << "the engine's own lines: " << AllLog(w);
  EXPECT_TRUE(Exists(folders + "\\VIDEO_TS\\VIDEO_TS.IFO"));
  EXPECT_TRUE(Exists(folders + "\\VIDEO_TS\\VTS_01_1.VOB"));
  EXPECT_TRUE(Exists(folders + "\\AUDIO_TS"));
  // The host check decodes this VOB: Beach (440 Hz) first, then Alps.
  std::ofstream(out_ + "\\vob.txt") << "dvd_folders vts_01_1.vob\n";

  // The same target again asks first; No keeps the target page.
  w->btnBackClick();
  EXPECT_EQ(w->PageIndex(), kIntro);
  EXPECT_TRUE(w->LogLines().empty());
  w->btnNextClick();
  EXPECT_EQ(w->SelectedCount(), 0) << "a new project starts with a new tree";
  ASSERT_TRUE(w->ChooseNode(Node(w, "Beach")));
  w->btnNextClick();
  w->btnNextClick();
  w->btnNextClick();
  w->eOutPath->SetText(folders);
  std::vector<std::string> asked;
  w->Ask = [&](const std::string& t) { asked.push_back(t); return false; };
  w->btnNextClick();
  EXPECT_EQ(w->PageIndex(), kTargetPath);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "The selected location '" + folders +
                          "' already contains DVD folders.\nDo you wish to overwrite these folders?");

  // A block of two rows moves down together; deleting every row unchooses the films.
  w->btnBackClick();
  w->btnBackClick();
  w->btnBackClick();
  ASSERT_EQ(w->PageIndex(), kFilmArchive);
  ASSERT_TRUE(w->ChooseNode(Node(w, "Alps")));
  ASSERT_TRUE(w->ChooseNode(Node(w, "Forest")));
  w->btnNextClick();
  forms::ListView* lv = w->lvFilesToAuthor;
  ASSERT_EQ(lv->Count(), 3);
  lv->SetSelected(0, true);
  lv->SetSelected(1, true);
  w->sbSortDownClick();
  EXPECT_EQ(lv->Text(0).substr(0, 6), "Forest");
  EXPECT_EQ(lv->Text(1).substr(0, 5), "Beach");
  EXPECT_EQ(lv->Text(2).substr(0, 4), "Alps");
  EXPECT_TRUE(lv->Selected(1) && lv->Selected(2) && !lv->Selected(0));
  w->sbSortDownClick();  // the last row is selected: nothing moves
  EXPECT_EQ(lv->Text(2).substr(0, 4), "Alps");
  for (int i = 0; i < 3; ++i) lv->SetSelected(i, true);
  SendMessageA(w->sbSortDelete->Handle(), BM_CLICK, 0, 0);
  test::Pump();
  EXPECT_EQ(lv->Count(), 0);
  EXPECT_EQ(w->SelectedCount(), 0);
  EXPECT_EQ(w->SelectedKilobytes(), 0u);
  EXPECT_FALSE(w->btnNext->Enabled());
  for (HTREEITEM n : w->FilmNodes())
    EXPECT_NE(w->tvFilms->State(n), kStateChosen) << w->tvFilms->Text(n);
}

TEST_F(AuthorWizard, ImagesAndTheImageFileWriter) {
  TfKivAuthor* w = OpenThroughStartActions();
  ASSERT_TRUE(w);
  w->btnNextClick();
  ASSERT_TRUE(w->ChooseNode(Node(w, "Beach")));
  w->btnNextClick();

  // A DVD image; an existing one asks, and only Yes goes on.
  const std::string iso = out_ + "\\dvd.iso";
  DeleteFileA(iso.c_str());
  RunTo(w, kImage, iso);
  EXPECT_EQ(LastLog(w), "INFO: Burn process completed") << AllLog(w);
  EXPECT_TRUE(Exists(iso));
  {
    BoxAnswerer boxes({"No", "Yes"}, "5-target-overwrite-question");
    w->Ask = [w](const std::string& t) { return skins::SkinQuestion(w, t, w->Caption()); };
    NewProject(w, kDvd, {"Beach"});
    ASSERT_EQ(w->PageIndex(), kSortFiles);
    w->btnNextClick();
    w->btnNextClick();
    w->eOutPath->SetText(iso);
    w->btnNextClick();
    EXPECT_EQ(w->PageIndex(), kTargetPath) << "No keeps the file";
    w->btnNextClick();
    EXPECT_EQ(w->PageIndex(), kBurn) << "Yes overwrites";
    std::vector<std::string> want(2, "A file named '" + iso + "' already exists.\nDo you wish to overwrite the existing file?");
    EXPECT_EQ(boxes.Texts(), want);
    w->btnStartAuthoringClick();
    ASSERT_TRUE(PumpUntil([&] { return w->btnClose->Enabled(); }, 120000));
    EXPECT_EQ(LastLog(w), "INFO: Burn process completed") << AllLog(w);
  }

  // SVCD and VCD images come with their CUE sheets.
  struct Case { DiscType disc; const char* film; const char* name; } cases[] = {
      {kSvcd, "Quiz", "svcd"}, {kVcd, "Harbour", "vcd"}};
  for (const Case& c : cases) {
    NewProject(w, c.disc, {c.film});
    const std::string image = out_ + "\\" + c.name + ".iso";
    RunTo(w, kImage, image);
    EXPECT_EQ(LastLog(w), "INFO: Burn process completed") << AllLog(w);
    EXPECT_TRUE(Exists(image)) << image;
    EXPECT_TRUE(Exists(out_ + "\\" + c.name + ".cue")) << c.name;
  }

  // Burning with the writer's first speed: the image-file writer writes the disc image.
  const int images = CountFiles(out_ + "\\discs\\*.iso");
  NewProject(w, kDvd, {"Alps"});
  RunTo(w, kBurnDisc, "");
  EXPECT_EQ(LastLog(w), "INFO: Burn process completed") << AllLog(w);
  EXPECT_EQ(CountFiles(out_ + "\\discs\\*.iso"), images + 1) << AllLog(w);
}

TfKivAuthor* running;
bool cancelled;
void CALLBACK CancelWhenRunning(HWND, UINT, UINT_PTR, DWORD) {
  if (!cancelled && running->Busy() && running->ProgressBarAuthoring->Position() > 0) {
    cancelled = true;
    Shot(running, "7-run-during");
    running->btnAbortProcessClick();
  }
}

TEST_F(AuthorWizard, BurnAtAChosenSpeedAndCancel) {
  TfKivAuthor* w = OpenThroughStartActions();
  ASSERT_TRUE(w);
  w->btnNextClick();
  ASSERT_TRUE(w->ChooseNode(Node(w, "Alps")));
  ASSERT_TRUE(w->ChooseNode(Node(w, "Beach")));
  w->btnNextClick();
  w->btnNextClick();
  w->rgAuthoringMethod->SetItemIndex(kBurnDisc);
  w->eTempFolder->SetText(out_ + "\\tmp");
  w->btnNextClick();
  ASSERT_EQ(w->PageIndex(), kRecorderSetup);
  ASSERT_EQ(w->cbRecorder->Count(), 2);
  EXPECT_EQ(w->cbRecorder->Item(0).text, "KIV image writer");
  ASSERT_EQ(w->cbWriteSpeed->Count(), 2);
  EXPECT_EQ(w->cbWriteSpeed->Item(1).text, "2x (2760 KB/s)");
  w->cbWriteSpeed->SetItemIndex(1);
  Shot(w, "6-writer");
  const std::string discs = out_ + "\\discs";
  const int images = CountFiles(discs + "\\*.iso");
  w->btnNextClick();
  ASSERT_EQ(w->PageIndex(), kBurn);
  w->btnStartAuthoringClick();
  ASSERT_TRUE(PumpUntil([&] { return w->btnClose->Enabled(); }, 120000));
  EXPECT_EQ(LastLog(w), "INFO: Burn process completed") << AllLog(w);
  EXPECT_EQ(CountFiles(discs + "\\*.iso"), images + 1) << "the writer wrote the disc's image";
  EXPECT_NE(AllLog(w).find("0x200000"), std::string::npos) << "the chosen speed reached the writer: " << AllLog(w);

  // Cancel during the run: the engine stops, nothing is told.
  w->btnBackClick();
  w->btnNextClick();
  ASSERT_TRUE(w->ChooseNode(Node(w, "Alps")));
  ASSERT_TRUE(w->ChooseNode(Node(w, "Beach")));
  w->btnNextClick();
  w->btnNextClick();
  w->btnNextClick();
  w->btnNextClick();
  ASSERT_EQ(w->PageIndex(), kBurn);
  std::vector<std::string> told;
  w->Inform = [&](const std::string& t) { told.push_back(t); };
  bool asked = false;
  w->Ask = [&](const std::string& t) { asked = true; return t == "Do you wish to cancel the authoring?"; };
  // Cancel as soon as the run reports progress: a timer of this thread,
  // served while the engine runs this thread's messages during Burn.
  running = w;
  cancelled = false;
  UINT_PTR timer = SetTimer(nullptr, 0, 20, CancelWhenRunning);
  w->btnStartAuthoringClick();
  ASSERT_TRUE(PumpUntil([&] { return w->btnClose->Enabled(); }, 120000));
  KillTimer(nullptr, timer);
  EXPECT_TRUE(cancelled) << "the run reported progress while it ran";
  Shot(w, "7-run-cancelled");
  EXPECT_TRUE(asked);
  EXPECT_EQ(LastLog(w), "ERR: 80004005 Burn process aborted") << AllLog(w);
  EXPECT_TRUE(told.empty()) << "no message box after a cancel";
}

}  // namespace
}  // namespace kiv::app
