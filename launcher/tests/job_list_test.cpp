// The launcher's job list: loading the task store and the due check.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "engine/library/jobs/jobcalendar.h"
#include "engine/library/jobs/job_record.h"
#include "launcher/sched/launch_job_list.h"
#include "launcher/tests/test_folder.h"

namespace {

// Builds a local time on the job scale from calendar fields, so that tests can pass their own
// "now" instead of reading the clock.
uint64_t T(int y, int mo, int d, int h, int mi, int s = 0) {
  JobDateTime f;
  f.year = y;
  f.month = mo;
  f.day = d;
  f.hour = h;
  f.minute = mi;
  f.second = s;
  uint64_t t = 0;
  EXPECT_TRUE(JobTimeFromFields(f, &t));
  return t;
}

// Builds a trigger of the given type, where 0 runs once and 1 runs daily. The structure is zeroed
// first, so fields not set here have known bytes in the saved record.
TASK_TRIGGER At(int type, int y, int mo, int d, int h, int mi) {
  TASK_TRIGGER t;
  memset(&t, 0, sizeof t);
  t.cbTriggerSize = 48;
  const uint32_t raw = static_cast<uint32_t>(type);
  // Copied as raw 32 bits, so the type can be passed as a plain number.
  memcpy(&t.TriggerType, &raw, sizeof raw);
  t.wBeginYear = y;
  t.wBeginMonth = mo;
  t.wBeginDay = d;
  t.wStartHour = h;
  t.wStartMinute = mi;
  // Read for daily triggers only; a one-time trigger has no use for it.
  t.Type.Daily.DaysInterval = 1;
  return t;
}

class LaunchJobListTest : public TestFolder {
 protected:
  // Saves a record as <name>.kjb, with a default task path unless one is given. A failed ASSERT
  // here leaves only this helper, not the calling test.
  void Job(const std::string& name, const TASK_TRIGGER& t, const std::string& task_path = "") {
    JobRecord r;
    r.SetTaskFilePath((task_path.empty() ? "C:\\KIV\\config\\Tasks\\" + name + ".task" : task_path).c_str());
    r.SetTrigger(&t);
    ASSERT_EQ(r.Save(Path(name + ".kjb").c_str()), S_OK);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& j : list.Jobs()) out.push_back(j->TaskFilePath());
    return out;
  }
  // Collects the parameter strings instead of starting anything, so started shows both the order
  // and the number of starts.
  int CheckAt(uint64_t now) {
    return list.Check(now, [this](const std::string& p) { started.push_back(p); });
  }
  LaunchJobList list;
  std::vector<std::string> started;
};

// Ninety seconds before noon on the last day of the year, so the next daily run after noon falls
// in a new month and year.
const uint64_t kNow = T(2026, 12, 31, 11, 58, 30);

// One good job sits among files that each have a single reason to be left out.
TEST_F(LaunchJobListTest, ReloadKeepsOnlyReadableJobsWithARunAhead) {
  Job("ahead", At(0, 2026, 12, 31, 12, 0));
  Job("passed", At(0, 2026, 12, 31, 11, 0));
  Job("quote", At(0, 2026, 12, 31, 12, 0), "C:\\x\" /evil \"y.task");
  // One byte short of the 576 bytes of a record.
  Write("short.kjb", std::string(575, '\0'));
  // The path field is filled with no terminator, while a valid trigger goes into the last 48 bytes
  // (528 + 48 = 576), so only the path can be the reason for refusal.
  std::string unterminated(576, 'A');
  const TASK_TRIGGER due = At(0, 2026, 12, 31, 12, 0);
  memcpy(&unterminated[528], &due, 48);
  Write("unterminated.kjb", unterminated);
  // A folder whose name matches the pattern must not be taken for a job.
  std::filesystem::create_directories(dir_ / "folder.kjb");
  Write("other.txt", "x");

  list.Reload(dir_.string(), kNow, ReloadMode::kFresh);
  EXPECT_EQ(Names(), std::vector<std::string>{"C:\\KIV\\config\\Tasks\\ahead.task"});
}

TEST_F(LaunchJobListTest, OneTimeTaskStartsOnceWithItsQuotedPath) {
  Job("news", At(0, 2026, 12, 31, 12, 0));
  list.Reload(dir_.string(), kNow, ReloadMode::kFresh);
  EXPECT_EQ(CheckAt(T(2026, 12, 31, 11, 59, 59)), 0);
  EXPECT_EQ(CheckAt(T(2026, 12, 31, 12, 0, 0)), 1);
  EXPECT_EQ(CheckAt(T(2026, 12, 31, 12, 0, 0)), 0) << "same due time twice";
  // The first start left the cached next run at 0, so the job is still in the list but no longer
  // due.
  EXPECT_EQ(CheckAt(T(2026, 12, 31, 12, 0, 1)), 0);
  EXPECT_EQ(started, std::vector<std::string>{"/task:\"C:\\KIV\\config\\Tasks\\news.task\""});
}

// Both daily triggers began on 1 December, so from kNow their next run is today at noon.
TEST_F(LaunchJobListTest, TwoJobsDueTogetherStartInTwoChecks) {
  Job("a", At(1, 2026, 12, 1, 12, 0));
  Job("b", At(1, 2026, 12, 1, 12, 0));
  list.Reload(dir_.string(), kNow, ReloadMode::kFresh);
  ASSERT_EQ(list.Jobs().size(), 2u);
  // The names are read from the list because the order of the folder listing is not fixed.
  const std::string first = list.Jobs()[0]->TaskFilePath();
  const std::string second = list.Jobs()[1]->TaskFilePath();
  EXPECT_EQ(CheckAt(T(2026, 12, 31, 12, 0, 0)), 1);
  // The first job has moved on to tomorrow, so the loop passes it and reaches the second, which
  // starts a second late.
  EXPECT_EQ(CheckAt(T(2026, 12, 31, 12, 0, 1)), 1);
  EXPECT_EQ(CheckAt(T(2026, 12, 31, 12, 0, 2)), 0);
  EXPECT_EQ(started, (std::vector<std::string>{"/task:\"" + first + "\"", "/task:\"" + second + "\""}));
  // Both moved on to tomorrow.
  EXPECT_EQ(list.Jobs()[0]->CachedNextRun(), T(2027, 1, 1, 12, 0));
}

// Covers a rescan that falls between the due time and the check that would start the task.
TEST_F(LaunchJobListTest, ReloadBetweenDueTimeAndCheckKeepsTheRun) {
  Job("news", At(0, 2026, 12, 31, 12, 0));
  list.Reload(dir_.string(), kNow, ReloadMode::kFresh);
  // The store is rescanned half a second after the due time, before the check.
  list.Reload(dir_.string(), T(2026, 12, 31, 12, 0, 0) + 5000000, ReloadMode::kKeepDue);
  // At the reload, 5,000,000 units or half a second past noon, Load alone finds no run ahead. The
  // bytes are unchanged, so the cached noon run is carried over and starts here.
  EXPECT_EQ(CheckAt(T(2026, 12, 31, 12, 0, 1)), 1);
  // Rescanned after the run: the task does not come back.
  list.Reload(dir_.string(), T(2026, 12, 31, 12, 0, 2), ReloadMode::kKeepDue);
  // The file is still on disk, but the old entry's next run was 0, so Reload left the job out.
  EXPECT_EQ(CheckAt(T(2026, 12, 31, 12, 0, 3)), 0);
  EXPECT_EQ(started.size(), 1u);
}

// Same file name but different bytes, so SameAs fails and the cached noon run is not carried over;
// the new 13:00 counts.
TEST_F(LaunchJobListTest, ChangedRecordIsComputedAfresh) {
  Job("news", At(0, 2026, 12, 31, 12, 0));
  list.Reload(dir_.string(), kNow, ReloadMode::kFresh);
  Job("news", At(0, 2026, 12, 31, 13, 0));  // the engine moved the task
  list.Reload(dir_.string(), kNow, ReloadMode::kKeepDue);
  EXPECT_EQ(CheckAt(T(2026, 12, 31, 12, 0, 0)), 0);
  EXPECT_EQ(CheckAt(T(2026, 12, 31, 13, 0, 0)), 1);
}

TEST_F(LaunchJobListTest, FreshReloadDropsAPassedRun) {
  // As when the scheduler is switched off and on after the task's time.
  Job("news", At(0, 2026, 12, 31, 12, 0));
  list.Reload(dir_.string(), kNow, ReloadMode::kFresh);
  // The list still holds the noon run, but kFresh does not look at the old entries, so the record
  // has no run ahead at 12:05 and is dropped.
  list.Reload(dir_.string(), T(2026, 12, 31, 12, 5), ReloadMode::kFresh);
  EXPECT_TRUE(list.Jobs().empty());
  EXPECT_EQ(CheckAt(T(2026, 12, 31, 12, 5, 1)), 0);
}

// Spaces are accepted because the quotes keep the path one argument; a quote inside the path would
// end that argument early.
TEST(ScheduledJob, TaskParameter) {
  const struct { const char* path; bool ok; const char* param; } cases[] = {
      {"C:\\KIV\\config\\Tasks\\News.task", true, "/task:\"C:\\KIV\\config\\Tasks\\News.task\""},
      {"C:\\My Tasks\\8.30 News.task", true, "/task:\"C:\\My Tasks\\8.30 News.task\""},
      {"C:\\a\" /other \"b.task", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    // Declared inside the loop, so the empty string expected for a refused path shows that nothing
    // was written.
    std::string out;
    EXPECT_EQ(BuildTaskParameter(c.path, &out), c.ok) << c.path;
    EXPECT_EQ(out, c.param) << c.path;
  }
}

}  // namespace
