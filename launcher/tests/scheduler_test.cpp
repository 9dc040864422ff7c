// The launcher's scheduler: start, the worker's reloads, the due check and
// the on/off state, with the current time injected into the check.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "engine/library/jobs/jobcalendar.h"
#include "engine/library/jobs/jobclock.h"
#include "launcher/app/launch_scheduler.h"
#include "launcher/tests/wine_helpers.h"

namespace {

struct CheckArgs {
  CLaunchScheduler* scheduler;
  uint64_t now;
};

DWORD WINAPI CheckThread(void* p) {
  auto* args = static_cast<CheckArgs*>(p);
  return static_cast<DWORD>(args->scheduler->CheckAt(args->now));
}

struct StartedRun {
  std::string program, params, folder;
};

class LaunchSchedulerTest : public ::testing::Test {
 protected:
  LaunchSchedulerTest() : folder_("kiv_sched"), event_(UniqueName("KivSchedTest")) {}
  std::unique_ptr<CLaunchScheduler> Make(DWORD rescan_ms = 60000) {
    auto s = std::make_unique<CLaunchScheduler>(
        event_,
        [this](const std::string& p, const std::string& a, const std::string& f) {
          runs_.push_back(StartedRun{p, a, f});
        },
        rescan_ms);
    return s;
  }
  void Signal() {
    HANDLE ev = OpenEventA(EVENT_MODIFY_STATE, FALSE, event_.c_str());
    ASSERT_NE(ev, nullptr);
    SetEvent(ev);
    CloseHandle(ev);
  }
  std::string App() const { return folder_.Root() + "Kiv.exe"; }

  ProgramFolder folder_;
  std::string event_;
  std::vector<StartedRun> runs_;
};

TEST_F(LaunchSchedulerTest, StartNeedsAPath) {
  auto s = Make();
  EXPECT_EQ(s->Start(""), E_FAIL);
}

TEST_F(LaunchSchedulerTest, DueTaskStartsOnceWithItsParameterAndFolder) {
  const uint64_t due = NextMinuteAfter(0);
  WriteJob(folder_, "News", OnceAt(due));
  auto s = Make();
  ASSERT_EQ(s->Start(App()), S_OK);
  EXPECT_EQ(s->ProgramFolder(), folder_.Root());
  EXPECT_EQ(s->TaskFolder(), folder_.Tasks());
  ASSERT_EQ(s->NextRuns(), std::vector<uint64_t>{due});

  EXPECT_EQ(s->CheckAt(due), 0) << "off: nothing starts";
  s->SetEnabled(1);
  EXPECT_EQ(s->CheckAt(due - 10000000), 0);
  EXPECT_EQ(s->CheckAt(due), 1);
  EXPECT_EQ(s->CheckAt(due), 0);
  EXPECT_EQ(s->CheckAt(due + 10000000), 0);
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(runs_[0].program, App());
  EXPECT_EQ(runs_[0].params, "/task:\"" + folder_.Tasks() + "\\News.task\"");
  EXPECT_EQ(runs_[0].folder, folder_.Root());

  EXPECT_EQ(s->RunMainProgram(""), 0);
  EXPECT_EQ(runs_.back().params, "");
}

TEST_F(LaunchSchedulerTest, EnabledStateIsKeptAsGiven) {
  auto s = Make();
  ASSERT_EQ(s->Start(App()), S_OK);
  s->SetEnabled(7);
  EXPECT_EQ(s->GetEnabled(), 7u);
  s->SetEnabled(0);
  EXPECT_EQ(s->GetEnabled(), 0u);
}

TEST_F(LaunchSchedulerTest, WorkerReloadsWhenSignalled) {
  auto s = Make();
  ASSERT_EQ(s->Start(App()), S_OK);
  EXPECT_TRUE(s->NextRuns().empty());
  const uint64_t due = NextMinuteAfter(0) + kJobDay;
  WriteJob(folder_, "Later", OnceAt(due));
  Signal();
  EXPECT_TRUE(WaitFor([&] { return s->NextRuns().size() == 1; }, 5000));
  EXPECT_GE(s->WorkerReloads(), 1);
}

TEST_F(LaunchSchedulerTest, SignalGivenWhileTheWorkerIsBusyIsNotLost) {
  // The first job is due; the check that starts it holds the lock inside the
  // start of the program, so the worker, woken meanwhile, waits for the lock.
  const uint64_t due = NextMinuteAfter(0);
  WriteJob(folder_, "First", OnceAt(due));
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  auto s = std::make_unique<CLaunchScheduler>(
      event_, [&](const std::string&, const std::string&, const std::string&) {
        WaitForSingleObject(release, 10000);
      });
  ASSERT_EQ(s->Start(App()), S_OK);
  s->SetEnabled(1);
  CheckArgs args{s.get(), due};
  HANDLE checker = CreateThread(nullptr, 0, &CheckThread, &args, 0, nullptr);
  Sleep(200);
  Signal();  // wakes the worker, which now waits for the lock
  Sleep(200);
  Signal();  // given while the worker is busy
  SetEvent(release);
  WaitForSingleObject(checker, 10000);
  CloseHandle(checker);
  EXPECT_TRUE(WaitFor([&] { return s->WorkerReloads() >= 2; }, 5000))
      << "reloads: " << s->WorkerReloads();
  CloseHandle(release);
}

DWORD WINAPI DestroyThread(void* p) {
  delete static_cast<CLaunchScheduler*>(p);
  return 0;
}

TEST_F(LaunchSchedulerTest, DestructionWaitsForTheWorkerToEnd) {
  // The worker is held on its way into a reload for longer than any grace
  // period; destruction must wait for it rather than free the list and the
  // lock the worker is about to use.
  HANDLE woke = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  auto* s = new CLaunchScheduler(event_, nullptr);
  s->SetWorkerHook([&] {
    SetEvent(woke);
    WaitForSingleObject(release, 20000);
  });
  ASSERT_EQ(s->Start(App()), S_OK);
  Signal();
  ASSERT_EQ(WaitForSingleObject(woke, 5000), WAIT_OBJECT_0);
  HANDLE destroyer = CreateThread(nullptr, 0, &DestroyThread, s, 0, nullptr);
  EXPECT_EQ(WaitForSingleObject(destroyer, 3500), static_cast<DWORD>(WAIT_TIMEOUT))
      << "destruction returned while the worker was still running";
  SetEvent(release);
  EXPECT_EQ(WaitForSingleObject(destroyer, 10000), WAIT_OBJECT_0);
  CloseHandle(destroyer);
  CloseHandle(release);
  CloseHandle(woke);
}

TEST_F(LaunchSchedulerTest, StoreIsRescannedWithoutSignal) {
  auto s = Make(200);
  ASSERT_EQ(s->Start(App()), S_OK);
  WriteJob(folder_, "Quiet", OnceAt(NextMinuteAfter(0) + kJobDay));
  EXPECT_TRUE(WaitFor([&] { return s->NextRuns().size() == 1; }, 5000));
}

TEST_F(LaunchSchedulerTest, SwitchingOffAndOnDropsARunThatPassed) {
  const uint64_t due = NextMinuteAfter(0);
  WriteJob(folder_, "News", OnceAt(due));
  auto s = Make();
  ASSERT_EQ(s->Start(App()), S_OK);
  s->SetEnabled(1);
  // Off, and on again: the list is computed afresh from now. A run that lay
  // before now is then gone; simulate that by moving the job into the past.
  WriteJob(folder_, "News", OnceAt(due - 2 * kJobDay));
  s->SetEnabled(0);
  s->SetEnabled(1);
  EXPECT_TRUE(s->NextRuns().empty());
  EXPECT_EQ(s->CheckAt(due), 0);
  EXPECT_TRUE(runs_.empty());
}

}  // namespace
