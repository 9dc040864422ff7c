// The handshake against windows in threads of this process: an older
// instance that answers, a foreign window, a lower-case title, a hung window.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/main/instance.h"
#include "kiv_names.h"

namespace kiv::app {
namespace {

// Atomic, like g_answer, because PeerProc runs on the Peer threads while the test thread sets and
// reads both values.
std::atomic<int> g_queries{0};
std::atomic<LRESULT> g_answer{-1};

LRESULT CALLBACK PeerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kMsgInstanceQuery) {
    ++g_queries;
    return g_answer;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// A top-level window on its own thread; pump=false makes it hang.
class Peer {
 public:
  Peer(const char* cls, const char* title, bool pump) {
    std::atomic<bool> ready{false};
    // ready may be captured by reference since the constructor waits for it; hwnd_ is written
    // before ready is set, so it can be read once the constructor returns. The window is made here
    // because its messages go to the thread that created it.
    thread_ = std::thread([=, &ready] {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = PeerProc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = cls;
      RegisterClassA(&wc);
      hwnd_ = CreateWindowExA(0, cls, title, WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
      // The class may exist already with another procedure.
      SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PeerProc));
      ready = true;
      if (!pump) {
        // This thread owns the window but fetches no messages, so a query sent to it gets no
        // reply.
        WaitForSingleObject(stop_, INFINITE);
      } else {
        MSG m;
        // Wakes for the stop event or for new messages; the inner loop must empty the queue, as
        // messages already seen do not wake it again. Queries sent from other threads are
        // delivered inside PeekMessage.
        while (MsgWaitForMultipleObjects(1, &stop_, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
          while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
      }
      DestroyWindow(hwnd_);
    });
    while (!ready) Sleep(1);
  }
  ~Peer() {
    // The handle can be closed only after the join, because the thread waits on it.
    SetEvent(stop_);
    thread_.join();
    CloseHandle(stop_);
  }
  HWND Handle() const { return hwnd_; }

 private:
  HANDLE stop_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HWND hwnd_ = nullptr;
  std::thread thread_;
};

TEST(Handshake, OlderInstanceAnswers) {
  int stops = 0;
  auto stop = [&] { ++stops; };
  // The arguments are the task flag, the asking process's id and the own id.
  EXPECT_EQ(AnswerInstanceQuery(1, 42, 42, stop), 0) << "from itself";
  EXPECT_EQ(AnswerInstanceQuery(0, 41, 42, stop), -1) << "no task: the new one quits";
  EXPECT_EQ(stops, 0);
  EXPECT_EQ(AnswerInstanceQuery(1, 41, 42, stop), static_cast<LRESULT>(GetCurrentProcessId()));
  EXPECT_EQ(stops, 1) << "a task replaces this instance";
}

TEST(Handshake, OnlyMainWindowsTitledKivAreAsked) {
  g_queries = 0;
  g_answer = -1;
  Peer older(KIV_MAIN_WINDOW_CLASS, "KIV", true);
  Peer foreign("TKivForeignClass", "KIV Foreign", true);
  Peer lower(KIV_MAIN_WINDOW_CLASS, "Kiv", true);
  HandshakeResult r = FindOtherInstances(nullptr, false, 7);
  EXPECT_TRUE(r.quit);
  EXPECT_EQ(r.asked, 1);
  EXPECT_EQ(g_queries, 1) << "neither the foreign window nor the lower-case title was asked";
  EXPECT_TRUE(IsWindow(foreign.Handle()));
}

TEST(Handshake, AnswersOfZeroAndForeignProcessIdsAreLeftAlone) {
  // A window answering with the id of a process that is not its own.
  STARTUPINFOA si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  char cmd[] = "notepad.exe";
  ASSERT_TRUE(CreateProcessA(nullptr, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  g_queries = 0;
  // The Peer window belongs to this test process but answers with notepad's id, so the expected
  // outcome is no replacement and a notepad still running.
  g_answer = static_cast<LRESULT>(pi.dwProcessId);
  {
    Peer liar(KIV_MAIN_WINDOW_CLASS, "KIV", true);
    HandshakeResult r = FindOtherInstances(nullptr, true, 7, 2000, 500);
    EXPECT_FALSE(r.quit);
    EXPECT_EQ(r.replaced, 0);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_TIMEOUT) << "the other process was not killed";
    g_answer = 0;
    r = FindOtherInstances(nullptr, false, 7, 2000, 500);
    EXPECT_FALSE(r.quit);
  }
  EXPECT_EQ(g_queries, 2);
  TerminateProcess(pi.hProcess, 0);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
}

// The window counts as asked although it never answers; its silence must not make the new instance
// quit, and the call must return within 10 s.
TEST(Handshake, HungWindowDoesNotBlock) {
  Peer hung(KIV_MAIN_WINDOW_CLASS, "KIV", false);
  DWORD start = GetTickCount();
  HandshakeResult r = FindOtherInstances(nullptr, false, 7, 1500, 500);
  DWORD took = GetTickCount() - start;
  EXPECT_FALSE(r.quit);
  EXPECT_EQ(r.asked, 1);
  EXPECT_LT(took, 10000u);
  EXPECT_TRUE(IsWindow(hung.Handle()));
}

}  // namespace
}  // namespace kiv::app
