// A small pool of helper threads for the rows or slices of one picture: Run
// hands out job indices in increasing order to the helpers and the calling
// thread and returns when every job is done. Jobs must not share what they
// write (or must order it themselves, as a wavefront does).
//
// Exceptions: when a job throws, on any thread, the round hands out no
// further jobs; once every helper has left its job, the first exception is
// rethrown on the thread that started the round (by Run, HelpOne or Wait).
// The pool is usable again afterwards. Jobs that wait for other jobs (a
// wavefront) may wait only for jobs with smaller indices (those have been
// handed out; a job that never was is never done), and a job that throws
// must first count as done for those waiting on it.
#ifndef KIV_DSP_WORKER_POOL_H
#define KIV_DSP_WORKER_POOL_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kiv::dsp {

// What a job may need from the thread that started its round besides its
// arguments, such as the allocation scope a module keeps per thread. get
// runs on the starting thread; set runs on a helper before it takes the
// round's jobs (with what get gave) and after them (with what it had).
// Both must be plain functions that do not throw. One pair per module,
// set before its first pool runs; null: nothing is handed over.
struct ThreadContext {
  void* (*get)() = nullptr;
  void (*set)(void*) = nullptr;
};
void SetThreadContext(ThreadContext context);

class WorkerPool {
 public:
  // threads: all threads that work, the caller included (1: no helpers).
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int threads() const { return static_cast<int>(helpers_.size()) + 1; }
  // Calls job(i) once for every i in [0, count).
  void Run(int count, const std::function<void(int)>& job);
  // The same on the helpers alone, returning at once: the caller goes on with
  // other work and then calls Wait (job must live until then). Without
  // helpers Start runs every job itself (and a throwing job throws from it).
  void Start(int count, const std::function<void(int)>& job);
  void Wait();
  // Between Start and Wait: runs one job nobody has taken yet on the calling
  // thread; false when none is left. After a job threw (here or on a helper)
  // it ends the round as Wait does and rethrows.
  bool HelpOne();

  // True while this thread runs a job of a round that helpers share (a
  // module's tests count what such jobs allocate).
  static bool InJob();

 private:
  void OpenRound(int count, const std::function<void(int)>& job);
  void Work();
  bool RunJob(int i);  // false when it threw
  void Fail(std::exception_ptr e);
  void WaitForHelpers();
  void CloseRound();  // rethrows the round's first exception
  void HelperLoop();

  std::vector<std::thread> helpers_;
  std::mutex mutex_;
  std::condition_variable start_, finished_;
  const std::function<void(int)>* job_ = nullptr;
  int count_ = 0;
  std::atomic<int> next_{0};
  std::atomic<bool> failed_{false};  // no further jobs this round
  std::exception_ptr error_;         // the round's first exception
  ThreadContext handover_;           // this round's, and what it hands the helpers
  void* context_ = nullptr;
  int busy_ = 0;                     // helpers still in the current round
  uint64_t round_ = 0;
  bool stop_ = false;
  // A round of Start not yet waited for (touched by the starting thread only).
  bool open_ = false;
};

}  // namespace kiv::dsp

#endif
