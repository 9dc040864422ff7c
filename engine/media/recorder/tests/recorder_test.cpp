// The recorder unit as a client uses it: recording the card through Run and
// Stop, its duration, pausing, the advertisement detector, its settings and
// its answers to bad arguments.
#include "recorder_fixture.h"

#include <tlhelp32.h>

namespace rectest {
namespace {

TEST_F(RecorderTest, RecordsTheCardThroughRunAndStop) {
  // An auto-reset event that starts unsignalled, made before the recording so that it exists when
  // the engine signals it.
  HANDLE archive = CreateEventA(nullptr, FALSE, FALSE, kArchiveEvent);
  ASSERT_NE(archive, nullptr);
  DWORD waited = WAIT_FAILED;
  ASSERT_NO_FATAL_FAILURE(Prepare());
  BSTR caption = nullptr;
  ASSERT_EQ(unit_->get_Caption(&caption), S_OK);
  EXPECT_EQ(Narrow(caption), "KIV Recorder");
  SysFreeString(caption);
  const std::string film = folder_ + "\\film.mpg";
  ASSERT_EQ(recorder_->put_FileName(Bstr(film.c_str())), S_OK);
  LONG available = -1;
  EXPECT_EQ(recorder_->get_AvailableDiskTime(&available), S_OK);
  EXPECT_EQ(available, 0) << "no disk time while not recording";
  // Drops earlier lines, so the "state 16" awaited below comes from this Run.
  sink_.Clear();
  // A pulse releases just the threads already waiting, so the wait runs on its own thread from
  // before Run. Its 40 seconds cover the 20 of recording with room for starting and stopping.
  std::thread waiter([&] { waited = WaitForSingleObject(archive, 40000); });
  ASSERT_EQ(recorder_->Run(1, 1), S_OK) << sink_.Log();
  EXPECT_TRUE(sink_.WaitFor("state 16", 5000)) << sink_.Log();
  EXPECT_EQ(State(), dsStateShow | dsStateRecord);
  Pump(10000);
  EXPECT_EQ(recorder_->get_AvailableDiskTime(&available), S_OK);
  EXPECT_GT(available, 0);
  LONG position = 0;
  EXPECT_EQ(recorder_->get_Position(&position), S_OK);
  // Position counts milliseconds, so 10 seconds of pumping should read about 10000; the 1500 allow
  // for starting up.
  EXPECT_NEAR(position, 10000, 1500);
  // The grabbed picture is the station's: it carries its marker.
  Picture picture;
  ASSERT_EQ(Grab(recorder_, &picture), S_OK);
  EXPECT_GE(picture.Marker(), 0);
  // The second 10 seconds bring the recording to the 20 that ListRecording names.
  Pump(10000);
  ASSERT_EQ(recorder_->Stop(), S_OK);
  EXPECT_TRUE(sink_.WaitForAfter("state 16", "state 0", 5000)) << sink_.Log();
  EXPECT_EQ(State(), 0);
  // Joined before waited is read and before the handle is closed, as the thread uses both.
  waiter.join();
  EXPECT_EQ(waited, WAIT_OBJECT_0) << "BcKivFaChangedEvent was pulsed";
  CloseHandle(archive);
  EXPECT_TRUE(FileExists(folder_ + "\\film.mpeg"));
  // After a plain Stop the two index files are gone. A recording that ends by its duration keeps
  // them, as a later test checks.
  EXPECT_FALSE(FileExists(folder_ + "\\film.adx"));
  EXPECT_FALSE(FileExists(folder_ + "\\film.vdx"));
  ListRecording(folder_ + "\\film.mpeg", "20");
}

TEST_F(RecorderTest, ShowsLiveTelevisionBeforeAnyFileIsNamed) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  // Tuned first, so the picture grabbed later is that of a known station and has a marker to find.
  ASSERT_EQ(TuneTo(recorder_, kKivOneHz), S_OK);
  sink_.Clear();
  ASSERT_EQ(recorder_->Run(-1, 0), S_OK) << sink_.Log();
  // Masked, so other state bits don't matter here: the picture is shown and nothing is recorded.
  EXPECT_EQ(State() & (dsStateShow | dsStateRecord), dsStateShow) << sink_.Log();
  Pump(1500);
  Picture picture;
  ASSERT_EQ(Grab(recorder_, &picture), S_OK);
  EXPECT_GE(picture.Marker(), 0) << "the station's picture";
  EXPECT_EQ(recorder_->Run(-1, -1), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)) << "recording needs a file";
  EXPECT_EQ(recorder_->Stop(), S_OK);
}

// Records 3 seconds, pauses for 2 and then leaves the recorder to end by itself, with Stop called
// afterwards just to clear the state.
TEST_F(RecorderTest, StopsItselfAfterTheCaptureDurationAndKeepsItsState) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_EQ(recorder_->put_CaptureDuration(10), S_OK);
  ULONG seconds = 0;
  ASSERT_EQ(recorder_->get_CaptureDuration(&seconds), S_OK);
  EXPECT_EQ(seconds, 10u);
  ASSERT_EQ(recorder_->put_FileName(Bstr((folder_ + "\\film.mpg").c_str())), S_OK);
  sink_.Clear();
  // Taken before Run, so the time measured includes the start-up and the pause. That is why the
  // upper bound leaves 5 seconds above the 10 asked for.
  const DWORD start = GetTickCount();
  ASSERT_EQ(recorder_->Run(1, 1), S_OK) << sink_.Log();
  ASSERT_TRUE(sink_.WaitFor("state 16", 5000)) << sink_.Log();
  Pump(3000);
  // Paused, the running time and the file stand still.
  ASSERT_EQ(recorder_->Pause(), S_OK);
  EXPECT_EQ(State(), dsStateShow | dsStateRecord | dsStatePause);
  LONG before = 0, after = 0;
  recorder_->get_Position(&before);
  Pump(2000);
  recorder_->get_Position(&after);
  // Two seconds pass between the readings, so a position that kept running would differ by about
  // 2000, far beyond the 300 allowed.
  EXPECT_NEAR(after, before, 300);
  ASSERT_EQ(recorder_->Continue(), S_OK);
  EXPECT_EQ(State(), dsStateShow | dsStateRecord);
  // Waits for a "state 0" that follows the start. This event arrives without Stop, although State
  // still reports both bits.
  ASSERT_TRUE(sink_.WaitForAfter("state 16", "state 0", 20000)) << sink_.Log();
  const DWORD took = GetTickCount() - start;
  EXPECT_GE(took, 10000u);
  EXPECT_LT(took, 15000u);
  EXPECT_EQ(State(), dsStateShow | dsStateRecord) << "the bits stay until Stop";
  ASSERT_EQ(recorder_->Stop(), S_OK);
  EXPECT_EQ(State(), 0);
  EXPECT_TRUE(FileExists(folder_ + "\\film.adx")) << "a recording that ended itself keeps its index files\n" << sink_.Log();
  EXPECT_TRUE(FileExists(folder_ + "\\film.vdx"));
  // The paused seconds count towards the duration but hold no pictures.
  ListRecording(folder_ + "\\film.mpeg", "-");
}

// KIV ONE has an advertisement block from 20.48 s to 35.48 s of every
// minute; KIV TWO has none.
TEST_F(RecorderTest, TheAdDetectorWritesTheBreaksOfKivOne) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_EQ(recorder_->put_AdDetectorActive(1), S_OK);
  LONG active = 0;
  ASSERT_EQ(recorder_->get_AdDetectorActive(&active), S_OK);
  EXPECT_EQ(active, 1);
  struct Case {
    const char* name;
    ULONG hz;
    bool breaks;
  };
  // Both stations go through the same recorder, retuned between recordings, so this also shows
  // that nothing found on the first is carried over to the second.
  for (const Case& c : {Case{"one", kKivOneHz, true}, Case{"two", kKivTwoHz, false}}) {
    ASSERT_EQ(TuneTo(recorder_, c.hz), S_OK) << c.name;
    const std::string base = folder_ + "\\" + c.name;
    ASSERT_EQ(recorder_->put_FileName(Bstr((base + ".mpg").c_str())), S_OK);
    ASSERT_EQ(recorder_->Run(1, 1), S_OK) << sink_.Log();
    // Long enough to take in the end of the block at 35.48 s.
    Pump(45000);
    ASSERT_EQ(recorder_->Stop(), S_OK);
    EXPECT_TRUE(FileExists(base + ".mpeg")) << c.name;
    ListRecording(base + ".mpeg", "-");
    if (!c.breaks) {
      // With no breaks found, no cut list file is written at all, not even an empty one.
      EXPECT_FALSE(FileExists(base + ".cutl")) << c.name;
      continue;
    }
    kiv::engine::CutRangeList list;
    ASSERT_EQ(list.LoadFromFile(base + ".cutl"), S_OK) << sink_.Log();
    ASSERT_EQ(list.Count(), 1);
    auto pos = list.GetHeadPosition();
    const kiv::engine::CutRange block = list.GetNext(&pos);
    // The list counts pictures, 25 a second: 20.48 s is picture 512 and 35.48 s is picture 887.
    // The tolerance of 25 is one second either way.
    EXPECT_NEAR(double(block.start), 512.0, 25.0);
    EXPECT_NEAR(double(block.end), 887.0, 25.0);
  }
}

TEST_F(RecorderTest, SavedSettingsComeBackInANewRecorder) {
  LONG video = 7, audio = 7;
  // Nothing assigned: nothing is read or written.
  EXPECT_EQ(unit_->LoadSettings(), S_OK);
  EXPECT_EQ(unit_->SaveSettings(), S_OK);
  EXPECT_FALSE(FileExists(config_ + "\\common.ini"));
  EXPECT_EQ(recorder_->GetLastDevIndexes(&video, &audio), S_OK);
  EXPECT_EQ(video, -1);
  EXPECT_EQ(audio, -1);
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_EQ(recorder_->put_PreviewDeinterlace(1), S_OK);
  ASSERT_EQ(recorder_->put_BorderThreshold(37), S_OK);
  ASSERT_EQ(unit_->SaveSettings(), S_OK);
  EXPECT_TRUE(FileExists(config_ + "\\common.ini"));
  // The new recorder shares just the config folder with the old one, so what it knows must come
  // from the files.
  DropRecorder();
  ASSERT_NO_FATAL_FAILURE(NewRecorder());
  // Either pointer may be null when that index isn't wanted. The video index and the deinterlace
  // setting are there before LoadSettings; the threshold is read after it.
  EXPECT_EQ(recorder_->GetLastDevIndexes(&video, nullptr), S_OK);
  EXPECT_EQ(video, 0);
  LONG value = 0;
  EXPECT_EQ(recorder_->get_PreviewDeinterlace(&value), S_OK);
  EXPECT_EQ(value, 1);
  ASSERT_EQ(unit_->LoadSettings(), S_OK);
  EXPECT_EQ(recorder_->get_BorderThreshold(&value), S_OK);
  EXPECT_EQ(value, 37);
  // The audio index needs the sources, which the video assignment lists.
  ASSERT_NO_FATAL_FAILURE(Prepare());
  // Set back to -1 so that the check below needs a fresh answer.
  audio = -1;
  EXPECT_EQ(recorder_->GetLastDevIndexes(nullptr, &audio), S_OK);
  EXPECT_GE(audio, 0);
}

TEST_F(RecorderTest, RefusesBadArguments) {
  EXPECT_EQ(unit_->get_Caption(nullptr), E_POINTER);
  EXPECT_EQ(recorder_->get_StateDs(nullptr), E_POINTER);
  EXPECT_EQ(recorder_->get_Position(nullptr), E_POINTER);
  EXPECT_EQ(recorder_->get_FileName(nullptr), E_POINTER);
  EXPECT_EQ(recorder_->get_AudioSources(nullptr), E_POINTER);
  EXPECT_EQ(recorder_->get_CaptureDuration(nullptr), E_POINTER);
  EXPECT_EQ(recorder_->get_ParentHwnd(nullptr), E_POINTER);
  // A valid pointer this time: the null check comes first with E_POINTER, and just then the answer
  // that this isn't supported.
  LONG hwnd = 0;
  EXPECT_EQ(recorder_->get_ParentHwnd(&hwnd), E_NOTIMPL);
  EXPECT_EQ(recorder_->put_BorderCheck(1), E_NOTIMPL);
  LONG check = -1;
  EXPECT_EQ(recorder_->get_BorderCheck(&check), S_OK);
  EXPECT_EQ(check, 0);
  // Starts as a non-null value, so the check below proves that a refused interface also clears the
  // result.
  IUnknown* unit_ds = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(recorder_->QueryInterface(IID_IUnitDs, reinterpret_cast<void**>(&unit_ds)), E_NOINTERFACE);
  EXPECT_EQ(unit_ds, nullptr);
  ForeignDevice foreign;
  EXPECT_EQ(recorder_->AssignVideoDevice(&foreign), E_INVALIDARG);
  // The video device is null here, so the refusal concerns the foreign audio device.
  EXPECT_EQ(recorder_->AssignDevices(nullptr, &foreign), E_INVALIDARG);
  EXPECT_EQ(recorder_->RunTask(nullptr), E_POINTER);
  EXPECT_EQ(recorder_->put_Position(0), E_FAIL) << "nothing is shown";
  // Without a card there is no channel list to hand out.
  IChannels* channels = reinterpret_cast<IChannels*>(1);
  EXPECT_EQ(recorder_->get_Channels(&channels), E_FAIL);
  EXPECT_EQ(channels, nullptr);
  // These need a card as well, yet a null pointer is answered with E_POINTER before its absence
  // matters.
  EXPECT_EQ(recorder_->get_Inputs(nullptr), E_POINTER);
  EXPECT_EQ(recorder_->get_VideoControls(nullptr), E_POINTER);
  EXPECT_EQ(recorder_->get_AudioMixer(nullptr), E_POINTER);
}

TEST_F(RecorderTest, AFileNameThatCannotBePreparedIsAnError) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  // A file stands where the folder should be.
  const std::string blocker = folder_ + "\\blocker";
  // Opened and closed at once; the file just has to exist, so that no folder can be made under its
  // name.
  HANDLE f = CreateFileA(blocker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  CloseHandle(f);
  const std::string film = blocker + "\\sub\\film.mpg";
  // The name is accepted as it is. Its folders are first needed in Run, which is where the error
  // appears.
  ASSERT_EQ(recorder_->put_FileName(Bstr(film.c_str())), S_OK);
  const HRESULT hr = recorder_->Run(1, 1);
  EXPECT_TRUE(FAILED(hr));
  // Compared whole, so neither the show nor the record bit may be left beside the error.
  EXPECT_EQ(State(), dsStateError);
  // Built the way Sink writes errors, with hr as a signed decimal, because Has compares the whole
  // line.
  EXPECT_TRUE(sink_.Has("error " + std::to_string(hr) + " SetFileName(" + film + ") method call failed"))
      << sink_.Log();
}

TEST_F(RecorderTest, AJobFileThatCannotBeReadRunsNothing) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  // The path is passed inside quotation marks, which are part of the argument.
  const std::string missing = "\"" + folder_ + "\\missing.job\"";
  EXPECT_TRUE(FAILED(recorder_->RunJobFile(Bstr(missing.c_str()))));
  // A job file that can't be read leaves the state at 0, unlike a failed Run, which sets the error
  // state.
  EXPECT_EQ(State(), 0);
  EXPECT_FALSE(sink_.Has("state 16")) << sink_.Log();
}

// The threads of this process.
int ThreadCount() {
  // The snapshot holds the threads of the whole system whatever process id is passed, hence the
  // owner check in the loop.
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 entry = {};
  // Thread32First fails unless the size is filled in.
  entry.dwSize = sizeof entry;
  int count = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  CloseHandle(snapshot);
  return count;
}

TEST_F(RecorderTest, ReleasedWhileRecordingStopsAndLeavesAPlayableFile) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_EQ(recorder_->put_FileName(Bstr((folder_ + "\\film.mpg").c_str())), S_OK);
  // Counted after Prepare, so threads that the assignment may have started belong to the baseline.
  const int before = ThreadCount();
  ASSERT_EQ(recorder_->Run(1, 1), S_OK) << sink_.Log();
  ASSERT_TRUE(sink_.WaitFor("state 16", 5000)) << sink_.Log();
  Pump(5000);
  EXPECT_GT(ThreadCount(), before) << "the recording runs on threads of its own";
  // Lets go of the recorder without calling Stop, so the release itself has to end the recording
  // and finish the file.
  DropRecorder();
  EXPECT_TRUE(FileExists(folder_ + "\\film.mpeg"));
  // The graph's event thread and every streaming thread are gone.
  int after = ThreadCount();
  // Threads may take a moment to end after the release, so the count is repeated for up to 20
  // rounds of 100 ms, about 2 seconds.
  for (int i = 0; i < 20 && after > before; ++i) {
    Pump(100);
    after = ThreadCount();
  }
  // Not an exact match, since a thread of the baseline may have ended in the meantime.
  EXPECT_LE(after, before);
  ListRecording(folder_ + "\\film.mpeg", "-");
}

}  // namespace
}  // namespace rectest
