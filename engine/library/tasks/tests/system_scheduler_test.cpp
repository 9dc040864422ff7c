// The system back-end's logic against a scripted Task Scheduler: the work
// items are fakes that keep their state in memory and write a small file on
// Save, so that the back-end's file handling is seen on disk; the script sets
// what each call answers.
#include <windows.h>
#include <mstask.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/tests/temp_folder.h"
#include "engine/library/tasks/scheduler_backend.h"
#include "engine_listener.h"
#include "engine_state.h"
#include "path_utils.h"

namespace kiv {
namespace {

LPWSTR CoString(const std::wstring& s) {
  auto* p = static_cast<LPWSTR>(CoTaskMemAlloc((s.size() + 1) * sizeof(wchar_t)));
  memcpy(p, s.c_str(), (s.size() + 1) * sizeof(wchar_t));
  return p;
}

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }
bool Exists(const std::string& p) { return GetFileAttributesA(p.c_str()) != INVALID_FILE_ATTRIBUTES; }

// What the scripted Task Scheduler answers.
struct Script {
  std::string folder;                    // where work item files go
  HRESULT new_item = S_OK;               // NewWorkItem for a free name
  HRESULT save = S_OK;                   // IPersistFile::Save
  HRESULT save_completed = E_NOTIMPL;    // as Wine answers
  std::map<std::wstring, std::wstring> apps;  // saved items: name -> application
  std::vector<std::wstring> saved_params;
  std::vector<std::wstring> saved_folders;  // working folders at each Save
};

template <class... I>
class Unknown : public I... {
 public:
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }
  virtual ~Unknown() = default;

 protected:
  ULONG refs_ = 1;
};

class FakeTrigger : public Unknown<ITaskTrigger> {
 public:
  explicit FakeTrigger(TASK_TRIGGER* t) : t_(t) {}
  STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP SetTrigger(const PTASK_TRIGGER t) override {
    *t_ = *t;
    return S_OK;
  }
  STDMETHODIMP GetTrigger(PTASK_TRIGGER t) override {
    *t = *t_;
    return S_OK;
  }
  STDMETHODIMP GetTriggerString(LPWSTR* s) override {
    *s = CoString(L"At " + std::to_wstring(t_->wStartHour) + L":" + std::to_wstring(t_->wStartMinute));
    return S_OK;
  }

 private:
  TASK_TRIGGER* t_;
};

class FakeItem : public Unknown<ITask, IPersistFile> {
 public:
  FakeItem(Script* script, const std::wstring& name) : script_(script), name_(name) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ITask) || IsEqualIID(riid, IID_IScheduledWorkItem)) {
      *ppv = static_cast<ITask*>(this);
    } else if (IsEqualIID(riid, IID_IPersistFile) || IsEqualIID(riid, IID_IPersist)) {
      *ppv = static_cast<IPersistFile*>(this);
    } else {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return Unknown::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return Unknown::Release(); }

  // IScheduledWorkItem
  STDMETHODIMP CreateTrigger(WORD* index, ITaskTrigger** t) override {
    has_trigger_ = true;
    trigger_ = {};
    trigger_.cbTriggerSize = sizeof trigger_;
    *index = 0;
    *t = new FakeTrigger(&trigger_);
    return S_OK;
  }
  STDMETHODIMP DeleteTrigger(WORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetTriggerCount(WORD* n) override {
    *n = has_trigger_ ? 1 : 0;
    return S_OK;
  }
  STDMETHODIMP GetTrigger(WORD i, ITaskTrigger** t) override {
    if (i != 0 || !has_trigger_) return E_INVALIDARG;
    *t = new FakeTrigger(&trigger_);
    return S_OK;
  }
  STDMETHODIMP GetTriggerString(WORD, LPWSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP GetRunTimes(const LPSYSTEMTIME, const LPSYSTEMTIME, WORD*, LPSYSTEMTIME*) override { return E_NOTIMPL; }
  STDMETHODIMP GetNextRunTime(SYSTEMTIME*) override { return E_NOTIMPL; }
  STDMETHODIMP SetIdleWait(WORD idle, WORD deadline) override {
    idle_ = idle;
    deadline_ = deadline;
    return S_OK;
  }
  STDMETHODIMP GetIdleWait(WORD* idle, WORD* deadline) override {
    *idle = idle_;
    *deadline = deadline_;
    return S_OK;
  }
  STDMETHODIMP Run() override { return E_NOTIMPL; }
  STDMETHODIMP Terminate() override { return E_NOTIMPL; }
  STDMETHODIMP EditWorkItem(HWND, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetMostRecentRunTime(SYSTEMTIME*) override { return E_NOTIMPL; }
  STDMETHODIMP GetStatus(HRESULT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetExitCode(DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP SetComment(LPCWSTR) override { return E_NOTIMPL; }
  STDMETHODIMP GetComment(LPWSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP SetCreator(LPCWSTR) override { return E_NOTIMPL; }
  STDMETHODIMP GetCreator(LPWSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP SetWorkItemData(WORD, BYTE[]) override { return E_NOTIMPL; }
  STDMETHODIMP GetWorkItemData(WORD*, BYTE**) override { return E_NOTIMPL; }
  STDMETHODIMP SetErrorRetryCount(WORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetErrorRetryCount(WORD*) override { return E_NOTIMPL; }
  STDMETHODIMP SetErrorRetryInterval(WORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetErrorRetryInterval(WORD*) override { return E_NOTIMPL; }
  STDMETHODIMP SetFlags(DWORD f) override {
    flags_ = f;
    return S_OK;
  }
  STDMETHODIMP GetFlags(DWORD* f) override {
    *f = flags_;
    return S_OK;
  }
  STDMETHODIMP SetAccountInformation(LPCWSTR name, LPCWSTR) override {
    account_ = name ? name : L"";
    return S_OK;
  }
  STDMETHODIMP GetAccountInformation(LPWSTR* name) override {
    *name = CoString(account_);
    return S_OK;
  }
  // ITask
  STDMETHODIMP SetApplicationName(LPCWSTR app) override {
    app_ = app;
    return S_OK;
  }
  STDMETHODIMP GetApplicationName(LPWSTR* app) override {
    *app = CoString(app_);
    return S_OK;
  }
  STDMETHODIMP SetParameters(LPCWSTR p) override {
    params_ = p;
    return S_OK;
  }
  STDMETHODIMP GetParameters(LPWSTR* p) override {
    *p = CoString(params_);
    return S_OK;
  }
  STDMETHODIMP SetWorkingDirectory(LPCWSTR d) override {
    folder_ = d;
    return S_OK;
  }
  STDMETHODIMP GetWorkingDirectory(LPWSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP SetPriority(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetPriority(DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP SetTaskFlags(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetTaskFlags(DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP SetMaxRunTime(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetMaxRunTime(DWORD*) override { return E_NOTIMPL; }
  // IPersistFile
  STDMETHODIMP GetClassID(CLSID* c) override {
    *c = CLSID_CTask;
    return S_OK;
  }
  STDMETHODIMP IsDirty() override { return S_OK; }
  STDMETHODIMP Load(LPCOLESTR, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP Save(LPCOLESTR path, BOOL) override {
    if (FAILED(script_->save)) return script_->save;
    const std::string p = Narrow(path ? path : CurPath().c_str());
    HANDLE h = CreateFileA(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return E_FAIL;
    CloseHandle(h);
    if (path) {
      std::wstring file = path;
      file = file.substr(file.rfind(L'\\') + 1);
      name_ = file.substr(0, file.size() - 4);
    }
    script_->apps[name_] = app_;
    script_->saved_params.push_back(params_);
    script_->saved_folders.push_back(folder_);
    return S_OK;
  }
  STDMETHODIMP SaveCompleted(LPCOLESTR) override { return script_->save_completed; }
  STDMETHODIMP GetCurFile(LPOLESTR* path) override {
    *path = CoString(CurPath());
    return S_OK;
  }

 private:
  std::wstring CurPath() const { return Wide(script_->folder) + L"\\" + name_ + L".job"; }

  Script* script_;
  std::wstring name_, app_, params_, folder_, account_;
  DWORD flags_ = 0;
  WORD idle_ = 0, deadline_ = 0;
  bool has_trigger_ = false;
  TASK_TRIGGER trigger_ = {};
};

class FakeEnum : public Unknown<IEnumWorkItems> {
 public:
  explicit FakeEnum(std::vector<std::wstring> names) : names_(std::move(names)) {}
  STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // Two names per batch, so that batching is exercised.
  STDMETHODIMP Next(ULONG, LPWSTR** out, ULONG* got) override {
    const ULONG n = static_cast<ULONG>(std::min<size_t>(2, names_.size() - next_));
    *got = n;
    *out = nullptr;
    if (n == 0) return S_FALSE;
    *out = static_cast<LPWSTR*>(CoTaskMemAlloc(n * sizeof(LPWSTR)));
    for (ULONG i = 0; i < n; ++i) (*out)[i] = CoString(names_[next_++]);
    return S_OK;
  }
  STDMETHODIMP Skip(ULONG) override { return E_NOTIMPL; }
  STDMETHODIMP Reset() override { return E_NOTIMPL; }
  STDMETHODIMP Clone(IEnumWorkItems**) override { return E_NOTIMPL; }

 private:
  std::vector<std::wstring> names_;
  size_t next_ = 0;
};

class FakeScheduler : public Unknown<ITaskScheduler> {
 public:
  explicit FakeScheduler(Script* s) : script_(s) {}
  STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP SetTargetComputer(LPCWSTR) override { return E_NOTIMPL; }
  STDMETHODIMP GetTargetComputer(LPWSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP Enum(IEnumWorkItems** e) override {
    std::vector<std::wstring> names;
    for (const auto& kv : script_->apps) names.push_back(kv.first + L".job");
    *e = new FakeEnum(names);
    return S_OK;
  }
  STDMETHODIMP Activate(LPCWSTR name, REFIID, IUnknown** out) override {
    std::wstring n = name;
    if (n.size() > 4 && n.substr(n.size() - 4) == L".job") n.resize(n.size() - 4);
    auto it = script_->apps.find(n);
    if (it == script_->apps.end()) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    auto* item = new FakeItem(script_, n);
    item->SetApplicationName(it->second.c_str());
    *out = static_cast<ITask*>(item);
    return S_OK;
  }
  STDMETHODIMP Delete(LPCWSTR) override { return E_NOTIMPL; }
  STDMETHODIMP NewWorkItem(LPCWSTR name, REFCLSID, REFIID, IUnknown** out) override {
    if (script_->apps.count(name)) return HRESULT_FROM_WIN32(ERROR_FILE_EXISTS);
    if (FAILED(script_->new_item)) return script_->new_item;
    *out = static_cast<ITask*>(new FakeItem(script_, name));
    return S_OK;
  }
  STDMETHODIMP AddWorkItem(LPCWSTR, IScheduledWorkItem*) override { return E_NOTIMPL; }
  STDMETHODIMP IsOfType(LPCWSTR, REFIID) override { return E_NOTIMPL; }

 private:
  Script* script_;
};

// The reports of the back-end and its tasks.
struct Reports : EngineListener {
  HRESULT OnState(LONG, EngineObject*) override { return S_OK; }
  HRESULT OnDsEvent(LONG, LONG, LONG, EngineObject*) override { return S_OK; }
  HRESULT OnMessage(LONG kind, const char* text, EngineObject*) override {
    messages.push_back({kind, text});
    return S_OK;
  }
  HRESULT OnProgress(LONG, LONG, LONG, EngineObject*) override { return S_OK; }
  bool Has(LONG kind, const std::string& text) const {
    for (const auto& m : messages)
      if (m.first == kind && m.second == text) return true;
    return false;
  }
  std::vector<std::pair<LONG, std::string>> messages;
};

std::string ThisExe() {
  char p[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, p, MAX_PATH);
  return p;
}

class ScriptedSystemScheduler : public ::testing::Test {
 protected:
  void SetUp() override {
    script_.folder = items_.path();
    SetConfigRoot(root_.path());
    SetHostPath(ThisExe());
  }
  // A back-end over the script, listing what the script holds.
  std::unique_ptr<SystemScheduler> Backend() {
    std::unique_ptr<SystemScheduler> b(new SystemScheduler);
    FakeScheduler* ts = new FakeScheduler(&script_);
    EXPECT_EQ(b->InitWith(&reports_, ts), S_OK);
    ts->Release();
    return b;
  }
  std::string Settings(const std::string& name) { return root_.Join("Tasks\\" + name + ".task"); }
  std::string Item(const std::string& name) { return items_.Join(name + ".job"); }

  kivtest::TempFolder root_, items_;
  Script script_;
  Reports reports_;
};

TEST_F(ScriptedSystemScheduler, CreatesUniqueNamesAndSavesItemThenSettings) {
  auto b = Backend();
  HRESULT hr = E_UNEXPECTED;
  CKivScheduledTask* news = b->CreateTask("News", &hr);
  ASSERT_NE(news, nullptr);
  EXPECT_EQ(hr, S_OK);
  ASSERT_EQ(news->WriteConfig(), S_OK) << "SaveCompleted's E_NOTIMPL after a good Save is no failure";
  EXPECT_TRUE(Exists(Item("News")));
  EXPECT_TRUE(Exists(Settings("News")));
  ASSERT_EQ(script_.saved_params.size(), 1u);
  EXPECT_EQ(Narrow(script_.saved_params[0]), "/task:\"" + Settings("News") + "\"");
  ASSERT_EQ(script_.saved_folders.size(), 1u);
  EXPECT_EQ(Narrow(script_.saved_folders[0]), PathFolder(ThisExe())) << "the host program starts in its folder";
  EXPECT_TRUE(reports_.Has(kMessageInfo, "CKivScheduledTask::SaveTaskData() SUCCESS"));

  CKivScheduledTask* second = b->CreateTask("News", &hr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetName(), "News(1)");
  CKivScheduledTask* unnamed = b->CreateTask("", &hr);
  ASSERT_NE(unnamed, nullptr);
  EXPECT_EQ(unnamed->GetName(), "New task");
  EXPECT_EQ(b->GetTaskCount(), 3);
  ASSERT_NE(b->CreateTask("Fresh", &hr), nullptr);
  CKivScheduledTask* fresh = b->CreateTask("fresh", &hr);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetName(), "fresh(1)") << "an unsaved task holds its name too";
  b->DeleteTask(fresh);
  b->DeleteTaskAt(b->GetTaskCount() - 1);

  const struct {
    const char* label;
    HRESULT new_item;
    const char* name;
    HRESULT result;
  } refusals[] = {
      {"the Task Scheduler's failure", E_ACCESSDENIED, "Other", E_ACCESSDENIED},
      {"not one file name", S_OK, "..\\up", E_INVALIDARG},
      {"a drive", S_OK, "C:x", E_INVALIDARG},
  };
  for (const auto& r : refusals) {
    script_.new_item = r.new_item;
    reports_.messages.clear();
    EXPECT_EQ(b->CreateTask(r.name, &hr), nullptr) << r.label;
    EXPECT_EQ(hr, r.result) << r.label;
    EXPECT_EQ(reports_.Has(r.result, "NewWorkItem method call failed"), r.new_item != S_OK) << r.label;
  }
  EXPECT_EQ(b->GetTaskCount(), 3);
}

TEST_F(ScriptedSystemScheduler, AFailedSaveLeavesTheDiskAsItWas) {
  auto b = Backend();
  HRESULT hr;
  CKivScheduledTask* t = b->CreateTask("News", &hr);
  t->SetDuration(11);
  ASSERT_EQ(t->WriteConfig(), S_OK);
  {
    SCOPED_TRACE("Save fails: nothing of the new name, the old pair stays");
    script_.save = E_ACCESSDENIED;
    t->SetName("Renamed");
    t->SetDuration(99);
    EXPECT_EQ(t->WriteConfig(), E_ACCESSDENIED);
    EXPECT_TRUE(reports_.Has(E_ACCESSDENIED, "CKivScheduledTask::SaveTaskData() failed"));
    EXPECT_TRUE(Exists(Settings("News")));
    EXPECT_TRUE(Exists(Item("News")));
    EXPECT_FALSE(Exists(Settings("Renamed")));
    EXPECT_FALSE(Exists(Item("Renamed")));
  }
  {
    SCOPED_TRACE("SaveCompleted fails after Save: reported, and the saved pair is consistent");
    script_.save = S_OK;
    script_.save_completed = E_FAIL;
    EXPECT_EQ(t->WriteConfig(), E_FAIL);
    EXPECT_TRUE(reports_.Has(E_FAIL, "pPersistFile->SaveCompleted() failed"));
    EXPECT_TRUE(Exists(Settings("Renamed")));
    EXPECT_TRUE(Exists(Item("Renamed")));
    EXPECT_FALSE(Exists(Settings("News")));
    EXPECT_FALSE(Exists(Item("News")));
  }
  t->SetName("Third name");
  script_.save = S_OK;
  script_.save_completed = E_NOTIMPL;
  ASSERT_EQ(t->WriteConfig(), S_OK);
  EXPECT_FALSE(Exists(Settings("Renamed")));
  EXPECT_FALSE(Exists(Item("Renamed")));
  EXPECT_TRUE(Exists(Settings("Third name")));
  EXPECT_TRUE(Exists(Item("Third name")));
}

TEST_F(ScriptedSystemScheduler, ListsOnlyItemsOfTheRunningProgramAndDeletesBothFiles) {
  std::string upper = ThisExe();
  CharUpperBuffA(&upper[0], static_cast<DWORD>(upper.size()));
  script_.apps[L"Mine"] = Wide(upper);
  script_.apps[L"Notepad"] = L"C:\\windows\\notepad.exe";
  script_.apps[L"8.30 News"] = Wide(ThisExe());
  script_.apps[L"Third"] = Wide(ThisExe());
  auto b = Backend();
  std::vector<std::string> names;
  for (int i = 0; i < b->GetTaskCount(); ++i) names.push_back(b->GetTask(i)->GetName());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"8.30 News", "Mine", "Third"})) << "any letter case, no other program";

  CKivScheduledTask* mine = nullptr;
  for (int i = 0; i < b->GetTaskCount(); ++i)
    if (b->GetTask(i)->GetName() == "Mine") mine = b->GetTask(i);
  ASSERT_NE(mine, nullptr);
  {
    SCOPED_TRACE("a work item without triggers gets one when read");
    TASK_TRIGGER t = {};
    EXPECT_EQ(mine->GetTrigger(&t), S_OK);
    EXPECT_EQ(t.cbTriggerSize, sizeof t);
    t.wStartHour = 20;
    t.wStartMinute = 15;
    EXPECT_EQ(mine->SetTrigger(&t), S_OK);
    std::wstring text;
    EXPECT_EQ(mine->GetTriggerString(&text), S_OK);
    EXPECT_EQ(text, L"At 20:15") << "the Task Scheduler's own text";
  }
  {
    SCOPED_TRACE("flags");
    LONG v = -1;
    EXPECT_EQ(mine->SetEnableWakeUpPC(7), S_OK);
    EXPECT_EQ(mine->GetEnableWakeUpPC(&v), S_OK);
    EXPECT_EQ(v, 4096);
    EXPECT_EQ(mine->GetDisabled(&v), S_OK);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(mine->SetDisabled(1), S_OK);
    EXPECT_EQ(mine->GetDisabled(&v), S_OK);
    EXPECT_EQ(v, 4);
    EXPECT_EQ(mine->GetEnableWakeUpPC(&v), S_OK);
    EXPECT_EQ(v, 4096) << "the other flag is kept";
  }
  ASSERT_EQ(mine->WriteConfig(), S_OK);
  ASSERT_TRUE(Exists(Item("Mine")));
  ASSERT_TRUE(Exists(Settings("Mine")));
  EXPECT_EQ(b->DeleteTaskAt(b->GetTaskCount()), E_INVALIDARG);
  EXPECT_EQ(b->DeleteTask(mine), S_OK);
  EXPECT_FALSE(Exists(Item("Mine")));
  EXPECT_FALSE(Exists(Settings("Mine")));
  EXPECT_EQ(b->GetTaskCount(), 2);
  CKivScheduledTask stranger;
  EXPECT_EQ(b->DeleteTask(&stranger), E_INVALIDARG);
}

}  // namespace
}  // namespace kiv
