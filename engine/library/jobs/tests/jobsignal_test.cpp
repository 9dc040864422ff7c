// The refresh signal stays set for a launcher that is not waiting yet.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "engine/library/jobs/jobsignal.h"

namespace {

TEST(JobSignal, SetsTheEventSoNoSignalIsLost) {
  const std::string name = "KivJobSignalTest" + std::to_string(GetCurrentProcessId());
  EXPECT_EQ(JobSignalTaskRefresh(name.c_str()), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
      << "no launcher: the event does not exist";
  HANDLE ev = CreateEventA(nullptr, FALSE, FALSE, name.c_str());
  ASSERT_NE(ev, nullptr);
  EXPECT_EQ(JobSignalTaskRefresh(name.c_str()), S_OK);
  // Nobody waited while it was signalled; a pulse would have been lost here.
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(ev, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "auto-reset";
  CloseHandle(ev);
}

}  // namespace
