// The recording tasks as a client uses them: the engine from the registered
// Kivcore.dll made by its ProgID, a scratch configuration root per test, the
// Scheduler of IKivComEngine, its tasks, and PersistTask.
#include <windows.h>
#include <mstask.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/tests/temp_folder.h"
#include "jobrecord.h"
#include "kivcore.h"
#include "com_testing.h"
#include "engine/comsupport/testing/event_sinks.h"

namespace {

using kiv::test::Bstr;
using kivtest::TempFolder;

// Takes ownership: the BSTR is freed here, so the caller must not use it again. Null becomes
// "<null>" and not an empty string, so a getter for an empty text must return an allocated, empty
// BSTR to match "".
std::string Take(BSTR b) {
  if (!b) return "<null>";
  std::string s = kiv::test::Narrow(b);
  SysFreeString(b);
  return s;
}

// Binary mode keeps line ends and NUL bytes as they lie on disk. A file that cannot be opened
// gives an empty string, which is why callers check the size first.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The stream closes on return, so the engine sees all bytes in the next
// call.
void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The file names of a folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder) {
  // A folder that does not exist gives an empty list, so a test may ask before the store has made
  // its folder. Subfolders are left out.
  std::vector<std::string> names;
  WIN32_FIND_DATAA d;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &d);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(d.cFileName);
  } while (FindNextFileA(h, &d));
  FindClose(h);
  // The system promises no order for found files; sorting lets the tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

// The keys of one section as the system's own ini reader sees them.
std::vector<std::string> KeysOf(const std::string& file, const char* section) {
  std::vector<char> buf(8192);
  DWORD n = GetPrivateProfileSectionA(section, buf.data(), static_cast<DWORD>(buf.size()), file.c_str());
  std::vector<std::string> keys;
  // The buffer holds strings that each end in NUL, with an empty one after the last: "Value=21",
  // "Type=0", "" gives the keys Value and Type. File order is kept, so comparing the result also
  // checks the order in which keys were written.
  for (const char* p = buf.data(); p < buf.data() + n && *p; p += strlen(p) + 1) {
    std::string line = p;
    keys.push_back(line.substr(0, line.find('=')));
  }
  return keys;
}

std::vector<std::string> SectionsOf(const std::string& file) {
  std::vector<char> buf(8192);
  DWORD n = GetPrivateProfileSectionNamesA(buf.data(), static_cast<DWORD>(buf.size()), file.c_str());
  std::vector<std::string> out;
  for (const char* p = buf.data(); p < buf.data() + n && *p; p += strlen(p) + 1) out.push_back(p);
  return out;
}

std::string IniValue(const std::string& file, const char* section, const char* key) {
  char buf[1024] = {};
  // The default "<missing>" tells an absent key from one stored with an empty value.
  GetPrivateProfileStringA(section, key, "<missing>", buf, sizeof buf, file.c_str());
  return buf;
}

std::string ThisExe() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

TASK_TRIGGER DailyAt(WORD hour, WORD minute) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // Zeroing matters because the tests compare stored triggers with memcmp: the fields not set
  // here, such as the end date and the flags, must have known bytes.
  TASK_TRIGGER t = {};
  t.cbTriggerSize = sizeof t;
  t.wBeginYear = now.wYear;
  t.wBeginMonth = now.wMonth;
  // The trigger begins today even if the time of day has passed; the next run then falls on
  // tomorrow, which NextDailyDate works out on its own.
  t.wBeginDay = now.wDay;
  t.wStartHour = hour;
  t.wStartMinute = minute;
  t.TriggerType = TASK_TIME_TRIGGER_DAILY;
  t.Type.Daily.DaysInterval = 1;
  return t;
}

// "<short date>" of the next 20:15 from now, as the user's locale writes it.
std::string NextDailyDate(WORD hour, WORD minute) {
  SYSTEMTIME st;
  GetLocalTime(&st);
  FILETIME ft;
  // The current minute counts as passed: for 20:15, a clock at 20:14 gives today and one at 20:15
  // gives tomorrow.
  bool tomorrow = st.wHour > hour || (st.wHour == hour && st.wMinute >= minute);
  SystemTimeToFileTime(&st, &ft);
  ULARGE_INTEGER u{{ft.dwLowDateTime, ft.dwHighDateTime}};
  // One day in FILETIME units of 100 ns: 24 * 3600 * 10,000,000. Adding it there and converting
  // back carries over month and year ends, so 31 December becomes 1 January. The local time is
  // converted as it stands, so a change to summer time does not shift the result.
  if (tomorrow) u.QuadPart += 864000000000ULL;
  ft.dwLowDateTime = u.LowPart;
  ft.dwHighDateTime = u.HighPart;
  FileTimeToSystemTime(&ft, &st);
  char date[261] = {};
  GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 260);
  return date;
}

// Gives each test its own engine object and its own configuration root, so that stored tasks of
// one test cannot show up in the next. The tests get their Schedulers and tasks through the
// helpers below and must release what these return.
class TasksTest : public kiv::test::ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    CLSID engine_class{};
    ASSERT_EQ(CLSIDFromProgID(L"Kivcore.KivComEngine", &engine_class), S_OK);
    ASSERT_EQ(CoCreateInstance(engine_class, nullptr, CLSCTX_INPROC_SERVER, IID_IKivComEngine,
                               reinterpret_cast<void**>(&engine_)),
              S_OK);
    // Must come before a test asks for a Scheduler: the root decides where tasks are stored and
    // whether a common.ini is found.
    ASSERT_EQ(engine_->SetConfigRoot(Bstr(root_.path().c_str())), S_OK);
    // The test program itself stands as the main program. The system scheduler test later expects
    // exactly this path in the work item.
    ASSERT_EQ(engine_->put_HostAppPath(Bstr(ThisExe().c_str())), S_OK);
  }
  void TearDown() override {
    // TearDown also runs when an ASSERT in SetUp has failed, and then engine_ may still be null.
    if (engine_) engine_->Release();
    ComTest::TearDown();
  }

  // The settings files lie here with either kind of scheduler; with the system's one, the work
  // items are kept in the Windows folder instead.
  std::string Store() const { return root_.Join("Tasks"); }

  // The caller releases the result. Each Scheduler has its own list: a second one reads the tasks
  // from storage, and a task made by one is refused by the DeleteTask of another.
  IScheduler* NewScheduler() {
    IScheduler* s = nullptr;
    EXPECT_EQ(engine_->get_Scheduler(&s), S_OK);
    return s;
  }
  ISchedulerTask* Create(IScheduler* s, const char* name) {
    ISchedulerTask* t = nullptr;
    EXPECT_EQ(s->CreateTask(Bstr(name), &t), S_OK) << name;
    return t;
  }
  // The caller releases the result. Null is possible without a failed check, because get_Task
  // answers S_OK and null for an index outside the list.
  ISchedulerTask* TaskAt(IScheduler* s, LONG i) {
    ISchedulerTask* t = nullptr;
    EXPECT_EQ(s->get_Task(i, &t), S_OK);
    return t;
  }
  static std::string NameOf(IPersistTask* t) {
    BSTR b = nullptr;
    EXPECT_EQ(t->get_Name(&b), S_OK);
    return Take(b);
  }
  static LONG Count(IScheduler* s) {
    // Starts at -1 so that a call which leaves the value untouched is not taken for an empty list.
    LONG n = -1;
    EXPECT_EQ(s->get_Count(&n), S_OK);
    return n;
  }

  TempFolder root_;
  IKivComEngine* engine_ = nullptr;
};

// What a test fills into a task and expects back.
struct Filled {
  // The order matters, as the tests fill this by position: {3600, 2, 1, 0, ...} is duration 3600,
  // shutdown mode 2, mute on, preview off.
  LONG duration, shutdown, mute, preview;
  const char* file;
  const char* folder;
};

// Changes the task in memory; nothing reaches the disk until the test calls Save.
void Fill(IPersistTask* t, const Filled& f) {
  EXPECT_EQ(t->put_Duration(f.duration), S_OK);
  EXPECT_EQ(t->put_ShutdownMode(f.shutdown), S_OK);
  EXPECT_EQ(t->put_GeneralMute(f.mute), S_OK);
  EXPECT_EQ(t->put_NeedPreview(f.preview), S_OK);
  EXPECT_EQ(t->put_FileNameToRecord(Bstr(f.file)), S_OK);
  EXPECT_EQ(t->put_Folder(Bstr(f.folder)), S_OK);
}

void ExpectFilled(IPersistTask* t, const Filled& f) {
  LONG v = -1;
  EXPECT_EQ(t->get_Duration(&v), S_OK);
  EXPECT_EQ(v, f.duration);
  EXPECT_EQ(t->get_ShutdownMode(&v), S_OK);
  EXPECT_EQ(v, f.shutdown);
  EXPECT_EQ(t->get_GeneralMute(&v), S_OK);
  EXPECT_EQ(v, f.mute);
  EXPECT_EQ(t->get_NeedPreview(&v), S_OK);
  EXPECT_EQ(v, f.preview);
  BSTR b = nullptr;
  EXPECT_EQ(t->get_FileNameToRecord(&b), S_OK);
  EXPECT_EQ(Take(b), f.file);
  EXPECT_EQ(t->get_Folder(&b), S_OK);
  EXPECT_EQ(Take(b), f.folder);
}

// Follows tasks through their whole life: created and filled in one Scheduler, saved, checked as
// raw files, read by a second Scheduler, then one of them renamed and deleted. The steps build on
// each other, so their order cannot be changed freely.
TEST_F(TasksTest, OwnStoreCreatesSavesListsRenamesAndDeletes) {
  IScheduler* s = NewScheduler();
  ASSERT_NE(s, nullptr);
  LONG use = -1;
  EXPECT_EQ(s->get_UseSystemService(&use), S_OK);
  EXPECT_EQ(use, 0) << "without common.ini the own store is used";
  EXPECT_EQ(Count(s), 0);

  ISchedulerTask* news = Create(s, "News");
  ISchedulerTask* news1 = Create(s, "News");
  // CreateTask takes an empty name as a request for the default "New task", although
  // IsValidTaskName refuses it.
  ISchedulerTask* unnamed = Create(s, "");
  ASSERT_TRUE(news && news1 && unnamed);
  EXPECT_EQ(NameOf(news), "News");
  EXPECT_EQ(NameOf(unnamed), "New task");
  EXPECT_EQ(NameOf(news1), "News(1)") << "a created task holds its name before it is saved";
  EXPECT_EQ(FilesIn(Store()).size(), 0u) << "nothing is written before the first save";

  {
    SCOPED_TRACE("a new task");
    LONG v = 0;
    EXPECT_EQ(news1->get_Duration(&v), S_OK);
    // A task made by CreateTask starts with 1800 seconds and shutdown mode 1. A settings file that
    // lacks these keys reads as 600 and 0, so the two sets of defaults must be kept apart.
    EXPECT_EQ(v, 1800);
    EXPECT_EQ(news1->get_ShutdownMode(&v), S_OK);
    EXPECT_EQ(v, 1);
    BSTR text = nullptr;
    EXPECT_EQ(news1->get_TriggerString(&text), S_OK);
    EXPECT_EQ(Take(text), "Never");
  }

  // The two sets differ in each field, so values swapped between the tasks would show. Both
  // durations differ from the defaults 1800 and 600, and the zeros and the empty folder in the
  // second set show that such values are stored and not replaced by defaults.
  const Filled a = {3600, 2, 1, 0, "news.mpg", "C:\\films"};
  const Filled b = {60, 0, 0, 1, "late.mpg", ""};
  Fill(news, a);
  Fill(news1, b);
  TASK_TRIGGER daily = DailyAt(20, 15);
  EXPECT_EQ(news->SetTrigger(&daily), S_OK);
  ASSERT_EQ(news->Save(), S_OK);
  ASSERT_EQ(news1->Save(), S_OK);
  ASSERT_EQ(unnamed->Save(), S_OK);

  {
    SCOPED_TRACE("the files of News");
    const std::string task_file = Store() + "\\News.task";
    // The list is exact: a task without a preset writes no Preset_Custom section, and for the same
    // reason MpegType is absent from the keys below.
    EXPECT_EQ(SectionsOf(task_file), (std::vector<std::string>{"Settings", "channel000"}));
    EXPECT_EQ(KeysOf(task_file, "Settings"),
              (std::vector<std::string>{"VideoDevicePath", "VideoDeviceName", "AudioDevicePath", "AudioDeviceName",
                                        "Duration", "FileName", "Folder", "GeneralMute", "NeedPreview",
                                        "ShutdownMode"}));
    // Names and order must match what the file holds letter for letter, "avStandart" included.
    EXPECT_EQ(KeysOf(task_file, "channel000"),
              (std::vector<std::string>{"Value", "Type", "Brightness", "Contrast", "Hue", "Saturation",
                                        "avStandart", "Id", "Caption", "Category"}));
    EXPECT_EQ(IniValue(task_file, "Settings", "Duration"), "3600");
    EXPECT_EQ(IniValue(task_file, "Settings", "Folder"), "C:\\films");
    const std::string job = ReadFileBytes(Store() + "\\News.kjb");
    // Must stop the test on a wrong size, since the memcpy below reads a whole JobRecordImage from
    // these bytes.
    ASSERT_EQ(job.size(), 576u);
    JobRecordImage img;
    memcpy(&img, job.data(), sizeof img);
    // The record holds the full path of the settings file, so a rename has to rewrite the record
    // and not just move it.
    EXPECT_STREQ(img.TaskFilePath, task_file.c_str());
    EXPECT_EQ(memcmp(&img.Trigger, &daily, sizeof daily), 0);
    // The expected order is by character code: the space in "New task" sorts before the "s" of
    // "News", and "(" sorts before ".", which puts "News(1).kjb" ahead of "News.kjb".
    EXPECT_EQ(FilesIn(Store()), (std::vector<std::string>{"New task.kjb", "New task.task", "News(1).kjb",
                                                           "News(1).task", "News.kjb", "News.task"}))
        << "no temporary file is left";
  }
  {
    SCOPED_TRACE("trigger texts");
    BSTR text = nullptr;
    EXPECT_EQ(news->get_TriggerString(&text), S_OK);
    EXPECT_EQ(Take(text), "At 20:15 on " + NextDailyDate(20, 15));
    const struct {
      const char* format;
      std::string text;
    } formats[] = {
        {"%s, %s", "20:15, " + NextDailyDate(20, 15)},
        {"%s%s%s%n", "At 20:15 on " + NextDailyDate(20, 15)},
        {"%d", "At 20:15 on " + NextDailyDate(20, 15)},
    };
    // The format belongs to the Scheduler, yet news, created earlier, answers with it at once. The
    // refused formats come after a valid one to show that the fallback is the built-in text and
    // not the last good format.
    for (const auto& f : formats) {
      EXPECT_EQ(s->put_TimeFormatString(Bstr(f.format)), S_OK);
      EXPECT_EQ(news->get_TriggerString(&text), S_OK);
      EXPECT_EQ(Take(text), f.text) << f.format;
    }
  }
  news->Release();
  news1->Release();
  unnamed->Release();
  s->Release();

  {
    SCOPED_TRACE("a new Scheduler lists them with the same values");
    // The first Scheduler and its tasks are released by now, so the values checked here must have
    // come from the files.
    IScheduler* again = NewScheduler();
    ASSERT_EQ(Count(again), 3);
    std::set<std::string> names;
    for (LONG i = 0; i < 3; ++i) {
      ISchedulerTask* t = TaskAt(again, i);
      ASSERT_NE(t, nullptr);
      const std::string name = NameOf(t);
      names.insert(name);
      if (name == "News") {
        ExpectFilled(t, a);
        TASK_TRIGGER back = {};
        EXPECT_EQ(t->GetTrigger(&back), S_OK);
        EXPECT_EQ(memcmp(&back, &daily, sizeof daily), 0);
      }
      if (name == "News(1)") ExpectFilled(t, b);
      if (name == "News") {
        SCOPED_TRACE("rename and save leave only the new pair");
        // CreateTask numbers a name that is taken, while put_Name refuses it and leaves the task
        // as it was.
        EXPECT_EQ(t->put_Name(Bstr("News(1)")), E_INVALIDARG) << "another task's name";
        EXPECT_EQ(t->put_Name(Bstr("Evening News")), S_OK);
        EXPECT_EQ(t->Save(), S_OK);
        EXPECT_FALSE(Exists(Store() + "\\News.task"));
        EXPECT_FALSE(Exists(Store() + "\\News.kjb"));
        EXPECT_TRUE(Exists(Store() + "\\Evening News.task"));
        const std::string job = ReadFileBytes(Store() + "\\Evening News.kjb");
        ASSERT_EQ(job.size(), 576u);
        // The path is the first field of the record and ends in NUL, so reading the bytes as a C
        // string gives just the path, which must name the new file.
        EXPECT_STREQ(job.c_str(), (Store() + "\\Evening News.task").c_str());
        // The files go at once, without a Save. The object t stays usable for calls, each checked
        // one answering E_FAIL, and still has to be released below.
        EXPECT_EQ(again->DeleteTask(t), S_OK);
        EXPECT_FALSE(Exists(Store() + "\\Evening News.task"));
        EXPECT_FALSE(Exists(Store() + "\\Evening News.kjb"));
        LONG v = 0;
        EXPECT_EQ(t->get_Duration(&v), E_FAIL) << "the wrapper of a deleted task";
        EXPECT_EQ(t->Save(), E_FAIL);
        EXPECT_EQ(again->DeleteTask(t), E_FAIL) << "its Handle is gone too";
        --i;  // the list moved up
      }
      t->Release();
      // Needed because the list has two entries after the deletion while the loop still counts to
      // 3. If News was at index 0, the loop visits 0 again and then 1; by then three names are
      // seen, and the break keeps it from asking for index 2, which would give null.
      if (names.size() == 3) break;
    }
    EXPECT_EQ(names, (std::set<std::string>{"New task", "News", "News(1)"}));
    EXPECT_EQ(Count(again), 2);
    again->Release();
  }
}

// A client's own channel object, whose Handle is whatever the test says.
class FakeChannel : public IChannel {
 public:
  explicit FakeChannel(LONG handle) : handle_(handle) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IChannel)) {
      *ppv = this;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are fixed because the object lives on the test's stack and must not delete itself.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP get_Type(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP put_Type(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP Activate() override { return E_NOTIMPL; }
  STDMETHODIMP get_Caption(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_Caption(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_Value(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP put_Value(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_Id(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP get_Handle(LONG* v) override {
    *v = handle_;
    return S_OK;
  }
  STDMETHODIMP get_Category(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_Category(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP ActivateWait() override { return E_NOTIMPL; }

 private:
  LONG handle_;
};

// Checks the answers for wrong input on the own store: which HRESULT comes back, and that a
// refused call leaves the name, the list and the out pointers in a defined state.
TEST_F(TasksTest, MembersAnswerTheirErrors) {
  IScheduler* s = NewScheduler();
  ASSERT_NE(s, nullptr);
  ISchedulerTask* t = Create(s, "Film");
  ASSERT_NE(t, nullptr);
  kiv::test::ExpectInterfaces(t, {
      {&IID_IUnknown, "IUnknown", S_OK},
      {&IID_IDispatch, "IDispatch", S_OK},
      {&IID_IPersistTask, "IPersistTask", S_OK},
      {&IID_ISchedulerTask, "ISchedulerTask", S_OK},
      {&IID_IScheduler, "IScheduler", E_NOINTERFACE},
  });
  {
    SCOPED_TRACE("index outside the list: S_OK and null");
    // The marker is not null, so finding null afterwards proves that get_Task wrote it. Count(s)
    // is the first index past the end and -1 the last one before the start.
    ISchedulerTask* out = kiv::test::Sentinel<ISchedulerTask*>();
    EXPECT_EQ(s->get_Task(Count(s), &out), S_OK);
    EXPECT_EQ(out, nullptr);
    out = kiv::test::Sentinel<ISchedulerTask*>();
    EXPECT_EQ(s->get_Task(-1, &out), S_OK);
    EXPECT_EQ(out, nullptr);
  }
  {
    SCOPED_TRACE("names that are not one file name");
    for (const char* bad : {"..\\evil", "C:\\x", "a:b", "..", "x\"y", "a/b"}) {
      // Creating and renaming must refuse the same names. The checks after the loop show that no
      // refusal renamed the task or added one to the list.
      ISchedulerTask* out = kiv::test::Sentinel<ISchedulerTask*>();
      EXPECT_EQ(s->CreateTask(Bstr(bad), &out), E_INVALIDARG) << bad;
      EXPECT_EQ(t->put_Name(Bstr(bad)), E_INVALIDARG) << bad;
    }
    EXPECT_EQ(NameOf(t), "Film");
    EXPECT_EQ(Count(s), 1);
  }
  {
    SCOPED_TRACE("null pointers");
    // E_POINTER is the answer for a null place to store a result as well as for a null object or
    // trigger passed in.
    EXPECT_EQ(s->get_Count(nullptr), E_POINTER);
    EXPECT_EQ(s->get_Task(0, nullptr), E_POINTER);
    EXPECT_EQ(s->CreateTask(Bstr("x"), nullptr), E_POINTER);
    EXPECT_EQ(s->DeleteTask(nullptr), E_POINTER);
    EXPECT_EQ(s->get_UseSystemService(nullptr), E_POINTER);
    EXPECT_EQ(s->get_TimeFormatString(nullptr), E_POINTER);
    EXPECT_EQ(t->get_Duration(nullptr), E_POINTER);
    EXPECT_EQ(t->get_Name(nullptr), E_POINTER);
    EXPECT_EQ(t->get_TriggerString(nullptr), E_POINTER);
    EXPECT_EQ(t->GetTrigger(nullptr), E_POINTER);
    EXPECT_EQ(t->SetTrigger(nullptr), E_POINTER);
    EXPECT_EQ(t->put_Channel(nullptr), E_POINTER);
    EXPECT_EQ(t->put_Preset(nullptr), E_POINTER);
    EXPECT_EQ(t->put_VideoDevice(nullptr), E_POINTER);
    EXPECT_EQ(t->get_Handle(nullptr), E_POINTER);
  }
  {
    SCOPED_TRACE("a channel whose Handle is no live channel is refused, never followed");
    LONG task_handle = 0;
    ASSERT_EQ(t->get_Handle(&task_handle), S_OK);
    // Three kinds of wrong number: zero, one that belongs to nothing, and the Handle of a live
    // object that is a task and no channel. The last shows that put_Channel must check the kind
    // and not just whether the Handle is known.
    for (LONG handle : {0L, 0x12345678L, task_handle}) {
      FakeChannel channel(handle);
      EXPECT_EQ(t->put_Channel(&channel), E_FAIL) << std::hex << handle;
    }
  }
  {
    SCOPED_TRACE("what the own store does not have");
    LONG v = 0;
    // The same members work when the system's Task Scheduler is in use, so a client has to expect
    // both answers.
    EXPECT_EQ(t->get_EnableWakeUpPC(&v), E_NOTIMPL);
    EXPECT_EQ(t->put_EnableWakeUpPC(1), E_NOTIMPL);
    EXPECT_EQ(t->get_Disabled(&v), E_NOTIMPL);
    EXPECT_EQ(t->CallSystemDialog(0), E_NOTIMPL);
    BSTR account = nullptr;
    EXPECT_EQ(t->GetAccountInformation(&account), E_NOTIMPL);
    // The exception in this group: setting an account succeeds on the own store, while reading it
    // back just above is not implemented.
    EXPECT_EQ(t->SetAccountInformation(Bstr("me"), Bstr("secret")), S_OK);
    EXPECT_EQ(t->SetIdleWait(1, 2), E_NOTIMPL);
    USHORT idle = 0, deadline = 0;
    EXPECT_EQ(t->GetIdleWait(&idle, &deadline), E_NOTIMPL);
    // A task of a Scheduler has its file from the store; loading any other file is for the
    // PersistTask object.
    EXPECT_EQ(t->LoadFromFile(Bstr("C:\\x.task")), E_NOTIMPL);
    TASK_TRIGGER wrong = {};
    // One less than the 48 bytes of TASK_TRIGGER: the size field is checked before the trigger is
    // taken.
    wrong.cbTriggerSize = 47;
    EXPECT_EQ(t->SetTrigger(&wrong), E_INVALIDARG);
    IDevice* dev = kiv::test::Sentinel<IDevice*>();
    EXPECT_EQ(t->get_VideoDevice(&dev), E_FAIL) << "no device yet";
    EXPECT_EQ(t->get_AudioDevice(&dev), E_FAIL);
  }
  {
    SCOPED_TRACE("a task of another Scheduler");
    IScheduler* other = NewScheduler();
    ISchedulerTask* foreign = Create(other, "Foreign");
    // E_INVALIDARG here means a live task of another list; a task already deleted gives E_FAIL
    // instead.
    EXPECT_EQ(s->DeleteTask(foreign), E_INVALIDARG);
    EXPECT_EQ(Count(other), 1);
    foreign->Release();
    other->Release();
  }
  t->Release();
  s->Release();
}

// Keeps the messages of a Scheduler as "info <text>" / "error <hr> <text>".
class MessageSink : public kiv::test::CommonEventSink {
 public:
  STDMETHODIMP OnError(LONG hr, BSTR text) override {
    // An event's BSTR belongs to the sender, so it is copied with Narrow and not handed to Take,
    // which would free it. Both kinds of message go into one list, which keeps their order.
    lines.push_back("error " + std::to_string(hr) + " " + kiv::test::Narrow(text));
    return S_OK;
  }
  STDMETHODIMP OnInfo(BSTR text) override {
    lines.push_back("info " + kiv::test::Narrow(text));
    return S_OK;
  }
  std::vector<std::string> lines;
};

TEST_F(TasksTest, SaveReportsArriveAsEventsOfTheScheduler) {
  IScheduler* s = NewScheduler();
  ASSERT_NE(s, nullptr);
  IConnectionPointContainer* cpc = nullptr;
  // The connection point is that of the Scheduler, not of the task: messages about a task's Save
  // arrive through the Scheduler that made it.
  ASSERT_EQ(s->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc)), S_OK);
  IConnectionPoint* cp = nullptr;
  ASSERT_EQ(cpc->FindConnectionPoint(IID__ICommonEvents, &cp), S_OK);
  cpc->Release();
  MessageSink sink;
  DWORD cookie = 0;
  ASSERT_EQ(cp->Advise(&sink, &cookie), S_OK);

  ISchedulerTask* t = Create(s, "Evented");
  ASSERT_EQ(t->Save(), S_OK);
  // A folder under the name of the temporary file makes the write fail without touching access
  // rights. The first Save has to come before this, as it creates the store folder.
  ASSERT_TRUE(CreateDirectoryA((Store() + "\\Evented.kjb.tmp").c_str(), nullptr));
  const HRESULT failed = t->Save();
  EXPECT_TRUE(FAILED(failed));
  RemoveDirectoryA((Store() + "\\Evented.kjb.tmp").c_str());
  // The error line carries the same HRESULT that Save returned, as a signed decimal: 0x80070005,
  // for example, would read -2147024891.
  EXPECT_EQ(sink.lines, (std::vector<std::string>{
                            "info CKivScheduledTask::SaveTaskData() SUCCESS",
                            "error " + std::to_string(failed) + " CKivScheduledTask::SaveTaskData() failed",
                        }));
  t->Release();
  // The sink lives on the stack, so it must be disconnected before the function ends.
  cp->Unadvise(cookie);
  cp->Release();
  s->Release();
}

TEST_F(TasksTest, DamagedStoreFilesLoseNoOtherTask) {
  IScheduler* s = NewScheduler();
  ISchedulerTask* good = Create(s, "Good");
  // The dot inside the name tests the listing: cutting the file name at its first dot would give
  // "8" and not "8.30 News".
  ISchedulerTask* dotted = Create(s, "8.30 News");
  ASSERT_TRUE(good && dotted);
  ASSERT_EQ(good->put_Duration(42), S_OK);
  ASSERT_EQ(good->Save(), S_OK);
  ASSERT_EQ(dotted->Save(), S_OK);
  good->Release();
  dotted->Release();
  s->Release();
  // A job record one byte short, and a task whose settings file is garbage.
  WriteFileBytes(Store() + "\\Short.kjb", std::string(575, '\0'));
  // These settings are valid, yet the task must not be listed: the job record decides what is
  // listed, not the settings file.
  WriteFileBytes(Store() + "\\Short.task", "[Settings]\r\nDuration=5\r\n");
  const std::string garbage_job = ReadFileBytes(Store() + "\\Good.kjb");
  // The copied record still holds the path of Good.task. The task must nevertheless be listed as
  // Garbage with a duration of 600 and not 42, so name and settings follow the record's own file
  // name and not the path inside it.
  WriteFileBytes(Store() + "\\Garbage.kjb", garbage_job);
  // The length is given because the bytes contain a NUL, at which the plain string constructor
  // would stop.
  WriteFileBytes(Store() + "\\Garbage.task", std::string("\x01\xff[[[=\r\n\0zz", 12));

  s = NewScheduler();
  std::set<std::string> names;
  for (LONG i = 0; i < Count(s); ++i) {
    ISchedulerTask* t = TaskAt(s, i);
    const std::string name = NameOf(t);
    names.insert(name);
    LONG v = 0;
    t->get_Duration(&v);
    if (name == "Good") {
      EXPECT_EQ(v, 42);
    }
    if (name == "Garbage") {
      EXPECT_EQ(v, 600) << "unreadable settings give the reading defaults";
    }
    t->Release();
  }
  EXPECT_EQ(names, (std::set<std::string>{"8.30 News", "Garbage", "Good"})) << "the short record is not listed";
  EXPECT_TRUE(Exists(Store() + "\\Short.kjb")) << "and stays on disk";

  // A save that cannot write one of its files changes nothing on disk.
  for (const char* blocked : {"Moved.task.tmp", "Moved.kjb.tmp"}) {
    SCOPED_TRACE(blocked);
    ISchedulerTask* t = nullptr;
    // Ends as soon as t is set; that reference is kept for the test, and those of the other tasks
    // are released on the way.
    for (LONG i = 0; i < Count(s) && !t; ++i) {
      ISchedulerTask* x = TaskAt(s, i);
      if (NameOf(x) == "Good") {
        t = x;
      } else {
        x->Release();
      }
    }
    ASSERT_NE(t, nullptr);
    // Taken before the blocking folder is made. FilesIn leaves folders out, so a difference later
    // can come only from files the failed Save left behind or removed.
    const std::vector<std::string> before = FilesIn(Store());
    const std::string good_task = ReadFileBytes(Store() + "\\Good.task");
    // One pass blocks the new settings file and the other the new job record. Whichever the Save
    // writes first, its failure on the other must not leave half a pair on disk.
    ASSERT_TRUE(CreateDirectoryA((Store() + "\\" + blocked).c_str(), nullptr));
    EXPECT_EQ(t->put_Name(Bstr("Moved")), S_OK);
    // Makes the task differ from its file, so a Good.task rewritten by the failed Save would show
    // in the byte comparison.
    EXPECT_EQ(t->put_Duration(7), S_OK);
    EXPECT_TRUE(FAILED(t->Save()));
    RemoveDirectoryA((Store() + "\\" + blocked).c_str());
    EXPECT_EQ(FilesIn(Store()), before);
    EXPECT_EQ(ReadFileBytes(Store() + "\\Good.task"), good_task);
    // The failed Save leaves the new name in memory. Setting the old one back lets the next pass
    // find the task as "Good" in the same Scheduler.
    EXPECT_EQ(t->put_Name(Bstr("Good")), S_OK);
    t->Release();
  }
  s->Release();
}

// The program folder, where the encoder modules that presets load lie.
std::string ProgramFolderHost() {
  std::string exe = ThisExe();
  // Goes from the test program's folder to the "bin" folder beside it: "C:\out\tests\t.exe" gives
  // "C:\out\tests\..\bin\Kiv.exe".
  return exe.substr(0, exe.rfind('\\')) + "\\..\\bin\\Kiv.exe";
}

// Takes one PersistTask object through its states: empty, after a failed load, loaded, changed and
// saved, and loaded again. Later checks read the file that earlier steps wrote, so the order of
// the blocks matters.
TEST_F(TasksTest, PersistTaskLoadsAndSavesItsOwnFile) {
  // Replaces the path given in SetUp, and must come before LoadFromFile, which reads a file with a
  // preset.
  ASSERT_EQ(engine_->put_HostAppPath(Bstr(ProgramFolderHost().c_str())), S_OK);
  IPersistTask* p = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_PersistTask, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistTask,
                             reinterpret_cast<void**>(&p)),
            S_OK);
  kiv::test::ExpectInterfaces(p, {
      {&IID_IUnknown, "IUnknown", S_OK},
      {&IID_IDispatch, "IDispatch", S_OK},
      {&IID_IPersistTask, "IPersistTask", S_OK},
      {&IID_ISchedulerTask, "ISchedulerTask", E_NOINTERFACE},
  });
  LONG v = 0;
  EXPECT_EQ(p->get_Duration(&v), E_FAIL) << "no task before LoadFromFile";
  EXPECT_EQ(p->Save(), E_FAIL);
  // The Win32 reason is passed on as an HRESULT, which lets a client tell a missing file from the
  // E_FAIL of an object without a task.
  EXPECT_EQ(p->LoadFromFile(Bstr(root_.Join("missing.task").c_str())), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(p->get_Duration(&v), E_FAIL) << "a failed load holds no task";

  const std::string file = root_.Join("film.task");
  // Duration and ShutdownMode are left out on purpose, so the checks below see the reading
  // defaults 600 and 0.
  WriteFileBytes(file,
                 "[Settings]\r\nFileName=film.mpg\r\nMpegType=2\r\n"
                 "[channel000]\r\nValue=21\r\nType=0\r\nCaption=One\r\n"
                 "[Preset_Custom]\r\nPerformance=12\r\nFrameWidth=480\r\n");
  // The path arrives in this form from the command line, where it follows "/task:" in quotes.
  ASSERT_EQ(p->LoadFromFile(Bstr(("\"" + file + "\"").c_str())), S_OK) << "quotes are removed";
  EXPECT_EQ(p->get_Duration(&v), S_OK);
  EXPECT_EQ(v, 600);
  EXPECT_EQ(p->get_ShutdownMode(&v), S_OK);
  EXPECT_EQ(v, 0);
  BSTR name = nullptr;
  EXPECT_EQ(p->get_FileNameToRecord(&name), S_OK);
  EXPECT_EQ(Take(name), "film.mpg");
  EXPECT_EQ(p->get_Handle(&v), S_OK);
  EXPECT_NE(v, 0);
  IChannel* channel = kiv::test::Sentinel<IChannel*>();
  ASSERT_EQ(p->get_Channel(&channel), S_OK);
  {
    SCOPED_TRACE("the Channel is a view of the task's own entry");
    BSTR caption = nullptr;
    EXPECT_EQ(channel->get_Caption(&caption), S_OK);
    EXPECT_EQ(Take(caption), "One");
    EXPECT_EQ(channel->get_Value(&v), S_OK);
    EXPECT_EQ(v, 21);
    // Changes the task's entry in memory; the Save further down must write it, and the Caption key
    // is checked for "Two" after that.
    EXPECT_EQ(channel->put_Caption(Bstr("Two")), S_OK);
    EXPECT_EQ(channel->Activate(), E_FAIL) << "a task's channel is in no list";
  }

  {
    SCOPED_TRACE("devices: the test card through its Handle, found again by its path");
    IDevices* cards = nullptr;
    ASSERT_EQ(engine_->get_VideoDevices(&cards), S_OK);
    IDevice* card = nullptr;
    // Needs a registered test card; the test stops here without one, as the following steps use
    // the pointer.
    ASSERT_EQ(cards->get_Item(0, &card), S_OK) << "the test card is registered";
    cards->Release();
    EXPECT_EQ(p->put_VideoDevice(card), S_OK);
    EXPECT_EQ(p->put_AudioDevice(card), S_OK);
    IDevice* back = nullptr;
    EXPECT_EQ(p->get_VideoDevice(&back), S_OK);
    BSTR a = nullptr, b = nullptr;
    card->get_Caption(&a);
    // The pointer is checked because the call above does not stop the test on failure; a null
    // caption then reads "<null>" and the comparison fails cleanly.
    if (back) back->get_Caption(&b);
    EXPECT_EQ(Take(b), Take(a));
    if (back) back->Release();
    // No channels stored for the card in this configuration root.
    IChannelsList* list = kiv::test::Sentinel<IChannelsList*>();
    ASSERT_EQ(p->GetDeviceChannels(card, &list), S_OK);
    LONG count = -1;
    EXPECT_EQ(list->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
    IChannel* item = kiv::test::Sentinel<IChannel*>();
    // An index outside this list is an error, unlike get_Task of a Scheduler, which answers S_OK
    // and null.
    EXPECT_EQ(list->get_Item(0, &item), E_INVALIDARG);
    list->Release();
    EXPECT_EQ(p->GetDeviceChannels(nullptr, &list), E_POINTER);
    EXPECT_EQ(p->GetDeviceChannels(card, nullptr), E_POINTER);
    card->Release();
  }
  ASSERT_EQ(p->put_Duration(90), S_OK);
  ASSERT_EQ(p->Save(), S_OK);
  std::string card_path = IniValue(file, "Settings", "VideoDevicePath");
  // Lower case on both sides, so the search does not depend on how the system spells the device
  // path.
  CharLowerBuffA(&card_path[0], static_cast<DWORD>(card_path.size()));
  EXPECT_NE(card_path.find("subsys_080012ab"), std::string::npos) << card_path;
  {
    SCOPED_TRACE("a video device no longer present");
    IPersistTask* moved = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_PersistTask, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistTask,
                               reinterpret_cast<void**>(&moved)),
              S_OK);
    const std::string other = root_.Join("gone.task");
    // Works on a copy, because the checks after this block still read the first file.
    ASSERT_TRUE(CopyFileA(file.c_str(), other.c_str(), FALSE));
    WritePrivateProfileStringA("Settings", "VideoDevicePath", "@device:gone", other.c_str());
    // Three nulls make the system write out what it has cached for this file, so the load below
    // reads the changed path.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, other.c_str());
    ASSERT_EQ(moved->LoadFromFile(Bstr(other.c_str())), S_OK);
    IDevice* dev = kiv::test::Sentinel<IDevice*>();
    // A stored device that cannot be found gives E_INVALIDARG, while a task with no device set
    // gives E_FAIL. The audio device is looked up separately, so the missing video device does not
    // affect it.
    EXPECT_EQ(moved->get_VideoDevice(&dev), E_INVALIDARG);
    dev = nullptr;
    EXPECT_EQ(moved->get_AudioDevice(&dev), S_OK) << "the stored audio device is still given";
    if (dev) dev->Release();
    moved->Release();
  }
  EXPECT_EQ(IniValue(file, "Settings", "Duration"), "90") << "Save writes the loaded file";
  EXPECT_FALSE(Exists(root_.Join(".\\default.ini"))) << "never the engine's default.ini";
  EXPECT_EQ(IniValue(file, "channel000", "Caption"), "Two") << "written through the task's Channel";
  // The block-less custom preset took the encoder's defaults; now that the
  // file holds whole blocks, a value changed in it must survive load and save.
  EXPECT_NE(IniValue(file, "Settings", "MpegType"), "<missing>") << "a task with a preset writes its type";
  ASSERT_NE(IniValue(file, "Preset_Custom", "VideoEncoderSettings"), "<missing>");
  // Sets the value again because the first Save replaced the 12 of the original file with the
  // encoder's default. With the encoder blocks present, the load must take it from the section.
  ASSERT_TRUE(WritePrivateProfileStringA("Preset_Custom", "Performance", "12", file.c_str()));
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
  ASSERT_EQ(p->LoadFromFile(Bstr(file.c_str())), S_OK);
  ASSERT_EQ(p->Save(), S_OK);
  EXPECT_EQ(IniValue(file, "Preset_Custom", "Performance"), "12") << "the custom preset keeps its section";
  p->Release();
  BSTR caption = nullptr;
  // The view does not keep its task alive, but it is an object of its own: calls on it must still
  // return an error, and it needs its own Release.
  EXPECT_EQ(channel->get_Caption(&caption), E_FAIL) << "its task is gone";
  EXPECT_EQ(channel->put_Value(5), E_FAIL);
  channel->Release();
}

}  // namespace

namespace {

// The Windows folder's Tasks, where the Task Scheduler keeps work items.
std::string SystemTasksFolder() {
  char win[MAX_PATH] = {};
  GetWindowsDirectoryA(win, MAX_PATH);
  return std::string(win) + "\\Tasks";
}

// The same fixture, switched to the system's Task Scheduler by a setting in the scratch root.
class SystemTasksTest : public TasksTest {
 protected:
  void SetUp() override {
    TasksTest::SetUp();
    // Written once the root is set and before any test asks for a Scheduler, which then finds the
    // setting.
    WriteFileBytes(root_.Join("common.ini"), "[Settings]\r\nUseSystemScheduler=1\r\n");
  }
  void TearDown() override {
    // Work items lie in the Windows folder, outside the scratch root, and would survive a failed
    // test. Each name that a test saves there must be in this list; deleting one that does not
    // exist does no harm.
    for (const char* n : {"KivSys News", "KivSys Renamed", "KivSys Other"})
      DeleteFileA((SystemTasksFolder() + "\\" + n + ".job").c_str());
    TasksTest::TearDown();
  }
};

TEST_F(SystemTasksTest, TasksAreWorkItemsOfTheRunningProgram) {
  IScheduler* s = NewScheduler();
  ASSERT_NE(s, nullptr);
  LONG use = 0;
  EXPECT_EQ(s->get_UseSystemService(&use), S_OK);
  EXPECT_EQ(use, 1);
  // The system folder may already hold work items of this program, so later counts are compared
  // with this one and not with fixed numbers.
  const LONG before = Count(s);

  ISchedulerTask* t = Create(s, "KivSys News");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(NameOf(t), "KivSys News");
  {
    SCOPED_TRACE("a work item without triggers gets a new one when read");
    TASK_TRIGGER got = {};
    // Unlike a task of the own store without a trigger, whose text is "Never", reading here has to
    // yield a filled trigger even though none was set.
    EXPECT_EQ(t->GetTrigger(&got), S_OK);
    EXPECT_EQ(got.cbTriggerSize, sizeof got);
  }
  TASK_TRIGGER daily = DailyAt(20, 15);
  EXPECT_EQ(t->SetTrigger(&daily), S_OK);
  EXPECT_EQ(t->put_Duration(77), S_OK);
  EXPECT_EQ(t->SetAccountInformation(Bstr("recorder"), Bstr("secret")), S_OK);
  ASSERT_EQ(t->Save(), S_OK);
  const std::string item = SystemTasksFolder() + "\\KivSys News.job";
  EXPECT_TRUE(Exists(item));
  // The duration goes to the settings file in the store; the work item carries the schedule, the
  // program and its parameters.
  EXPECT_EQ(IniValue(Store() + "\\KivSys News.task", "Settings", "Duration"), "77");
  {
    SCOPED_TRACE("the work item starts this program with the settings file");
    // Opens the saved item through the system's own interface, so the check does not rest on what
    // the engine says about it.
    ITaskScheduler* ts = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_CTaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskScheduler,
                               reinterpret_cast<void**>(&ts)),
              S_OK);
    ITask* wi = nullptr;
    // Wine's Task Scheduler takes the work item's name without ".job".
    if (FAILED(ts->Activate(L"KivSys News.job", IID_ITask, reinterpret_cast<IUnknown**>(&wi)))) {
      ASSERT_EQ(ts->Activate(L"KivSys News", IID_ITask, reinterpret_cast<IUnknown**>(&wi)), S_OK);
    }
    LPWSTR app = nullptr, params = nullptr, account = nullptr;
    EXPECT_EQ(wi->GetApplicationName(&app), S_OK);
    EXPECT_EQ(wi->GetParameters(&params), S_OK);
    const std::string exe = ThisExe();
    // Paths are compared without regard to case, as Windows treats them.
    EXPECT_EQ(lstrcmpiW(app, std::wstring(exe.begin(), exe.end()).c_str()), 0);
    // The quotes are part of the parameters: the task name holds a space, and the program takes
    // the text after "/task:" with its quotes.
    const std::string want = "/task:\"" + Store() + "\\KivSys News.task\"";
    EXPECT_EQ(std::wstring(params), std::wstring(want.begin(), want.end()));
    if (SUCCEEDED(wi->GetAccountInformation(&account))) {
      EXPECT_STREQ(account, L"recorder");
    }
    // The Task Scheduler allocates these strings and the caller frees them. If
    // GetAccountInformation failed, account is still null, which CoTaskMemFree accepts.
    CoTaskMemFree(app);
    CoTaskMemFree(params);
    CoTaskMemFree(account);
    wi->Release();
    ts->Release();
  }
  {
    SCOPED_TRACE("what the Task Scheduler answers through the task");
    BSTR text = nullptr;
    const HRESULT hr = t->get_TriggerString(&text);
    EXPECT_TRUE(hr == S_OK || hr == E_NOTIMPL) << std::hex << hr;
    if (hr == S_OK) {
      EXPECT_NE(Take(text), "");
    }
    LONG v = -1;
    EXPECT_EQ(t->get_EnableWakeUpPC(&v), S_OK);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(t->get_Disabled(&v), S_OK);
    EXPECT_EQ(v, 0);
    BSTR account = nullptr;
    EXPECT_EQ(t->GetAccountInformation(&account), S_OK);
    EXPECT_EQ(Take(account), "recorder");
  }
  {
    SCOPED_TRACE("the work item's answers pass through unchanged");
    ITaskScheduler* ts = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_CTaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskScheduler,
                               reinterpret_cast<void**>(&ts)),
              S_OK);
    ITask* direct = nullptr;
    // A second work item to compare with: the same calls go to it and to the task, and the answers
    // must agree whatever the system supports. It is not saved, so it leaves no file to delete.
    ASSERT_EQ(ts->NewWorkItem(L"KivSys Probe", CLSID_CTask, IID_ITask, reinterpret_cast<IUnknown**>(&direct)), S_OK);
    WORD idle = 0, deadline = 0;
    EXPECT_EQ(t->SetIdleWait(10, 20), direct->SetIdleWait(10, 20));
    USHORT our_idle = 0, our_deadline = 0;
    EXPECT_EQ(t->GetIdleWait(&our_idle, &our_deadline), direct->GetIdleWait(&idle, &deadline));
    EXPECT_EQ(our_idle, idle);
    EXPECT_EQ(our_deadline, deadline);
    DWORD flags = 0;
    EXPECT_EQ(t->put_Disabled(1), direct->SetFlags(TASK_FLAG_DISABLED));
    direct->GetFlags(&flags);
    LONG disabled = -1;
    EXPECT_EQ(t->get_Disabled(&disabled), S_OK);
    // The value is the flag bit itself and not 1: after put_Disabled(1), a system that keeps the
    // flag gives 4, the value of TASK_FLAG_DISABLED.
    EXPECT_EQ(disabled, static_cast<LONG>(flags & TASK_FLAG_DISABLED)) << "what the work item kept";
    EXPECT_EQ(t->put_Disabled(0), S_OK);
    direct->Release();
    ts->Release();
  }
  {
    SCOPED_TRACE("names the Task Scheduler refuses come back as its failure");
    ISchedulerTask* dotted = nullptr;
    const HRESULT hr = s->CreateTask(Bstr("8.30 News"), &dotted);
    // Wine's NewWorkItem refuses a dot in the name; Windows takes it.
    EXPECT_TRUE(hr == S_OK || hr == E_INVALIDARG) << std::hex << hr;
    // Where the name was accepted, the task is deleted again so that the counts compared below
    // stay right.
    if (dotted) {
      EXPECT_EQ(s->DeleteTask(dotted), S_OK);
      dotted->Release();
    }
    // This name is refused on any system, with the same answer as on the own store.
    EXPECT_EQ(s->CreateTask(Bstr("..\\x"), &dotted), E_INVALIDARG);
  }
  t->Release();
  s->Release();

  IScheduler* again = NewScheduler();
  // One more than at the start: only "KivSys News" was saved and kept. The ASSERT stops the test
  // before it searches a wrong list.
  ASSERT_EQ(Count(again), before + 1) << "the second Scheduler lists the work item";
  ISchedulerTask* found = nullptr;
  // The position of the task in the list is not fixed, so it is searched by name; the loop ends
  // once found is set and releases the others.
  for (LONG i = 0; i < Count(again) && !found; ++i) {
    ISchedulerTask* x = TaskAt(again, i);
    if (NameOf(x) == "KivSys News") {
      found = x;
    } else {
      x->Release();
    }
  }
  ASSERT_NE(found, nullptr);
  LONG v = 0;
  EXPECT_EQ(found->get_Duration(&v), S_OK);
  EXPECT_EQ(v, 77);
  {
    SCOPED_TRACE("rename and save move both files");
    EXPECT_EQ(found->put_Name(Bstr("KivSys Renamed")), S_OK);
    EXPECT_EQ(found->Save(), S_OK);
    // The rename must move the work item in the Windows folder as well as the settings file in the
    // store, or the old item would start the program with a file that is gone.
    EXPECT_FALSE(Exists(item));
    EXPECT_FALSE(Exists(Store() + "\\KivSys News.task"));
    EXPECT_TRUE(Exists(SystemTasksFolder() + "\\KivSys Renamed.job"));
    EXPECT_TRUE(Exists(Store() + "\\KivSys Renamed.task"));
  }
  EXPECT_EQ(again->DeleteTask(found), S_OK);
  EXPECT_FALSE(Exists(SystemTasksFolder() + "\\KivSys Renamed.job"));
  EXPECT_FALSE(Exists(Store() + "\\KivSys Renamed.task"));
  EXPECT_EQ(found->get_Duration(&v), E_FAIL);
  found->Release();
  // Back to the count from the start, so neither the rename nor the deletion left an entry behind.
  EXPECT_EQ(Count(again), before);
  again->Release();
}

TEST_F(SystemTasksTest, WorkItemsOfOtherProgramsAreNotListed) {
  ITaskScheduler* ts = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_CTaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskScheduler,
                             reinterpret_cast<void**>(&ts)),
            S_OK);
  ITask* wi = nullptr;
  ASSERT_EQ(ts->NewWorkItem(L"KivSys Other", CLSID_CTask, IID_ITask, reinterpret_cast<IUnknown**>(&wi)), S_OK);
  // The program is what sets this item apart: the Scheduler lists work items that start the host
  // program, and this one starts another.
  wi->SetApplicationName(L"C:\\windows\\notepad.exe");
  IPersistFile* pf = nullptr;
  ASSERT_EQ(wi->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pf)), S_OK);
  // Without this Save the item would exist in memory alone, and its absence from the list would
  // prove nothing. A null name stores it under the name given to NewWorkItem.
  ASSERT_EQ(pf->Save(nullptr, TRUE), S_OK);
  pf->Release();
  wi->Release();
  ts->Release();

  IScheduler* s = NewScheduler();
  for (LONG i = 0; i < Count(s); ++i) {
    ISchedulerTask* x = TaskAt(s, i);
    EXPECT_NE(NameOf(x), "KivSys Other");
    x->Release();
  }
  s->Release();
}

}  // namespace
