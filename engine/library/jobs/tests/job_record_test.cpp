// The job record: image layout, path and trigger access, load and save.
#include <gtest/gtest.h>

#include <string.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/library/jobs/job_record.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own under the system's temp directory, so tests that use the
// same file names do not meet.
class JobRecordFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("kiv_jobrecord_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an interrupted run is emptied first; otherwise an old file could stand in
    // for one the test expects to be missing.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const char* name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a test loads it.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

// A trigger that SetTrigger accepts: daily at 20:15 from 1 December 2026. The memset also clears
// unused union bytes and padding, which the memcmp checks compare.
TASK_TRIGGER DailyTrigger() {
  TASK_TRIGGER t;
  memset(&t, 0, sizeof t);
  t.cbTriggerSize = 48;
  t.wBeginYear = 2026;
  t.wBeginMonth = 12;
  t.wBeginDay = 1;
  t.wStartHour = 20;
  t.wStartMinute = 15;
  t.TriggerType = TASK_TIME_TRIGGER_DAILY;
  t.Type.Daily.DaysInterval = 1;
  return t;
}

// Byte 528 is the low byte of cbTriggerSize. The trigger takes the last 48 bytes of the record, as
// 528 + 48 = 576.
TEST(JobRecord, NewRecordIsZeroWithTriggerSizeAndNeverRuns) {
  JobRecord r;
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&r.Image());
  for (int i = 0; i < kJobRecordSize; ++i) {
    if (i == 528) EXPECT_EQ(b[i], 48) << i;
    else EXPECT_EQ(b[i], 0) << i;
  }
  EXPECT_EQ(r.NextRunTime(), 0u);
  EXPECT_EQ(r.GetFilePath(), "");
}

// The field holds 511 characters and a terminator, so 600 characters lose their last 89.
TEST(JobRecord, TaskFilePathIsCutAt511Characters) {
  JobRecord r;
  r.SetTaskFilePath(std::string(600, 'x').c_str());
  std::string out;
  ASSERT_TRUE(r.GetTaskFilePath(&out));
  EXPECT_EQ(out, std::string(511, 'x'));
  EXPECT_EQ(r.Image().TaskFilePath[511], 0);

  r.SetTaskFilePath("C:\\a.task");  // a shorter path leaves no old bytes behind
  // The new path has nine characters, so index 9 is its terminator; index 100 held an 'x' from the
  // long path.
  EXPECT_EQ(r.Image().TaskFilePath[9], 0);
  EXPECT_EQ(r.Image().TaskFilePath[100], 0);
  ASSERT_TRUE(r.GetTaskFilePath(&out));
  EXPECT_EQ(out, "C:\\a.task");
}

// With no zero byte in the field, a plain string read would run on into the next fields. The
// getter must return false and also clear the caller's old text.
TEST(JobRecord, PathFieldWithoutTerminatorIsRefused) {
  JobRecordImage img;
  memset(&img, 'A', sizeof img);
  JobRecord r;
  r.SetImage(img);
  std::string out = "sentinel";
  EXPECT_FALSE(r.GetTaskFilePath(&out));
  EXPECT_EQ(out, "");
}

TEST(JobRecord, SetAndGetTrigger) {
  JobRecord r;
  EXPECT_EQ(r.SetTrigger(nullptr), E_POINTER);
  EXPECT_EQ(r.GetTrigger(nullptr), E_POINTER);

  TASK_TRIGGER wrong = DailyTrigger();
  wrong.cbTriggerSize = 44;
  EXPECT_EQ(r.SetTrigger(&wrong), E_INVALIDARG);
  EXPECT_EQ(r.Image().Trigger.wBeginYear, 0) << "refused trigger changed the record";

  TASK_TRIGGER good = DailyTrigger();
  EXPECT_EQ(r.SetTrigger(&good), S_OK);
  TASK_TRIGGER out;
  // The 0xCC fill makes any byte that GetTrigger leaves unwritten show up in the memcmp.
  memset(&out, 0xCC, sizeof out);
  out.cbTriggerSize = 12;  // ignored: all 48 bytes come back
  EXPECT_EQ(r.GetTrigger(&out), S_OK);
  EXPECT_EQ(memcmp(&out, &good, sizeof out), 0);
}

TEST_F(JobRecordFiles, SaveThenLoadRoundTrips) {
  JobRecord w;
  w.SetTaskFilePath("C:\\KIV\\config\\Tasks\\News.task");
  TASK_TRIGGER t = DailyTrigger();
  ASSERT_EQ(w.SetTrigger(&t), S_OK);
  const std::string p = Path("News.kjb");
  ASSERT_EQ(w.Save(p.c_str()), S_OK);
  EXPECT_EQ(w.GetFilePath(), p);
  EXPECT_EQ(fs::file_size(p), 576u);

  JobRecord r;
  ASSERT_EQ(r.Load(p.c_str()), S_OK);
  EXPECT_EQ(r.GetFilePath(), p);
  EXPECT_EQ(memcmp(&r.Image(), &w.Image(), kJobRecordSize), 0);
}

// A short file clears the image, extra bytes at the end are ignored, and a failed open keeps the
// image. The path is empty after both failures.
TEST_F(JobRecordFiles, LoadOfShortLongAndMissingFiles) {
  JobRecord base;
  TASK_TRIGGER t = DailyTrigger();
  base.SetTrigger(&t);
  std::string full(reinterpret_cast<const char*>(&base.Image()), kJobRecordSize);

  {
    JobRecord r;
    r.SetTrigger(&t);
    // One byte short is enough to fail. Afterwards byte 528 is zero too, unlike in a new record.
    EXPECT_EQ(r.Load(Write("short.kjb", full.substr(0, 575)).c_str()), E_FAIL);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&r.Image());
    for (int i = 0; i < kJobRecordSize; ++i) ASSERT_EQ(b[i], 0) << i;
    EXPECT_EQ(r.GetFilePath(), "");
  }
  {
    JobRecord r;
    const std::string p = Write("long.kjb", full + std::string(24, '\x7f'));
    EXPECT_EQ(r.Load(p.c_str()), S_OK);
    EXPECT_EQ(memcmp(&r.Image(), &base.Image(), kJobRecordSize), 0);
    EXPECT_EQ(r.GetFilePath(), p);
  }
  {
    JobRecord r;
    r.SetTrigger(&t);
    // Saving first gives the record a path, so the empty path below proves that the failed load
    // cleared it.
    ASSERT_EQ(r.Save(Path("kept.kjb").c_str()), S_OK);
    EXPECT_EQ(r.Load(Path("missing.kjb").c_str()), HRESULT_FROM_WIN32(2));  // file not found
    EXPECT_EQ(r.GetFilePath(), "");
    EXPECT_EQ(r.Image().Trigger.wBeginYear, 2026) << "failed open changed the image";
  }
}

TEST_F(JobRecordFiles, SaveIntoMissingFolderFails) {
  JobRecord r;
  const std::string p = (dir_ / "no" / "such" / "x.kjb").string();
  const HRESULT hr = r.Save(p.c_str());
  EXPECT_TRUE(FAILED(hr));
  // The upper half 0x8007 marks a failure that carries a Win32 code; the code in the lower half is
  // not checked.
  EXPECT_EQ(static_cast<uint32_t>(hr) & 0xFFFF0000u, 0x80070000u) << std::hex << hr;
  EXPECT_EQ(r.GetFilePath(), "");
}

}  // namespace
