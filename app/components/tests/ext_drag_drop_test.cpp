// The shell drop target with real drop handles (DROPFILES memory blocks as
// the shell hands them over) sent as WM_DROPFILES to a test window.
#include <gtest/gtest.h>

#include <fstream>

#include <windows.h>
#include <shlobj.h>

#include "app/components/ext_drag_drop.h"
#include "app/components/tests/test_app.h"
#include "kiv_temp_folder.h"
#include "platform/forms/controls.h"

namespace kiv::app {
namespace {

// A drop handle for paths at a client point (freed by DragFinish).
HDROP MakeDrop(const std::vector<std::string>& paths, POINT at) {
  // The block is the header, each path with its terminating zero, and one more zero that ends the
  // list. For "ab" and "c" that is 20 + 3 + 2 + 1 = 26 bytes.
  size_t size = sizeof(DROPFILES) + 1;
  for (const std::string& p : paths) size += p.size() + 1;
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* df = static_cast<DROPFILES*>(GlobalLock(mem));
  // The list starts right behind the header; pFiles is its offset in bytes from the start of the
  // block.
  df->pFiles = sizeof(DROPFILES);
  df->pt = at;
  // FALSE marks the point as client coordinates, which is why the tests get 12 and 34 back
  // unconverted.
  df->fNC = FALSE;
  // The paths are single-byte strings. With TRUE the reader would take the same bytes for UTF-16.
  df->fWide = FALSE;
  char* out = reinterpret_cast<char*>(df + 1);
  for (const std::string& p : paths) {
    memcpy(out, p.c_str(), p.size() + 1);
    out += p.size() + 1;
  }
  // The final zero is never written, as GMEM_ZEROINIT already supplied it. After the unlock df and
  // out must not be used, because the block is movable.
  GlobalUnlock(mem);
  return static_cast<HDROP>(mem);
}

// A record of the drop events in the order they fired. The -1 defaults tell "never reported" from
// a real drop of 0 files, and assigning {} brings them back between two drops.
struct Seen {
  std::vector<std::string> order;  // "begin", "folder <path>", "dropped <n>"
  std::vector<std::string> files;
  int count = -1, x = -1, y = -1;
};

// Builds a form with two list boxes and a drop component whose three events write into seen_. The
// folder holds two files and a subfolder, so a test can mix accepted and refused paths.
class DropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::InitApp();
    form_ = new forms::Form(nullptr, "TKivDropTestForm");
    target_ = new forms::ListBox(form_);
    target_->SetName("lbTarget");
    target_->SetParent(form_);
    other_ = new forms::ListBox(form_);
    other_->SetName("lbOther");
    other_->SetParent(form_);
    form_->Create();
    std::ofstream(folder_.File("one.mpg")) << "1";
    std::ofstream(folder_.File("two.mpg")) << "2";
    CreateDirectoryA(folder_.File("sub").c_str(), nullptr);
    drop_ = new TExtDragDrop(form_);
    drop_->OnBeginDrop = [this](TExtDragDrop*) { seen_.order.push_back("begin"); };
    drop_->OnFolderNotAccepted = [this](TExtDragDrop*, const std::string& f) { seen_.order.push_back("folder " + f); };
    drop_->OnDropped = [this](TExtDragDrop*, const std::vector<std::string>& f, int n, int x, int y) {
      seen_.order.push_back("dropped " + std::to_string(n));
      seen_.files = f, seen_.count = n, seen_.x = x, seen_.y = y;
    };
  }
  // The form owns the list boxes and the drop component, so this one delete ends them too, in some
  // tests while a target is still hooked.
  void TearDown() override { delete form_; }
  void Drop(HWND to, const std::vector<std::string>& paths) {
    // SendMessage returns after the window procedure has run, so seen_ is complete when Drop
    // returns. The handle is not freed here; that falls to the hook that receives it.
    SendMessageA(to, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(paths, {12, 34})), 0);
  }
  // This is the style bit that DragAcceptFiles sets and clears, so it shows whether the shell
  // would offer a drop to the window.
  bool AcceptsFiles(HWND h) { return GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_ACCEPTFILES; }

  kiv::test::TempFolder folder_{"kiv-drop-"};
  forms::Form* form_;
  forms::ListBox *target_, *other_;
  TExtDragDrop* drop_;
  Seen seen_;
};

TEST_F(DropTest, TwoFilesAndAFolderWithAndWithoutFolders) {
  drop_->SetTargetControl(target_);
  EXPECT_TRUE(drop_->Enabled());
  EXPECT_TRUE(AcceptsFiles(target_->Handle()));
  const std::vector<std::string> paths = {folder_.File("one.mpg"), folder_.File("sub"), folder_.File("two.mpg")};
  Drop(target_->Handle(), paths);
  // The refused folder is reported before the accepted files, and the files keep their order with
  // the folder left out: entries 0 and 2 of paths.
  EXPECT_EQ(seen_.order,
            (std::vector<std::string>{"begin", "folder " + folder_.File("sub"), "dropped 2"}));
  EXPECT_EQ(seen_.files, (std::vector<std::string>{paths[0], paths[2]}));
  EXPECT_EQ(seen_.count, 2);
  EXPECT_EQ(seen_.x, 12);
  EXPECT_EQ(seen_.y, 34);

  seen_ = {};
  drop_->SetAcceptFolders(true);
  Drop(target_->Handle(), paths);
  EXPECT_EQ(seen_.order, (std::vector<std::string>{"begin", "dropped 3"}));
  EXPECT_EQ(seen_.files, paths);
  // The count is still available after the event has returned.
  EXPECT_EQ(drop_->GetFilesCount(), 3);
}

TEST_F(DropTest, OnlyFoldersOrGoneNamesStillReportADrop) {
  drop_->SetTargetControl(target_);
  Drop(target_->Handle(), {folder_.File("sub"), folder_.File("gone.mpg")});
  // A name that does not exist goes the same way as a folder. The closing event comes even with
  // nothing accepted, so a handler must cope with an empty list.
  EXPECT_EQ(seen_.order, (std::vector<std::string>{"begin", "folder " + folder_.File("sub"),
                                                   "folder " + folder_.File("gone.mpg"), "dropped 0"}));
  EXPECT_TRUE(seen_.files.empty());
  EXPECT_EQ(seen_.count, 0);
}

TEST_F(DropTest, EnabledHooksAndSecondTargets) {
  // Without a target Enabled does nothing.
  drop_->SetEnabled(true);
  EXPECT_FALSE(drop_->Enabled());
  drop_->SetTargetControl(target_);
  target_->Add("first");
  target_->Add("second");
  // Other messages reach the list unchanged, with their results.
  EXPECT_EQ(SendMessageA(target_->Handle(), LB_GETCOUNT, 0, 0), 2);
  drop_->SetEnabled(false);
  EXPECT_FALSE(AcceptsFiles(target_->Handle())) << "the shell no longer offers drops";
  // Sending the message directly bypasses the shell's check of the style bit, so what is tested is
  // the hook alone.
  Drop(target_->Handle(), {folder_.File("one.mpg")});
  EXPECT_EQ(seen_.order, (std::vector<std::string>{"begin", "dropped 1"})) << "the hook stays in place";
  drop_->SetEnabled(true);

  // A second target unhooks the first, which keeps its own procedure.
  seen_ = {};
  drop_->SetTargetControl(other_);
  EXPECT_FALSE(AcceptsFiles(target_->Handle()));
  EXPECT_TRUE(AcceptsFiles(other_->Handle()));
  EXPECT_EQ(SendMessageA(target_->Handle(), LB_GETCOUNT, 0, 0), 2);
  // The first list is unhooked by now, so no drop component will take this handle over and the
  // test has to free it itself below.
  HDROP stray = MakeDrop({folder_.File("one.mpg")}, {0, 0});
  SendMessageA(target_->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(stray), 0);
  EXPECT_TRUE(seen_.order.empty());
  DragFinish(stray);
  Drop(other_->Handle(), {folder_.File("two.mpg")});
  EXPECT_EQ(seen_.files, (std::vector<std::string>{folder_.File("two.mpg")}));

  // A null target unhooks the current window and also takes back the enabled state that setting a
  // target had switched on.
  drop_->SetTargetControl(nullptr);
  EXPECT_FALSE(drop_->Enabled());
  EXPECT_FALSE(AcceptsFiles(other_->Handle()));
}

}  // namespace
}  // namespace kiv::app
