// The wizard over a recording stand-in of the engine's Authoring object: the
// calls of each method's run in order, the writer and speed lists, Cancel,
// the log and the stored values.
#include <gtest/gtest.h>

#include <thread>

#include "app/forms/tests/author_test_support.h"
#include "app/forms/author.h"
#include "app/forms/tests/archive_double.h"
#include "app/forms/tests/authoring_double.h"

namespace kiv::app {
namespace {

using author::kBurn;
using test::FakeAuthoring;

using test::PumpUntil;

// Called first in each test. The hook answers 0, no known standard, so the television standard
// configured on the machine can't change which films fit.
void Init() {
  test::InitAuthorTests();
  ConfiguredTvStandard = [] { return 0L; };
}

// Bundles a wizard with the engine it drives and records what it asks and tells. The callbacks
// capture this, so an instance must stay where it was built.
struct Wizard {
  FakeAuthoring engine;
  TfKivAuthor* w;
  std::vector<std::string> asked, told;
  // Read when a question is asked, not when the callback is set, so a test can change it in the
  // middle of a run.
  bool answer = true;

  Wizard() {
    w = new TfKivAuthor(nullptr, &engine);
    w->Ask = [this](const std::string& t) { asked.push_back(t); return answer; };
    w->Inform = [this](const std::string& t) { told.push_back(t); };
  }
  // Runs before the members are destroyed, so the engine is still alive when the wizard lets go of
  // it.
  ~Wizard() { delete w; }

  // Sets the disc and method on the pages and goes to the run page.
  void PrepareRun(author::DiscType disc, author::Method method, const std::string& target) {
    // Disc and method come first, because the page that Next opens depends on the method.
    w->rgAuthorType->SetItemIndex(disc);
    w->rgAuthoringMethod->SetItemIndex(method);
    w->GoToPage(author::kAuthoringMethod);
    w->eTempFolder->SetText("C:\\temp\\work");
    // Burning has no target path: Next leads to the recorder page, and target is ignored.
    if (method == author::kBurnDisc) {
      w->btnNextClick();
      EXPECT_EQ(w->PageIndex(), author::kRecorderSetup);
    } else {
      w->btnNextClick();
      EXPECT_EQ(w->PageIndex(), author::kTargetPath);
      // An empty target leaves the path the page filled in, which the tests of stored values then
      // read.
      if (!target.empty()) w->eOutPath->SetText(target);
    }
  }
  // Start, then wait for the run to end (the start waits 300 ms).
  void Run() {
    w->btnNextClick();
    ASSERT_EQ(w->PageIndex(), kBurn);
    // Drops the calls made while the pages were set up, so calls holds only what Start causes. It
    // has to come after the step to the run page and before the click.
    engine.Clear();
    w->btnStartAuthoringClick();
    // The buttons are checked before any message is pumped, so they must change in the click
    // itself and not when the delayed run begins.
    EXPECT_FALSE(w->btnStartAuthoring->Enabled());
    EXPECT_TRUE(w->btnAbortProcess->Enabled());
    EXPECT_FALSE(w->btnBack->Enabled());
    EXPECT_FALSE(w->btnClose->Enabled());
    // Close becoming enabled again is the sign that the run is over, whether it succeeded or not.
    // A timeout leaves only this helper; the calling test goes on to its own checks.
    ASSERT_TRUE(PumpUntil([&] { return w->btnClose->Enabled(); }));
  }
  std::string LastLog() const { return w->LogLines().empty() ? "" : w->LogLines().back().text; }
};

// The whole call list is compared, so a missing, extra or reordered call fails. Output type 1 goes
// with folders, 2 with an image and 3 with a disc; the first argument of Burn is the disc type.
TEST(AuthorRun, CallOrderPerMethod) {
  Init();
  struct Case {
    const char* label;
    author::DiscType disc;
    author::Method method;
    std::vector<test::FakeWriter> writers;
    // An index into the speed list, not a speed: entry 7 of the CD list is bit 1 << 7, which the
    // run must pass on as put_SpeedCd(0x80).
    int speed_entry;
    std::vector<std::string> calls;
  } cases[] = {
      {"SVCD image", author::kSvcd, author::kImage, {}, 0,
       {"put_TempFolder(C:\\temp\\work)", "QueryInterface(IBurnSession)", "put_ImageName(C:\\out\\svcd.iso)",
        "put_OutputType(2)", "Burn(1,0,0,0)"}},
      {"DVD folders", author::kDvd, author::kFolders, {}, 0,
       {"put_TempFolder(C:\\temp\\work)", "QueryInterface(IBurnSession)", "put_ImageName(C:\\out\\svcd.iso)",
        "put_OutputType(1)", "Burn(0,0,0,0)"}},
      {"DVD burned, first speed kept", author::kDvd, author::kBurnDisc,
       {{"CD only", 0x3FFF, 0}, {"DVD writer", 0x300000, 0x100000}}, 0,
       {"put_TempFolder(C:\\temp\\work)", "QueryInterface(IBurnSession)", "put_CurrentWriter(1)",
        "put_SpeedDvd(0x100000)", "put_OutputType(3)", "Burn(0,0,0,0)"}},
      {"VCD burned at 16x", author::kVcd, author::kBurnDisc, {{"CD writer", 0x3F00, 0xFF}}, 7,
       {"put_TempFolder(C:\\temp\\work)", "QueryInterface(IBurnSession)", "put_CurrentWriter(0)",
        "put_SpeedCd(0x80)", "put_OutputType(3)", "Burn(2,0,0,0)"}},
  };
  for (const Case& c : cases) {
    Wizard z;
    z.engine.writers = c.writers;
    // The last writer is the current one. For the DVD case that is index 1, which shows that
    // put_CurrentWriter doesn't simply send 0. Without writers it is -1.
    z.engine.current_writer = static_cast<long>(c.writers.size()) - 1;
    z.PrepareRun(c.disc, c.method, "C:\\out\\svcd.iso");
    if (c.method == author::kBurnDisc) {
      ASSERT_TRUE(z.w->btnNext->Enabled()) << c.label;
      // Possible only now, since PrepareRun has just opened the recorder page with its speed list.
      z.w->cbWriteSpeed->SetItemIndex(c.speed_entry);
    }
    z.Run();
    EXPECT_EQ(z.engine.calls, c.calls) << c.label;
    EXPECT_EQ(z.LastLog(), "INFO: Burn process completed") << c.label;
    EXPECT_EQ(z.told, std::vector<std::string>{"Burn process completed"}) << c.label;
    EXPECT_FALSE(z.w->btnStartAuthoring->Enabled()) << c.label;
    EXPECT_FALSE(z.w->btnAbortProcess->Enabled()) << c.label;
    // Back after a run starts a new project, with Start enabled again.
    z.w->btnBackClick();
    EXPECT_EQ(z.w->PageIndex(), author::kIntro) << c.label;
    EXPECT_TRUE(z.w->btnStartAuthoring->Enabled()) << c.label;
    EXPECT_TRUE(z.w->LogLines().empty()) << c.label << ": the intro clears the log";
  }
}

TEST(AuthorRun, AFailingCallEndsTheRunWithItsResult) {
  Init();
  // The failing call is recorded too, so the numbers are its place in the run: the temp folder is
  // 1, QueryInterface 2, put_ImageName 3, put_OutputType 4 and Burn 5.
  struct Case { const char* failing; size_t calls; } cases[] = {
      {"put_ImageName", 3}, {"put_OutputType", 4}, {"Burn", 5}};
  for (const Case& c : cases) {
    Wizard z;
    z.engine.failing_call = c.failing;
    z.PrepareRun(author::kVcd, author::kImage, "C:\\out\\vcd.iso");
    z.Run();
    EXPECT_EQ(z.engine.calls.size(), c.calls) << c.failing << ": nothing is called after the failure";
    // The log shows the HRESULT as eight hex digits; 80070057 is E_INVALIDARG.
    EXPECT_EQ(z.LastLog(), "ERR: 80070057 Burn process aborted") << c.failing;
    EXPECT_EQ(z.w->LogLines().back().kind, 2);
    EXPECT_TRUE(z.told.empty()) << c.failing << ": no message box";
    EXPECT_TRUE(z.w->btnBack->Enabled());
  }
}

TEST(AuthorRun, WriterAndSpeedLists) {
  Init();
  {
    Wizard z;  // no writers
    z.PrepareRun(author::kDvd, author::kBurnDisc, "");
    EXPECT_FALSE(z.w->btnNext->Enabled());
    EXPECT_FALSE(z.w->cbRecorder->Enabled());
    EXPECT_EQ(z.w->cbRecorder->Count(), 0);
  }
  {
    Wizard z;
    // Three kinds of writer: one without any speed, one with DVD speeds and one with CD speeds
    // only.
    z.engine.writers = {{"Speedless", 0, 0}, {"DVD", 0x300000, 0x100000}, {"CD", 0x3FFF, 0}};
    z.engine.current_writer = 1;
    z.PrepareRun(author::kDvd, author::kBurnDisc, "");
    ASSERT_EQ(z.w->cbRecorder->Count(), 3);
    EXPECT_EQ(z.w->cbRecorder->ItemIndex(), 1) << "the engine's current writer";
    ASSERT_EQ(z.w->cbWriteSpeed->Count(), 2);
    EXPECT_EQ(z.w->cbWriteSpeed->Item(0).text, "1x (1380 KB/s)");
    EXPECT_EQ(z.w->cbWriteSpeed->Item(1).text, "2x (2760 KB/s)");
    EXPECT_EQ(z.w->cbWriteSpeed->ItemIndex(), 0);
    EXPECT_TRUE(z.w->btnNext->Enabled());
    // Choosing another recorder rebuilds the speed list at once, and with it the state of Next.
    z.w->cbRecorder->SetItemIndex(0);
    EXPECT_EQ(z.w->cbWriteSpeed->Count(), 0);
    EXPECT_FALSE(z.w->cbWriteSpeed->Enabled());
    EXPECT_FALSE(z.w->btnNext->Enabled()) << "a writer without speeds cannot burn";
    z.w->cbRecorder->SetItemIndex(2);
    EXPECT_EQ(z.w->cbWriteSpeed->Count(), 0) << "a CD writer offers no DVD speed";
    z.w->rgAuthorType->SetItemIndex(author::kSvcd);
    // The recorder is chosen again after the change of disc, so that its speeds are read for the
    // new type: the same 0x3FFF that gave no DVD entry now gives fourteen.
    z.w->cbRecorder->SetItemIndex(2);
    ASSERT_EQ(z.w->cbWriteSpeed->Count(), 14);
    EXPECT_EQ(z.w->cbWriteSpeed->Item(7).text, "16x (2400 KB/s)");
  }
}

TEST(AuthorRun, CancelAndClose) {
  Init();
  {
    // Cancel answered No changes nothing; Yes disables Cancel, and the next
    // progress report answers E_FAIL, which ends the run aborted.
    Wizard z;
    std::vector<HRESULT> answers;
    // Runs inside the engine's Burn call, the only time the wizard is busy in the middle of a run.
    // The clicks and progress reports below therefore nest within it.
    z.engine.on_burn = [&]() -> HRESULT {
      z.answer = false;
      z.w->btnAbortProcessClick();
      EXPECT_TRUE(z.w->btnAbortProcess->Enabled());
      HRESULT hr = S_OK;
      // The handler answers through its last argument. S_OK lets the engine go on, and after a
      // confirmed Cancel it becomes E_FAIL.
      z.w->KivEventHandler->OnProgress(z.w->KivEventHandler, 10, hr);
      answers.push_back(hr);
      // Closing while busy is refused.
      z.w->Close();
      EXPECT_TRUE(IsWindow(z.w->Handle()));
      z.answer = true;
      z.w->btnAbortProcessClick();
      EXPECT_FALSE(z.w->btnAbortProcess->Enabled());
      z.w->KivEventHandler->OnProgress(z.w->KivEventHandler, 20, hr);
      answers.push_back(hr);
      return hr;  // the engine stops with the progress handler's answer
    };
    z.PrepareRun(author::kDvd, author::kImage, "C:\\out\\dvd.iso");
    z.Run();
    EXPECT_EQ(answers, (std::vector<HRESULT>{S_OK, E_FAIL}));
    // One question for each click on Cancel; the refused Close asked nothing.
    EXPECT_EQ(z.asked.size(), 2u);
    EXPECT_EQ(z.asked[0], "Do you wish to cancel the authoring?");
    // 80004005 is E_FAIL, the progress handler's answer handed back by Burn. A cancel before the
    // start is logged as 80004004, E_ABORT, instead.
    EXPECT_EQ(z.LastLog(), "ERR: 80004005 Burn process aborted");
    EXPECT_TRUE(z.told.empty());
  }
  {
    // Cancel confirmed in the 300 ms before the run: it does not start.
    Wizard z;
    z.PrepareRun(author::kDvd, author::kImage, "C:\\out\\dvd.iso");
    z.w->btnNextClick();
    z.engine.Clear();
    z.w->btnStartAuthoringClick();
    // No message is pumped between the two clicks, so the delayed start can't have come through
    // yet.
    z.w->btnAbortProcessClick();
    ASSERT_TRUE(PumpUntil([&] { return z.w->btnClose->Enabled(); }));
    EXPECT_TRUE(z.engine.calls.empty()) << "nothing reached the engine";
    EXPECT_EQ(z.LastLog(), "ERR: 80004004 Burn process aborted");
    EXPECT_TRUE(z.told.empty());
  }
  for (bool yes : {true, false}) {
    // The user takes longer than the wait to answer: the run waits for the answer.
    Wizard z;
    z.PrepareRun(author::kDvd, author::kImage, "C:\\out\\dvd.iso");
    z.w->btnNextClick();
    z.engine.Clear();
    z.w->Ask = [&](const std::string&) {
      // The start becomes due during the 400 ms sleep, as it waits only 300 ms. The pump after the
      // sleep then delivers it while the question is still open, which is the moment this test is
      // about.
      test::Pump(1);
      Sleep(400);
      test::Pump(20);
      EXPECT_TRUE(z.engine.calls.empty()) << "the run did not begin behind the question";
      return yes;
    };
    z.w->btnStartAuthoringClick();
    z.w->btnAbortProcessClick();
    ASSERT_TRUE(PumpUntil([&] { return z.w->btnClose->Enabled(); }));
    if (yes) {
      EXPECT_TRUE(z.engine.calls.empty());
      EXPECT_EQ(z.LastLog(), "ERR: 80004004 Burn process aborted");
    } else {
      // The start that came due during the question must be made up for after a No, not lost;
      // otherwise the wizard would stay busy for good.
      EXPECT_EQ(z.engine.calls.back(), "Burn(0,0,0,0)") << "No lets the run begin";
      EXPECT_EQ(z.LastLog(), "INFO: Burn process completed");
    }
  }
}

TEST(AuthorRun, LogAndProgressFromAnEngineThread) {
  Init();
  Wizard z;
  z.engine.on_burn = [&]() -> HRESULT {
    TKivEventHandler* bridge = z.w->KivEventHandler;
    // The engine's thread raises progress while this thread is inside Burn
    // and waits for it: a blocking send would never return.
    std::thread engine([&] {
      // The four reports are raised as the engine does it, from a thread that doesn't own the
      // wizard's windows.
      RunInEventLock([&] {
        HRESULT hr = S_OK;
        bridge->OnProgress(bridge, 40, hr);
        bridge->OnInfo(bridge, "  Writing titles  ");
        bridge->OnWarning(bridge, " odd aspect ");
        bridge->OnError(bridge, static_cast<long>(0x80070005), "no access");
      });
    });
    // Blocks the window thread without pumping messages. A handler that used SendMessage would
    // wait for this thread while it waits for the handler, so reports have to be queued.
    engine.join();
    // The queued reports arrive only once messages are pumped, still inside Burn and before its
    // end sets the bar back.
    PumpUntil([&] { return z.w->ProgressBarAuthoring->Position() == 40; }, 2000);
    EXPECT_EQ(z.w->ProgressBarAuthoring->Position(), 40);
    EXPECT_EQ(SendMessageA(z.w->ProgressBarAuthoring->Handle(), PBM_GETPOS, 0, 0), 40);
    return S_OK;
  };
  z.PrepareRun(author::kSvcd, author::kFolders, "C:\\out\\svcd");
  z.Run();
  EXPECT_EQ(z.w->ProgressBarAuthoring->Position(), 0) << "Burn's end sets the bar back";
  struct Line { std::string text; int kind; };
  // Kinds are 0 for information, 1 for a warning and 2 for an error. Information is trimmed, while
  // a warning keeps its blanks, hence the two spaces after WARN:. The closing line comes last, so
  // the queued reports must be in the log before it.
  std::vector<Line> want = {{"INFO: Writing titles", 0}, {"WARN:  odd aspect ", 1},
                            {"ERR: 80070005 no access", 2}, {"INFO: Burn process completed", 0}};
  ASSERT_EQ(z.w->LogLines().size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(z.w->LogLines()[i].text, want[i].text);
    EXPECT_EQ(z.w->LogLines()[i].kind, want[i].kind);
  }
  EXPECT_EQ(z.w->lbAutoringLog->Count(), 4);
  EXPECT_EQ(SendMessageA(z.w->lbAutoringLog->Handle(), LB_GETCURSEL, 0, 0), 3) << "the last line is selected";
}

// Follows the reference counts through the wizard's life: a film in the tree is held once, a
// chosen one twice, and after the close nobody holds it.
TEST(AuthorFilms, ReferencesSizesAndUnreadableFilms) {
  Init();
  // Declared outside the wizard's block, so the films outlive it and their counts can be read
  // after it has gone.
  test::FakeFilm big, no_size, no_name, vcd;
  big.name = "Big";
  big.path = "C:\\films\\big.mpg";
  big.size = 1048576000ull;
  no_size.name = "Sizeless";
  no_size.size_fails = true;
  no_name.name_fails = true;
  vcd.name = "Small";
  vcd.mpeg = 1, vcd.width = 352, vcd.height = 288;
  test::FakeShelf shelf, broken;
  shelf.caption = "Mine";
  shelf.films = {&big, &no_size, &no_name, &vcd};
  broken.caption = "Broken";
  broken.refresh_fails = true;
  // Shares big with the first shelf. If the broken shelf were filled all the same, big.refs would
  // be 2 instead of 1.
  broken.films = {&big};
  test::FakeArchive archive;
  archive.shelves = {&shelf, nullptr, &broken};
  // The wizard finds the archive through this global. It is set back to null at the end, because
  // the archive lives on this test's stack.
  gFilmArchive = &archive;
  {
    Wizard z;
    z.w->GoToPage(author::kFilmArchive);
    std::vector<HTREEITEM> roots = z.w->tvFilms->Roots();
    ASSERT_EQ(roots.size(), 2u) << "the shelf that cannot be had is skipped";
    EXPECT_EQ(z.w->tvFilms->Text(roots[0]), "Mine");
    EXPECT_EQ(z.w->tvFilms->Text(roots[1]), "Broken");
    EXPECT_TRUE(z.w->tvFilms->ChildrenOf(roots[1]).empty()) << "a shelf that cannot refresh stays empty";
    std::vector<HTREEITEM> films = z.w->FilmNodes();
    // Of the four films no_name drops out, so the nodes are big, no_size and vcd, in that order;
    // the indexes below rely on it.
    ASSERT_EQ(films.size(), 3u) << "a film without a name is left out";
    EXPECT_EQ(no_name.refs, 0u) << "and its reference given back";
    EXPECT_EQ(big.refs, 1u) << "the node holds one reference";
    EXPECT_EQ(z.w->tvFilms->State(films[2]), author::kStateIncompatible);
    // The wizard needs a shelf only while it reads the films, and keeps no reference to it
    // afterwards.
    EXPECT_EQ(shelf.refs, 0u);

    EXPECT_TRUE(z.w->ChooseNode(films[0]));
    EXPECT_EQ(z.w->SelectedKilobytes(), 1024000u);
    EXPECT_EQ(z.w->lvFilesToAuthor->Text(0, 1), "1024000");
    EXPECT_EQ(big.refs, 2u) << "the row holds its own";
    EXPECT_EQ(z.w->lSelectedInfo->Caption(), "1024000 Kbytes in 1 files");
    EXPECT_FALSE(z.w->ChooseNode(films[1])) << "a film whose size cannot be read cannot be chosen";
    // The refused film must stay as it was, neither marked as chosen nor counted.
    EXPECT_EQ(z.w->tvFilms->State(films[1]), author::kStateFree);
    EXPECT_EQ(z.w->SelectedCount(), 1);
    z.w->UnchooseNode(films[0]);
    EXPECT_EQ(z.w->SelectedKilobytes(), 0u);
    EXPECT_EQ(big.refs, 1u);
    EXPECT_TRUE(z.w->ChooseNode(films[0]));
    // Back to the intro and forward again: a new tree and an empty list.
    z.w->GoToPage(author::kIntro);
    z.w->GoToPage(author::kFilmArchive);
    EXPECT_EQ(z.w->lvFilesToAuthor->Count(), 0);
    EXPECT_EQ(z.w->SelectedCount(), 0);
    // The film was still chosen when the tree was rebuilt. Two old references go and the new node
    // takes one; a row that kept its own would leave 2.
    EXPECT_EQ(big.refs, 1u) << "the old node and row gave theirs back";
    ASSERT_TRUE(z.w->ChooseNode(z.w->FilmNodes()[0]));
    z.w->GoToPage(author::kSortFiles);
    // The preview is the last call, so the files must have been added before it.
    EXPECT_EQ(z.engine.calls.back(), "GetMenuPreview") << "the preview was built with the files";
    EXPECT_NE(std::find(z.engine.calls.begin(), z.engine.calls.end(), "AddFile(C:\\films\\big.mpg)"), z.engine.calls.end());
  }
  EXPECT_EQ(big.refs, 0u) << "closing the wizard releases every film";
  EXPECT_EQ(no_size.refs, 0u);
  EXPECT_EQ(vcd.refs, 0u);
  gFilmArchive = nullptr;
}

// The standard is a single bit. PAL M falls on the NTSC side, because lines and not the name
// decide. With 0 neither caption is marked as the default.
TEST(AuthorIntro, TheConfiguredStandardIsTheMarkedDefault) {
  Init();
  struct Case { const char* label; long standard; int selected; const char* pal; const char* ntsc; } cases[] = {
      {"none known: the intro's own choice", 0, author::kPalSecam, "PAL/SECAM", "NTSC"},
      {"PAL B", 0x10, author::kPalSecam, "PAL/SECAM (default)", "NTSC"},
      {"SECAM L", 0x80000, author::kPalSecam, "PAL/SECAM (default)", "NTSC"},
      {"NTSC M", 0x1, author::kNtsc, "PAL/SECAM", "NTSC (default)"},
      {"NTSC 4.43", 0x4, author::kNtsc, "PAL/SECAM", "NTSC (default)"},
      {"PAL M has 525 lines", 0x200, author::kNtsc, "PAL/SECAM", "NTSC (default)"},
  };
  for (const Case& c : cases) {
    // Set before the wizard is built, as its captions are checked straight after construction.
    ConfiguredTvStandard = [&c] { return c.standard; };
    FakeAuthoring engine;
    TfKivAuthor w(nullptr, &engine);
    EXPECT_EQ(w.rgTvStandard->ItemIndex(), c.selected) << c.label;
    EXPECT_EQ(w.rgTvStandard->Button(0)->Caption(), c.pal) << c.label;
    EXPECT_EQ(w.rgTvStandard->Button(1)->Caption(), c.ntsc) << c.label;
  }
  // The last hook captured a loop variable that no longer exists, so it must not remain for the
  // next test.
  ConfiguredTvStandard = [] { return 0L; };
}

TEST(AuthorKeys, EnterPressesNextAndEscCloses) {
  Init();
  FakeAuthoring engine;
  // Built with new and without the Wizard helper, because Esc makes the wizard free itself; the
  // helper would delete it a second time.
  auto* w = new TfKivAuthor(nullptr, &engine);
  // The wizard sets this global to null when it goes, which is how the test learns that w must no
  // longer be used.
  fKivAuthor = w;
  w->ShowForm();
  w->Ask = [](const std::string&) { return true; };
  w->GoToPage(author::kAuthoringMethod);
  // Posted to the edit field, not sent, so that the key passes through the message loop, where the
  // wizard can take it before the field does.
  PostMessageA(w->eTempFolder->Handle(), WM_KEYDOWN, VK_RETURN, 0);
  test::Pump();
  EXPECT_EQ(w->PageIndex(), author::kTargetPath) << "Enter pressed Next";
  w->eOutPath->SetText("");
  PostMessageA(w->eOutPath->Handle(), WM_KEYDOWN, VK_RETURN, 0);
  test::Pump();
  EXPECT_EQ(w->PageIndex(), author::kTargetPath) << "Next is disabled without a target";
  PostMessageA(w->eOutPath->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(PumpUntil([] { return fKivAuthor == nullptr; })) << "Esc closed and freed the wizard";
  EXPECT_EQ(engine.refs, 1u) << "the wizard released the authoring object";
}

TEST(AuthorStored, FirstUseAndEmptyValuesTakeTheDefaults) {
  Init();
  std::string key;
  {
    Wizard z;
    // The path has to come from a living wizard. Its close writes the key, so the key is deleted
    // only after this block.
    key = z.w->FormPlacement->GetRegistryPath();
  }
  RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
  // The values are also held in memory for the whole process. Without this reset the next wizard
  // would show those instead of acting as on a first use.
  TfKivAuthor::Stored() = {};
  char temp[520];
  GetTempPathA(sizeof temp, temp);
  const std::string expected_temp = author::DefaultTempFolder(temp);
  {
    Wizard z;  // a user's first use: no key
    EXPECT_EQ(z.w->eTempFolder->Text(), expected_temp);
    z.PrepareRun(author::kVcd, author::kImage, "");
    EXPECT_EQ(z.w->eOutPath->Text(), "C:\\Authoring\\vcd.iso");
    EXPECT_TRUE(z.w->btnNext->Enabled());
    z.w->eOutPath->SetText("");
    EXPECT_FALSE(z.w->btnNext->Enabled()) << "an empty target cannot go on";
  }
  // The close wrote the values; an empty stored folder still takes its default.
  HKEY k;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
  char value[600] = {};
  DWORD size = sizeof value;
  // This run never visited the folder method or an SVCD, so finding the value shows that the close
  // writes the defaults of all targets, not just the one used.
  EXPECT_EQ(RegQueryValueExA(k, "TargetFolderPathSVCD", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(value, "C:\\Authoring\\Folders\\SVCD");
  // One byte, the terminating null alone: the value exists but is empty.
  RegSetValueExA(k, "TempFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
  // Twelve bytes are the eleven characters of the path and its null.
  RegSetValueExA(k, "TargetFilePathDVD", 0, REG_SZ, reinterpret_cast<const BYTE*>("D:\\mine.iso"), 12);
  RegCloseKey(k);
  // Forgets the values in memory again, so that the next wizard reads the two just written to the
  // registry.
  TfKivAuthor::Stored() = {};
  {
    Wizard z;
    EXPECT_EQ(z.w->eTempFolder->Text(), expected_temp);
    z.PrepareRun(author::kDvd, author::kImage, "");
    EXPECT_EQ(z.w->eOutPath->Text(), "D:\\mine.iso");
  }
  // Comes after the block, since closing that wizard writes the key once more.
  RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
}

}  // namespace
}  // namespace kiv::app
