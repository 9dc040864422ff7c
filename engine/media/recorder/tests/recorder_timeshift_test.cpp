// Time-shift on the recorder unit as a client uses it: pausing live
// television into the time-shift folder and watching it, and watching a
// recording while it is written.
#include "recorder_fixture.h"

namespace rectest {
namespace {

// Names of the files in folder that begin with "~kivts".
std::vector<std::string> TimeshiftFiles(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA f;
  HANDLE h = FindFirstFileA((folder + "\\~kivts*").c_str(), &f);
  if (h == INVALID_HANDLE_VALUE) return names;
  do names.push_back(f.cFileName);
  while (FindNextFileA(h, &f));
  FindClose(h);
  return names;
}

LONGLONG FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA a;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a)) return -1;
  return (LONGLONG(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
}

void Touch(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

// Pausing live television: the preview stops, the card is recorded into the
// time-shift folder, shown from the moment of pausing with the time-shift
// player's progress, and the preview comes back at the end, with only the
// engine's files deleted.
TEST_F(RecorderTest, PausesLiveTelevisionAndReturnsToThePreview) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  const std::string ts = folder_ + "\\ts";
  ASSERT_EQ(recorder_->put_TimeShiftFolder(Bstr(ts.c_str())), S_OK);
  Touch(ts + "\\~notes.txt");        // the user's
  Touch(ts + "\\~kivts0005.mpeg");   // left from an earlier run
  ASSERT_EQ(recorder_->put_FileName(Bstr((folder_ + "\\live.mpg").c_str())), S_OK);
  recorder_->Run(1, 0);
  EXPECT_TRUE(State() & dsStateShow);

  sink_.Clear();
  ASSERT_EQ(recorder_->StartTimeshift(), S_OK) << sink_.Log();
  EXPECT_EQ(State(), dsStateRecord | dsStateTimeshift);
  EXPECT_TRUE(sink_.Has("info SUCCESS: Timeshift started")) << sink_.Log();
  EXPECT_TRUE(sink_.Has("info Timeshift folder " + ts + "\\")) << sink_.Log();
  EXPECT_FALSE(FileExists(ts + "\\~kivts0005.mpeg"));
  const std::string segment = ts + "\\~kivts0000.mpeg";
  ASSERT_TRUE(sink_.WaitFor("state 16", 5000)) << sink_.Log();
  Pump(4000);
  const LONGLONG early = FileSize(segment);
  Pump(6000);
  EXPECT_GT(early, 0);
  EXPECT_GT(FileSize(segment), early) << "the first segment grows";

  // 10 s after pausing: played from the start of the first segment.
  sink_.Clear();
  ASSERT_EQ(recorder_->ShowTimeshift(), S_OK) << sink_.Log();
  EXPECT_EQ(State(), dsStateRecord | dsStateTimeshift | dsStatePlay);
  EXPECT_TRUE(sink_.Has("info SUCCESS: Timeshift switched to show")) << sink_.Log();
  Pump(5500);
  std::vector<Sink::Begin> b = sink_.begins();
  ASSERT_GE(b.size(), 4u) << sink_.Log();
  EXPECT_LT(b.front().pos, 1500) << "from the moment of pausing";
  for (const Sink::Begin& r : b) {
    EXPECT_EQ(r.begin, 0);
    EXPECT_LE(r.pos, r.end + 3000);
  }
  // The ticks (after the start's report): the length is the data less 3 s
  // and grows; the position follows within it.
  EXPECT_GT(b.back().end, b[1].end) << "the length grows";
  EXPECT_GT(b.back().pos, b[1].pos);
  EXPECT_NEAR(b.back().end, 10000 + 5500 - 3000, 2500);
  EXPECT_EQ(sink_.Count("progress"), 0) << "time-shift progress is always OnProgressBegin";
  EXPECT_EQ(sink_.Count("end"), 0);

  // Position, Pause and Continue act on the player.
  ASSERT_EQ(recorder_->put_Position(6000), S_OK);
  Pump(1500);
  EXPECT_GE(sink_.begins().back().pos, 6000);
  ASSERT_EQ(recorder_->Pause(), S_OK);
  EXPECT_EQ(State(), dsStateRecord | dsStateTimeshift | dsStatePlay | dsStatePause);
  Pump(1200);
  const LONG held = sink_.begins().back().pos;
  Pump(2200);
  EXPECT_NEAR(sink_.begins().back().pos, held, 100) << "paused";
  ASSERT_EQ(recorder_->Continue(), S_OK);
  Pump(2200);
  EXPECT_GT(sink_.begins().back().pos, held + 1000) << "continued";

  // Back to live television.
  sink_.Clear();
  recorder_->CancelTimeshift(1);
  EXPECT_TRUE(State() & dsStateShow) << "the preview runs again";
  EXPECT_FALSE(State() & (dsStateRecord | dsStateTimeshift | dsStatePlay | dsStatePause));
  EXPECT_TRUE(TimeshiftFiles(ts).empty()) << TimeshiftFiles(ts).size() << " left, first " << TimeshiftFiles(ts)[0];
  EXPECT_TRUE(FileExists(ts + "\\~notes.txt")) << "the user's file stays";
  recorder_->Stop();
  EXPECT_EQ(State(), 0);
}

// A recording shown while it is written: paused 3 s behind it in the
// player's window, continued, and the preview back at cancel; the recording
// stays whole.
TEST_F(RecorderTest, ShowsARecordingWhileItIsWritten) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  const std::string film = folder_ + "\\film.mpg";
  ASSERT_EQ(recorder_->put_FileName(Bstr(film.c_str())), S_OK);
  ASSERT_EQ(recorder_->Run(1, 1), S_OK) << sink_.Log();
  ASSERT_TRUE(sink_.WaitFor("state 16", 5000)) << sink_.Log();
  Pump(8000);
  sink_.Clear();
  // The player's window takes the preview's place.
  EXPECT_EQ(recorder_->ShowTimeshift(), S_OK) << sink_.Log();
  EXPECT_TRUE(sink_.Has("info SUCCESS: Timeshift switched to show")) << sink_.Log();
  EXPECT_EQ(State(), dsStateShow | dsStateRecord | dsStatePlay | dsStatePause);
  LONG recorded = 0;
  EXPECT_EQ(recorder_->get_Position(&recorded), S_OK);
  // A tick of the paused player (the seek's own report may come before a
  // tick that still read the old position).
  Pump(1200);
  ASSERT_FALSE(sink_.begins().empty()) << sink_.Log();
  const LONG shown = sink_.begins().back().pos;
  EXPECT_NEAR(shown, recorded - 3000, 700) << "3 s behind the recording";
  // The player's picture is in the client's window.
  LONG w = 0, h = 0;
  EXPECT_EQ(recorder_->GetTrueWindowSize(&w, &h), S_OK);
  EXPECT_EQ(w, 352);
  EXPECT_EQ(h, 288);
  bool visible_child = false;
  for (HWND c = GetWindow(window_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) visible_child |= IsWindowVisible(c) != 0;
  EXPECT_TRUE(visible_child) << "the player's window is shown";
  Pump(1500);
  EXPECT_NEAR(sink_.begins().back().pos, shown, 100) << "paused until Continue";

  ASSERT_EQ(recorder_->Continue(), S_OK);
  EXPECT_EQ(State(), dsStateShow | dsStateRecord | dsStatePlay);
  Pump(2500);
  EXPECT_GT(sink_.begins().back().pos, shown + 1500) << "plays";

  EXPECT_EQ(recorder_->CancelTimeshift(0), S_OK) << "the preview's window again";
  EXPECT_EQ(State(), dsStateShow | dsStateRecord);
  Pump(2000);
  ASSERT_EQ(recorder_->Stop(), S_OK);
  EXPECT_TRUE(FileExists(folder_ + "\\film.mpeg"));
  ListRecording(folder_ + "\\film.mpeg", "-");
}

}  // namespace
}  // namespace rectest
