/*
 * Checks switching off, hibernating and the count-down dialog without touching the machine's
 * power. The fixture puts two fakes in the place of the platform functions; they note their
 * arguments in one shared record and return the answer set there. The record must be reset before
 * each use, or counts from an earlier case would add up.
 */
#include <gtest/gtest.h>

#include "app/components/tests/test_app.h"
#include "app/forms/shut_down.h"

namespace kiv::app {
namespace {

// The starting values are ones that the calls under test do not pass: -1 is neither TRUE nor
// FALSE. An argument that was never delivered therefore shows. The answer is the one input, read
// by both fakes.
struct Recorded {
  int exit_calls = 0, power_calls = 0;
  UINT flags = 0;
  DWORD reason = 0xFFFFFFFF;
  BOOL suspend = -1, force = -1;
  BOOL answer = TRUE;
} g_rec;

// Must keep the platform function's signature and calling convention, since it is called through
// the same pointer.
BOOL WINAPI FakeExit(UINT flags, DWORD reason) {
  ++g_rec.exit_calls;
  g_rec.flags = flags;
  g_rec.reason = reason;
  return g_rec.answer;
}

BOOL WINAPI FakePower(BOOL suspend, BOOL force) {
  ++g_rec.power_calls;
  g_rec.suspend = suspend;
  g_rec.force = force;
  return g_rec.answer;
}

class PowerSeam : public ::testing::Test {
 protected:
  void SetUp() override {
    // CurrentPowerCalls gives a reference to the table in use, so assigning to it redirects later
    // calls. The old table is kept for TearDown, otherwise the fakes would stay in place for other
    // tests.
    kept_ = CurrentPowerCalls();
    CurrentPowerCalls() = {FakeExit, FakePower};
    g_rec = {};
  }
  void TearDown() override { CurrentPowerCalls() = kept_; }
  PowerCalls kept_;
};

// Looks the privilege up in the process token. Both a missing and a disabled privilege give false,
// as does a token that cannot be opened.
bool ShutdownPrivilegeEnabled() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  LUID luid;
  LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &luid);
  DWORD size = 0;
  // The first call has no buffer and serves just to learn the size needed.
  GetTokenInformation(token, TokenPrivileges, nullptr, 0, &size);
  std::vector<BYTE> buf(size);
  bool on = false;
  if (GetTokenInformation(token, TokenPrivileges, buf.data(), size, &size)) {
    auto* tp = reinterpret_cast<TOKEN_PRIVILEGES*>(buf.data());
    for (DWORD i = 0; i < tp->PrivilegeCount; ++i)
      if (tp->Privileges[i].Luid.LowPart == luid.LowPart && tp->Privileges[i].Luid.HighPart == luid.HighPart)
        on = (tp->Privileges[i].Attributes & SE_PRIVILEGE_ENABLED) != 0;
  }
  CloseHandle(token);
  return on;
}

TEST_F(PowerSeam, CallsTheirPlatformFunctionWithTheirFlags) {
  struct Row {
    const char* what;
    int kind;  // 0 forced power off, 1 power off, 2 hibernate
    BOOL answer;
    UINT flags;
  };
  const Row rows[] = {
      {"forced power off", 0, TRUE, 0x19},
      {"power off", 1, TRUE, 0x09},
      {"refused power off", 0, FALSE, 0x19},
      {"hibernate", 2, TRUE, 0},
      {"refused hibernate", 2, FALSE, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    g_rec = {};
    // Set after the reset, which puts the answer back to TRUE.
    g_rec.answer = r.answer;
    // PowerOff takes whether to force. The forced and the plain flags in the table differ just in
    // the bit 0x10.
    bool result = r.kind == 2 ? HibernateSystem() : PowerOff(r.kind == 0);
    EXPECT_EQ(result, r.answer != FALSE) << "the platform's answer comes back";
    if (r.kind == 2) {
      EXPECT_EQ(g_rec.power_calls, 1);
      EXPECT_EQ(g_rec.exit_calls, 0);
      EXPECT_EQ(g_rec.suspend, FALSE) << "hibernation, not stand-by";
      EXPECT_EQ(g_rec.force, FALSE);
    } else {
      EXPECT_EQ(g_rec.exit_calls, 1);
      EXPECT_EQ(g_rec.power_calls, 0);
      EXPECT_EQ(g_rec.flags, r.flags);
      EXPECT_EQ(g_rec.reason, 0u);
    }
    EXPECT_TRUE(ShutdownPrivilegeEnabled()) << "the privilege is enabled before the call";
  }
}

TEST_F(PowerSeam, CountDownCaptionsCancelAndRunningOut) {
  test::InitApp();
  {
    // Cancel after the first tick: false, the timer stopped, no power call.
    TfShutDownForm f(nullptr);
    std::string shown;
    // Runs once the dialog is up: notes the first caption, fires one tick by hand and queues the
    // Cancel click for the modal loop.
    f.OnShow = [&](forms::Form*) {
      shown = f.lTime->Caption();
      f.Timer->Fire();
      PostMessageA(f.btnAbortProcess->Handle(), BM_CLICK, 0, 0);
    };
    // The first caption is one below the given 20, and the tick takes it to 18.
    EXPECT_FALSE(f.RunCountDown(2, 20));
    EXPECT_EQ(shown, " 19 sec.") << "19 is shown at once";
    EXPECT_EQ(f.lTime->Caption(), " 18 sec.");
    EXPECT_FALSE(f.Timer->Enabled());
    EXPECT_EQ(f.lTitle->Caption(), "The system will be shut down");
    EXPECT_EQ(f.lInfo->Caption(), "Time before shut down");
    EXPECT_EQ(f.Caption(), "System shut down");
    EXPECT_EQ(f.GetModalResult(), forms::mrCancel);
  }
  {
    // Running out by the real timer: true, ending at 0.
    TfShutDownForm f(nullptr);
    DWORD start = GetTickCount();
    EXPECT_TRUE(f.RunCountDown(3, 3));
    DWORD took = GetTickCount() - start;
    // Three seconds show 2 at once and need two ticks to reach 0, about 2000 ms. The lower bound
    // leaves room for the coarse steps of GetTickCount.
    EXPECT_GE(took, 1800u) << "one tick a second";
    EXPECT_EQ(f.lTime->Caption(), " 0 sec.");
    EXPECT_FALSE(f.Timer->Enabled());
    EXPECT_EQ(f.lTitle->Caption(), "The system will be hibernate");
    EXPECT_EQ(f.lInfo->Caption(), "Time before hibernate");
    EXPECT_EQ(f.Caption(), "System hibernate");
  }
  // Covers both runs, the cancelled and the finished one, as the record is not reset between them.
  // Acting on the result is left to the caller of RunCountDown.
  EXPECT_EQ(g_rec.exit_calls + g_rec.power_calls, 0) << "the dialog itself never calls a power function";
}

}  // namespace
}  // namespace kiv::app
