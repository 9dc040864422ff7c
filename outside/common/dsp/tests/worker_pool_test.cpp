// The pool when a job throws: on the caller, on one helper, on every helper,
// through Run, Start and Wait, and Start and HelpOne. The first exception
// reaches the calling thread only once no helper is inside a job any more,
// no further jobs are handed out, and the pool works normally afterwards.
// Also the thread context a round hands its helpers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "worker_pool.h"

namespace kiv::dsp {
namespace {

constexpr int kThreads = 4;
constexpr int kJobs = 1000;

enum class Entry { kRun, kStartWait, kStartHelpOne };
enum class Thrower { kCaller, kOneHelper, kEveryHelper };

struct ThrowCase {
  const char* label;
  Entry entry;
  Thrower thrower;
  const char* first;  // how the rethrown message starts
};

const ThrowCase kThrowCases[] = {
    {"Run, the caller throws", Entry::kRun, Thrower::kCaller, "caller"},
    {"Run, one helper throws", Entry::kRun, Thrower::kOneHelper, "helper"},
    {"Run, every helper throws", Entry::kRun, Thrower::kEveryHelper, "helper"},
    {"Start and Wait, one helper throws", Entry::kStartWait, Thrower::kOneHelper, "helper"},
    {"Start and Wait, every helper throws", Entry::kStartWait, Thrower::kEveryHelper, "helper"},
    {"Start and HelpOne, the caller throws", Entry::kStartHelpOne, Thrower::kCaller, "caller"},
    {"Start and HelpOne, one helper throws", Entry::kStartHelpOne, Thrower::kOneHelper, "helper"},
};

// Jobs that do not throw wait until one has thrown and then stay inside a
// little longer, so a pool that did not wait for them would be caught with
// a job still running.
struct Round {
  std::thread::id caller = std::this_thread::get_id();
  Thrower thrower;
  std::atomic<int> started{0}, inside{0}, helper_jobs{0};
  std::atomic<bool> threw{false}, one_thrown{false};

  explicit Round(Thrower t) : thrower(t) {}

  void Job(int i) {
    ++started;
    ++inside;
    const bool on_caller = std::this_thread::get_id() == caller;
    if (!on_caller) ++helper_jobs;
    bool throws = false;
    if (thrower == Thrower::kCaller) throws = on_caller;
    if (thrower == Thrower::kOneHelper) throws = !on_caller && !one_thrown.exchange(true);
    if (thrower == Thrower::kEveryHelper) throws = !on_caller;
    if (throws) {
      threw = true;
      --inside;
      throw std::runtime_error(std::string(on_caller ? "caller" : "helper") + " job " + std::to_string(i));
    }
    // A helper case: the caller holds its job until a helper has one, so
    // that the helpers are not left without work.
    while (!threw.load()) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    --inside;
  }
};

void ExpectUsable(WorkerPool& pool) {
  std::vector<std::atomic<int>> calls(kJobs);
  const std::function<void(int)> count = [&](int i) { ++calls[static_cast<size_t>(i)]; };
  pool.Run(kJobs, count);
  pool.Start(kJobs, count);
  while (pool.HelpOne()) {
  }
  pool.Wait();
  for (int i = 0; i < kJobs; ++i) EXPECT_EQ(calls[static_cast<size_t>(i)].load(), 2) << "job " << i;
}

TEST(WorkerPool, AThrowingJobEndsTheRoundOnTheCallingThread) {
  WorkerPool pool(kThreads);
  for (const ThrowCase& c : kThrowCases) {
    SCOPED_TRACE(c.label);
    Round round(c.thrower);
    const std::function<void(int)> job = [&](int i) { round.Job(i); };
    std::string what;
    int inside_at_catch = -1;
    try {
      switch (c.entry) {
        case Entry::kRun:
          pool.Run(kJobs, job);
          break;
        case Entry::kStartWait:
          pool.Start(kJobs, job);
          pool.Wait();
          break;
        case Entry::kStartHelpOne:
          pool.Start(kJobs, job);
          while (pool.HelpOne()) {
          }
          pool.Wait();
          break;
      }
    } catch (const std::runtime_error& e) {
      inside_at_catch = round.inside.load();
      what = e.what();
    }
    EXPECT_EQ(what.rfind(c.first, 0), 0u) << "rethrown: \"" << what << "\"";
    EXPECT_EQ(inside_at_catch, 0) << "a helper was still inside a job";
    EXPECT_LT(round.started.load(), kJobs) << "jobs were handed out after the throw";
    ExpectUsable(pool);
  }
}

// A context per thread, as a module's allocation scope is.
thread_local void* t_context = nullptr;

TEST(WorkerPool, HelpersRunWithTheStartersContext) {
  SetThreadContext({[]() -> void* { return t_context; }, [](void* c) { t_context = c; }});
  WorkerPool pool(kThreads);
  for (int value : {1, 2}) {
    SCOPED_TRACE(value);
    t_context = &value;
    std::atomic<int> wrong{0}, outside_jobs{0};
    const std::function<void(int)> job = [&](int) {
      if (t_context != &value) ++wrong;
      if (!WorkerPool::InJob()) ++outside_jobs;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    };
    pool.Run(200, job);
    pool.Start(200, job);  // every job of this round runs on a helper
    pool.Wait();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(outside_jobs.load(), 0);
    EXPECT_FALSE(WorkerPool::InJob());
  }
  t_context = nullptr;
  SetThreadContext({});
}

}  // namespace
}  // namespace kiv::dsp
