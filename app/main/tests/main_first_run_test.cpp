// The main window's first start after installation, with the registered
// engine and the test card: its stored state is there without "FirstLaunch",
// so the first-run wizard opens before the window shows. Finishing it stores
// the wizard's folders and roots the film archive on them; a cancel keeps the
// old ones; the default categories are made either way, and the next start
// opens no wizard.
#include <gtest/gtest.h>

#include <functional>

#include "app/components/frame_rules.h"
#include "app/components/globals.h"
#include "app/components/tests/test_app.h"
#include "app/forms/config.h"
#include "app/forms/first_run.h"
#include "app/forms/preview.h"
#include "app/forms/tests/first_run_host_double.h"
#include "app/forms/tests/window_driver.h"
#include "app/main/main_window.h"
#include "app/main/tests/folder_values.h"
#include "app/main/tests/start_actions_off.h"
#include "app/main/tests/test_paths.h"

namespace kiv::app {
namespace {

using test::BinFolder;
using test::OutFolder;

const char* const kCategories[] = {"Films", "TV Series", "Shows", "Music", "Sports", "News"};

bool IsFolder(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// This program's main window key ("FirstLaunch" lives there).
std::string MainWindowKey() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return PlacementKeyPath("Brindlecast", path, "fKivMain");
}

std::string WithoutSlash(std::string folder) {
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

// The film archive's root folder, without a trailing backslash.
std::string ArchiveRoot() {
  BSTR b = nullptr;
  if (!gFilmArchive || FAILED(gFilmArchive->get_RootFolder(&b))) return {};
  std::string root = FromBstr(b);
  SysFreeString(b);
  return WithoutSlash(root);
}

class FirstStartTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::InitApp();
    ProgramFolder = BinFolder();
  }
  void SetUp() override {
    // The stored state of an installed program that never ran.
    TRegistryEx reg;
    ASSERT_TRUE(reg.OpenKey(MainWindowKey(), true));
    reg.DeleteValue("FirstLaunch");
  }
  void TearDown() override { Stop(); }

  // Starts the main window as Kiv.exe does; walk acts on the wizard when it
  // shows (and must end it). Shows of the wizard are counted.
  void Start(const std::function<void(TfKivFirstRunWizard&)>& walk) {
    wizard_shown_ = 0;
    test::AnswerWindow("TfKivFirstRunWizard", [this, walk](HWND h) {
      TfKivFirstRunWizard* w = test::WizardOf(h);
      if (!w) return;
      ++wizard_shown_;
      main_visible_under_wizard_ = main_->Visible();
      walk(*w);
      if (w->GetModalResult() == forms::mrNone) {
        ADD_FAILURE() << "the walk left the wizard open";
        w->SetModalResult(forms::mrCancel);
      }
    });
    main_ = new TfKivMain(nullptr);
    main_->StartUp();
    // The engine makes its filters from the modules beside the host program.
    BSTR host = ToBstr(ProgramFolder + "Kiv.exe");
    if (gEngine) gEngine->put_HostAppPath(host);
    SysFreeString(host);
    // Smaller than the picture: a first launch brings it to the picture's size.
    if (fKivPreview) fKivPreview->SetClientSize(160, 120);
    main_->Create();  // its OnCreate runs the first launch
    main_->ShowForm();
    test::Pump(20);
    test::PendingAnswers().clear();  // a wizard that did not come is not waited for
  }
  void Stop() {
    delete main_;
    main_ = nullptr;
  }
  static void NextUntil(TfKivFirstRunWizard& w, int page) {
    for (int i = 0; i < TfKivFirstRunWizard::kPageCount && w.PageIndex() != page; ++i) w.btnNext->Click();
    EXPECT_EQ(w.PageIndex(), page);
  }
  // The categories every first launch makes in folder.
  static void ExpectCategoriesIn(const std::string& folder) {
    for (const char* c : kCategories) EXPECT_TRUE(IsFolder(folder + c)) << folder << c;
  }

  test::StartActionsOff quiet_{""};  // the start goes on to VCR mode after the wizard
  TfKivMain* main_ = nullptr;
  int wizard_shown_ = 0;
  bool main_visible_under_wizard_ = true;
};

TEST_F(FirstStartTest, FinishingTheWizardStoresItsFoldersAndTheNextStartOpensNone) {
  test::FolderValues old_folders("first-old-shift", "first-old-archive");
  const std::string shift = OutFolder() + "first-shift\\", archive = OutFolder() + "first-archive\\";
  CreateDirectoryA(archive.c_str(), nullptr);
  std::string shown_archive;
  Start([&](TfKivFirstRunWizard& w) {
    NextUntil(w, TfKivFirstRunWizard::kFolders);
    shown_archive = w.eFilmArchiveFolder->Text();
    w.ChooseTimeShiftFolder(shift);
    EXPECT_TRUE(w.ChooseFilmArchiveFolder(archive));
    NextUntil(w, TfKivFirstRunWizard::kComplete);
    w.btnNext->Click();  // "Close"
  });
  ASSERT_EQ(wizard_shown_, 1) << "a first launch opens the wizard";
  EXPECT_TRUE(IsFirstLaunch);
  EXPECT_FALSE(main_visible_under_wizard_) << "it comes before the main window";
  EXPECT_EQ(shown_archive, old_folders.Archive()) << "the wizard starts from the stored folders";
  EXPECT_EQ(TimeShiftFolder, shift);
  EXPECT_EQ(FilmArchiveFolder, archive);
  EXPECT_EQ(fKivRearWall->eFilmArchiveFolder->Text(), archive) << "the configuration window shows them too";
  {
    TRegistryEx reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Brindlecast\\Kiv"));
    EXPECT_EQ(ReadStringDef(reg, "TimeShiftFolder", ""), shift);
    EXPECT_EQ(ReadStringDef(reg, "FilmArchiveFolder", ""), archive);
  }
  EXPECT_EQ(ArchiveRoot(), WithoutSlash(archive)) << "the archive is rooted on the chosen folder";
  ExpectCategoriesIn(archive);
  EXPECT_FALSE(IsFolder(old_folders.Archive() + kCategories[0])) << "not in the old root";
  EXPECT_EQ(main_->Mode(), omVcr) << "the start goes on to VCR mode";
  ASSERT_NE(fKivPreview, nullptr);
  EXPECT_TRUE(test::PumpUntil([] {
    return fKivPreview->OriginalWidth() > 160 && fKivPreview->pScreenHolder->Width() == fKivPreview->OriginalWidth() &&
           fKivPreview->pScreenHolder->Height() == fKivPreview->OriginalHeight();
  })) << "the first picture at its own size: " << fKivPreview->pScreenHolder->Width() << "x"
      << fKivPreview->pScreenHolder->Height() << " for " << fKivPreview->OriginalWidth() << "x"
      << fKivPreview->OriginalHeight();
  Stop();
  {
    TRegistryEx reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(MainWindowKey()));
    EXPECT_FALSE(ReadBoolDef(reg, "FirstLaunch", true)) << "the exit ends the first launch";
  }

  Start([](TfKivFirstRunWizard& w) { w.btnCancel->Click(); });
  EXPECT_EQ(wizard_shown_, 0) << "the next start is no first launch";
  EXPECT_FALSE(IsFirstLaunch);
  EXPECT_EQ(FilmArchiveFolder, archive) << "the stored folders are read back";
  EXPECT_EQ(main_->Mode(), omVcr);
}

TEST_F(FirstStartTest, ACancelledWizardKeepsTheOldFoldersButTheCategoriesAreMade) {
  test::FolderValues old_folders("first-kept-shift", "first-kept-archive");
  const std::string other = OutFolder() + "first-unused-archive\\";
  CreateDirectoryA(other.c_str(), nullptr);
  Start([&](TfKivFirstRunWizard& w) {
    NextUntil(w, TfKivFirstRunWizard::kFolders);
    w.ChooseTimeShiftFolder(OutFolder() + "first-unused-shift\\");
    EXPECT_TRUE(w.ChooseFilmArchiveFolder(other));
    NextUntil(w, TfKivFirstRunWizard::kAudio);
    w.btnCancel->Click();
  });
  ASSERT_EQ(wizard_shown_, 1);
  EXPECT_EQ(TimeShiftFolder, old_folders.TimeShift());
  EXPECT_EQ(FilmArchiveFolder, old_folders.Archive());
  EXPECT_EQ(fKivRearWall->eFilmArchiveFolder->Text(), old_folders.Archive());
  EXPECT_EQ(ArchiveRoot(), WithoutSlash(old_folders.Archive())) << "the archive keeps its root";
  ExpectCategoriesIn(old_folders.Archive());
  EXPECT_FALSE(IsFolder(other + kCategories[0]));
  EXPECT_EQ(main_->Mode(), omVcr);
}

}  // namespace
}  // namespace kiv::app
