// The card's controls as the recorder hands them out: its channels (scan,
// switching, reloading), its inputs' mute, its picture controls and TV
// standard checked against the grabbed picture, and the audio mixer with and
// without a mixer of the audio device's name.
#include "recorder_fixture.h"
#include "engine/comsupport/testing/event_sinks.h"

#include <algorithm>

namespace rectest {
namespace {

// Counts the progress reports of a channels object's sinks.
class ProgressSink : public kiv::test::CommonEventSink {
 public:
  STDMETHODIMP OnProgressBegin(LONG, LONG, LONG) override { return ++begins, S_OK; }
  STDMETHODIMP OnProgress(LONG) override { return ++steps, S_OK; }
  STDMETHODIMP OnProgressEnd() override { return ++ends, S_OK; }
  int begins = 0, steps = 0, ends = 0;
};

struct Entry {
  LONG type = -1;
  LONG value = 0;
  std::string caption;
};

std::vector<Entry> ListOf(IChannels* channels) {
  std::vector<Entry> out;
  LONG count = 0;
  if (FAILED(channels->get_Count(&count))) return out;
  for (LONG i = 0; i < count; ++i) {
    IChannel* c = nullptr;
    Entry e;
    if (SUCCEEDED(channels->get_Item(i, &c))) {
      BSTR caption = nullptr;
      c->get_Type(&e.type);
      c->get_Value(&e.value);
      c->get_Caption(&caption);
      e.caption = Narrow(caption);
      SysFreeString(caption);
      c->Release();
    }
    out.push_back(e);
  }
  return out;
}

// The index of the entry of that type within 100 kHz (or of that number), or -1.
LONG Find(const std::vector<Entry>& list, LONG type, LONG value, LONG tolerance) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].type == type && labs(list[i].value - value) <= tolerance) return LONG(i);
  return -1;
}

class RecorderControlsTest : public RecorderTest {
 protected:
  // The card assigned, its settings loaded as the main program does after
  // every assignment, and its channels object.
  void PrepareCard() {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    ASSERT_EQ(unit_->LoadSettings(), S_OK);
    ASSERT_EQ(recorder_->get_Channels(&channels_), S_OK) << sink_.Log();
    ASSERT_NE(channels_, nullptr);
  }
  void TearDown() override {
    Drop(channels_);
    RecorderTest::TearDown();
  }
  // Runs a recording and waits for the pictures to come.
  void Record(const char* name) {
    ASSERT_EQ(recorder_->put_FileName(Bstr((folder_ + "\\" + name + ".mpg").c_str())), S_OK);
    ASSERT_EQ(recorder_->Run(1, 1), S_OK) << sink_.Log();
    ASSERT_TRUE(sink_.WaitFor("state 16", 5000)) << sink_.Log();
    Pump(1500);
  }
  // The marker of the picture once it has settled on a station's.
  int MarkerAfterSwitch(int expected) {
    Picture picture;
    int marker = -1;
    for (int i = 0; i < 30 && marker != expected; ++i) {
      Pump(100);
      if (SUCCEEDED(Grab(recorder_, &picture))) marker = picture.Marker();
    }
    return marker;
  }

  // A PersistTask over a task file of that text.
  IPersistTask* NewTask(const std::string& text) {
    const std::string file = folder_ + "\\task.task";
    HANDLE f = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    if (f != INVALID_HANDLE_VALUE) WriteFile(f, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(f);
    IPersistTask* task = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_PersistTask, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistTask,
                               reinterpret_cast<void**>(&task)),
              S_OK);
    if (task) {
      EXPECT_EQ(task->LoadFromFile(Bstr(file.c_str())), S_OK);
    }
    return task;
  }
  IDevice* Card() {
    IDevices* cards = nullptr;
    IDevice* card = nullptr;
    EXPECT_EQ(engine_->get_VideoDevices(&cards), S_OK);
    if (cards) {
      EXPECT_EQ(cards->get_Item(0, &card), S_OK);
    }
    Drop(cards);
    return card;
  }

  IChannels* channels_ = nullptr;
};

TEST_F(RecorderControlsTest, ScanFindsTheStationsAndSwitchingChangesThePicture) {
  ASSERT_NO_FATAL_FAILURE(PrepareCard());
  const card::Station* one = StationNamed("KIV ONE");
  const card::Station* two = StationNamed("KIV TWO");
  ASSERT_TRUE(one && two);

  IConnectionPointContainer* points = nullptr;
  ASSERT_EQ(channels_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points)), S_OK);
  IConnectionPoint* point = nullptr;
  ASSERT_EQ(points->FindConnectionPoint(IID__ICommonEvents, &point), S_OK);
  points->Release();
  ProgressSink progress;
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(&progress, &cookie), S_OK);
  sink_.Clear();
  ASSERT_EQ(channels_->Scan(2, 170, 210, 1), S_OK);
  point->Unadvise(cookie);
  point->Release();
  EXPECT_GE(progress.begins, 1);
  EXPECT_EQ(progress.ends, 1);
  EXPECT_GE(progress.steps, 10);
  EXPECT_FALSE(sink_.Has("begin") || sink_.Has("end")) << "the scan's progress is the channels object's";

  const std::vector<Entry> found = ListOf(channels_);
  ASSERT_GE(found.size(), 4u);
  EXPECT_EQ(found[0].type, 3);
  EXPECT_EQ(found[0].caption, "Composite");
  EXPECT_EQ(found[1].type, 3);
  EXPECT_EQ(found[1].caption, "SVideo");
  const LONG at_one = Find(found, 2, LONG(one->carrier_hz), 100000);
  const LONG at_two = Find(found, 2, LONG(two->carrier_hz), 100000);
  ASSERT_GE(at_one, 0);
  ASSERT_GE(at_two, 0);
  ASSERT_EQ(at_two, at_one + 1) << "in frequency order";

  // Switching through the channels object tunes the card: the recorded
  // picture follows.
  ASSERT_EQ(channels_->put_Current(at_one), S_OK);
  ASSERT_NO_FATAL_FAILURE(Record("switching"));
  EXPECT_EQ(MarkerAfterSwitch(one->marker), one->marker);
  ASSERT_EQ(channels_->ActivateNext(), S_OK);
  LONG current = -1;
  ASSERT_EQ(channels_->get_Current(&current), S_OK);
  EXPECT_EQ(current, at_two);
  EXPECT_EQ(MarkerAfterSwitch(two->marker), two->marker);
  ASSERT_EQ(channels_->put_Current(0), S_OK);
  EXPECT_EQ(MarkerAfterSwitch(card::kMarkerComposite), card::kMarkerComposite);
  ASSERT_EQ(channels_->put_Current(at_one), S_OK);
  ASSERT_EQ(recorder_->Stop(), S_OK);
  ListRecording(folder_ + "\\switching.mpeg", "-");

  // A new recorder reloads the list and the channel last used, and starts on
  // it; a task reads the same stored list.
  ASSERT_EQ(unit_->SaveSettings(), S_OK);
  {
    IPersistTask* task = NewTask("[Settings]\r\nDuration=5\r\n");
    ASSERT_NE(task, nullptr);
    IDevice* card = Card();
    ASSERT_NE(card, nullptr);
    IChannelsList* stored = nullptr;
    ASSERT_EQ(task->GetDeviceChannels(card, &stored), S_OK);
    const LONG at = at_two;
    LONG count = 0;
    EXPECT_EQ(stored->get_Count(&count), S_OK);
    EXPECT_EQ(count, LONG(found.size()));
    IChannel* item = nullptr;
    ASSERT_EQ(stored->get_Item(at, &item), S_OK);
    LONG value = 0;
    EXPECT_EQ(item->get_Value(&value), S_OK);
    EXPECT_EQ(value, found[size_t(at)].value);
    item->Release();
    stored->Release();
    card->Release();
    task->Release();
  }
  Drop(channels_);
  DropRecorder();
  ASSERT_NO_FATAL_FAILURE(NewRecorder());
  ASSERT_NO_FATAL_FAILURE(PrepareCard());
  const std::vector<Entry> reloaded = ListOf(channels_);
  ASSERT_EQ(reloaded.size(), found.size());
  for (size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(reloaded[i].type, found[i].type) << i;
    EXPECT_EQ(reloaded[i].value, found[i].value) << i;
    EXPECT_EQ(reloaded[i].caption, found[i].caption) << i;
  }
  ASSERT_EQ(channels_->get_Current(&current), S_OK);
  EXPECT_EQ(current, at_one);
  ASSERT_NO_FATAL_FAILURE(Record("reloaded"));
  EXPECT_EQ(MarkerAfterSwitch(one->marker), one->marker);
  ASSERT_EQ(recorder_->Stop(), S_OK);
  ListRecording(folder_ + "\\reloaded.mpeg", "-");
}

TEST_F(RecorderControlsTest, ATaskTunesItsChannel) {
  ASSERT_NO_FATAL_FAILURE(PrepareCard());
  const card::Station* two = StationNamed("KIV TWO");
  ASSERT_NE(two, nullptr);
  IPersistTask* task = NewTask("[Settings]\r\nDuration=30\r\nNeedPreview=1\r\n[channel000]\r\nType=2\r\nValue=" +
                               std::to_string(two->carrier_hz) + "\r\nCaption=Two\r\n"
                               "Brightness=50\r\nContrast=50\r\nHue=50\r\nSaturation=50\r\n");
  ASSERT_NE(task, nullptr);
  IDevice* card = Card();
  ASSERT_NE(card, nullptr);
  ASSERT_EQ(task->put_VideoDevice(card), S_OK);
  card->Release();
  IDevice* sound = Source(card::kAudioDeviceName);
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(task->put_AudioDevice(sound), S_OK);
  sound->Release();
  ASSERT_EQ(task->put_FileNameToRecord(Bstr((folder_ + "\\task.mpg").c_str())), S_OK);
  sink_.Clear();
  ASSERT_EQ(recorder_->RunTask(task), S_OK) << sink_.Log();
  ASSERT_TRUE(sink_.WaitFor("state 16", 5000)) << sink_.Log();
  EXPECT_EQ(sink_.Log().find("Channels interface not present"), std::string::npos) << sink_.Log();
  EXPECT_EQ(MarkerAfterSwitch(two->marker), two->marker);
  ASSERT_EQ(recorder_->Stop(), S_OK);
  task->Release();
}

TEST_F(RecorderControlsTest, AutoTuneScanFindsTheStationsByChannelNumber) {
  ASSERT_NO_FATAL_FAILURE(PrepareCard());
  LONG min = -1, max = -1;
  ASSERT_EQ(channels_->GetMinMax(TunerInputAntenna, &min, &max), S_OK);
  ASSERT_LE(min, 12);
  ASSERT_GE(max, 12);
  ASSERT_EQ(channels_->Scan(1, 2, 12, 1), S_OK);
  const std::vector<Entry> found = ListOf(channels_);
  LONG antenna = 0;
  for (const Entry& e : found) antenna += e.type == 1;
  EXPECT_GE(antenna, 2) << "KIV ONE and KIV TWO";
  // The found channels tune the stations: KIV ONE and KIV TWO among them.
  const card::Station* one = StationNamed("KIV ONE");
  const card::Station* two = StationNamed("KIV TWO");
  ASSERT_TRUE(one && two);
  ASSERT_NO_FATAL_FAILURE(Record("autotune"));
  std::vector<int> seen;
  for (size_t i = 0; i < found.size(); ++i) {
    if (found[i].type != 1) continue;
    ASSERT_EQ(channels_->put_Current(LONG(i)), S_OK);
    Pump(1000);
    Picture picture;
    ASSERT_EQ(Grab(recorder_, &picture), S_OK);
    seen.push_back(picture.Marker());
  }
  EXPECT_NE(std::find(seen.begin(), seen.end(), one->marker), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), two->marker), seen.end());
  ASSERT_EQ(recorder_->Stop(), S_OK);
  ListRecording(folder_ + "\\autotune.mpeg", "-");
}

TEST_F(RecorderControlsTest, BrightnessAndTvStandardChangeThePicture) {
  ASSERT_NO_FATAL_FAILURE(PrepareCard());
  IVideoControls* controls = nullptr;
  ASSERT_EQ(recorder_->get_VideoControls(&controls), S_OK);
  LONG min = -1, max = -1, step = -1;
  ASSERT_EQ(controls->GetRange(vcpBrightness, &min, &max, &step), S_OK);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 100);
  ASSERT_EQ(TuneTo(recorder_, kKivOneHz), S_OK);
  ASSERT_NO_FATAL_FAILURE(Record("picture"));
  struct Case {
    LONG brightness;
    double mean;
  } cases[] = {{20, 0}, {80, 0}};
  for (Case& c : cases) {
    ASSERT_EQ(controls->put_Property(vcpBrightness, c.brightness), S_OK);
    LONG back = -1;
    ASSERT_EQ(controls->get_Property(vcpBrightness, &back), S_OK);
    EXPECT_EQ(back, c.brightness);
    Pump(800);
    Picture picture;
    ASSERT_EQ(Grab(recorder_, &picture), S_OK);
    c.mean = picture.MeanLuma();
  }
  EXPECT_GT(cases[1].mean, cases[0].mean + 20) << cases[0].mean << " " << cases[1].mean;
  Picture pal;
  ASSERT_EQ(Grab(recorder_, &pal), S_OK);
  EXPECT_EQ(pal.format.height % 288, 0) << pal.format.height;
  ASSERT_EQ(recorder_->Stop(), S_OK);
  ListRecording(folder_ + "\\picture.mpeg", "-");

  // NTSC from the next run on: 480 lines (or half of them).
  LONG available = 0;
  ASSERT_EQ(controls->get_AvailableTvStandards(&available), S_OK);
  ASSERT_NE(available & AnalogVideo_NTSC_M, 0);
  ASSERT_EQ(controls->put_TvStandard(AnalogVideo_NTSC_M), S_OK);
  LONG standard = 0;
  ASSERT_EQ(controls->get_TvStandard(&standard), S_OK);
  EXPECT_EQ(standard, AnalogVideo_NTSC_M);
  ASSERT_NO_FATAL_FAILURE(Record("ntsc"));
  Picture ntsc;
  ASSERT_EQ(Grab(recorder_, &ntsc), S_OK);
  EXPECT_EQ(480 % ntsc.format.height, 0) << ntsc.format.height;
  EXPECT_EQ(ntsc.format.height % 240, 0) << ntsc.format.height;
  ASSERT_EQ(recorder_->Stop(), S_OK);
  ASSERT_EQ(controls->put_TvStandard(AnalogVideo_PAL_B), S_OK);
  controls->Release();
}

TEST_F(RecorderControlsTest, InputsMuteFollowsTheRecorder) {
  ASSERT_NO_FATAL_FAILURE(PrepareCard());
  IInputs* inputs = nullptr;
  ASSERT_EQ(recorder_->get_Inputs(&inputs), S_OK);
  LONG mute = -1;
  // Stopped, the card's sound is muted; a run opens it.
  ASSERT_EQ(inputs->get_Mute(&mute), S_OK);
  EXPECT_EQ(mute, 1);
  ASSERT_EQ(TuneTo(recorder_, kKivOneHz), S_OK);
  // Muted from the start of the run on: the recording is silent after its
  // first moments; unmuted it carries the station's tone (the host's sound
  // check, check_sound.sh, listens to both).
  struct Case {
    const char* name;
    LONG mute;
    const char* expect;
  };
  for (const Case& c : {Case{"muted", 1, "silent"}, Case{"tone", 0, "tone"}}) {
    ASSERT_EQ(recorder_->put_FileName(Bstr((folder_ + "\\" + c.name + ".mpg").c_str())), S_OK);
    ASSERT_EQ(recorder_->Run(1, 1), S_OK) << sink_.Log();
    ASSERT_EQ(inputs->get_Mute(&mute), S_OK);
    EXPECT_EQ(mute, 0) << "a run opens the sound";
    ASSERT_EQ(inputs->put_Mute(c.mute), S_OK);
    ASSERT_EQ(inputs->get_Mute(&mute), S_OK);
    EXPECT_EQ(mute, c.mute);
    ASSERT_TRUE(sink_.WaitFor("state 16", 5000)) << sink_.Log();
    Pump(5000);
    ASSERT_EQ(recorder_->Stop(), S_OK);
    ASSERT_EQ(inputs->get_Mute(&mute), S_OK);
    EXPECT_EQ(mute, 1) << "stopped, the card's sound is muted";
    ListRecording(folder_ + "\\" + c.name + ".mpeg", "-");
    ListSound(folder_ + "\\" + c.name + ".mpeg", c.expect);
  }
  // The answers that write nothing useful still write something.
  LONG current = 7, count = 7;
  BSTR caption = reinterpret_cast<BSTR>(1);
  EXPECT_EQ(inputs->get_Current(&current), S_OK);
  EXPECT_EQ(current, -1);
  EXPECT_EQ(inputs->get_Count(&count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(inputs->get_Caption(0, &caption), S_OK);
  EXPECT_EQ(caption, nullptr);
  inputs->Release();
}

TEST_F(RecorderControlsTest, TheAudioMixerNeedsAMixerOfTheAudioDevicesName) {
  ASSERT_NO_FATAL_FAILURE(PrepareCard());
  IAudioMixer* mixer = nullptr;
  ASSERT_EQ(recorder_->get_AudioMixer(&mixer), S_OK);
  LONG value = 7;
  // No mixer bears the card's name.
  EXPECT_EQ(mixer->get_MasterVolume(&value), E_FAIL);
  EXPECT_EQ(mixer->put_MasterVolume(10), E_FAIL);
  EXPECT_EQ(mixer->get_GeneralMute(&value), E_FAIL);
  EXPECT_EQ(mixer->get_DestLinesCount(&value), E_FAIL);
  IAudioMixerLine* line = nullptr;
  EXPECT_EQ(mixer->get_DestinationLine(0, &line), E_FAIL);

  // The prefix's sound input has a mixer of its name.
  IDevice* input = Source(L"In: default");
  ASSERT_NE(input, nullptr) << "the null sound device's input among the sources";
  // The mixer goes with the device whatever the graph made of its filter
  // (Wine's audio capture filter offers no pin of the capture category).
  recorder_->AssignAudioDevice(input);
  input->Release();
  ASSERT_EQ(mixer->get_DestLinesCount(&value), S_OK);
  ASSERT_GE(value, 1);
  ASSERT_EQ(mixer->get_DestinationLine(0, &line), S_OK);
  BSTR caption = nullptr;
  EXPECT_EQ(line->get_Caption(&caption), S_OK);
  EXPECT_FALSE(Narrow(caption).empty());
  SysFreeString(caption);
  LONG mute = -1, volume = -1, min = -1, max = -1, step = -1;
  EXPECT_EQ(line->get_Mute(&mute), S_OK);
  EXPECT_TRUE(mute == 0 || mute == 1);
  EXPECT_EQ(line->GetRange(&min, &max, &step), S_OK);
  EXPECT_EQ(line->get_Volume(&volume), S_OK);
  EXPECT_GE(volume, min);
  EXPECT_LE(volume, max);
  EXPECT_EQ(line->put_Volume(volume), S_OK);

  // Back on the card's sound the mixer goes, and so does its line.
  ASSERT_NO_FATAL_FAILURE(Prepare());
  EXPECT_EQ(mixer->get_DestLinesCount(&value), E_FAIL);
  EXPECT_EQ(line->get_Volume(&volume), E_FAIL);
  line->Release();
  mixer->Release();
}

}  // namespace
}  // namespace rectest
