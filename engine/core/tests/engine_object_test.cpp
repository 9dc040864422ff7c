/*
 * Checks how an EngineObject passes reports to its listener and how it reads and writes its
 * settings file. RecordingListener stands in for the host and keeps the calls it gets; Settings
 * supplies load and save hooks whose results a test can choose. The config tests work in a
 * temporary folder and compare the file's exact bytes, so a needless rewrite shows up as well as a
 * wrong value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_object.h"
#include "engine_state.h"
#include "messages.h"
#include "temp_folder.h"

#ifndef E_NOINTERFACE
#define E_NOINTERFACE ((HRESULT)0x80004002)
#endif

namespace kiv {
namespace {

// One listener call flattened for comparison. The field a holds the state, event code, message
// kind or progress begin; numbers and text that a call does not have stay 0 and empty.
struct Report {
  std::string what;
  LONG a, b, c;
  std::string text;
  EngineObject* sender;
};

// Keeps reports in order of arrival and returns the chosen answer from each callback, so a test
// can see whether the listener's result gets back to the caller.
class RecordingListener : public EngineListener {
 public:
  HRESULT OnState(LONG state, EngineObject* s) override { return Add({"state", state, 0, 0, "", s}); }
  HRESULT OnDsEvent(LONG code, LONG p1, LONG p2, EngineObject* s) override {
    return Add({"ds", code, p1, p2, "", s});
  }
  HRESULT OnMessage(LONG kind, const char* text, EngineObject* s) override {
    return Add({"message", kind, 0, 0, text, s});
  }
  HRESULT OnProgress(LONG b, LONG e, LONG p, EngineObject* s) override {
    return Add({"progress", b, e, p, "", s});
  }
  HRESULT Add(const Report& r) {
    reports.push_back(r);
    return answer;
  }
  std::vector<Report> reports;
  HRESULT answer = S_OK;
};

// An object with two settings in section "Test".
class Settings : public EngineObject {
 public:
  HRESULT LoadSettings(ConfigFile* cfg) override {
    ++loads;
    width = cfg->GetInt("Test", "Width", width);
    // Putting a value during a load makes the file dirty, which is what leads ReadConfig to write
    // it back.
    if (put_on_load) cfg->PutInt("Test", "Seen", 1, true);
    return load_result;
  }
  HRESULT SaveSettings(ConfigFile* cfg) override {
    cfg->PutInt("Test", "Width", width, true);
    return save_result;
  }
  int width = 720;
  int loads = 0;
  bool put_on_load = false;
  HRESULT load_result = S_OK;
  HRESULT save_result = S_OK;
};

TEST(EngineObject, ConfigPath) {
  // The root is set outside the object and outlasts this test, so a test that relies on it sets
  // its own first.
  SetConfigRoot("C:\\cfg");
  EngineObject obj;
  EXPECT_EQ(obj.GetConfigPath(), "C:\\cfg\\.\\default.ini");
  // Trailing backslashes are dropped before the folder is stored, which keeps the joined path free
  // of doubled separators. Until a folder is set, "." takes its place.
  EXPECT_EQ(obj.SetConfigFolder("dev\\\\"), S_OK);
  EXPECT_EQ(obj.config_folder(), "dev");
  EXPECT_EQ(obj.GetConfigPath(), "C:\\cfg\\dev\\default.ini");
}

TEST(EngineObject, ReportsReachTheListener) {
  RecordingListener l;
  // An arbitrary value that no report would produce itself, so getting it back from Error proves
  // that it came from the listener.
  l.answer = 0x12345;
  EngineObject obj;
  obj.SetListener(&l);
  EXPECT_EQ(obj.Error(E_FAIL, "bad"), 0x12345);
  obj.Warning("careful");
  obj.WarningHr(E_FAIL, "Render call");
  // The code is appended as eight hex digits even when it is no failure: 0x1 reads "(00000001)".
  // The kind stays 1, as for a plain warning.
  obj.WarningHr(0x1, "odd");
  obj.Info("fine");
  obj.State(16);
  obj.DsEvent(1, 2, 3);
  obj.Progress(0, 100, 50);
  ASSERT_EQ(l.reports.size(), 8u);
  struct Expect {
    const char* what;
    LONG a;
    const char* text;
  } expected[] = {
      {"message", static_cast<LONG>(E_FAIL), "bad"},
      {"message", 1, "careful"},
      {"message", 1, "Render call (80004005)"},
      {"message", 1, "odd (00000001)"},
      {"message", 0, "fine"},
      {"state", 16, ""},
      {"ds", 1, ""},
      {"progress", 0, ""},
  };
  // The expected table has one row for each of the eight calls above, in call order. The count is
  // asserted first because this loop indexes the table by the number of reports.
  for (size_t i = 0; i < l.reports.size(); ++i) {
    EXPECT_EQ(l.reports[i].what, expected[i].what) << i;
    EXPECT_EQ(l.reports[i].a, expected[i].a) << i;
    EXPECT_EQ(l.reports[i].text, expected[i].text) << i;
    EXPECT_EQ(l.reports[i].sender, &obj) << i;
  }
  EXPECT_EQ(l.reports[6].b, 2);
  EXPECT_EQ(l.reports[6].c, 3);
  EXPECT_EQ(l.reports[7].c, 50);
}

TEST(EngineObject, ReportsWithoutListener) {
  EngineObject obj;
  EXPECT_EQ(obj.Error(E_FAIL, "x"), E_NOINTERFACE);
  EXPECT_EQ(obj.Warning("x"), E_NOINTERFACE);
  EXPECT_EQ(obj.WarningHr(E_FAIL, "x"), E_NOINTERFACE);
  EXPECT_EQ(obj.Info("x"), E_NOINTERFACE);
  EXPECT_EQ(obj.State(2), E_NOINTERFACE);
  RecordingListener l;
  obj.SetListener(&l);
  // A null listener detaches the old one, and reports then give the same result as on an object
  // that never had one.
  obj.SetListener(nullptr);
  EXPECT_EQ(obj.Info("x"), E_NOINTERFACE);
  EXPECT_TRUE(l.reports.empty());
}

TEST(EngineObject, ReportToEventMapping) {
  // 0 is information and 1 a warning; the other values tried, a failure code and a plain 2, count
  // as errors.
  struct KindCase {
    LONG kind;
    MessageEvent event;
  } kinds[] = {
      {0, MessageEvent::kInfo},
      {1, MessageEvent::kWarning},
      {static_cast<LONG>(E_FAIL), MessageEvent::kError},
      {2, MessageEvent::kError},
  };
  for (const auto& c : kinds) EXPECT_EQ(MessageEventForKind(c.kind), c.event) << c.kind;
  // A position at or before begin starts the progress and one at or past end finishes it. Begin
  // wins when both hold, as 5, 5, 5 shows.
  struct ProgressCase {
    LONG begin, end, pos;
    ProgressEvent event;
  } progress[] = {
      {0, 100, 0, ProgressEvent::kBegin},    {0, 100, -5, ProgressEvent::kBegin},
      {0, 100, 1, ProgressEvent::kProgress}, {0, 100, 99, ProgressEvent::kProgress},
      {0, 100, 100, ProgressEvent::kEnd},    {0, 100, 150, ProgressEvent::kEnd},
      {5, 5, 5, ProgressEvent::kBegin},
  };
  for (const auto& c : progress)
    EXPECT_EQ(ProgressEventFor(c.begin, c.end, c.pos), c.event) << c.begin << " " << c.end << " " << c.pos;
}

TEST(EngineObject, ReadConfigOfMissingFileKeepsSettings) {
  kivtest::TempFolder tmp;
  SetConfigRoot(tmp.path());
  Settings obj;
  obj.SetConfigFolder("dev");
  // A missing file is no error: the load hook is not called, so the width keeps its default. The
  // folder is created all the same, but no file.
  EXPECT_EQ(obj.ReadConfig(), S_OK);
  EXPECT_EQ(obj.width, 720);
  EXPECT_EQ(obj.loads, 0);
  EXPECT_TRUE(kivtest::Exists(tmp.Join("dev")));
  EXPECT_FALSE(kivtest::Exists(tmp.Join("dev\\default.ini")));
  EXPECT_EQ(obj.open_config(), nullptr);
}

TEST(EngineObject, ReadConfigLoadsAndWritesBackOnlyPutValues) {
  kivtest::TempFolder tmp;
  std::string path = tmp.Join("o.ini");
  kivtest::WriteBytes(path, "[Test]\r\nWidth=352\r\n");
  Settings obj;
  EXPECT_EQ(obj.ReadConfig(path), S_OK);
  EXPECT_EQ(obj.width, 352);
  // The image lacks the blank line that a written section ends with, so equal bytes prove that the
  // file was not rewritten. After the put below, that line appears.
  EXPECT_EQ(kivtest::ReadBytes(path), "[Test]\r\nWidth=352\r\n");
  obj.put_on_load = true;
  EXPECT_EQ(obj.ReadConfig(path), S_OK);
  EXPECT_EQ(kivtest::ReadBytes(path), "[Test]\r\nWidth=352\r\nSeen=1\r\n\r\n");
}

TEST(EngineObject, WriteConfigDropsKeysTheObjectDoesNotWrite) {
  kivtest::TempFolder tmp;
  std::string path = tmp.Join("o.ini");
  kivtest::WriteBytes(path, "[Test]\r\nWidth=1\r\nStale=2\r\n[Gone]\r\nx=1\r\n");
  Settings obj;
  obj.width = 480;
  // Writing starts from an empty file image instead of the old contents, so the key "Stale" and
  // the section "Gone" disappear. A hook must therefore put each value it wants to keep.
  EXPECT_EQ(obj.WriteConfig(path), S_OK);
  EXPECT_EQ(kivtest::ReadBytes(path), "[Test]\r\nWidth=480\r\n\r\n");
}

TEST(EngineObject, FailingHooksAreReportedNotReturned) {
  kivtest::TempFolder tmp;
  std::string path = tmp.Join("o.ini");
  kivtest::WriteBytes(path, "[Test]\r\nWidth=1\r\n");
  RecordingListener l;
  Settings obj;
  obj.SetListener(&l);
  obj.load_result = E_INVALIDARG;
  obj.save_result = E_UNEXPECTED;
  // A failing hook reaches the listener as an error carrying the hook's own code, while the call
  // itself still succeeds. A caller that needs to know must listen.
  EXPECT_EQ(obj.ReadConfig(path), S_OK);
  EXPECT_EQ(obj.WriteConfig(path), S_OK);
  ASSERT_EQ(l.reports.size(), 2u);
  EXPECT_EQ(l.reports[0].a, static_cast<LONG>(E_INVALIDARG));
  EXPECT_EQ(l.reports[0].text, msg::kReadConfigFailed.text);
  EXPECT_EQ(l.reports[1].a, static_cast<LONG>(E_UNEXPECTED));
  EXPECT_EQ(l.reports[1].text, msg::kWriteConfigFailed.text);
}

TEST(EngineObject, WriteConfigReportsAFileThatCannotBeWritten) {
  kivtest::TempFolder tmp;
  std::string path = tmp.Join("taken.ini");
  kivtest::WriteBytes(tmp.Join("taken.ini\\inside"), "");  // a folder where the file should be
  Settings obj;
  // Unlike a failing hook, a file that cannot be written is returned as a failure. The config file
  // is let go even then, so open_config gives null.
  EXPECT_TRUE(FAILED(obj.WriteConfig(path)));
  EXPECT_EQ(obj.open_config(), nullptr);
}

}  // namespace
}  // namespace kiv
