// The progress convention, cancellation and the temporary-file list.
#include <gtest/gtest.h>

#include "build_support.h"
#include "test_util.h"

using namespace dw;
using dwtest::g_printed;

namespace {

TEST(Progress, StepsAndFilePercentsFollowTheConvention) {
  auto* ctx = dwtest::NewContextWithSettings(DVD_AUTHOR_DVD, nullptr);
  BeginSteps(ctx, 3);
  int last = -1;
  for (uint64_t done : {5u, 10u, 10u, 999u, 1000u, 1200u}) FileProgress(ctx, done, 1000, &last, "Multiplexing %d%%");
  EXPECT_EQ(g_printed.progress, (std::vector<std::string>{"0|Multiplexing 0%", "1|Multiplexing 1%",
                                                          "99|Multiplexing 99%", "100|Multiplexing 100%"}));
  StepDone(ctx);
  last = -1;
  FileProgress(ctx, 50, 100, &last, "%d");
  StepDone(ctx);
  StepDone(ctx);
  // 0 at the start; during the first step p * (100 div 3) / 100; after each step done * 100 / 3.
  EXPECT_EQ(g_printed.overall, (std::vector<int>{0, 0, 0, 32, 33, 33, 49, 66, 100}));
  dwtest::DestroyContext(ctx);
}

struct Seen {
  std::vector<int> percents;
};
void ToCallback(void* user, int percent) { static_cast<Seen*>(user)->percents.push_back(percent); }

TEST(Progress, TheMessageFiveCallbackReplacesOverallProgress) {
  auto* ctx = dwtest::NewContextWithSettings(DVD_AUTHOR_DVD, nullptr);
  Seen seen;
  ASSERT_EQ(BCDVDEngine(ctx, BCDVD_SET_PROGRESS_CALLBACK, reinterpret_cast<uintptr_t>(&seen),
                        reinterpret_cast<uintptr_t>(ToCallback)), 0);
  BeginSteps(ctx, 2);
  StepDone(ctx);
  StepDone(ctx);
  EXPECT_EQ(seen.percents, (std::vector<int>{0, 50, 100}));
  EXPECT_TRUE(g_printed.overall.empty());
  EXPECT_FALSE(Cancelled(ctx));
  g_printed.yield_answer = 1;
  EXPECT_TRUE(Cancelled(ctx));
  g_printed.yield_answer = 0;
  dwtest::DestroyContext(ctx);
}

TEST(TempFiles, DeletedAtTheEndOfABuildOnlyWhenAskedFor) {
  for (uint8_t remove : {1, 0}) {
    SCOPED_TRACE(int(remove));
    dwtest::ScratchDir dir;
    auto* ctx = dwtest::NewContextWithSettings(DVD_AUTHOR_DVD, dir.folder().c_str());
    ctx->settings.delete_temp_files = remove;
    std::vector<std::string> paths = {dir.Path("a.tmp"), dir.Path("b.tmp")};
    for (const auto& p : paths) {
      dwtest::WriteFile(p, {1});
      ASSERT_EQ(AddTempFile(ctx, p.c_str()), 0);
    }
    ASSERT_EQ(AddTempFile(ctx, ""), 0);
    ASSERT_EQ(AddTempFile(ctx, dir.Path("never-made.tmp").c_str()), 0);
    EndTempFiles(ctx);
    EXPECT_EQ(ctx->temp_files, nullptr);
    for (const auto& p : paths) EXPECT_EQ(dwtest::FileExists(p), remove == 0) << p;
    dwtest::DestroyContext(ctx);
  }
}

}  // namespace
