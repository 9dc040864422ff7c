#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "app/components/tests/test_app.h"
#include "app/forms/notify_thread.h"
#include "tests/support/kiv_temp_folder.h"

namespace kiv::app {
namespace {

// Hands out one event per opened folder; the test signals it as a change.
class FakeNotifier : public FolderNotifier {
 public:
  HANDLE Open(const std::string& folder) override {
    std::lock_guard<std::mutex> g(lock);
    if (folder == "missing") {
      ++failed;
      return INVALID_HANDLE_VALUE;
    }
    HANDLE h = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    open[h] = folder;
    max_open = std::max(max_open, static_cast<int>(open.size()));
    ++opens;
    return h;
  }
  bool Next(HANDLE h) override {
    ResetEvent(h);
    return true;
  }
  void Close(HANDLE h) override {
    std::lock_guard<std::mutex> g(lock);
    open.erase(h);
    CloseHandle(h);
  }
  // Signals the notification open on folder; false when none is open yet.
  bool Change(const std::string& folder) {
    std::lock_guard<std::mutex> g(lock);
    for (auto& [h, f] : open)
      if (f == folder) return SetEvent(h);
    return false;
  }
  int OpenCount() {
    std::lock_guard<std::mutex> g(lock);
    return static_cast<int>(open.size());
  }
  std::mutex lock;
  std::map<HANDLE, std::string> open;
  int max_open = 0, opens = 0, failed = 0;
};

// Pumps until done() or about two seconds have passed.
bool PumpUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 400 && !done(); ++i) test::Pump(1);
  return done();
}

TEST(NotifyThread, HandsChangesToTheGuiThreadAndSkipsOnRequest) {
  test::InitApp();
  FakeNotifier fake;
  int changes = 0;
  DWORD gui = GetCurrentThreadId(), seen_on = 0;
  TNotifyThread watcher("A", [&] { ++changes; seen_on = GetCurrentThreadId(); }, &fake);
  ASSERT_TRUE(PumpUntil([&] { return fake.Change("A"); }));
  ASSERT_TRUE(PumpUntil([&] { return changes == 1; }));
  EXPECT_EQ(seen_on, gui) << "the change is dealt with on the GUI thread";

  watcher.SkipNextChange();
  fake.Change("A");
  test::Pump(40);
  EXPECT_EQ(changes, 1) << "the skipped change gives no refresh";
  fake.Change("A");
  EXPECT_TRUE(PumpUntil([&] { return changes == 2; })) << "only one change is skipped";

  // A new folder: the old notification is closed before the new one opens.
  watcher.SetPath("B");
  ASSERT_TRUE(PumpUntil([&] { return fake.Change("B"); }));
  EXPECT_TRUE(PumpUntil([&] { return changes == 3; }));
  EXPECT_FALSE(fake.Change("A")) << "the old folder is no longer watched";
  EXPECT_EQ(fake.max_open, 1) << "never two notifications open at once";
  watcher.SetPath("B");
  test::Pump(300);
  EXPECT_EQ(fake.OpenCount(), 1) << "waking on the same folder reopens it, closing the old one";

  // A folder that cannot be watched is retried until another path comes.
  watcher.SetPath("missing");
  EXPECT_TRUE(PumpUntil([&] { return fake.failed >= 2; }));
  EXPECT_EQ(fake.OpenCount(), 0);
  watcher.SetPath("C");
  EXPECT_TRUE(PumpUntil([&] { return fake.Change("C"); }));
  watcher.Stop();
  EXPECT_EQ(fake.OpenCount(), 0) << "the stopped watcher leaves nothing open";
}

TEST(NotifyThread, StopsWhileAHandOffIsPending) {
  test::InitApp();
  FakeNotifier fake;
  int changes = 0;
  auto* watcher = new TNotifyThread("A", [&] { ++changes; }, &fake);
  ASSERT_TRUE(PumpUntil([&] { return fake.OpenCount() == 1; }));
  fake.Change("A");
  Sleep(100);  // the thread now waits in its hand-off; the GUI thread has not pumped
  DWORD start = GetTickCount();
  delete watcher;  // stops: serves the hand-off, which must not refresh a closing window
  EXPECT_LT(GetTickCount() - start, 2000u);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(fake.OpenCount(), 0);
}

TEST(NotifyThread, WatchesARealFolder) {
  test::InitApp();
  kiv::test::TempFolder watched("kivwatch-"), other("kivother-");
  int changes = 0;
  TNotifyThread watcher(watched.Folder(), [&] { ++changes; });
  test::Pump(300);
  std::ofstream(other.File("elsewhere.mpeg")) << "x";
  test::Pump(400);
  EXPECT_EQ(changes, 0) << "a file in another folder is not seen";
  std::ofstream(watched.File("new.mpeg")) << "x";
  EXPECT_TRUE(PumpUntil([&] { return changes >= 1; })) << "a new file in the folder is seen";
}

}  // namespace
}  // namespace kiv::app
