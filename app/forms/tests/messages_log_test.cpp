/*
 * Drives the messages log as a real window and checks what becomes of each logged line. A line is
 * queued first, and a timer later moves the queued lines into the list box, so the tests pump
 * messages before they read the list. The same line also goes to the splash when there is one, at
 * once from the GUI thread but only after a pump from another thread. The fixture publishes its
 * log through the global pointer and deletes the splash before the log.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "app/components/tests/test_app.h"
#include "app/forms/messages_log.h"
#include "app/forms/splash.h"

namespace kiv::app {
namespace {

class MessagesLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::InitApp();
    log = new TfKivMessagesLog(nullptr);
    fKivMessagesLog = log;
  }
  void TearDown() override {
    delete fKivSplash;
    delete log;
  }
  // Waits for the 300 ms timer to have moved the pending lines.
  void WaitForTimer() {
    // Sixty short pumps rather than one sleep, because the timer's message arrives only while this
    // thread is dispatching messages.
    for (int i = 0; i < 60; ++i) test::Pump(2);
  }
  TfKivMessagesLog* log;
};

TEST_F(MessagesLogTest, LinesWaitForTheTimerThenArriveTogetherInOrder) {
  log->LogInfo("OLE initialized");
  log->LogWarning("careful");
  log->LogError("GrabFrame failed ", static_cast<HRESULT>(0x80004005));
  EXPECT_EQ(log->lbMessages->Count(), 0) << "queued, not yet in the list";
  WaitForTimer();
  HWND lb = log->lbMessages->Handle();
  ASSERT_EQ(SendMessageA(lb, LB_GETCOUNT, 0, 0), 3);
  char text[256] = {};
  SendMessageA(lb, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
  std::string first = text;
  // Only the text from index 11 on is compared, since what stands before it changes from run to
  // run. A line without a code ends in a blank.
  EXPECT_EQ(first.substr(11), " INFO: OLE initialized ");
  EXPECT_EQ(first[2], ':');
  SendMessageA(lb, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(text));
  std::string third = text;
  // The blank at the end of the logged text and the one put before the code make two. The code is
  // written in hex without a prefix.
  EXPECT_EQ(third.substr(11), " ERROR: GrabFrame failed  80004005");
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 0, 0), lkInfo);
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 1, 0), lkWarning);
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 2, 0), lkError);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 2) << "the newest line is selected";
  EXPECT_FALSE(IsWindowVisible(log->Handle())) << "errors do not show the log unless asked";
  log->ShowOnError = true;
  log->LogError("again", E_FAIL);
  EXPECT_TRUE(IsWindowVisible(log->Handle()));
}

TEST_F(MessagesLogTest, LinesFromAnEngineThreadReachTheSplashThroughTheGuiThread) {
  fKivSplash = new TfKivSplash(nullptr);
  std::string shown_on_worker;
  std::thread engine([&] {
    log->LogError("EC_ERRORABORT event raised", static_cast<HRESULT>(0x8007001F));
    shown_on_worker = fKivSplash->lInfo->Caption();  // read only
  });
  // The join comes before any pump, so a LogError that waited for the GUI thread would hang here.
  engine.join();
  EXPECT_EQ(shown_on_worker, "") << "the engine thread did not touch the splash";
  test::Pump();
  EXPECT_EQ(fKivSplash->lInfo->Caption(), "EC_ERRORABORT event raised 8007001f");
  char text[128] = {};
  // The caption property and the real window's text are read separately, so the change must have
  // reached both.
  GetWindowTextA(fKivSplash->lInfo->Handle(), text, sizeof text);
  EXPECT_STREQ(text, "EC_ERRORABORT event raised 8007001f");
  log->LogInfo("Initialization complete");
  EXPECT_EQ(fKivSplash->lInfo->Caption(), "Initialization complete ") << "on the GUI thread at once";
}

TEST_F(MessagesLogTest, ClearSaveAndCopy) {
  char tmp[MAX_PATH];
  GetTempPathA(MAX_PATH, tmp);
  std::string path = std::string(tmp) + "kiv_log_test.txt";
  EXPECT_TRUE(log->SaveLines(path));
  std::ifstream empty(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(empty), {}), "") << "an empty log writes an empty file";
  empty.close();

  log->LogInfo("one");
  log->LogInfo("two");
  WaitForTimer();
  EXPECT_TRUE(log->SaveLines(path));
  // Opened in binary so that the \r\n ending each line is compared as it was written.
  std::ifstream in(path, std::ios::binary);
  std::string saved{std::istreambuf_iterator<char>(in), {}};
  in.close();
  EXPECT_EQ(saved, log->lbMessages->Item(0).text + "\r\n" + log->lbMessages->Item(1).text + "\r\n");
  DeleteFileA(path.c_str());

  log->aCopy->Execute();
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE h = GetClipboardData(CF_TEXT);
  // The handle stays the clipboard's: the text is copied out before CloseClipboard, and the handle
  // is unlocked but not freed.
  std::string clip = h ? static_cast<const char*>(GlobalLock(h)) : "";
  if (h) GlobalUnlock(h);
  CloseClipboard();
  EXPECT_EQ(clip, log->AllText());
  EXPECT_NE(clip.find("INFO: two"), std::string::npos);

  log->LogInfo("pending");
  EXPECT_TRUE(log->PopupMenu->Choose("Clear"));
  EXPECT_EQ(log->lbMessages->Count(), 0);
  WaitForTimer();
  EXPECT_EQ(log->lbMessages->Count(), 1) << "lines still pending stay pending";
}

}  // namespace
}  // namespace kiv::app
